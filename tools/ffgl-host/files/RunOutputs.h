#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Every file this run will put on disk, held as temporaries beside their
// targets until the run has succeeded, so that a run that fails or is
// interrupted leaves every file that was there before exactly as it was:
// a failed step, SIGINT, SIGTERM or SIGHUP, a closed downstream pipe only
// remove the temporaries; Commit alone moves them over their targets, all
// of them or none. One list for the whole process, which runs one command;
// every change to it and to the files it names happens under one lock, so
// an interruption never races a file coming into being or into place.
namespace runoutputs {

// Whether a target that exists may be replaced.
enum class Existing { Replace, Keep };

// From now on no target that exists is replaced (-n/--no-overwrite).
void KeepExisting();

// Creates a temporary for `target` beside it (exclusively, under an
// unguessable name) and lists it; null (errno set, EEXIST for a target
// that must be kept) on failure. Its name goes to `temporary`.
std::FILE* Create(const std::string& target, std::string& temporary,
                  Existing existing = Existing::Replace);
// Removes `temporary` and drops it from the list.
void Discard(const std::string& temporary);
// For a temporary another library creates (the video writer): runs
// `create` with the list locked, so that no interruption comes between the
// file and its listing, and lists the temporary it answers (if not empty).
void Adopt(const std::string& target, const std::function<std::string()>& create);

// The run succeeded: moves every listed temporary, closed by now, over its
// target. If one cannot be moved (a directory there, a target to keep that
// appeared meanwhile), every target is put back as it was and false comes
// with a one-line reason. The list is empty afterwards either way.
bool Commit(std::string& error);
// The run failed: removes every listed temporary; no target is touched.
void RemoveAll();

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl-C and closing the console
// on Windows) remove every listed temporary and end the process by that
// signal. POSIX: call before any thread is started (the GL driver starts
// some), since those signals are blocked in every thread and taken by a
// watcher.
void RemoveOnInterrupt();
// A last word before an interruption ends the process (a progress line
// ended with its newline); called with the list locked, from any thread.
void AtInterrupt(void (*lastWord)());

// For a write that failed because the reader of standard output has gone:
// removes every listed temporary and ends the process quietly as SIGPIPE
// would, the way Unix filters end.
[[noreturn]] void EndForClosedPipe();

}  // namespace runoutputs
