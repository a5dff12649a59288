#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <ffgl/HostCall.h>
#include <ffgl/Records.h>

class PluginLibrary;
class GLHarness;

// What the command line asked for; shared by the runner and every check.
struct ValidateOptions {
  std::string pluginPath;
  int level = 5;
  std::uint64_t seed = 0;
  bool json = false;
  bool strict = false;  // warnings fail the run
  bool list = false;
  // Keeps the library loaded until the process ends, so leak reports from
  // memory checkers still carry the plug-in's symbols.
  bool noUnload = false;
  double timeoutSeconds = 0;      // 0: chosen from the level
  std::vector<std::string> only;  // check names or group names
};

// Runs inside the child process of one check. Failures and warnings are
// collected with their reasons; any failure decides the result.
class CheckContext {
 public:
  CheckContext(const ValidateOptions& options, std::uint64_t checkSeed);
  ~CheckContext();

  int Level() const { return options.level; }
  const ValidateOptions& Options() const { return options; }
  std::mt19937_64& Random() { return random; }
  std::uint32_t RandomBelow(std::uint32_t bound) {
    return bound == 0 ? 0 : static_cast<std::uint32_t>(random() % bound);
  }

  void Fail(const std::string& reason);
  void Warn(const std::string& reason);
  void Skip(const std::string& reason);
  void Pass(const std::string& reason) { passReason = reason; }
  bool Failed() const { return !failures.empty(); }

  // The plug-in, loaded on first use; null (with the check failed) if it
  // will not load.
  PluginLibrary* Plugin();
  // Unloads the plug-in (unless --no-unload) so the next Plugin() loads it
  // afresh. References to the old one are then dangling.
  void Unload();
  // An offscreen GL context current on this thread, made on first use; null
  // (with the check skipped) where none can be had.
  GLHarness* GL();

  // "failed\treason" and so on: what the child hands the runner.
  std::string Serialise() const;

 private:
  const ValidateOptions& options;
  std::mt19937_64 random;
  std::vector<std::string> failures;
  std::vector<std::string> warnings;
  std::string skipReason;
  std::string passReason;
  std::unique_ptr<PluginLibrary> plugin;
  std::unique_ptr<GLHarness> gl;
};

// A check's body gets the plug-in already loaded, and a current GL context
// when it asks for one by being a GLBody.
using PluginBody = void (*)(CheckContext&, PluginLibrary&);
using GLBody = void (*)(CheckContext&, PluginLibrary&, GLHarness&);

// One check, as `validate --list` shows it.
struct Check {
  const char* name;         // kebab-case, starting with its group
  const char* group;        // what --only GROUP selects
  const char* description;  // one sentence
  const char* activity;     // "making invalid calls": what a crash or hang interrupted
  int level;                // the lowest --level that runs it
  bool needsInstance;       // creates instances (needs a working code 18)
  PluginBody withoutGL = nullptr;
  GLBody withGL = nullptr;

  bool NeedsGL() const { return withGL != nullptr; }
};

// Every check, in the order they run. The first one only loads the plug-in;
// the runner stops there when it fails.
const std::vector<Check>& AllChecks();

// One list per check group.
void AddLibraryChecks(std::vector<Check>& checks);
void AddCallChecks(std::vector<Check>& checks);
void AddParameterChecks(std::vector<Check>& checks);
void AddInstanceChecks(std::vector<Check>& checks);
void AddGLStateChecks(std::vector<Check>& checks);
void AddFrameChecks(std::vector<Check>& checks);
void AddSteadyStateChecks(std::vector<Check>& checks);

// Runs one check in this process: loads the plug-in, makes the GL context it
// needs, runs the body. Answers what CheckContext::Serialise gives.
std::string RunCheckHere(const Check& check, const ValidateOptions& options);
// The seed of one check's random stream: one check replays alone with the
// run's seed and its name.
std::uint64_t CheckSeed(std::uint64_t runSeed, const std::string& name);

// Small helpers every group uses.
inline std::uint32_t Code(HostCall call) { return static_cast<std::uint32_t>(call); }
std::string Hex(MixedValue value);
// True for an answer that is one of the ways a pointer call can fail.
bool IsFailurePointer(MixedValue value);
