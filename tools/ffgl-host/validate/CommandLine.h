#pragma once

#include <string>
#include <vector>

#include "validate/Check.h"

// The validate command's options, declared once as a table: the parser and
// the usage text both come from it.

// False with a one-line `error` that names the option, the value and what
// was expected. --help and --list need no plug-in.
bool ParseValidateOptions(const std::vector<std::string>& args, ValidateOptions& options,
                          std::string& error);
std::string ValidateUsage();
// Every --only names a check or a group, and selects something at the
// level; otherwise false with the reason.
bool CheckOnlyNames(const ValidateOptions& options, std::string& error);
// Whether this run includes `check`: its level is reached and --only (if
// given) names it or its group.
bool Selected(const Check& check, const ValidateOptions& options);
