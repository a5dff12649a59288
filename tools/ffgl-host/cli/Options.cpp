/*
 * Parses a command's arguments against its CommandSpec table and generates its usage and help text
 * from the same table. Each Option row carries a Take callback that checks its text and writes the
 * result through a reference captured when the row was made. A spec's target variables must
 * therefore outlive it. Parse looks for help first, then walks the arguments once, then applies
 * the alone, required and cross-option rules. The row makers below build those callbacks, and
 * Short, Required and Alone return altered copies so they nest.
 */
#include "cli/Options.h"

#include <cstdio>

namespace cli {
namespace {

bool IsHelp(const std::string& arg) { return arg == "-h" || arg == "--help"; }

// A lone "-" is one character, so it is taken as a positional, not an option.
bool LooksLikeOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// For example "--size WxH", or just "--quiet" for a flag.
std::string OptionWords(const Option& option) {
  return option.valueName.empty() ? option.name : option.name + " " + option.valueName;
}

// The usage line's words: the short name where there is one.
std::string UsageWords(const Option& option) {
  if (option.shortName.empty()) return OptionWords(option);
  return option.valueName.empty() ? option.shortName : option.shortName + " " + option.valueName;
}

std::string HelpWords(const Option& option) {
  return option.shortName.empty() ? OptionWords(option)
                                  : option.shortName + ", " + OptionWords(option);
}

// A bound in a range, as short as %g writes it ("1e+06").
std::string BoundText(double value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros, so 0.5 gives "0.5".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Appends `word` to `out`, starting a new indented line past 79 columns.
void AppendWrapped(std::string& out, std::size_t& column, std::size_t indent,
                   const std::string& word) {
  // The column > indent test stops a word longer than the line from wrapping onto an empty line.
  // For example, at column 70 a 12-character word needs 70+1+12=83 > 79 columns, so it starts the
  // next line at `indent`.
  if (column + 1 + word.size() > 79 && column > indent) {
    out += "\n" + std::string(indent, ' ');
    column = indent;
  } else {
    out += ' ';
    ++column;
  }
  out += word;
  column += word.size();
}

// `text` from `column` on, its own lines kept and each wrapped at a space
// where it would pass 79 columns; lines after the first start at `indent`.
std::string Wrapped(const std::string& text, std::size_t column, std::size_t indent) {
  std::string out;
  std::size_t start = 0;
  // The loop runs while start <= size, so a text ending in '\n' still gets its final empty line,
  // and an empty text gives one empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (column + line.size() > 79) {
      // Breaks at the last space that keeps the piece within column 79. At column 18, that is the
      // last space at or before index 61.
      const std::size_t space = line.rfind(' ', 79 - column);
      // With no space, or only one at the very start, the line is left overlong rather than split
      // off as an empty piece.
      if (space == std::string::npos || space == 0) break;
      out += line.substr(0, space) + "\n" + std::string(indent, ' ');
      line = line.substr(space + 1);
      column = indent;
    }
    out += line;
    if (end < text.size()) out += "\n" + std::string(indent, ' ');
    // Every line after the first starts at `indent`, whatever column the previous one ended at.
    column = indent;
    start = end + 1;
  }
  return out;
}

}  // namespace

