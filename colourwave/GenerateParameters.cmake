# Writes <colourwave/Parameters.h>, the effect's parameters for the C++
# formats (the FreeFrame GL plug-in, the frei0r filter, the OBS filter), and
# the table of which parameter fills which uniform of the colour-wave
# program, from the one definition, colourwave/effect.json, and the program's
# own declarations in GLSL.h.
#
#   cmake -DDEFINITION=effect.json -DPROGRAM=GLSL.h -DOUTPUT=Parameters.h -P GenerateParameters.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Definition.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UniformTable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WriteGenerated.cmake)

zentrel_generator_reads_definition(GenerateParameters
  "-DDEFINITION=<effect.json> -DPROGRAM=<GLSL.h> -DOUTPUT=<Parameters.h>" PROGRAM OUTPUT)
zentrel_read_uniform_table("${PROGRAM}")

# A C++ string literal of a checked one-line text.
function(cxx_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(enumerators "")
set(entries "")
foreach(id IN LISTS EFFECT_PARAMETERS)
  string(APPEND enumerators "  ${id} = ${P_${id}_INDEX},\n")
  cxx_string(name "${P_${id}_NAME}")
  cxx_string(explanation "${P_${id}_EXPLANATION}")
  cxx_string(uniform "${P_${id}_UNIFORM}")
  if(P_${id}_KIND STREQUAL "switch")
    set(kind ParamKind::Switch)
    set(display "{0.0f, 0, \"\"}")
  else()
    set(kind ParamKind::Number)
    cxx_string(suffix "${P_${id}_SUFFIX}")
    set(display "{${P_${id}_SCALE}.0f, ${P_${id}_DECIMALS}, ${suffix}}")
  endif()
  if(P_${id}_ANIMATES)
    set(animates true)
  else()
    set(animates false)
  endif()
  string(APPEND entries "    {${id}, ${name}, ${kind}, ${P_${id}_DEFAULT}f,
     ${explanation},
     ${animates}, ${display}, ${uniform}},\n")
endforeach()
list(LENGTH EFFECT_PARAMETERS count)

# GLSL's type names as the table's enumerators.
set(type_sampler2D Sampler2D)
set(type_float Float)
set(type_vec2 Vec2)
set(type_int Int)
set(uniform_enumerators "")
set(uniform_entries "")
set(position 0)
foreach(uniform IN LISTS PROGRAM_UNIFORMS)
  string(APPEND uniform_enumerators "  ${uniform} = ${position},\n")
  math(EXPR position "${position} + 1")
  list(LENGTH U_${uniform}_PARAMETERS filled)
  list(JOIN U_${uniform}_PARAMETERS ", " filled_by)
  string(APPEND uniform_entries "    {Uniform::${uniform}, \"${uniform}\", UniformType::${type_${U_${uniform}_TYPE}},
     UniformSource::${U_${uniform}_SOURCE}, ${filled}, {${filled_by}}},\n")
endforeach()
set(clock_parameter "")
if(EFFECT_CLOCK_PARAMETER)
  set(clock_parameter "
// The parameter whose value sets the clock's speed.
constexpr ParamIndex clockParameter = ${EFFECT_CLOCK_PARAMETER};
")
endif()
cxx_string(effect_name "${EFFECT_NAME}")
cxx_string(effect_explanation "${EFFECT_EXPLANATION}")
cxx_string(effect_author "${EFFECT_AUTHOR}")

zentrel_write_generated("${OUTPUT}" "#pragma once

// Generated from colourwave/effect.json and the uniforms that
// colourwave/include/colourwave/GLSL.h declares by
// colourwave/GenerateParameters.cmake: change those, not this file.

#include <array>
#include <cstdint>

// The effect's parameters, in index order, as every format presents them.
// Values are numbers a host sends in [0, 1]; anything outside is kept and
// goes into the formulas unchanged.
namespace colourwave {

inline constexpr char effectName[] = ${effect_name};
inline constexpr char effectExplanation[] = ${effect_explanation};
inline constexpr char effectAuthor[] = ${effect_author};

enum ParamIndex : std::uint32_t {
${enumerators}};

constexpr std::uint32_t paramCount = ${count};

enum class ParamKind {
  Number,  // a value from 0 to 1
  Switch,  // on/off: only a value from 1 up to (not including) 2 counts as on
};

// What an editor shows for a number: value x scale, from 0 to scale, with
// that many decimals and the suffix. A switch shows a checkbox: all zero.
struct ParamDisplay {
  float scale;
  int decimals;
  const char* suffix;
};

struct ParamDefinition {
  ParamIndex index;
  const char* name;
  ParamKind kind;
  float defaultValue;
  // One line for a host's parameter list: what it does and what 0 to 1 maps to.
  const char* explanation;
  // Whether editors offer keyframes for it.
  bool animates;
  ParamDisplay display;
  // What carries it into the colour-wave program: a uniform, one component
  // of one (\"paramV1.x\"), or \"time\" for the one that drives the clock.
  const char* uniform;
};

inline constexpr std::array<ParamDefinition, paramCount> parameters = {{
${entries}}};

// The colour-wave program's uniforms, in the order its fragment source
// declares them, and what fills each. Every format that drives the program
// packs its values through this table (<colourwave/UniformValues.h>).
enum class Uniform : std::uint32_t {
${uniform_enumerators}};

constexpr std::uint32_t uniformCount = ${position};

enum class UniformType { Sampler2D, Float, Vec2, Int };

enum class UniformSource {
  TextureUnit,   // the unit the input image is bound to
  ViewportSize,  // the output's width and height in pixels
  Values,        // parameter values as stored, one per component
  Switch,        // a switch's value truncated toward zero
  Clock,         // the clock's phase, whose speed a parameter sets
};

struct UniformDefinition {
  Uniform uniform;
  const char* name;
  UniformType type;
  UniformSource source;
  // The parameters that fill it, one per component (x, then y): the first
  // parameterCount of them.
  std::uint32_t parameterCount;
  std::array<ParamIndex, 2> parameters;
};

inline constexpr std::array<UniformDefinition, uniformCount> uniforms = {{
${uniform_entries}}};

constexpr const UniformDefinition& UniformOf(Uniform uniform) {
  return uniforms[static_cast<std::uint32_t>(uniform)];
}
${clock_parameter}
}  // namespace colourwave
")
