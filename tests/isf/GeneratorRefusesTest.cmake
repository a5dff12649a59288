# isf/GenerateISF.cmake refuses a fragment source it cannot translate
# faithfully: each case edits a copy of the real definition, and the
# generator must stop with its message and leave no shader behind.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -P GeneratorRefusesTest.cmake
set(definition colourwave/include/colourwave)
set(failures 0)

function(expect_refusal name find replacement expected)
  string(MAKE_C_IDENTIFIER "${name}" dir_name)
  set(root "${WORK_DIR}/${dir_name}")
  file(REMOVE_RECURSE "${root}")
  file(COPY "${SOURCE_DIR}/CMakeLists.txt" DESTINATION "${root}")
  file(COPY "${SOURCE_DIR}/${definition}/GLSL.h" "${SOURCE_DIR}/${definition}/Parameters.h"
       DESTINATION "${root}/${definition}")
  set(edited FALSE)
  foreach(header GLSL.h Parameters.h)
    file(READ "${root}/${definition}/${header}" text)
    string(FIND "${text}" "${find}" at)
    if(at GREATER_EQUAL 0)
      string(REPLACE "${find}" "${replacement}" text "${text}")
      file(WRITE "${root}/${definition}/${header}" "${text}")
      set(edited TRUE)
    endif()
  endforeach()
  if(NOT edited)
    message(SEND_ERROR "${name}: the definition no longer contains '${find}'; update this case")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
    return()
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${root}/ZentrelFx.fs -DSOURCE_DIR=${root}
            -P ${SOURCE_DIR}/isf/GenerateISF.cmake
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  string(REGEX REPLACE "[ \n]+" " " errors "${errors}")
  string(FIND "${errors}" "${expected}" found)
  if(result EQUAL 0 OR found LESS 0 OR EXISTS "${root}/ZentrelFx.fs")
    message(SEND_ERROR "${name}: expected a refusal with \"${expected}\", got status ${result}: ${errors}")
    math(EXPR failures "${failures} + 1")
    set(failures ${failures} PARENT_SCOPE)
  else()
    message(STATUS "ok: ${name} refused")
  endif()
endfunction()

expect_refusal("an unknown uniform" "uniform float time;"
  "uniform float time;\nuniform float extra;" "uniform 'extra' has no ISF counterpart")
expect_refusal("a whole vec2 uniform" "float t = paramV1.x"
  "float t = length(paramV1) + paramV1.x" "'paramV1' is still used")
expect_refusal("another texel fetch" "texture2D(inputTexture, uv)"
  "texture2DProj(inputTexture, vec3(uv, 1.0))" "no longer contains 'texture2D(inputTexture, '")
expect_refusal("no clock" "+ t + time)" "+ t)" "no longer reads time and mode")
expect_refusal("a parameter too many" "{ProcessAlpha, \"Process Alpha\""
  "{Extra, \"Extra\", ParamKind::Number, 0.5f, \"x\"},\n    {ProcessAlpha, \"Process Alpha\""
  "expected 9 parameters")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