Outcome Parse(const CommandSpec& spec, const std::vector<std::string>& args, std::string& error) {
  // Help is looked for across all arguments before any is parsed, so a bad option placed before
  // --help still prints help.
  for (const std::string& arg : args) {
    if (IsHelp(arg)) return Outcome::Help;
  }
  // seen[row] marks the options given, for the repeat check and for the required and alone rules
  // after the loop.
  std::vector<bool> seen(spec.options.size(), false);
  std::size_t positional = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything not starting with '-', and a lone "-", fills the next positional in declaration
    // order. One beyond the declared count is an error.
    if (!LooksLikeOption(arg)) {
      if (positional >= spec.positionals.size()) {
        error = "unexpected argument '" + arg + "'";
        return Outcome::Error;
      }
      *spec.positionals[positional++].into = arg;
      continue;
    }
    std::size_t row = 0;
    // The row is found by exact long or short name. There is no prefix matching, so "--fram" is
    // unknown.
    while (row < spec.options.size() && spec.options[row].name != arg &&
           spec.options[row].shortName != arg) {
      ++row;
    }
    if (row == spec.options.size()) {
      error = "unknown option '" + arg + "'";
      return Outcome::Error;
    }
    const Option& option = spec.options[row];
    if (seen[row] && !option.repeatable) {
      error = option.name + " given twice";
      return Outcome::Error;
    }
    seen[row] = true;
    std::string text;
    // An option with a value name consumes the next argument whatever it looks like, so a value
    // beginning with '-' is taken as the value.
    if (!option.valueName.empty()) {
      if (i + 1 >= args.size()) {
        error = option.name + " needs a value (" + option.valueName + ")";
        return Outcome::Error;
      }
      text = args[++i];
    }
    std::string expected;
    // A flag's Take receives empty text.
    if (!option.take(text, expected)) {
      error = option.name + " '" + text + "': expected " + expected;
      return Outcome::Error;
    }
  }
  for (std::size_t row = 0; row < spec.options.size(); ++row) {
    // An alone option ends the checks: missing required positionals and options, and the spec's
    // check, are all skipped.
    if (seen[row] && spec.options[row].alone) return Outcome::Run;
  }
  for (std::size_t p = positional; p < spec.positionals.size(); ++p) {
    if (spec.positionals[p].required) {
      error = "no " + spec.positionals[p].name + " given";
      return Outcome::Error;
    }
  }
  for (std::size_t row = 0; row < spec.options.size(); ++row) {
    if (spec.options[row].required && !seen[row]) {
      error = "no " + OptionWords(spec.options[row]) + " given";
      return Outcome::Error;
    }
  }
  // The spec's cross-option check runs last, only after every per-option and required test has
  // passed.
  if (spec.check && !spec.check(error)) return Outcome::Error;
  return Outcome::Run;
}

std::string Usage(const CommandSpec& spec) {
  const std::string start = "usage: ffgl-host " + spec.name;
  std::string out = start;
  std::size_t column = out.size();
  // Continuation lines start one column past "usage: ffgl-host NAME": column 24 for render, whose
  // start is 23 characters.
  const std::size_t indent = start.size() + 1;
  for (const Positional& positional : spec.positionals) {
    AppendWrapped(out, column, indent,
                  positional.required ? positional.name : "[" + positional.name + "]");
  }
  // Optional options come first in brackets, then required ones bare, whatever their order in the
  // table.
  for (const Option& option : spec.options) {
    if (option.required) continue;
    AppendWrapped(out, column, indent,
                  "[" + UsageWords(option) + "]" + (option.repeatable ? "..." : ""));
  }
  for (const Option& option : spec.options) {
    if (option.required) AppendWrapped(out, column, indent, UsageWords(option));
  }
  for (const Option& option : spec.options) {
    // Each alone option adds a second usage form on its own line, indented seven spaces to sit
    // under the first "ffgl-host".
    if (option.alone) out += "\n       ffgl-host " + spec.name + " " + option.name;
  }
  return out + "\n";
}

std::string Help(const CommandSpec& spec) {
  std::string out = Usage(spec) + spec.summary + "\n";
  constexpr std::size_t helpColumn = 18;
  auto entry = [&](const std::string& words, const std::string& help) {
    std::string line = "  " + words;
    // A name short enough to leave a space before column 18 is padded to it; a longer one puts its
    // help on the next line at column 18. For example, "  -o OUT" (8 characters) gets 10 spaces,
    // while "  -n, --no-overwrite" (20) breaks.
    line += line.size() + 1 < helpColumn ? std::string(helpColumn - line.size(), ' ')
                                         : "\n" + std::string(helpColumn, ' ');
    out += line + Wrapped(help, helpColumn, helpColumn) + "\n";
  };
  for (const Positional& positional : spec.positionals) entry(positional.name, positional.help);
  out += "options:\n";
  for (const Option& option : spec.options) entry(HelpWords(option), option.help);
  // --help is listed but is not a row; Parse recognises it before consulting the table.
  entry("-h, --help", "print this help and exit");
  if (!spec.notes.empty()) out += spec.notes;
  return out;
}

Option Flag(const std::string& name, const std::string& help, bool& into) {
  // The assignment yields true, so a flag is never refused.
  return {name, "", help, [&into](const std::string&, std::string&) { return into = true; }};
}

Option Text(const std::string& name, const std::string& valueName, const std::string& help,
            std::string& into) {
  // Empty text is refused with this expected wording.
  return {name, valueName, help, [&into](const std::string& text, std::string& expected) {
            expected = "a name that is not empty";
            into = text;
            return !text.empty();
          }};
}

