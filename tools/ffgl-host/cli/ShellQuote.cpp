/*
 * Quotes words for the platform's shell so a printed command line can be pasted back. Words of
 * safe characters go unquoted; anything else is wrapped in quotes, with the escapes the platform's
 * rules need.
 */
#include "cli/ShellQuote.h"

namespace cli {
namespace {

bool IsPlain(const std::string& word) {
  // An empty word is quoted, so it survives as an empty argument.
  if (word.empty()) return false;
  for (const char c : word) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string("-_./:=+,@").find(c) != std::string::npos;
    if (!plain) return false;
  }
  return true;
}

}  // namespace

std::string ShellWord(const std::string& word) {
  if (IsPlain(word)) return word;
#if defined(_WIN32)
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held until the next character. Before a quote, each is doubled and one more
    // escapes the quote; elsewhere they go as they are. For example, a\"b becomes "a\\\"b".
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
#else
  std::string quoted = "'";
  // Inside single quotes only the quote itself is special, so it closes the quoting, adds an
  // escaped quote and reopens: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
#endif
}

std::string ShellLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + ShellWord(word);
  return line;
}

}  // namespace cli
