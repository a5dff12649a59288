// Check group "library": the plug-in-wide answers, with no GL context, before
// and after code 1, and across repeated loads and unloads in one process.
#include <algorithm>
#include <cctype>
#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif
#include <cstring>
#include <set>
#include <utility>

#include "hosting/PluginDescription.h"
#include "commands/AllocationCounter.h"
#include "commands/validate/PluginCalls.h"

namespace {

constexpr std::size_t textLimit = 64 * 1024;

bool Printable(const char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// Every plug-in-wide answer as text: what must not change across code 1,
// code 2 and reloads. Pointers are followed, never compared.
std::string Signature(PluginLibrary& plugin) {
  std::string text;
  const auto add = [&text](const std::string& item) { text += item + "|"; };
  const MixedValue infoValue = plugin.Call(HostCall::InfoQuery);
  if (IsFailurePointer(infoValue)) {
    add("no info");
  } else {
    const auto* info = reinterpret_cast<const InfoRecord*>(infoValue);
    add(std::to_string(info->apiMajor) + "." + std::to_string(info->apiMinor));
    add(std::string(info->uniqueId, 4) + std::string(info->name, 16));
    add(std::to_string(info->pluginType));
  }
  const MixedValue detailsValue = plugin.Call(HostCall::DetailsQuery);
  if (!IsFailurePointer(detailsValue)) {
    const auto* details = reinterpret_cast<const DetailsRecord*>(detailsValue);
    add(std::to_string(details->versionMajor) + "." + std::to_string(details->versionMinor));
    add(BoundedText(details->description, textLimit));
    add(BoundedText(details->about, textLimit));
  }
  for (std::uint32_t capability = 0; capability < 16; ++capability) {
    add(std::to_string(plugin.Call32(HostCall::CapabilityQuery, capability)));
  }
  const std::uint32_t count = plugin.Call32(HostCall::ParamCountQuery);
  add(std::to_string(count));
  for (std::uint32_t i = 0; i < count && i < maxParameterCount; ++i) {
    const MixedValue name = plugin.Call(HostCall::ParamNameQuery, i);
    add(IsFailurePointer(name) ? "null" : BoundedText(reinterpret_cast<const char*>(name), 16));
    const std::uint32_t type = plugin.Call32(HostCall::ParamTypeQuery, i);
    add(std::to_string(type));
    const MixedValue value = plugin.Call(HostCall::ParamDefaultQuery, i);
    add(type == ParamTypeText ? (IsFailurePointer(value)
                                     ? "null"
                                     : BoundedText(reinterpret_cast<const char*>(value), textLimit))
                              : Hex(U32FromMixed(value)));
    add(Hex(plugin.Call32(HostCall::ParamExtraAQuery, i)));
    add(Hex(plugin.Call32(HostCall::ParamExtraBQuery, i)));
  }
  return text;
}

// The runner loaded it already; what is left is to say so.
void CheckLoads(CheckContext& context, PluginLibrary&) { context.Pass("plugMain found"); }

void CheckRecords(CheckContext& context, PluginLibrary& plugin) {
  const MixedValue infoValue = plugin.Call(HostCall::InfoQuery);
  if (IsFailurePointer(infoValue)) return context.Fail("code 0 answers " + Hex(infoValue));
  const auto* info = reinterpret_cast<const InfoRecord*>(infoValue);
  if (info->apiMajor != 1) {
    context.Fail("API version " + std::to_string(info->apiMajor) + "." +
                 std::to_string(info->apiMinor) + ", not 1.x");
  } else if (info->apiMinor != 500) {
    context.Warn("API version 1." + std::to_string(info->apiMinor) + ", not 1.500");
  }
  if (!Printable(info->uniqueId, 4))
    context.Fail("the 4-byte identifier is not 4 printable characters");
  const std::size_t nameLength = strnlen(info->name, 16);
  if (nameLength == 0) context.Fail("the plug-in name is empty");
  if (!Printable(info->name, nameLength)) context.Fail("the plug-in name has unprintable bytes");
  for (std::size_t i = nameLength; i < 16; ++i) {
    if (info->name[i] != '\0') {
      context.Warn("the 16-byte name is not zero-filled after its terminator");
      break;
    }
  }
  if (info->pluginType > 1) context.Warn("plug-in type " + std::to_string(info->pluginType));

  PluginDescription description;
  std::string error;
  if (!ReadPluginDescription(plugin, description, error)) return context.Fail(error);
  for (const std::string& problem : description.problems) context.Fail(problem);
  if (description.capabilityGL != 1) {
    context.Fail("capability 4 (GL) answers " + std::to_string(description.capabilityGL));
  }
  if (description.minInputs > description.maxInputs) {
    context.Fail("minimum inputs " + std::to_string(description.minInputs) + " above maximum " +
                 std::to_string(description.maxInputs));
  }
  for (const ParameterDescription& param : description.parameters) {
    const std::string which = "parameter " + std::to_string(param.index);
    if (param.name.empty()) context.Fail(which + " has an empty or null name");
    if (param.type == ResultFailure) context.Fail(which + ": code 15 answers ResultFailure");
    if (param.type != ParamTypeText && param.type != ParamTypeBoolean &&
        param.type != ParamTypeStandard && param.type > 15) {
      context.Warn(which + " has the unknown type " + std::to_string(param.type));
    }
    if (param.type != ParamTypeText &&
        !(param.defaultValue >= 0.0f && param.defaultValue <= 1.0f)) {
      context.Warn(which + " has a default outside [0, 1]");
    }
  }
  plugin.Call(HostCall::LibraryClose);
}

// Needs no GL: this check's process never makes a context.
void CheckWithoutContext(CheckContext& context, PluginLibrary& plugin) {
  const std::string beforeOpen = Signature(plugin);
  const std::uint32_t opened = plugin.Call32(HostCall::LibraryOpen);
  if (opened != ResultSuccess) context.Fail("code 1 without a GL context answers " + Hex(opened));
  if (plugin.Call32(HostCall::LibraryOpen) != ResultSuccess) {
    context.Fail("a second code 1 does not answer ResultSuccess");
  }
  if (Signature(plugin) != beforeOpen) {
    context.Fail("plug-in-wide answers before code 1 differ from those after it");
  }
  for (int round = 0; round < 2; ++round) {
    const std::uint32_t closed = plugin.Call32(HostCall::LibraryClose);
    if (closed != ResultSuccess) context.Fail("code 2 answers " + Hex(closed));
  }
  if (Signature(plugin) != beforeOpen) {
    context.Fail("plug-in-wide answers after code 2 differ from the first ones");
  }
  plugin.Call(HostCall::LibraryClose);
}

#if defined(__linux__)
int CollectNames(dl_phdr_info* info, std::size_t, void* data) {
  if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
    static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
  }
  return 0;
}
#endif

// Keeps the libraries the plug-in pulled in (GL and its loaders) loaded, so
// that the reload cycles load and unload the plug-in's own image only: what
// the system libraries keep across their own unloads is not the plug-in's.
void PinDependencies(const std::set<std::string>& before, const std::string& pluginPath) {
#if defined(__linux__)
  std::set<std::string> after;
  dl_iterate_phdr(CollectNames, &after);
  const std::string pluginName = pluginPath.substr(pluginPath.find_last_of('/') + 1);
  for (const std::string& name : after) {
    if (before.count(name) != 0) continue;
    if (name.size() >= pluginName.size() &&
        name.compare(name.size() - pluginName.size(), pluginName.size(), pluginName) == 0) {
      continue;
    }
    dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  }
#else
  (void)before;
  (void)pluginPath;
#endif
}

// What loading and unloading a library keeps in the loader's own tables.
// On Windows a statically linked MinGW runtime also keeps a few small
// blocks per load (352 bytes in all for i686: unwinder and thread-local
// bookkeeping), which no plug-in code can free.
#if defined(_WIN32)
constexpr long long allowedGrowthPerLoad = 512;
#else
constexpr long long allowedGrowthPerLoad = 64;
#endif

// A C++ runtime linked statically into a Windows plug-in keeps a block per
// load that it never frees (libstdc++'s emergency exception pool), just as
// the same runtime inside the validator keeps one. Such a block is the
// toolchain's, not the plug-in's: the large block sizes the validator's own
// heap holds before any load say which sizes those are.
class RuntimeBlocks {
 public:
  RuntimeBlocks() {
#if defined(_WIN32)
    previous.reserve(capacity);
    current.reserve(capacity);
#endif
    if (!allocations::TakeHeapBlocks(previous)) return;
    for (const allocations::HeapBlock& block : previous) {
      if (block.size >= minimumSize) sizes.push_back(block.size);
    }
  }

