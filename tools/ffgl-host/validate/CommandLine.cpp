/*
 * Parses the validate command's arguments against one option table that also produces the usage
 * text, then fills in derived defaults. ParseValidateOptions walks the arguments once: a word not
 * starting with '-' is the plug-in path, and a known option either sets a flag or takes a value,
 * inline after '=' or from the next argument, which the option's own setter checks. Selected
 * decides for one check whether a run includes it, and CheckOnlyNames vets every --only name
 * against AllChecks and the level.
 */
#include "validate/CommandLine.h"

#include <algorithm>
#include <chrono>

namespace {

// The largest unsigned 64-bit value, 18446744073709551615: the top of the --seed range and the
// overflow bound in ParseWhole.
constexpr unsigned long long maxSeed = ~0ull;

// A whole decimal number within [low, high]; nothing else, no sign, no
// spaces, no overflow.
bool ParseWhole(const std::string& text, unsigned long long low, unsigned long long high,
                unsigned long long& value) {
  // Twenty digits is the length of the largest unsigned 64-bit number; leading zeros still count
  // toward it, and signs, spaces and an empty string fail here.
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  unsigned long long number = 0;
  for (const char digit : text) {
    const unsigned long long next = number * 10 + static_cast<unsigned long long>(digit - '0');
    // Above max/10 the multiplication would wrap; otherwise a wrapped addition shows as next <
    // number * 10. Example: number 1844674407370955161 times 10 is 18446744073709551610, and a
    // last digit 6 wraps to 0, which fails, while 5 fits exactly.
    if (number > maxSeed / 10 || next < number * 10) return false;
    number = next;
  }
  // The range is applied only after the whole number is known, so 'value' is left untouched on any
  // failure.
  if (number < low || number > high) return false;
  value = number;
  return true;
}

// One row drives both parsing and help: valueName decides whether the option takes a value, and
// expected goes into both the missing-value and the bad-value errors.
struct OptionSpec {
  const char* name;
  const char* valueName;  // null for a flag
  const char* expected;   // what a value must be, for errors
  const char* help;
  // Sets the option; false when the value is not what `expected` says.
  bool (*set)(ValidateOptions& options, const std::string& value);
};

// Rows appear in the usage text in this order; flag setters return the true they assign, so a flag
// can never be refused by its setter.
const OptionSpec optionTable[] = {
    {"--level", "N", "a whole number from 1 to 10",
     "how thorough: each check runs from its own level up, and repeats more at higher levels "
     "(default 5)",
     [](ValidateOptions& options, const std::string& value) {
       unsigned long long number = 0;
       if (!ParseWhole(value, 1, 10, number)) return false;
       options.level = static_cast<int>(number);
       return true;
     }},
    {"--seed", "S", "a whole number from 0 to 18446744073709551615",
     "seed of the random choices, so a run replays exactly (default: from the clock)",
     [](ValidateOptions& options, const std::string& value) {
       unsigned long long number = 0;
       if (!ParseWhole(value, 0, maxSeed, number)) return false;
       options.seed = number;
       return true;
     }},
    {"--timeout", "SECONDS", "a whole number of seconds from 1 to 86400",
     "time one check may take before it counts as hung (default 20 + 6 x level)",
     [](ValidateOptions& options, const std::string& value) {
       unsigned long long number = 0;
       if (!ParseWhole(value, 1, 86400, number)) return false;
       // Parsed as a whole number but stored as a double; the range starts at 1, so a stored 0 can
       // only mean no --timeout was given.
       options.timeoutSeconds = static_cast<double>(number);
       return true;
     }},
    {"--only", "NAME", "a check or group name (validate --list shows them)",
     "run only this check or group; repeatable",
     [](ValidateOptions& options, const std::string& value) {
       // An empty name is refused; repeats accumulate, and duplicates are kept.
       if (value.empty()) return false;
       options.only.push_back(value);
       return true;
     }},
    {"--strict", nullptr, nullptr, "count warnings as failures",
     [](ValidateOptions& options, const std::string&) { return options.strict = true; }},
    {"--json", nullptr, nullptr, "print the results as one JSON object",
     [](ValidateOptions& options, const std::string&) { return options.json = true; }},
    {"--no-unload", nullptr, nullptr,
     "keep the plug-in loaded to the end of each check, so leak reports keep its symbols",
     [](ValidateOptions& options, const std::string&) { return options.noUnload = true; }},
    {"--list", nullptr, nullptr, "list the checks with their levels and needs, and run none",
     [](ValidateOptions& options, const std::string&) { return options.list = true; }},
    {"--help", nullptr, nullptr, "print this help",
     [](ValidateOptions& options, const std::string&) { return options.help = true; }},
};

const OptionSpec* FindOption(const std::string& name) {
  for (const OptionSpec& option : optionTable) {
    if (name == option.name) return &option;
  }
  // -h is the only short alias, resolved by looking up --help again.
  return name == "-h" ? FindOption("--help") : nullptr;
}

}  // namespace

