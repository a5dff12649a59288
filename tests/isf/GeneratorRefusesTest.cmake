# isf/GenerateISF.cmake refuses a fragment source it cannot translate
# faithfully, or one that the effect's definition does not describe: each
# case edits a copy of the real GLSL or definition, and the generator must
# stop with its message and leave no shader behind.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -P GeneratorRefusesTest.cmake
set(glsl colourwave/include/colourwave/GLSL.h)
set(definition colourwave/effect.json)
set(failures 0)

function(expect_refusal name find replacement expected)
  string(MAKE_C_IDENTIFIER "${name}" dir_name)
  set(root "${WORK_DIR}/${dir_name}")
  file(REMOVE_RECURSE "${root}")
  file(COPY "${SOURCE_DIR}/CMakeLists.txt" DESTINATION "${root}")
  set(edited FALSE)
  foreach(source ${glsl} ${definition})
    file(READ "${SOURCE_DIR}/${source}" text)
    string(FIND "${text}" "${find}" at)
    if(at GREATER_EQUAL 0)
      string(REPLACE "${find}" "${replacement}" text "${text}")
      set(edited TRUE)
    endif()
    file(WRITE "${root}/${source}" "${text}")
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
  "uniform float time;\nuniform float extra;"
  "parameters[].uniform: no parameter fills 'extra', which the fragment source declares")
expect_refusal("a whole vec2 uniform" "float t = paramV1.x"
  "float t = length(paramV1) + paramV1.x" "'paramV1' is still used")
expect_refusal("another texel fetch" "texture2D(inputTexture, uv)"
  "texture2DProj(inputTexture, vec3(uv, 1.0))" "no longer contains 'texture2D(inputTexture, '")
expect_refusal("no clock" "+ t + time)" "+ t)" "the fragment source no longer reads 'time'")
expect_refusal("a parameter the program never reads" "    {\n      \"identifier\": \"ProcessAlpha\""
  "    {\"identifier\": \"Extra\", \"name\": \"Extra\", \"kind\": \"number\", \"default\": \"0.5\",
     \"explanation\": \"x\", \"animates\": true, \"uniform\": \"extra\",
     \"display\": {\"scale\": 1, \"decimals\": 1, \"suffix\": \"\"}},
    {\n      \"identifier\": \"ProcessAlpha\""
  "parameters[8] (Extra).uniform: 'extra' is no uniform the fragment source declares")
expect_refusal("a uniform no parameter names" "\"uniform\": \"param1\"" "\"uniform\": \"param2\""
  "parameters[7] (Threshold).uniform: 'param2' is no uniform the fragment source declares")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
