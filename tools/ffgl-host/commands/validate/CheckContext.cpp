/*
 * Collects the outcome of one check inside its child process and turns it into the line the runner
 * reads. Failures and warnings are deduplicated and capped at six each, and only the first skip
 * reason is kept. Plugin() and GL() each build their object on first call and hand back the same
 * one afterwards. The destructor moves the GL harness, and with --no-unload the library, into
 * process-lifetime lists so that they are never destroyed.
 */
#include <algorithm>
#include <cstdio>

#include "hosting/PluginLibrary.h"
#include "commands/validate/GLHarness.h"
#include "commands/validate/Check.h"

namespace {

// Any reasons past this many per list are dropped.
constexpr std::size_t maxReasons = 6;

// Libraries kept loaded for --no-unload; reachable, so not reported as lost.
std::vector<std::unique_ptr<PluginLibrary>>& KeptLibraries() {
  // Allocated with new and never deleted, so no static destructor runs at exit and the kept
  // objects stay reachable.
  static auto* kept = new std::vector<std::unique_ptr<PluginLibrary>>;
  return *kept;
}

std::vector<std::unique_ptr<GLHarness>>& KeptContexts() {
  static auto* kept = new std::vector<std::unique_ptr<GLHarness>>;
  return *kept;
}

std::string Join(const std::vector<std::string>& reasons) {
  std::string text;
  for (const std::string& reason : reasons) {
    if (!text.empty()) text += "; ";
    text += reason;
  }
  return text;
}

}  // namespace

std::string Hex(MixedValue value) {
  char text[24];
  // 24 bytes hold "0x", up to 16 hex digits and the terminator, for example "0xFFFFFFFF".
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

bool IsFailurePointer(MixedValue value) {
  return value == 0 || value == ResultFailureAllBits || value == MixedFromU32(ResultFailure);
}

CheckContext::CheckContext(const ValidateOptions& options, std::uint64_t checkSeed)
    : options(options), random(checkSeed) {}

CheckContext::~CheckContext() {
  // The context stays until the process ends: destroying it unloads the GL
  // driver, and leak checkers could then no longer name the driver's own
  // allocations, so their suppressions (by library name) would not apply.
  KeptContexts().push_back(std::move(gl));
  Unload();
}

// A repeated reason is ignored, so a loop failing the same way many times still reports it once.
void CheckContext::Fail(const std::string& reason) {
  if (failures.size() < maxReasons &&
      std::find(failures.begin(), failures.end(), reason) == failures.end()) {
    failures.push_back(reason);
  }
}

void CheckContext::Warn(const std::string& reason) {
  if (warnings.size() < maxReasons &&
      std::find(warnings.begin(), warnings.end(), reason) == warnings.end()) {
    warnings.push_back(reason);
  }
}

// The first skip reason wins.
void CheckContext::Skip(const std::string& reason) {
  if (skipReason.empty()) skipReason = reason;
}

PluginLibrary* CheckContext::Plugin() {
  if (plugin) return plugin.get();
  std::string error;
  plugin = PluginLibrary::Open(options.pluginPath, error);
  // The failure is recorded and null returned; since plugin stays empty, a later call tries to
  // open it again.
  if (!plugin) Fail(error);
  return plugin.get();
}

void CheckContext::Unload() {
  if (!plugin) return;
  if (options.noUnload) {
    KeptLibraries().push_back(std::move(plugin));
  } else {
    plugin.reset();
  }
}

GLHarness* CheckContext::GL() {
  if (gl) return gl.get();
  // The harness is kept only if Start succeeds; otherwise the check is skipped and the next GL()
  // call tries afresh.
  auto harness = std::make_unique<GLHarness>();
  std::string error;
  if (!harness->Start(error)) {
    Skip("no GL context: " + error);
    return nullptr;
  }
  gl = std::move(harness);
  return gl.get();
}

// Precedence is failed, skipped, warning, passed, so a skip hides warnings and any failure hides
// everything else.
std::string CheckContext::Serialise() const {
  if (!failures.empty()) return "failed\t" + Join(failures);
  if (!skipReason.empty()) return "skipped\t" + skipReason;
  if (!warnings.empty()) return "warning\t" + Join(warnings);
  return "passed\t" + (passReason.empty() ? std::string("all checks held") : passReason);
}
