#pragma once

#include <exception>
#include <utility>

#include <util/base.h>

// OBS calls the filter through C function pointers: an exception that
// reached libobs would end the program. Each callback runs its body through
// Guarded, which turns any exception into a line in OBS's log and a safe
// answer.
namespace zentrel_obs {

template <typename Result, typename Body>
Result Guarded(const char* what, Result fallback, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const std::exception& error) {
    blog(LOG_ERROR, "[ZentrelFx] %s failed: %s", what, error.what());
  } catch (...) {
    blog(LOG_ERROR, "[ZentrelFx] %s failed", what);
  }
  return fallback;
}

template <typename Body>
void Guarded(const char* what, Body&& body) noexcept {
  Guarded(what, true, [&body] {
    std::forward<Body>(body)();
    return true;
  });
}

}  // namespace zentrel_obs
