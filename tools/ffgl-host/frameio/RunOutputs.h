#pragma once

#include <cstdio>
#include <string>

// Every file this run has put on disk, the temporaries being written and the
// outputs already complete, so that every way out short of success takes
// them all back: a failed step, SIGINT, SIGTERM or SIGHUP, a closed
// downstream pipe. One list for the whole process, which runs one command;
// every change to it and to the files it names happens under one lock, so
// an interruption never races a file coming into being.
namespace runoutputs {

// Creates `temporary` for writing and lists it; null (errno set) on failure.
std::FILE* OpenTemporary(const std::string& temporary);
// Renames `temporary` over `target`, which is then listed as this run's.
// False (errno set) when the rename fails; `temporary` is removed then.
bool Commit(const std::string& temporary, const std::string& target);
// Removes `temporary` and drops it from the list.
void Discard(const std::string& temporary);
// Lists a temporary that another library creates and renames itself (the
// video writer); Discard drops it once renamed or removed.
void Adopt(const std::string& temporary);

// The run succeeded: what it wrote stays.
void KeepAll();
// The run failed: removes every listed file.
void RemoveAll();

// From now on SIGINT, SIGTERM and SIGHUP (Ctrl-C and closing the console
// on Windows) remove every listed file and end the process by that signal.
// POSIX: call before any thread is started (the GL driver starts some),
// since those signals are blocked in every thread and taken by a watcher.
void RemoveOnInterrupt();

// For a write that failed because the reader of standard output has gone:
// removes every listed file and ends the process quietly as SIGPIPE would,
// the way Unix filters end.
[[noreturn]] void EndForClosedPipe();

}  // namespace runoutputs
