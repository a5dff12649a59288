# Writes ZentrelFx.fs, the effect as an ISF 2 filter, from the fragment
# source that the FreeFrame GL plug-in compiles, from the effect's definition
# (colourwave/effect.json: the parameters) and from the table of which
# parameter fills which uniform (colourwave/UniformTable.cmake, the one the
# plug-in's C++ table is generated from), so that the two forms of the effect
# cannot drift apart.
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
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/Definition.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/UniformTable.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/WriteGenerated.cmake)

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
zentrel_fragment_source(fragment "${definition_dir}/GLSL.h")

# --- The parameters, in index order, from the effect's definition: the
# identifier is the ISF input's name (a GLSL identifier), the name its label.
zentrel_read_definition("${SOURCE_DIR}/colourwave/effect.json")
zentrel_read_uniform_table("${definition_dir}/GLSL.h")
set(inputs_json "")
foreach(id IN LISTS EFFECT_PARAMETERS)
  set(label "${P_${id}_NAME}")
  set(default "${P_${id}_DEFAULT}")
  if(P_${id}_KIND STREQUAL "number")
    string(APPEND inputs_json ",
    {\"NAME\": \"${id}\", \"LABEL\": \"${label}\", \"TYPE\": \"float\", \"DEFAULT\": ${default}, \"MIN\": 0.0, \"MAX\": 1.0}")
  else()
    # Only a value from 1 up to 2 switches the plug-in on, so a switch that
    # is off at its default starts as false.
    if(default GREATER_EQUAL 1 AND default LESS 2)
      set(on true)
    else()
      set(on false)
    endif()
    string(APPEND inputs_json ",
    {\"NAME\": \"${id}\", \"LABEL\": \"${label}\", \"TYPE\": \"bool\", \"DEFAULT\": ${on}, \"MIN\": 0, \"MAX\": 1}")
  endif()
endforeach()

# Replaces every occurrence of the identifier `word` (not part of a longer
# name, not a member after a dot) and reports how many there were.
set(identifier_chars "A-Za-z0-9_")
function(replace_word var word replacement count_var)
  set(text "${${var}}")
  set(count 0)
  set(c "${identifier_chars}")
  while(text MATCHES "(^|[^${c}.])${word}([^${c}]|$)")
    string(REGEX REPLACE "(^|[^${c}.])${word}([^${c}]|$)" "\\1${replacement}\\2" text "${text}")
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
foreach(name IN LISTS EFFECT_PARAMETERS)
  replace_word(fragment ${name} "wave${name}" _)
endforeach()

# The plug-in's uniforms are the host's inputs here: their declarations go.
# (Matched without their ';', which would split a CMake list.)
string(REGEX MATCHALL "uniform [a-zA-Z0-9]+ [A-Za-z0-9_]+" declarations "${fragment}")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE "${declaration};[ \t]*\n?" "" fragment "${fragment}")
endforeach()

# The texel: the plug-in's quad carries the image's texture coordinates, ISF
# hands the normalised fragment position and samples through its own macro,
# which knows the image's placement and orientation in the host. Its size is
# ISF's too.
replace_required(fragment "gl_TexCoord[0].st" "isf_FragNormCoord")
foreach(uniform IN LISTS PROGRAM_UNIFORMS)
  if(U_${uniform}_SOURCE STREQUAL "TextureUnit")
    replace_required(fragment "texture2D(${uniform}, " "IMG_NORM_PIXEL(inputImage, ")
  elseif(U_${uniform}_SOURCE STREQUAL "ViewportSize")
    replace_word(fragment ${uniform} RENDERSIZE _)
  endif()
endforeach()

# Each parameter where the table puts it.
foreach(uniform IN LISTS PROGRAM_UNIFORMS)
  set(source "${U_${uniform}_SOURCE}")
  foreach(component id IN ZIP_LISTS U_${uniform}_COMPONENTS U_${uniform}_PARAMETERS)
    set(where "parameter ${id} (uniform ${component} in colourwave/effect.json)")
    if(source STREQUAL "Clock")
      # The plug-in sums speed factor x frame time from frame to frame; ISF
      # keeps no float state between frames, so the phase is the factor
      # times TIME.
      set(value "(SpeedFactor(${id}) * TIME)")
    elseif(source STREQUAL "Switch")
      # The switch arrives as a bool: 0 or 1, which is what the plug-in's
      # truncation makes of the values a switch sends.
      set(value "${U_${uniform}_TYPE}(${id})")
    else()
      set(value "${id}")
    endif()
    if(component MATCHES "\\.")
      # One component of a two-component uniform, as the plug-in fills it.
      replace_required(fragment "${component}" "${value}")
    else()
      replace_word(fragment ${component} "${value}" n)
      if(n EQUAL 0)
        fail("${where}: the fragment source no longer reads '${component}'")
      endif()
    endif()
  endforeach()
endforeach()

foreach(uniform IN LISTS PROGRAM_UNIFORMS)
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
  \"DESCRIPTION\": \"${EFFECT_NAME} ${VERSION}: every colour channel through a sine wave that runs over time, after re-saturation and a red/blue split, optionally limited to bright areas by a soft mask\",
  \"CREDIT\": \"${EFFECT_AUTHOR}\",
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

zentrel_write_generated("${OUTPUT}" "${shader}")
