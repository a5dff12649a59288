#pragma once

#include <string>

// What tells a user that this build has no video, where it has none: names
// that end as video files do, and the reason, worded once for inputs and
// outputs alike.

// Whether `path` ends as a video file commonly does (.mp4, .mov, .mkv, ...).
bool LooksLikeVideoFile(const std::string& path);

// Why a build without FFmpeg's libraries reads and writes no video file.
extern const char* const noVideoReason;
