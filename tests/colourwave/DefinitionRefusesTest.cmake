# A broken colourwave/effect.json stops every generator that reads it (the
# C++ header, the ISF shader, the Kdenlive and Shotcut descriptions) with a
# message that names the field, and none of them leaves a file behind. Each
# case edits a copy of the real definition through CMake's JSON commands.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -P DefinitionRefusesTest.cmake
file(READ "${SOURCE_DIR}/colourwave/effect.json" real)
set(failures 0)

# Runs every generator on `json`; each must fail, print `expected` and write
# nothing.
function(expect_refusal name json expected)
  string(MAKE_C_IDENTIFIER "${name}" dir_name)
  set(root "${WORK_DIR}/${dir_name}")
  file(REMOVE_RECURSE "${root}")
  file(COPY "${SOURCE_DIR}/CMakeLists.txt" DESTINATION "${root}")
  file(COPY "${SOURCE_DIR}/colourwave/include/colourwave/GLSL.h"
       DESTINATION "${root}/colourwave/include/colourwave")
  file(WRITE "${root}/colourwave/effect.json" "${json}")
  set(definition "-DDEFINITION=${root}/colourwave/effect.json")
  set(generators
      "colourwave/GenerateParameters.cmake|${definition}|-DOUTPUT=${root}/out/Parameters.h"
      "isf/GenerateISF.cmake|-DSOURCE_DIR=${root}|-DOUTPUT=${root}/out/ZentrelFx.fs"
      "kdenlive/GenerateKdenlive.cmake|${definition}|-DOUTPUT=${root}/out/frei0r_zentrelfx.xml"
      "shotcut/GenerateShotcut.cmake|${definition}|-DOUTPUT_DIR=${root}/out/zentrelfx")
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

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} refusal(s) missing")
endif()
