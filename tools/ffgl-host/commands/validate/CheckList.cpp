/*
 * Builds one static list of every validate check, gives each check a seed derived from the run's
 * seed and its name, and runs one check in the current process, returning what its context
 * recorded as text.
 */
#include "hosting/PluginLibrary.h"
#include "commands/validate/Check.h"
#include "commands/validate/GLHarness.h"

const std::vector<Check>& AllChecks() {
  static const std::vector<Check> checks = [] {
    std::vector<Check> list;
    AddLibraryChecks(list);
    AddCallChecks(list);
    AddParameterChecks(list);
    AddInstanceChecks(list);
    AddGLStateChecks(list);
    AddFrameChecks(list);
    AddSteadyStateChecks(list);
    return list;
  }();
  return checks;
}

std::uint64_t CheckSeed(std::uint64_t runSeed, const std::string& name) {
  // Because the run seed is mixed into the starting value, a check's seed depends on both the run
  // and its own name, so a single check replays with the same seed whether it runs alone or with
  // others.
  std::uint64_t hash = 1469598103934665603ull ^ runSeed;  // FNV-1a over the name
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

std::string RunCheckHere(const Check& check, const ValidateOptions& options) {
  CheckContext context(options, CheckSeed(options.seed, check.name));
  PluginLibrary* plugin = context.Plugin();
  if (plugin != nullptr) {
    // A check that needs GL runs only when the context can supply a harness; otherwise neither
    // function runs and only the context's own record is serialised.
    if (!check.NeedsGL()) {
      check.withoutGL(context, *plugin);
    } else if (GLHarness* gl = context.GL()) {
      check.withGL(context, *plugin, *gl);
    }
  }
  return context.Serialise();
}
