#pragma once

// The values that cross plugMain: the pointer-sized MixedValue, status
// codes, parameter types and capability numbers, as FreeFrame GL 1.500
// defines them. Shared by plug-ins and hosts; nothing here depends on a
// plug-in's own code.

#include <cstdint>
#include <cstring>

// The pointer-sized value plugMain takes and answers. It is a plain integer,
// not a union, so that it travels in a register under every calling
// convention: a union would be returned through memory on Linux i386.
// 32-bit numbers and f32 bit patterns travel in the low 32 bits; pointers
// travel whole.
using MixedValue = std::uintptr_t;

constexpr std::uint32_t ResultSuccess = 0;
constexpr std::uint32_t ResultFailure = 0xFFFFFFFFu;
// The two pointer-answering failures (codes 7 and 18) set every bit.
constexpr MixedValue ResultFailureAllBits = ~MixedValue{0};

constexpr std::uint32_t ParamTypeBoolean = 0;
constexpr std::uint32_t ParamTypeStandard = 10;
constexpr std::uint32_t ParamTypeText = 100;

constexpr std::uint32_t PluginTypeEffect = 0;

constexpr std::uint32_t CapabilityGL = 4;
constexpr std::uint32_t CapabilityHostTime = 5;
constexpr std::uint32_t CapabilityMinInputs = 10;
constexpr std::uint32_t CapabilityMaxInputs = 11;

constexpr std::uint32_t InputInUse = 1;

// Helpers for moving 32-bit values through a MixedValue.
constexpr MixedValue MixedFromU32(std::uint32_t value) { return MixedValue{value}; }
inline std::uint32_t U32FromMixed(MixedValue value) { return static_cast<std::uint32_t>(value); }
inline MixedValue MixedFromFloat(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return MixedFromU32(bits);
}
inline float FloatFromMixed(MixedValue value) {
  const std::uint32_t bits = U32FromMixed(value);
  float number = 0.0f;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}
inline MixedValue MixedFromPointer(const void* pointer) {
  return reinterpret_cast<MixedValue>(pointer);
}
