/*
 * Recognises video file endings, so that a build without video can say why it refuses a path.
 */
#include "frameio/VideoNames.h"

#include "cli/TextMatch.h"

const char* const noVideoReason =
    "this build of ffgl-host has no video files (it is made without FFmpeg's libraries); it "
    "reads and writes pictures and raw frames, and the x86-64 Linux build reads and writes video";

bool LooksLikeVideoFile(const std::string& path) {
  for (const char* ending : {".mp4", ".mov", ".mkv", ".webm", ".avi", ".m4v", ".mpg", ".mpeg",
                             ".ts", ".mxf", ".ogv", ".flv", ".wmv", ".nut"}) {
    // Case is ignored, so clip.MOV matches; only the ending counts.
    if (cli::EndsWithIgnoringCase(path, ending)) return true;
  }
  return false;
}
