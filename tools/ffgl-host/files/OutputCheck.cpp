/*
 * Decides, before a run writes anything, whether its outputs may be written. Each output is
 * compared by file identity with every input and by directory entry with each earlier output. It
 * is then looked up, which refuses a directory or, when existing files are kept, anything already
 * there. The first problem stops the check with a one-line reason.
 */
#include "files/OutputCheck.h"

#include <filesystem>

#include "files/ExclusiveFiles.h"

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
  // With an error code, fs::equivalent returns false instead of throwing, so a name that does not
  // exist yet matches nothing.
  std::error_code failed;
  // The standard library compares device and inode, or on Windows the
  // volume and file index, so links and other spellings count as one.
  return fs::equivalent(a, b, failed);
}

bool SameEntry(const std::string& a, const std::string& b) {
  std::error_code failed;
  const fs::path left = fs::absolute(a, failed);
  if (failed) return false;
  const fs::path right = fs::absolute(b, failed);
  // Outputs need not exist yet, so file names are compared as text and only parents by identity:
  // "out.png" and "./out.png" share "out.png" and one directory.
  if (failed || left.filename() != right.filename()) return false;
  return SameFile(left.parent_path().string(), right.parent_path().string());
}

bool CheckOutputs(const std::vector<RunFile>& reads, const std::vector<RunFile>& writes,
                  bool keepExisting, std::string& error) {
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const RunFile& output = writes[i];
    const std::string named = output.role + " '" + output.path + "'";
    for (const RunFile& input : reads) {
      if (SameFile(output.path, input.path)) {
        error = named + " is " + input.role +
                (input.path == output.path ? "" : " '" + input.path + "'") +
                ": the run would replace it; name another output";
        return false;
      }
    }
    // Only earlier outputs are checked, so each pair is compared once.
    for (std::size_t j = 0; j < i; ++j) {
      if (SameEntry(output.path, writes[j].path)) {
        error = writes[j].role + " and " + named + " are one file";
        return false;
      }
    }
    const files::Found found = files::Look(output.path);
    if (found == files::Found::Directory) {
      error = named + " is a directory";
      return false;
    }
    if (keepExisting && found != files::Found::Nothing) {
      error = named + " exists, and -n/--no-overwrite keeps it";
      return false;
    }
  }
  return true;
}
