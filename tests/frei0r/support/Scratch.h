#pragma once

#include <filesystem>
#include <string>

// A directory of its own for one test's files, removed with everything in it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  std::string File(const std::string& name) const { return (path / name).string(); }

 private:
  std::filesystem::path path;
};

// Runs a shell command line; its exit status, or -1 when it did not exit.
// What it prints goes to `log`, a file in the scratch directory, to show on
// failure.
int RunShell(const std::string& command, const std::string& log);

// The contents of a text file, for failure messages.
std::string ReadText(const std::string& path);

// 'text' with every quote escaped, for a shell command line.
std::string Quoted(const std::string& text);
