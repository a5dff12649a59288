# Writes ZentrelFx.effect, the effect as OBS Studio draws it, from the
# fragment source that the FreeFrame GL plug-in compiles, so that the OBS
# filter cannot drift from the plug-in.
#
#   cmake -DOUTPUT=ZentrelFx.effect [-DSOURCE_DIR=<repo>] -P GenerateEffect.cmake
#
# OBS's effect language is HLSL-like, and libobs translates it back into GLSL
# on Linux name by name. So the translation here is by name too, and it is
# only as wide as it can be kept exact: every name of the source must be one
# the source declares, one that means the same in both languages, or one of
# the few below that has an exact counterpart. Anything else (a built-in
# whose meaning differs, such as mod or atan, a uniform the module does not
# set or one it sets gone, a second write of the colour) stops the build
# with a message instead of shipping an effect that differs from the plug-in.
cmake_minimum_required(VERSION 3.25)

if(NOT OUTPUT)
  message(FATAL_ERROR "GenerateEffect: give -DOUTPUT=<file.effect>")
endif()
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
endif()

function(fail what)
  message(FATAL_ERROR "GenerateEffect: ${what}")
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../../colourwave/FragmentSource.cmake)
zentrel_fragment_source(source "${SOURCE_DIR}/colourwave/include/colourwave/GLSL.h")
if(source MATCHES "#")
  fail("the fragment source has a preprocessor line, which this script does not translate")
endif()

# The uniforms the module sets, each with its GLSL type. The texture is
# OBS's `image` instead, declared below with the sampler.
set(module_uniforms
    "sampler2D inputTexture" "vec2 paramV1" "vec2 paramV2" "vec2 paramV3" "float param1"
    "int mode" "float time" "vec2 resolution")
string(REGEX MATCHALL "uniform[ \t]+[A-Za-z0-9_]+[ \t]+[A-Za-z0-9_]+" declarations "${source}")
set(declared_uniforms "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE "^uniform[ \t]+" "" declaration "${declaration}")
  string(REGEX REPLACE "[ \t]+" " " declaration "${declaration}")
  if(NOT declaration IN_LIST module_uniforms)
    fail("uniform '${declaration}' is not one the OBS module sets")
  endif()
  list(APPEND declared_uniforms "${declaration}")
endforeach()
# The module looks every one of them up and refuses an effect without it.
foreach(uniform IN LISTS module_uniforms)
  if(NOT uniform IN_LIST declared_uniforms)
    fail("the fragment source no longer declares 'uniform ${uniform}', which the OBS module sets")
  endif()
endforeach()

# Exact rewrites of what has no name-for-name counterpart. Each must be
# found exactly as often as stated, or the meaning may have changed.
function(rewrite what replacement times)
  set(text "${source}")
  set(count 0)
  string(FIND "${text}" "${what}" at)
  while(at GREATER_EQUAL 0)
    math(EXPR count "${count} + 1")
    string(LENGTH "${what}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(FIND "${text}" "${what}" at)
  endwhile()
  if(NOT count EQUAL times)
    fail("expected '${what}' ${times} time(s) in the fragment source, found ${count}")
  endif()
  string(REPLACE "${what}" "${replacement}" result "${source}")
  set(source "${result}" PARENT_SCOPE)
endfunction()

string(REGEX REPLACE "uniform[ \t]+sampler2D[ \t]+inputTexture;[ \t]*\n?" "" source "${source}")
# The texel: OBS hands premultiplied colour, the plug-in works on straight.
rewrite("texture2D(inputTexture, " "StraightTexel(" 1)
rewrite("gl_TexCoord[0].st" "vert_in.uv" 1)
rewrite("void main()" "float4 ZentrelWave(VertData vert_in)" 1)
rewrite("gl_FragColor = " "return " 1)

# Every name left must be accounted for. Numbers and members (swizzles,
# struct fields) are not names of the language.
set(id "A-Za-z0-9_")
string(REGEX REPLACE "(^|[^${id}])[0-9]+\\.?[0-9]*([eE][-+]?[0-9]+)?" "\\1 " names_only "${source}")
string(REGEX REPLACE "\\.[A-Za-z_][${id}]*" "" names_only "${names_only}")
string(REGEX MATCHALL "[A-Za-z_][${id}]*" names "${names_only}")
list(REMOVE_DUPLICATES names)

string(REGEX MATCHALL "(float|int|bool|vec2|vec3|vec4|float4)[ \t\n]+[A-Za-z_][${id}]*"
       declarations "${source}")
set(declared "")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ \t\n]" "" name "${declaration}")
  list(APPEND declared ${name})
endforeach()

# Names spelt and meaning the same in GLSL 1.10 and in OBS's effect language.
set(same_in_both
    float int bool void const uniform if else return true false
    sin cos abs min max dot step smoothstep clamp sqrt exp floor ceil length
    # brought in by the rewrites above
    float4 VertData vert_in StraightTexel)
# GLSL name=effect name, with exactly the same meaning.
set(translated "vec2=float2" "vec3=float3" "vec4=float4" "mix=lerp" "fract=frac")

set(translated_names "")
foreach(pair IN LISTS translated)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 glsl)
  list(APPEND translated_names ${glsl})
endforeach()
foreach(name IN LISTS names)
  if(NOT name IN_LIST same_in_both AND NOT name IN_LIST translated_names
     AND NOT name IN_LIST declared)
    fail("'${name}' has no exact counterpart in OBS's effect language in this script")
  endif()
endforeach()

# Replaces the whole word `word` (not part of a longer name, not a member
# after a dot) everywhere in `source`.
function(replace_name word replacement)
  set(text "${source}")
  set(pattern "(^|[^${id}.])${word}([^${id}]|$)")
  # A match consumes the character after the word, so a second word right
  # behind it is found on the next pass.
  while(text MATCHES "${pattern}")
    string(REGEX REPLACE "${pattern}" "\\1${replacement}\\2" text "${text}")
  endwhile()
  set(source "${text}" PARENT_SCOPE)
endfunction()

foreach(pair IN LISTS translated)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 glsl)
  list(GET pair 1 effect)
  replace_name(${glsl} ${effect})
endforeach()

file(READ "${CMAKE_CURRENT_LIST_DIR}/EffectFrame.effect.in" frame)
string(FIND "${frame}" "@WAVE@" at)
if(at LESS 0)
  fail("EffectFrame.effect.in has no @WAVE@")
endif()
string(REPLACE "@WAVE@" "${source}" effect "${frame}")

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
if(output_dir)
  file(MAKE_DIRECTORY "${output_dir}")
endif()
# Whole or not at all: write beside it, then rename.
file(WRITE "${OUTPUT}.part" "${effect}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