  // Bytes of runtime-sized blocks that appeared since the last call (or the
  // start); the heap is walked without allocating.
  long long Added() {
    if (sizes.empty() || !allocations::TakeHeapBlocks(current)) return 0;
    long long added = 0;
    std::size_t before = 0;
    for (const allocations::HeapBlock& block : current) {
      while (before < previous.size() && previous[before].address < block.address) ++before;
      const bool old = before < previous.size() && previous[before].address == block.address &&
                       previous[before].size == block.size;
      if (!old && std::find(sizes.begin(), sizes.end(), block.size) != sizes.end()) {
        added += static_cast<long long>(block.size);
        if (block.size > largestSeen) largestSeen = block.size;
      }
    }
    std::swap(previous, current);
    return added;
  }

  std::size_t LargestSeen() const { return largestSeen; }

 private:
  static constexpr std::size_t capacity = 1u << 19;
  static constexpr std::size_t minimumSize = 16 * 1024;
  std::vector<allocations::HeapBlock> previous;
  std::vector<allocations::HeapBlock> current;
  std::vector<std::size_t> sizes;
  std::size_t largestSeen = 0;
};

// Takes the plug-in afresh from the context on every cycle: the one it was
// given is unloaded after the first.
void CheckReload(CheckContext& context, PluginLibrary&) {
  if (context.Options().noUnload) return context.Skip("--no-unload keeps the library loaded");
  const int cycles = 10 + 3 * context.Level();
  std::string first;
  // Heap in use after each cycle; a leak shows in every step, a one-time
  // allocation (the dynamic linker growing a table) in one only.
  std::vector<long long> heapAfter;
  std::set<std::string> loadedBefore;
#if defined(__linux__)
  dl_iterate_phdr(CollectNames, &loadedBefore);
#endif
  heapAfter.reserve(static_cast<std::size_t>(cycles));
  RuntimeBlocks runtime;
  long long runtimeKept = 0;
  for (int cycle = 0; cycle < cycles && !context.Failed(); ++cycle) {
    PluginLibrary* plugin = context.Plugin();
    if (plugin == nullptr) return;
    if (cycle == 0) PinDependencies(loadedBefore, context.Options().pluginPath);
    if (cycle % 2 == 1) plugin->Call(HostCall::LibraryOpen);
    const std::string signature = Signature(*plugin);
    if (cycle == 0) first = signature;
    if (signature != first) {
      context.Fail("load " + std::to_string(cycle + 1) + " answers differently from the first");
    }
    plugin->Call(HostCall::LibraryClose);
    context.Unload();
    runtimeKept += runtime.Added();
    // The first loads settle the dynamic linker's own tables.
    if (cycle >= 4) heapAfter.push_back(allocations::LiveHeapBytes() - runtimeKept);
  }
  long long leastGrowth = -1;
  for (std::size_t i = 1; i < heapAfter.size(); ++i) {
    if (heapAfter[i] < 0 || heapAfter[i - 1] < 0) break;
    const long long growth = heapAfter[i] - heapAfter[i - 1];
    if (leastGrowth < 0 || growth < leastGrowth) leastGrowth = growth;
  }
  if (leastGrowth > allowedGrowthPerLoad) {
    context.Fail("the heap grows by at least " + std::to_string(leastGrowth) +
                 " bytes per load and unload");
  }
  std::string note;
  if (runtime.LargestSeen() > 0) {
    note = "; not counted: a " + std::to_string(runtime.LargestSeen()) +
           "-byte block per load that the statically linked C++ runtime keeps";
  }
  context.Pass(std::to_string(cycles) + " loads and unloads, same answers each time" + note);
}

}  // namespace

void AddLibraryChecks(std::vector<Check>& checks) {
  checks.push_back({"library-loads", "library",
                    "The file loads as a shared library and exports plugMain.",
                    "loading the library", 1, false, CheckLoads, nullptr});
  checks.push_back({"library-records", "library",
                    "The InfoRecord, DetailsRecord, capabilities and parameter descriptions are "
                    "well formed.",
                    "reading the InfoRecord, DetailsRecord and parameters", 1, false, CheckRecords,
                    nullptr});
  checks.push_back({"library-without-context", "library",
                    "Plug-in-wide questions answer alike with no GL context, before code 1 and "
                    "after code 2.",
                    "asking plug-in-wide questions with no GL context", 1, false,
                    CheckWithoutContext, nullptr});
  checks.push_back({"library-reload", "library",
                    "Loading and unloading the library again and again gives the same answers "
                    "and leaves no heap behind.",
                    "loading and unloading the library repeatedly", 2, false, CheckReload,
                    nullptr});
}
