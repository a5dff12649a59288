/*
 * Writes one output through a temporary that runoutputs lists. Open has runoutputs::Create make
 * and list the temporary, Write appends to it, and Close flushes and closes it but leaves it
 * listed for the run's Commit. A failed Close, or Abandon (which the destructor also runs),
 * removes the temporary and drops it from the list.
 */
#include "files/AtomicFile.h"

#include <cerrno>
#include <cstring>

bool AtomicFile::Open(const std::string& path, std::string& error, runoutputs::Existing existing) {
  // Reopening first drops any temporary still open from an earlier Open.
  Abandon();
  target = path;
  file = runoutputs::Create(path, temporary, existing);
  if (file == nullptr) {
    error = errno == EEXIST ? "'" + path + "' exists, and is kept as it is"
                            : "cannot write '" + path + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

bool AtomicFile::Write(const void* data, std::size_t size, std::string& error) {
  if (std::fwrite(data, 1, size, file) != size) {
    error = "cannot write '" + target + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

bool AtomicFile::Close(std::string& error) {
  const bool flushed = std::fflush(file) == 0;
  // This is saved before fclose, which may overwrite errno, so a flush failure reports its own
  // cause.
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (!flushed || !closed) {
    error = "cannot write '" + target + "': " + std::strerror(flushed ? errno : flushError);
    runoutputs::Discard(temporary);
    return false;
  }
  return true;
}

void AtomicFile::Abandon() {
  if (file == nullptr) return;
  std::fclose(file);
  file = nullptr;
  runoutputs::Discard(temporary);
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error,
                    runoutputs::Existing existing) {
  AtomicFile file;
  // If Write fails, the local's destructor runs Abandon and removes the temporary; if Open fails
  // there is nothing to remove.
  return file.Open(path, error, existing) && file.Write(data, size, error) && file.Close(error);
}
