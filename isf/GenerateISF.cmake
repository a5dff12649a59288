# Writes ZentrelFx.fs, the effect as an ISF 2 filter, from the fragment
# source that the FreeFrame GL plug-in compiles and from the parameter table,
# so that the two forms of the effect cannot drift apart.
#
#   cmake -DOUTPUT=ZentrelFx.fs [-DVERSION=x.y.z] [-DSOURCE_DIR=<repo>] -P GenerateISF.cmake
#
# Every rewrite below must find what it rewrites, and no name of the
# plug-in's program may survive it: a change to GLSL.h that this script does
# not understand stops the build with a message instead of shipping a shader
# that differs from the plug-in.
cmake_minimum_required(VERSION 3.25)

if(NOT OUTPUT)
  message(FATAL_ERROR "GenerateISF: give -DOUTPUT=<file.fs>")
endif()
if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
set(definition_dir "${SOURCE_DIR}/colourwave/include/colourwave")

function(fail what)
  message(FATAL_ERROR "GenerateISF: ${what}")
endfunction()

if(NOT VERSION)
  file(READ "${SOURCE_DIR}/CMakeLists.txt" top)
  if(NOT top MATCHES "project\\(ZentrelFx VERSION ([0-9.]+)")
    fail("no project version in ${SOURCE_DIR}/CMakeLists.txt")
  endif()
  set(VERSION "${CMAKE_MATCH_1}")
endif()

# --- The fragment source, as the plug-in's compiler sees it.
file(READ "${definition_dir}/GLSL.h" glsl_header)
if(NOT glsl_header MATCHES "fragmentSource\\[\\] = R\"GLSL\\((.*)$")
  fail("no fragmentSource raw string in GLSL.h")
endif()
set(fragment "${CMAKE_MATCH_1}")
string(FIND "${fragment}" ")GLSL\"" fragment_end)
if(fragment_end LESS 0)
  fail("the fragmentSource raw string in GLSL.h has no end")
endif()
string(SUBSTRING "${fragment}" 0 ${fragment_end} fragment)
string(STRIP "${fragment}" fragment)

# --- The parameters, in index order: identifier (the ISF input's name, a
# GLSL identifier), display name (its label), kind and default.
file(READ "${definition_dir}/Parameters.h" parameters_header)
string(REGEX MATCHALL "\\{([A-Za-z]+), \"([^\"]+)\", ParamKind::([A-Za-z]+), ([-0-9.]+)f,"
       entries "${parameters_header}")
list(LENGTH entries entry_count)
if(NOT entry_count EQUAL 9)
  fail("expected 9 parameters in Parameters.h, found ${entry_count}")
