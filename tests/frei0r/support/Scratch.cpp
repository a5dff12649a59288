/*
 * Gives each test a directory of its own under the system temp directory, named by test and
 * process id, emptied when made and removed on destruction, and runs shell commands with all their
 * output redirected to a log file, single-quoting text for those command lines.
 */
#include "Scratch.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ScratchDirectory::ScratchDirectory(const std::string& name)
    : path(std::filesystem::temp_directory_path() /
           ("zentrelfx-" + name + "-" + std::to_string(getpid()))) {
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

int RunShell(const std::string& command, const std::string& log) {
  const std::string line = "(" + command + ") >" + Quoted(log) + " 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quote, adds an escaped quote and reopens, so it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}
