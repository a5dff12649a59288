#pragma once

#include <cstdio>
#include <string>

// The few file-system steps that put a file where a user asked for it, each
// made so that it can neither write through a symlink someone planted nor
// replace a name it did not mean to replace. Failures set errno.
namespace files {

enum class Found { Nothing, Directory, Something };

// What `path` names, without following a final symlink (a link, a file or a
// device is Something).
Found Look(const std::string& path);

// A new empty file in the directory of `target`, under a name no other
// process can guess (".NAME.RANDOM.part"), created exclusively: never
// through a symlink, never over anything already there. Its name goes to
// `made`; null when it cannot be made.
std::FILE* CreateBeside(const std::string& target, std::string& made);

// Renames `from` to `to` only where nothing is at `to`, in one step
// (EEXIST otherwise).
bool MoveToFreeName(const std::string& from, const std::string& to);

// Renames `from` over `to`, replacing whatever is there, in one step.
bool MoveOver(const std::string& from, const std::string& to);

// Renames `path` to a new unguessable name beside it (".NAME.RANDOM.old"),
// which goes to `aside`.
bool MoveAside(const std::string& path, std::string& aside);

}  // namespace files
