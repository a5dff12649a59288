/*
 * Writes one file by way of a temporary named after the target and the process id. Open names it
 * and has runoutputs::OpenTemporary open it, Write appends to it, and Commit flushes and closes it
 * and then passes temporary and target to runoutputs::Commit. A failed flush or close discards the
 * temporary; Abandon, also run by the destructor, closes and discards one still open.
 */
#include "frameio/AtomicFile.h"

#include <cerrno>
#include <cstring>

#include "frameio/RunOutputs.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace {

std::string TemporaryNameFor(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
#if defined(_WIN32)
  const int pid = _getpid();
#else
  const int pid = static_cast<int>(getpid());
#endif
  // For "dir/out.raw" in process 4242, this gives "dir/.out.raw.part-4242", beside the target.
  return directory + "." + base + ".part-" + std::to_string(pid);
}

}  // namespace

bool AtomicFile::Open(const std::string& path, std::string& error) {
  Abandon();
  target = path;
  temporary = TemporaryNameFor(path);
  file = runoutputs::OpenTemporary(temporary);
  if (file == nullptr) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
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

bool AtomicFile::Commit(std::string& error) {
  const bool flushed = std::fflush(file) == 0;
  // This is saved before fclose can overwrite errno, so a flush failure is reported with its own
  // cause rather than fclose's.
  const int flushError = errno;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (!flushed || !closed) {
    error = "cannot write '" + target + "': " + std::strerror(flushed ? errno : flushError);
    runoutputs::Discard(temporary);
    return false;
  }
  if (!runoutputs::Commit(temporary, target)) {
    error = "cannot write '" + target + "': " + std::strerror(errno);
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