Option TextList(const std::string& name, const std::string& valueName, const std::string& help,
                std::vector<std::string>& into) {
  // Each occurrence appends, keeping command-line order. The row is marked repeatable so Parse
  // allows more than one.
  Option option{name, valueName, help, [&into](const std::string& text, std::string& expected) {
                  expected = "a name that is not empty";
                  if (text.empty()) return false;
                  into.push_back(text);
                  return true;
                }};
  option.repeatable = true;
  return option;
}

namespace {

std::string SizeExpected(Size low, Size high) {
  return "WxH from " + SizeText(low) + " to " + SizeText(high);
}

bool TakeSize(const std::string& text, Size low, Size high, Size& size, std::string& expected) {
  // `expected` is set before parsing, so a malformed size and an out-of-range one get the same
  // message. Both bounds are inclusive in each dimension.
  expected = SizeExpected(low, high);
  return ParseSize(text, size) && size.width >= low.width && size.height >= low.height &&
         size.width <= high.width && size.height <= high.height;
}

}  // namespace

Option SizeOption(const std::string& name, const std::string& help, Size& into, Size low,
                  Size high) {
  // The bounds are captured by value and the target by reference.
  return {name, "WxH", help, [&into, low, high](const std::string& text, std::string& expected) {
            return TakeSize(text, low, high, into, expected);
          }};
}

Option SizeList(const std::string& name, const std::string& help, std::vector<Size>& into, Size low,
                Size high) {
  Option option{name, "WxH", help,
                [&into, low, high](const std::string& text, std::string& expected) {
                  Size size;
                  // A refused size is not appended, so the list holds only sizes within bounds.
                  if (!TakeSize(text, low, high, size, expected)) return false;
                  into.push_back(size);
                  return true;
                }};
  option.repeatable = true;
  return option;
}

Option Count(const std::string& name, const std::string& valueName, const std::string& help,
             long& into, long low, long high) {
  return {name, valueName, help,
          [&into, low, high](const std::string& text, std::string& expected) {
            expected = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
            long value = 0;
            // Inclusive at both ends: with 1 to 1000, "0" and "1001" are refused, while "1" and
            // "1000" are taken.
            if (!ParseCount(text, value) || value < low || value > high) return false;
            into = value;
            return true;
          }};
}

Option Number(const std::string& name, const std::string& valueName, const std::string& help,
              double& into, double low, double high) {
  return {name, valueName, help,
          [&into, low, high](const std::string& text, std::string& expected) {
            expected = "a number above " + BoundText(low) + " and at most " + BoundText(high);
            double value = 0.0;
            // The low bound is exclusive and the high one inclusive, matching the message: with 0
            // to 10, "0" is refused and "10" is taken.
            if (!ParseNumber(text, value) || value <= low || value > high) return false;
            into = value;
            return true;
          }};
}

Option Seed(const std::string& name, const std::string& help, std::uint64_t& into) {
  return {name, "SEED", help, [&into](const std::string& text, std::string& expected) {
            expected = "a whole number from 0 to 18446744073709551615";
            // ParseSeed writes straight into `into`; the message spells out the whole unsigned
            // 64-bit range it accepts.
            return ParseSeed(text, into);
          }};
}

Option Assignments(const std::string& name, const std::string& valueName, const std::string& help,
                   std::vector<std::pair<std::string, std::string>>& into) {
  Option option{name, valueName, help,
                [&into, valueName](const std::string& text, std::string& expected) {
                  // The value name itself is the expected form, such as "KEY=VALUE".
                  expected = valueName;
                  std::string key;
                  std::string value;
                  if (!SplitAssignment(text, key, value)) return false;
                  // Keys are not checked here; pairs keep the given order, duplicates included.
                  into.emplace_back(key, value);
                  return true;
                }};
  option.repeatable = true;
  return option;
}

Option Custom(const std::string& name, const std::string& valueName, const std::string& help,
              Take take, bool repeatable) {
  // Unlike the makers above, the caller's Take sets its own expected text and stores its own
  // result.
  Option option{name, valueName, help, std::move(take)};
  option.repeatable = repeatable;
  return option;
}

// Short, Required and Alone take the row by value and return it altered, so they nest:
// Required(Short(Text(...), "-o")).
Option Short(Option option, const std::string& shortName) {
  option.shortName = shortName;
  return option;
}

Option Required(Option option) {
  option.required = true;
  return option;
}

Option Alone(Option option) {
  option.alone = true;
  return option;
}

}  // namespace cli
