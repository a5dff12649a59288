#pragma once

#include <string>
#include <vector>

// Checks, before a run opens anything for writing, that the files it will
// write cannot destroy one it reads or each other, whatever the path that
// names them (another spelling, a symlink, a hard link).
struct RunFile {
  std::string role;  // "-o", "the input (-i)", "the plug-in"
  std::string path;
};

// True when both names reach one file that exists, by any path.
bool SameFile(const std::string& a, const std::string& b);
// True when both names are one entry of one directory, which is what an
// output replaces, whether it exists yet or not.
bool SameEntry(const std::string& a, const std::string& b);

// False with a one-line reason when an output reaches a file the run
// `reads`, is another output's entry, or is a directory, or, with
// `keepExisting`, exists at all.
bool CheckOutputs(const std::vector<RunFile>& reads, const std::vector<RunFile>& writes,
                  bool keepExisting, std::string& error);
