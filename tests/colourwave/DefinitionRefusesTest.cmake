# A broken colourwave/effect.json stops every generator that reads it (the
# C++ header, the ISF shader, the Kdenlive and Shotcut descriptions) with a
# message that names the field, and none of them leaves a file behind. Each
# case edits a copy of the real definition through CMake's JSON commands.
# Which parameter fills which uniform is held against the program's own
# declarations by the generators that pack values into it (the C++ table,
# the ISF shader); those cases may edit a copy of GLSL.h as well.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -P DefinitionRefusesTest.cmake
file(READ "${SOURCE_DIR}/colourwave/effect.json" real)
file(READ "${SOURCE_DIR}/colourwave/include/colourwave/GLSL.h" real_program)
set(failures 0)

# Runs the generators that read the uniform table, or with ALL every one, on
# `json` and `program` (GLSL.h); each must fail, print `expected` and write
# nothing.
function(_expect_refusal which name json program expected)
  string(MAKE_C_IDENTIFIER "${name}" dir_name)
  set(root "${WORK_DIR}/${dir_name}")
  file(REMOVE_RECURSE "${root}")
  file(COPY "${SOURCE_DIR}/CMakeLists.txt" DESTINATION "${root}")
  file(WRITE "${root}/colourwave/include/colourwave/GLSL.h" "${program}")
  file(WRITE "${root}/colourwave/effect.json" "${json}")
  set(definition "-DDEFINITION=${root}/colourwave/effect.json")
  set(generators
      "colourwave/GenerateParameters.cmake|${definition}|-DPROGRAM=${root}/colourwave/include/colourwave/GLSL.h|-DOUTPUT=${root}/out/Parameters.h"
      "isf/GenerateISF.cmake|-DSOURCE_DIR=${root}|-DOUTPUT=${root}/out/ZentrelFx.fs")
  if(which STREQUAL "ALL")
    list(APPEND generators
         "kdenlive/GenerateKdenlive.cmake|${definition}|-DOUTPUT=${root}/out/frei0r_zentrelfx.xml"
         "shotcut/GenerateShotcut.cmake|${definition}|-DOUTPUT_DIR=${root}/out/zentrelfx")
  endif()
  foreach(generator IN LISTS generators)
    string(REPLACE "|" ";" arguments "${generator}")
    list(POP_FRONT arguments script)
    execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -P ${SOURCE_DIR}/${script}
                    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
    string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
    string(FIND "${errors}" "${expected}" found)
    file(GLOB_RECURSE left "${root}/out/*")
    if(result EQUAL 0 OR found LESS 0 OR left)
      message(SEND_ERROR "${name}: ${script}: expected a refusal with \"${expected}\" and no "
                         "output, got status ${result}, files '${left}': ${errors}")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
  set(failures ${failures} PARENT_SCOPE)
  if(failures EQUAL 0)
    message(STATUS "ok: ${name} refused")
  endif()
endfunction()