endif()
set(input_names "")
set(inputs_json "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH "\\{([A-Za-z]+), \"([^\"]+)\", ParamKind::([A-Za-z]+), ([-0-9.]+)f," _ "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(label "${CMAKE_MATCH_2}")
  set(kind "${CMAKE_MATCH_3}")
  set(default "${CMAKE_MATCH_4}")
  list(APPEND input_names ${name})
  if(kind STREQUAL "Number")
    string(APPEND inputs_json ",
    {\"NAME\": \"${name}\", \"LABEL\": \"${label}\", \"TYPE\": \"float\", \"DEFAULT\": ${default}, \"MIN\": 0.0, \"MAX\": 1.0}")
  elseif(kind STREQUAL "Switch")
    # Only a value from 1 up to 2 switches the plug-in on, so a switch that
    # is off at its default starts as false.
    if(default GREATER_EQUAL 1 AND default LESS 2)
      set(on true)
    else()
      set(on false)
    endif()
    string(APPEND inputs_json ",
    {\"NAME\": \"${name}\", \"LABEL\": \"${label}\", \"TYPE\": \"bool\", \"DEFAULT\": ${on}, \"MIN\": 0, \"MAX\": 1}")
  else()
    fail("parameter ${name} has a kind this script does not know: ${kind}")
  endif()
endforeach()
foreach(needed Speed Phase Frequence Saturation RGBDecal Amplitude Range Threshold ProcessAlpha)
  if(NOT needed IN_LIST input_names)
    fail("Parameters.h has no parameter ${needed}")
  endif()
endforeach()

# Replaces every occurrence of the identifier `word` (not part of a longer
# name, not a member after a dot) and reports how many there were.
set(id "A-Za-z0-9_")
function(replace_word var word replacement count_var)
  set(text "${${var}}")
  set(count 0)
  while(text MATCHES "(^|[^${id}.])${word}([^${id}]|$)")
    string(REGEX REPLACE "(^|[^${id}.])${word}([^${id}]|$)" "\\1${replacement}\\2" text "${text}")
    math(EXPR count "${count} + 1")
  endwhile()
  set(${var} "${text}" PARENT_SCOPE)
  set(${count_var} ${count} PARENT_SCOPE)
endfunction()

function(replace_required var what replacement)
  string(FIND "${${var}}" "${what}" at)
  if(at LESS 0)
    fail("the fragment source no longer contains '${what}'")
  endif()
  string(REPLACE "${what}" "${replacement}" text "${${var}}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The host declares every input as a uniform of its name; a function or
# variable of the source with the same name (the Saturation helper) is
# renamed out of its way.
foreach(name IN LISTS input_names)
  replace_word(fragment ${name} "wave${name}" _)
endforeach()

# The plug-in's uniforms are the host's inputs here: their declarations go.
# (Matched without their ';', which would split a CMake list.)
string(REGEX MATCHALL "uniform [a-zA-Z0-9]+ [A-Za-z0-9_]+" declarations "${fragment}")
set(known_uniforms inputTexture paramV1 paramV2 paramV3 param1 mode time resolution)
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE "uniform [a-zA-Z0-9]+ " "" uniform "${declaration}")
  if(NOT uniform IN_LIST known_uniforms)
    fail("uniform '${uniform}' has no ISF counterpart in this script")
  endif()
  string(REGEX REPLACE "${declaration};[ \t]*\n?" "" fragment "${fragment}")
endforeach()

# The texel: the plug-in's quad carries the image's texture coordinates, ISF
# hands the normalised fragment position and samples through its own macro,
# which knows the image's placement and orientation in the host.
replace_required(fragment "gl_TexCoord[0].st" "isf_FragNormCoord")
replace_required(fragment "texture2D(inputTexture, " "IMG_NORM_PIXEL(inputImage, ")

# Two-component uniforms, component by component, as the plug-in fills them.
foreach(pair "paramV1.x=Phase" "paramV1.y=Frequence" "paramV2.x=Saturation"
        "paramV2.y=RGBDecal" "paramV3.x=Amplitude" "paramV3.y=Range")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 member)
  list(GET pair 1 input)
  replace_required(fragment "${member}" "${input}")
endforeach()
replace_word(fragment param1 Threshold n)
replace_word(fragment resolution RENDERSIZE _)
# The plug-in sums speed factor x frame time from frame to frame; ISF keeps
# no float state between frames, so the phase is the factor times TIME.
replace_word(fragment time "(SpeedFactor(Speed) * TIME)" n_time)
# The switch arrives as a bool: 0 or 1, which is what the plug-in's
# truncation makes of the values a switch sends.
replace_word(fragment mode "int(ProcessAlpha)" n_mode)
if(n_time EQUAL 0 OR n_mode EQUAL 0)
  fail("the fragment source no longer reads time and mode")
endif()

foreach(uniform IN LISTS known_uniforms)
  replace_word(fragment ${uniform} "" left)
  if(left GREATER 0)
    fail("'${uniform}' is still used in a way this script does not rewrite")
  endif()
endforeach()

set(speed_factor [=[
// ((Speed * 2 - 1) * 4)^3 radians per second, as the plug-in computes it:
// the bracket is exact in float (scaling by 2 and 4 loses nothing, the
// subtraction rounds once, as the plug-in's narrowing does); GLSL's pow is
// undefined below zero, so the cube is two products.
float SpeedFactor(float speed)
{
  float bracket = (speed * 2.0 - 1.0) * 4.0;
  return bracket * bracket * bracket;
}
]=])

set(shader "/*{
  \"DESCRIPTION\": \"ZentrelFx ${VERSION}: every colour channel through a sine wave that runs over time, after re-saturation and a red/blue split, optionally limited to bright areas by a soft mask\",
  \"CREDIT\": \"ZentrelFx\",
  \"ISFVSN\": \"2.0\",
  \"VSN\": \"${VERSION}\",
  \"CATEGORIES\": [\"Color Effect\", \"Stylize\"],
  \"INPUTS\": [
    {\"NAME\": \"inputImage\", \"TYPE\": \"image\"}${inputs_json}
  ]
}*/

// Generated from the FreeFrame GL plug-in's fragment source
// (colourwave/include/colourwave/GLSL.h) by isf/GenerateISF.cmake.

${speed_factor}
${fragment}
")

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
if(output_dir)
  file(MAKE_DIRECTORY "${output_dir}")
endif()
# Whole or not at all: write beside it, then rename.
file(WRITE "${OUTPUT}.part" "${shader}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
