/*
 * Wraps the plug-in calls that the checks repeat: the parameter count and the numeric indices,
 * creating and destroying an instance, and comparing f32 bit patterns. A bad answer is reported on
 * the CheckContext, with the answer in hex where one is shown. Callers then get 0, an empty list
 * or null, so they can stop. Values move between float and uint32 through memcpy, so a NaN payload
 * or a signalling bit travels exactly as written.
 */
#include "commands/validate/PluginCalls.h"

#include <cstring>

#include "hosting/PluginDescription.h"

std::uint32_t ParamCount(CheckContext& context, PluginLibrary& plugin) {
  const std::uint32_t count = plugin.Call32(HostCall::ParamCountQuery);
  // ResultFailure is tested before the upper bound so that it gets its own reason.
  if (count == ResultFailure) {
    context.Fail("code 4 (parameter count) answers ResultFailure");
    return 0;
  }
  if (count > maxParameterCount) {
    context.Fail("code 4 answers " + std::to_string(count) + " parameters");
    return 0;
  }
  return count;
}

// Every index whose type is not text counts as numeric, so any other type answer, unknown ones
// included, goes into the round trip.
std::vector<std::uint32_t> NumericParams(PluginLibrary& plugin, std::uint32_t count) {
  std::vector<std::uint32_t> indices;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (plugin.Call32(HostCall::ParamTypeQuery, i) != ParamTypeText) indices.push_back(i);
  }
  return indices;
}

void* CreateInstance(CheckContext& context, PluginLibrary& plugin, std::uint32_t width,
                     std::uint32_t height) {
  const ViewportRecord viewport{0, 0, width, height};
  const MixedValue handle = plugin.Call(HostCall::InstanceCreate, MixedFromPointer(&viewport));
  if (IsFailurePointer(handle)) {
    context.Fail("code 18 (create instance) answers " + Hex(handle));
    return nullptr;
  }
  return reinterpret_cast<void*>(handle);
}

void DestroyInstance(CheckContext& context, PluginLibrary& plugin, void* instance) {
  // Null comes from a failed CreateInstance, which has already failed the check, so nothing more
  // is reported.
  if (instance == nullptr) return;
  const std::uint32_t answer = plugin.Call32(HostCall::InstanceDestroy, 0, instance);
  if (answer != ResultSuccess) {
    context.Fail("code 19 (destroy instance) answers " + Hex(answer));
  }
}

bool SameParameterBits(std::uint32_t written, std::uint32_t back) {
  // Equal bits pass on every platform; only the i386 path forgives one further difference.
  if (back == written) return true;
#if defined(__i386__) || defined(_M_IX86)
  constexpr std::uint32_t quietBit = 0x00400000u;
  const bool signallingNaN = (written & 0x7F800000u) == 0x7F800000u &&
                             (written & 0x007FFFFFu) != 0 && (written & quietBit) == 0;
  // Example: the signalling NaN 0x7FA00001 has the quiet bit 0x00400000 clear, so a read-back of
  // 0x7FE00001 is accepted, and no other value.
  return signallingNaN && back == (written | quietBit);
#else
  return false;
#endif
}

float FloatFromBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t BitsFromFloat(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Built on the first call and kept for the rest of the process; CheckRoundTrip writes the values
// in this order.
const std::vector<InterestingValue>& InterestingValues() {
  static const std::vector<InterestingValue> values = {
      {"0", 0x00000000u},
      {"1", 0x3F800000u},
      {"0.5", 0x3F000000u},
      {"subnormal", 0x00000001u},
      {"subnormal 1e-40", 0x000116C2u},
      {"-0", 0x80000000u},
      {"2", 0x40000000u},
      {"-1", 0xBF800000u},
      {"NaN", 0x7FC00000u},
      {"NaN with payload", 0x7FC12345u},
      {"signalling NaN", 0x7FA00001u},
      {"-NaN", 0xFFC00000u},
      {"+inf", 0x7F800000u},
      {"-inf", 0xFF800000u},
      {"largest float", 0x7F7FFFFFu},
  };
  return values;
}
