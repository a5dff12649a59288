#pragma once

// Seconds from an arbitrary start, for measuring how long things take. Read
// from a clock a fixed plug-in time cannot reach: while the host fixes the
// monotonic clock for a plug-in (hostclock), the whole process reads that
// fixed time from it.
namespace cli {

double WallSeconds();

}  // namespace cli
