#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "files/RunOutputs.h"

// A file that appears under its name only when the whole run has
// succeeded: bytes go to a temporary beside the target (RunOutputs), which
// runoutputs::Commit moves over the target together with the run's other
// outputs. Destroyed without Close, it leaves nothing behind.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile() { Abandon(); }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // With Existing::Keep, or after runoutputs::KeepExisting, a target that
  // exists is refused here and never replaced later.
  bool Open(const std::string& path, std::string& error,
            runoutputs::Existing existing = runoutputs::Existing::Replace);
  bool Write(const void* data, std::size_t size, std::string& error);
  // The bytes are complete; the file waits for the run's Commit.
  bool Close(std::string& error);
  void Abandon();
  bool IsOpen() const { return file != nullptr; }

 private:
  std::FILE* file = nullptr;
  std::string target;
  std::string temporary;
};

// One whole file through an AtomicFile.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error,
                    runoutputs::Existing existing = runoutputs::Existing::Replace);
