#pragma once

// The values that cross plugMain: the pointer-sized MixedValue, status
// codes, parameter types and capability numbers, as FreeFrame GL 1.500
// defines them. Shared by plug-ins and hosts, in C and C++; nothing here
// depends on a plug-in's own code.

#include <ffgl/Language.h>

#if defined(__cplusplus)
#include <cstdint>
#include <cstring>
#endif
#include <stdint.h>
#include <string.h>

// The pointer-sized value plugMain takes and answers. It is a plain integer,
// not a union, so that it travels in a register under every calling
// convention: a union would be returned through memory on Linux i386.
// 32-bit numbers and f32 bit patterns travel in the low 32 bits; pointers
// travel whole.
typedef uintptr_t MixedValue;

FFGL_U32_CONSTANT(ResultSuccess, 0);
// ResultFailure is all 32 bits set, beyond what a C enumerator holds.
#if defined(__cplusplus)
constexpr std::uint32_t ResultFailure = 0xFFFFFFFFu;
// The two pointer-answering failures (codes 7 and 18) set every bit.
constexpr MixedValue ResultFailureAllBits = ~MixedValue{0};
#else
#define ResultFailure ((uint32_t)0xFFFFFFFFu)
#define ResultFailureAllBits (~(MixedValue)0)
#endif

FFGL_U32_CONSTANT(ParamTypeBoolean, 0);
FFGL_U32_CONSTANT(ParamTypeStandard, 10);
FFGL_U32_CONSTANT(ParamTypeText, 100);

FFGL_U32_CONSTANT(PluginTypeEffect, 0);

FFGL_U32_CONSTANT(CapabilityGL, 4);
FFGL_U32_CONSTANT(CapabilityHostTime, 5);
FFGL_U32_CONSTANT(CapabilityMinInputs, 10);
FFGL_U32_CONSTANT(CapabilityMaxInputs, 11);

FFGL_U32_CONSTANT(InputInUse, 1);

// Helpers for moving 32-bit values through a MixedValue. Floats travel as
// their bit patterns, so NaN payloads and negative zero arrive unchanged.
FFGL_CONSTEXPR_INLINE MixedValue MixedFromU32(uint32_t value) { return value; }
// Masked rather than cast, so that one body serves C and C++ without a
// conversion warning; the upper half of a 64-bit value carries nothing here.
FFGL_INLINE uint32_t U32FromMixed(MixedValue value) { return value & 0xFFFFFFFFu; }
FFGL_INLINE MixedValue MixedFromFloat(float value) {
  uint32_t bits = 0;
  memcpy(&bits, &value, sizeof bits);
  return MixedFromU32(bits);
}
FFGL_INLINE float FloatFromMixed(MixedValue value) {
  const uint32_t bits = U32FromMixed(value);
  float number = 0.0f;
  memcpy(&number, &bits, sizeof number);
  return number;
}
#if defined(__cplusplus)
inline MixedValue MixedFromPointer(const void* pointer) {
  return reinterpret_cast<MixedValue>(pointer);
}
#else
static inline MixedValue MixedFromPointer(const void* pointer) { return (MixedValue)pointer; }
#endif
