#pragma once

#if defined(_WIN32)

#include <windows.h>

#include <string>

// The system's message for the calling thread's last error, without the
// line break Windows ends it with.
inline std::string LastWindowsError() {
  char text[256] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, text, sizeof text - 1, nullptr);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.pop_back();
  }
  return message;
}

#endif
