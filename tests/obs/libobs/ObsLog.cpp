/*
 * Installs a libobs log handler that formats each message, puts its level's name in front, echoes
 * warnings and errors to stderr and appends every line to one list shared under a mutex. Lines
 * copies that list under the mutex, and Containing filters the copy. Capture must run before the
 * lines of interest are logged.
 */
#include "ObsLog.h"

#include <util/base.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace obs_log {

namespace {

std::mutex lock;
std::vector<std::string> lines;

const char* LevelName(int level) {
  switch (level) {
    case LOG_ERROR: return "error";
    case LOG_WARNING: return "warning";
    case LOG_INFO: return "info";
    default: return "debug";
  }
}

void Keep(int level, const char* format, va_list args, void*) {
  char text[4096];
  // A message longer than 4095 characters is cut off here.
  std::vsnprintf(text, sizeof text, format, args);
  const std::string line = std::string(LevelName(level)) + ": " + text;
  // libobs numbers errors below warnings, so this test sends both to stderr.
  if (level <= LOG_WARNING) std::fprintf(stderr, "OBS %s\n", line.c_str());
  const std::lock_guard<std::mutex> hold(lock);
  lines.push_back(line);
}

}  // namespace

void Capture() { base_set_log_handler(Keep, nullptr); }

std::vector<std::string> Lines() {
  const std::lock_guard<std::mutex> hold(lock);
  return lines;
}

std::vector<std::string> Containing(const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& line : Lines()) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

}  // namespace obs_log