function(expect_refusal name json expected)
  _expect_refusal(ALL "${name}" "${json}" "${real_program}" "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# A broken assignment of parameters to uniforms, or a program whose
# uniforms the table cannot fill: `find` replaced in GLSL.h, if given.
function(expect_table_refusal name json find replacement expected)
  set(program "${real_program}")
  if(NOT find STREQUAL "")
    string(FIND "${program}" "${find}" at)
    if(at LESS 0)
      message(SEND_ERROR "${name}: GLSL.h no longer holds '${find}'; update the case")
      math(EXPR failures "${failures} + 1")
      set(failures ${failures} PARENT_SCOPE)
      return()
    endif()
    string(REPLACE "${find}" "${replacement}" program "${program}")
  endif()
  _expect_refusal(TABLE "${name}" "${json}" "${program}" "${expected}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Each case: a name, the broken definition, the start of the message.
string(JSON json SET "${real}" parameters 2 default "\"0,2\"")
expect_refusal("a default that is no decimal" "${json}"
  "parameters[2] (Frequence).default: expected a decimal such as 0.5, found '0,2'")
string(JSON json SET "${real}" parameters 2 default 0.2)
expect_refusal("a default as a JSON number" "${json}"
  "parameters[2] (Frequence).default: expected STRING, found NUMBER")
string(JSON json SET "${real}" parameters 0 default "\"1.5\"")
expect_refusal("a default above 1" "${json}" "parameters[0] (Speed).default: 1.5 lies outside 0 to 1")
string(JSON json REMOVE "${real}" parameters 5 explanation)
expect_refusal("no explanation" "${json}" "parameters[5] (Amplitude).explanation: missing")
string(JSON json SET "${real}" parameters 5 explanation "\"two\\nlines\"")
expect_refusal("an explanation over two lines" "${json}"
  "parameters[5] (Amplitude).explanation: has a line break")
string(JSON json SET "${real}" parameters 8 name "\"Process Alpha Now\"")
expect_refusal("a name too long for the plug-in" "${json}"
  "parameters[8] (ProcessAlpha).name: 'Process Alpha Now' is longer than 15 bytes")
string(JSON json SET "${real}" parameters 3 name "\"Phase\"")
expect_refusal("a name twice" "${json}" "parameters[3] (Saturation).name: 'Phase' is used twice")
string(JSON json SET "${real}" parameters 3 identifier "\"Speed\"")
expect_refusal("an identifier twice" "${json}" "parameters[3].identifier: 'Speed' is used twice")
string(JSON json SET "${real}" parameters 4 identifier "\"RGB Decal\"")
expect_refusal("an identifier with a blank" "${json}"
  "parameters[4].identifier: 'RGB Decal' is not a letter followed by letters and digits")
string(JSON json SET "${real}" parameters 1 kind "\"slider\"")
expect_refusal("an unknown kind" "${json}" "parameters[1] (Phase).kind: expected number or switch")
string(JSON json SET "${real}" parameters 8 animates true)
expect_refusal("a switch with keyframes" "${json}"
  "parameters[8] (ProcessAlpha).animates: a switch has no keyframes")
string(JSON json REMOVE "${real}" parameters 6 display)
expect_refusal("a number without display" "${json}" "parameters[6] (Range).display: missing")
string(JSON json SET "${real}" parameters 6 display scale 0)
expect_refusal("a display scale of 0" "${json}"
  "parameters[6] (Range).display.scale: expected a whole number above 0, found '0'")
string(JSON json SET "${real}" parameters 6 display suffix "\"<%>\"")
expect_refusal("a suffix hosts read as markup" "${json}"
  "parameters[6] (Range).display.suffix: '<%>' holds a character")
string(JSON json SET "${real}" parameters 7 uniform "\"paramV1.x\"")
expect_refusal("two parameters on one uniform" "${json}"
  "parameters[7] (Threshold).uniform: 'paramV1.x' carries two parameters")
string(JSON json SET "${real}" parameters 0 defualt "\"0.5\"")
expect_refusal("a misspelt member" "${json}"
  "parameters[0] (Speed): unknown member 'defualt'")
string(JSON json SET "${real}" parameters "[]")
expect_refusal("no parameters" "${json}" "parameters: is empty")
expect_refusal("not JSON" "{\"name\": \"ZentrelFx\"," "not JSON")

# Which parameter fills which uniform: each case a name, the definition, the
# text of GLSL.h to replace (or nothing) and its replacement, the message.
string(JSON json SET "${real}" parameters 7 uniform "\"param2\"")
expect_table_refusal("a uniform the program does not declare" "${json}" "" ""
  "parameters[7] (Threshold).uniform: 'param2' is no uniform the fragment source declares")
string(JSON json REMOVE "${real}" parameters 4)
expect_table_refusal("a component left empty" "${json}" "" ""
  "parameters[].uniform: no parameter fills 'paramV2.y', which the fragment source declares")
expect_table_refusal("a uniform left empty" "${real}"
  "uniform float time;" "uniform float time;\nuniform float extra;"
  "parameters[].uniform: no parameter fills 'extra', which the fragment source declares")
string(JSON json SET "${real}" parameters 1 uniform "\"paramV1\"")
expect_table_refusal("a vec2 without its component" "${json}" "" ""
  "parameters[1] (Phase).uniform: 'paramV1' is declared vec2: name the component")
string(JSON json SET "${real}" parameters 7 uniform "\"param1.x\"")
expect_table_refusal("a component of a float" "${json}" "" ""
  "parameters[7] (Threshold).uniform: 'param1.x': param1 is declared float, which has no components")
string(JSON json SET "${real}" parameters 7 uniform "\"resolution.y\"")
expect_table_refusal("a parameter on a uniform every frame fills" "${json}" "" ""
  "parameters[7] (Threshold).uniform: 'resolution' is filled by every frame (ViewportSize)")
# A switch: no display, no keyframes.
function(as_switch out index)
  string(JSON json SET "${real}" parameters ${index} kind "\"switch\"")
  string(JSON json REMOVE "${json}" parameters ${index} display)
  string(JSON json SET "${json}" parameters ${index} animates false)
  set(${out} "${json}" PARENT_SCOPE)
endfunction()
as_switch(json 0)
expect_table_refusal("a switch driving the clock" "${json}" "" ""
  "parameters[0] (Speed).uniform: only a number drives the clock")
expect_table_refusal("a clock that is no float" "${real}" "uniform float time;" "uniform int time;"
  "parameters[0] (Speed).uniform: only a number drives the clock, whose phase the program takes as a float, and 'time' is declared int")
as_switch(json 7)
expect_table_refusal("a switch in a float" "${json}" "" ""
  "parameters[7] (Threshold).uniform: a switch reaches the program truncated to an int, and 'param1' is declared float")
string(JSON json SET "${real}" parameters 8 kind "\"number\"")
string(JSON json SET "${json}" parameters 8 display "{\"scale\": 1, \"decimals\": 0, \"suffix\": \"\"}")
expect_table_refusal("a number in an int" "${json}" "" ""
  "parameters[8] (ProcessAlpha).uniform: a number reaches the program as it is, and 'mode' is declared int")
expect_table_refusal("a uniform of a type no format fills" "${real}"
  "uniform float time;" "uniform float time;\nuniform vec3 tint;"
  "GLSL.h: uniform 'tint' is declared vec3, which no format fills")
expect_table_refusal("two uniforms in one declaration" "${real}"
  "uniform float param1;" "uniform float param1, extra;"
  "GLSL.h: 'uniform float param1, extra;' does not declare one uniform by type and name")
expect_table_refusal("a uniform declared twice" "${real}"
  "uniform float time;" "uniform float time;\nuniform float param1;"
  "GLSL.h: uniform 'param1' is declared twice")
expect_table_refusal("a uniform every frame fills, of another type" "${real}"
  "uniform vec2 resolution;" "uniform float resolution;"
  "GLSL.h: uniform 'resolution': every frame fills it (ViewportSize), which needs it declared vec2, not float")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} refusal(s) missing")
endif()
