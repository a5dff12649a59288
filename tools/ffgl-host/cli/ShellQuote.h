#pragma once

#include <string>
#include <vector>

// Command lines printed for a person to run again, quoted so that each word
// reaches the program exactly as it is, whatever it holds.
namespace cli {

// One word as this platform's shell reads it: POSIX sh (single quotes,
// ' written as '\''), or on Windows the C runtime's splitting of a command
// line (double quotes, backslashes doubled before a quote). Words of plain
// letters, digits and -_./:=+,@ go as they are.
std::string ShellWord(const std::string& word);

// The words quoted and joined by spaces.
std::string ShellLine(const std::vector<std::string>& words);

}  // namespace cli
