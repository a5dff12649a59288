#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hosting/PluginLibrary.h"
#include "commands/validate/Check.h"

// The calls a validator makes over and over, each checking the answer the
// standard promises and failing the test with a plain reason otherwise. Bare
// calls go through PluginLibrary's typed Call and Call32.

// The parameter count, or 0 (test failed) when the plug-in answers none or
// an absurd one.
std::uint32_t ParamCount(CheckContext& context, PluginLibrary& plugin);
// Indices of the parameters that are not text parameters.
std::vector<std::uint32_t> NumericParams(PluginLibrary& plugin, std::uint32_t count);

// A handle from code 18, or null with the test failed.
void* CreateInstance(CheckContext& context, PluginLibrary& plugin, std::uint32_t width = 64,
                     std::uint32_t height = 64);
void DestroyInstance(CheckContext& context, PluginLibrary& plugin, void* instance);

// A FrameRecord with one input, owned by the caller.
struct FrameInput {
  TextureRecord texture{};
  TextureRecord* pointers[1] = {&texture};
  FrameRecord frame{1, pointers};

  FrameInput(std::uint32_t textureId, std::uint32_t width, std::uint32_t height) {
    texture = TextureRecord{width, height, width, height, textureId};
  }
  FrameInput(const FrameInput&) = delete;
  FrameInput& operator=(const FrameInput&) = delete;
  MixedValue Record() const { return MixedFromPointer(&frame); }
};

// f32 bit patterns every numeric parameter must carry unchanged.
struct InterestingValue {
  const char* name;
  std::uint32_t bits;
};
const std::vector<InterestingValue>& InterestingValues();
float FloatFromBits(std::uint32_t bits);
// Whether a parameter written as `written` reads back as itself. On i386
// the 32-bit ABI returns a float in an x87 register, which quiets a
// signalling NaN on the way: that one change is the calling convention's,
// not the plug-in's.
bool SameParameterBits(std::uint32_t written, std::uint32_t back);
std::uint32_t BitsFromFloat(float value);
