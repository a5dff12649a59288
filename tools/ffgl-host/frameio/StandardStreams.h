#pragma once

#include <cstdio>

// Standard input's file descriptor for raw frames, in binary mode on Windows.
int RawStdin();

// Takes standard output for raw frames and points file descriptor 1 at
// standard error, so that whatever the plug-in prints (shader logs) cannot
// corrupt the frame stream. A closed downstream pipe then shows as a write
// error (EPIPE) rather than a SIGPIPE at once, so that the raw sink can take
// back this run's files before it ends the process quietly (RunOutputs).
std::FILE* TakeStdoutForFrames();
