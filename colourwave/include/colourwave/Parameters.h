#pragma once

#include <array>
#include <cstdint>

// The effect's nine parameters, in index order, as every format presents
// them. Values are numbers a host sends in [0, 1]; anything outside is kept
// and goes into the formulas unchanged.
namespace colourwave {

enum ParamIndex : std::uint32_t {
  Speed = 0,
  Phase = 1,
  Frequence = 2,
  Saturation = 3,
  RGBDecal = 4,
  Amplitude = 5,
  Range = 6,
  Threshold = 7,
  ProcessAlpha = 8,
};

constexpr std::uint32_t paramCount = 9;

enum class ParamKind {
  Number,  // a value from 0 to 1
  Switch,  // on/off: only a value from 1 up to (not including) 2 counts as on
};

struct ParamDefinition {
  ParamIndex index;
  const char* name;
  ParamKind kind;
  float defaultValue;
  // One line for a host's parameter list: what it does and what 0 to 1 maps to.
  const char* explanation;
};

inline constexpr std::array<ParamDefinition, paramCount> parameters = {{
    {Speed, "Speed", ParamKind::Number, 0.5f,
     "How fast the wave runs: ((2*Speed-1)*4)^3 radians per second, -64 at 0, still at 0.5, 64 "
     "at 1"},
    {Phase, "Phase", ParamKind::Number, 0.5f, "Shifts the wave: 0 to 2*pi radians"},
    {Frequence, "Frequence", ParamKind::Number, 0.2f,
     "How many bands of colour a gradient is cut into: 0 to 10"},
    {Saturation, "Saturation", ParamKind::Number, 0.5f,
     "Re-saturates each colour before the wave: 0 grey, 0.5 unchanged, 1 twice as saturated"},
    {RGBDecal, "RGBDecal", ParamKind::Number, 0.0f,
     "Pulls red and blue apart before the wave: red down and blue up by 0 to 1"},
    {Amplitude, "Amplitude", ParamKind::Number, 0.5f, "Strength of the wave: 0 to 2"},
    {Range, "Range", ParamKind::Number, 0.5f, "Brightness offset of the wave: -1 to 1"},
    {Threshold, "Threshold", ParamKind::Number, 0.0f,
     "Limits the wave to bright areas: off below 0.01, else a soft mask from Threshold-0.25 to "
     "Threshold+0.25 on the brightest channel"},
    {ProcessAlpha, "Process Alpha", ParamKind::Switch, 0.0f,
     "Also waves the alpha channel and blacks out what the mask hides: off (0) or on (1)"},
}};

static_assert(parameters[Speed].index == Speed && parameters[ProcessAlpha].index == ProcessAlpha);

}  // namespace colourwave