std::string ValidateUsage() {
  std::string text =
      "usage: ffgl-host validate PLUGIN [OPTION]...\n"
      "       ffgl-host validate --list\n"
      "Checks a FreeFrame GL plug-in against the rules a host relies on. Each check runs in a\n"
      "process of its own; a crash or a hang fails that check and names the command that\n"
      "replays it. Exit status: 0 when no check fails, 1 when one does, 2 for bad usage.\n"
      "options:\n";
  for (const OptionSpec& option : optionTable) {
    std::string left = std::string("  ") + option.name;
    if (option.valueName != nullptr) left += std::string(" ") + option.valueName;
    // Pads the option column to 20 characters but always leaves at least one space: '  --timeout
    // SECONDS' is 19 characters and gets one space, while '  --json' is padded to 20.
    left.resize(std::max<std::size_t>(left.size() + 1, 20), ' ');
    text += left + option.help + "\n";
  }
  return text;
}

bool ParseValidateOptions(const std::vector<std::string>& args, ValidateOptions& options,
                          std::string& error) {
  bool seedGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool hasInlineValue = false;
    const std::size_t equals = name.find('=');
    // Only arguments starting with -- split at the first '=', so '--seed=7' gives --seed and 7,
    // while '-h=x' stays whole and is then an unknown option.
    if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasInlineValue = true;
    }
    // The empty test comes first so name[0] is read only on a non-empty name; a lone '-' is taken
    // as a path, and a second path is refused.
    if (name.empty() || name[0] != '-' || name == "-") {
      if (!options.pluginPath.empty()) {
        error = "unexpected argument '" + name + "': one plug-in at a time (already given '" +
                options.pluginPath + "')";
        return false;
      }
      options.pluginPath = name;
      continue;
    }
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) {
      error = "unknown option '" + name + "' (ffgl-host validate --help lists them)";
      return false;
    }
    if (option->valueName == nullptr) {
      // A flag given with '=value' is refused rather than silently ignoring the value.
      if (hasInlineValue) {
        error = std::string(option->name) + " takes no value, got '" + value + "'";
        return false;
      }
      option->set(options, "");
      continue;
    }
    if (!hasInlineValue) {
      if (i + 1 >= args.size()) {
        error = std::string(option->name) + " needs a value: " + option->expected;
        return false;
      }
      // The next argument is taken as the value even if it looks like an option, so '--only
      // --json' asks for a check named --json.
      value = args[++i];
    }
    if (!option->set(options, value)) {
      error = std::string(option->name) + " '" + value + "': expected " + option->expected;
      return false;
    }
    // Tracked separately because 0 is a valid seed and so cannot mark an absent one.
    if (name == "--seed") seedGiven = true;
  }
  // --help and --list return before the plug-in check and before any default is derived, so seed
  // and timeout stay as given.
  if (options.help || options.list) return true;
  if (options.pluginPath.empty()) {
    error = "no plug-in given (ffgl-host validate --help shows the usage)";
    return false;
  }
  if (!seedGiven) {
    // The clock-derived seed is cut to at most nine digits by the modulo.
    options.seed =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
        1000000000ull;
  }
  // At the default level 5 this gives 20 + 6 x 5 = 50 seconds.
  if (options.timeoutSeconds == 0) options.timeoutSeconds = 20.0 + 6.0 * options.level;
  return true;
}

// The level is tested first, so --only cannot pull in a check above --level; with no --only, every
// check at or below the level is in, and names must equal the check's name or its group exactly.
bool Selected(const Check& check, const ValidateOptions& options) {
  if (check.level > options.level) return false;
  if (options.only.empty()) return true;
  for (const std::string& wanted : options.only) {
    if (wanted == check.name || wanted == check.group) return true;
  }
  return false;
}

// A --only naming a single check above the level fails with the level to ask for, while a group
// name is accepted without any level test; a name matching no check name or group fails.
bool CheckOnlyNames(const ValidateOptions& options, std::string& error) {
  for (const std::string& wanted : options.only) {
    bool known = false;
    for (const Check& check : AllChecks()) {
      if (wanted != check.name && wanted != check.group) continue;
      known = true;
      if (wanted == check.name && check.level > options.level) {
        error = "--only '" + wanted + "': that check runs from level " +
                std::to_string(check.level) + " up; give --level " + std::to_string(check.level) +
                " or more";
        return false;
      }
    }
    if (!known) {
      error =
          "--only '" + wanted + "': expected a check or group name (validate --list shows them)";
      return false;
    }
  }
  return true;
}
