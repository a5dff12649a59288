/*
 * Windows side of running each check in a child process. RunSelf starts this executable again with
 * an inheritable anonymous pipe and puts the write handle's numeric value on the command line. It
 * collects what the child writes until the pipe breaks or the deadline passes, then waits for the
 * exit and sorts it into exited, crashed or timed out. In the child, PrepareCheckProcess makes a
 * crash end the process with its exception code as exit status, and WriteAnswer turns the number
 * back into a handle, writes to it and closes it.
 */
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cli/ShellQuote.h"
#include "hosting/WindowsError.h"
#include "commands/validate/ChildProcess.h"

namespace {

std::string LastError(const char* what) { return std::string(what) + ": " + LastWindowsError(); }

// Known codes get a readable label and any other code gets "unhandled exception"; the hex code is
// always printed, so an unlabelled crash still names its code.
std::string ExceptionName(DWORD code) {
  const char* name = "unhandled exception";
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: name = "access violation"; break;
    case EXCEPTION_STACK_OVERFLOW: name = "stack overflow"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: name = "illegal instruction"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: name = "integer division by zero"; break;
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: name = "array bounds exceeded"; break;
    case EXCEPTION_PRIV_INSTRUCTION: name = "privileged instruction"; break;
    case EXCEPTION_IN_PAGE_ERROR: name = "in-page error"; break;
    case 0xC0000409: name = "stack buffer overrun"; break;
    default: break;
  }
  char text[64];
  std::snprintf(text, sizeof text, "exception 0x%08lX (%s)", static_cast<unsigned long>(code),
                name);
  return text;
}

// Ends the process on the spot with the exception code as its exit status, so RunSelf reads a
// value of 0xC0000000 or more and reports a crash instead of a normal exit.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

ChildOutcome RunSelf(const std::vector<std::string>& arguments, double timeoutSeconds) {
  ChildOutcome outcome;
  char self[MAX_PATH * 4];
  const DWORD selfLength = GetModuleFileNameA(nullptr, self, sizeof self);
  // A length equal to the buffer size means the path was cut short, so it is treated as a failure
  // just like zero.
  if (selfLength == 0 || selfLength >= sizeof self) {
    outcome.detail = LastError("cannot find the ffgl-host executable");
    return outcome;
  }
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
    outcome.detail = LastError("CreatePipe");
    return outcome;
  }
  // Only the write end is inherited. The parent closes its own copy after the launch, so the
  // child's copy is the last one left, and when it closes the parent's read loop ends.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  // Each argument reaches the child as it is: quoted as the C runtime
  // splits a command line.
  std::string commandLine = cli::ShellWord(self);
  for (const std::string& argument : arguments) commandLine += " " + cli::ShellWord(argument);
  // An inherited handle keeps its value in the child, so the number printed here is the handle the
  // child writes to.
  commandLine += " --answer " + std::to_string(reinterpret_cast<std::uintptr_t>(writeEnd));

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Flushed first so that output the parent has buffered appears before anything the child prints
  // to the same console.
  std::fflush(nullptr);
  if (!CreateProcessA(self, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    outcome.detail = LastError("CreateProcess");
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return outcome;
  }
  CloseHandle(writeEnd);
  CloseHandle(process.hThread);

  // Anonymous pipes have no timed read: peek, and sleep a little while the
  // child works.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds * 1000.0);
  bool timedOut = false;
  for (;;) {
    if (GetTickCount64() >= deadline) {
      timedOut = true;
      break;
    }
    DWORD available = 0;
    // PeekNamedPipe fails once every write end is closed and the pipe is empty, which is how both
    // a finished child and a crashed one end this loop.
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) break;  // closed
    if (available == 0) {
      Sleep(5);
      continue;
    }
    char buffer[4096];
    DWORD got = 0;
    // ReadFile is reached only when bytes are waiting, so it returns at once with up to 4096 of
    // them.
    if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
    outcome.output.append(buffer, got);
  }
  CloseHandle(readEnd);
  if (!timedOut) {
    // The answer is in; give the child's exit the rest of the time, and at
    // least a few seconds.
    const ULONGLONG now = GetTickCount64();
    // The exit wait gets the rest of the timeout or 5000 ms, whichever is later. For example, an
    // answer arriving at 48 of 50 seconds still leaves 5 seconds for the exit, not 2.
    const ULONGLONG exitDeadline = deadline > now + 5000 ? deadline : now + 5000;
    // Any result other than the process ending, whether a timeout or a failed wait, is handled as
    // a hang.
    timedOut = WaitForSingleObject(process.hProcess, static_cast<DWORD>(exitDeadline - now)) !=
               WAIT_OBJECT_0;
  }
  if (timedOut) {
    // TerminateProcess ends only the child itself. The wait makes sure it is gone before its
    // handle is closed.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    outcome.kind = ChildOutcome::Kind::TimedOut;
    return outcome;
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  // NTSTATUS error codes: what EndOnCrash (or the system) ends a crashed
  // process with.
  if (status >= 0xC0000000u) {
    outcome.kind = ChildOutcome::Kind::Crashed;
    outcome.detail = ExceptionName(status);
  } else {
    outcome.kind = ChildOutcome::Kind::Exited;
    outcome.exitCode = static_cast<int>(status);
  }
  return outcome;
}

void PrepareCheckProcess() {
  // Turns off the system's error dialogs, so a failing child never sits waiting for someone to
  // click.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(EndOnCrash);
}

bool WriteAnswer(const std::string& channel, const std::string& answer) {
  // Accepts digits only, and at most 20 of them, the length of the largest 64-bit value.
  if (channel.empty() || channel.find_first_not_of("0123456789") != std::string::npos ||
      channel.size() > 20) {
    return false;
  }
  const auto handle = reinterpret_cast<HANDLE>(
      static_cast<std::uintptr_t>(std::strtoull(channel.c_str(), nullptr, 10)));
  std::size_t done = 0;
  while (done < answer.size()) {
    DWORD written = 0;
    // Loops on partial writes. A write that reports zero bytes counts as a failure, so the loop
    // cannot spin forever.
    if (!WriteFile(handle, answer.data() + done, static_cast<DWORD>(answer.size() - done), &written,
                   nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  // Closing the handle is what breaks the parent's pipe and ends its read loop.
  return CloseHandle(handle) != 0;
}
