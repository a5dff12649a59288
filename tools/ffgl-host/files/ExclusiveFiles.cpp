#include "files/ExclusiveFiles.h"

#include <cerrno>
#include <mutex>
#include <random>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {
namespace {

// A name cut to this many bytes of the target's keeps the temporary's name
// within the file system's limit however long the target's is.
constexpr std::size_t keptNameBytes = 96;
// Creation is retried under fresh names only this often: a clash of 60
// random bits means something is wrong, not unlucky.
constexpr int attempts = 16;

// Twelve letters and digits from the system's random source: about 62 bits
// that no other process can predict.
std::string RandomText() {
  static std::mutex lock;
  static std::random_device source;
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::lock_guard<std::mutex> guard(lock);
  std::string text;
  for (int i = 0; i < 12; ++i) text += letters[source() % 36];
  return text;
}

std::string NameBeside(const std::string& path, const char* ending) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory + "." + base.substr(0, keptNameBytes) + "." + RandomText() + ending;
}

#if defined(_WIN32)

void SetErrnoFromWindows() {
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    default: errno = EIO; break;
  }
}

// CREATE_NEW fails on any name that exists, a link included. Other
// processes may read and delete it, so that an interruption can remove it
// while it is still open.
std::FILE* CreateNew(const std::string& name) {
  const HANDLE handle =
      CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromWindows();
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    DeleteFileA(name.c_str());
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (file == nullptr) {
    _close(descriptor);
    DeleteFileA(name.c_str());
  }
  return file;
}

#else

std::FILE* CreateNew(const std::string& name) {
  const int descriptor =
      open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int reason = errno;
    close(descriptor);
    unlink(name.c_str());
    errno = reason;
  }
  return file;
}

#endif

}  // namespace

#if defined(_WIN32)

Found Look(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD reason = GetLastError();
    return reason == ERROR_FILE_NOT_FOUND || reason == ERROR_PATH_NOT_FOUND ? Found::Nothing
                                                                            : Found::Something;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Found::Directory : Found::Something;
}

bool MoveToFreeName(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), 0) != 0) return true;
  SetErrnoFromWindows();
  return false;
}

bool MoveOver(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
  SetErrnoFromWindows();
  return false;
}

#else

Found Look(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? Found::Nothing : Found::Something;
  return S_ISDIR(info.st_mode) ? Found::Directory : Found::Something;
}

bool MoveToFreeName(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link is just as exclusive.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

bool MoveOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

std::FILE* CreateBeside(const std::string& target, std::string& made) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const std::string name = NameBeside(target, ".part");
    std::FILE* file = CreateNew(name);
    if (file != nullptr) {
      made = name;
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

bool MoveAside(const std::string& path, std::string& aside) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const std::string name = NameBeside(path, ".old");
    if (MoveToFreeName(path, name)) {
      aside = name;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace files
