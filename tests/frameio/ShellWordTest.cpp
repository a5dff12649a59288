// A word quoted for the shell reaches the program as it is: the shell
// itself (sh, or on Windows the C runtime's splitting of a command line)
// is the reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/ShellQuote.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

const std::vector<std::string> words = {
    "plain", "",          "two words",     "it's",       "$(echo no)",  "`echo no`",
    "a\"b",  "tab\there", "back\\slash\\", "semi;colon", "a&b|c>d",     "*",
    "~",     "-n",        "%PATH%",        "new\nline",  "caf\xc3\xa9",
};

#if defined(_WIN32)

// What a program started with `line` finds in argv[1].
std::string SplitSecond(const std::string& line) {
  const int wide = MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, &text[0], wide);
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(text.c_str(), &count);
  std::string second = "(not one word)";
  if (argv != nullptr && count == 2) {
    const int narrow = WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
    second.assign(static_cast<std::size_t>(narrow), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, &second[0], narrow, nullptr, nullptr);
    second.resize(static_cast<std::size_t>(narrow) - 1);
  }
  LocalFree(argv);
  return second;
}

TEST(ShellWord, IsSplitBackIntoTheSameWord) {
  for (const std::string& word : words) {
    EXPECT_EQ(SplitSecond("program " + cli::ShellWord(word)), word) << cli::ShellWord(word);
  }
}

#else

// What sh makes of `quoted`: printf writes the word back between brackets.
std::string ThroughSh(const std::string& quoted) {
  const std::string command = "printf '[%s]' " + quoted;
  std::string wrapped = "sh -c '";
  for (const char c : command) wrapped += c == '\'' ? std::string("'\\''") : std::string(1, c);
  wrapped += "'";
  std::FILE* pipe = popen(wrapped.c_str(), "r");
  std::string out;
  char buffer[256];
  std::size_t got = 0;
  while (pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.append(buffer, got);
  }
  if (pipe != nullptr) pclose(pipe);
  return out;
}

TEST(ShellWord, ReachesTheProgramAsItIs) {
  for (const std::string& word : words) {
    EXPECT_EQ(ThroughSh(cli::ShellWord(word)), "[" + word + "]") << cli::ShellWord(word);
  }
  EXPECT_EQ(cli::ShellLine({"ffgl-host", "validate", "a b"}), "ffgl-host validate 'a b'");
}

#endif

}  // namespace
