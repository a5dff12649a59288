# obs/effect/GenerateEffect.cmake stops on a fragment source it cannot
# translate exactly. Each case edits a copy of the real GLSL.h; the generator
# must fail with its message and leave no effect file behind. The real
# source must go through.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<dir> -P EffectGeneratorRefusesTest.cmake
set(glsl colourwave/include/colourwave/GLSL.h)
set(generator ${SOURCE_DIR}/obs/effect/GenerateEffect.cmake)
set(problems "")

# Runs the generator on a tree of its own holding `text` as GLSL.h; sets
# `root`, `status` and `said`.
macro(generate name text)
  set(root "${WORK_DIR}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/${glsl}" "${text}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${root}/ZentrelFx.effect -DSOURCE_DIR=${root} -P ${generator}
    RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
endmacro()

file(READ "${SOURCE_DIR}/${glsl}" real)
generate(real "${real}")
if(NOT status EQUAL 0 OR NOT EXISTS "${root}/ZentrelFx.effect")
  list(APPEND problems "the real fragment source: status ${status}: ${said}")
endif()

function(expect_refusal what find replacement message)
  string(MAKE_C_IDENTIFIER "${what}" name)
  string(FIND "${real}" "${find}" at)
  if(at LESS 0)
    set(problems "${problems};${what}: GLSL.h no longer holds '${find}'; update the case" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "${find}" "${replacement}" text "${real}")
  generate(${name} "${text}")
  string(FIND "${said}" "${message}" found)
  if(status EQUAL 0 OR found LESS 0 OR EXISTS "${root}/ZentrelFx.effect")
    set(problems "${problems};${what}: expected a refusal saying \"${message}\", got status ${status}: ${said}"
        PARENT_SCOPE)
  else()
    message(STATUS "refused as it should: ${what}")
  endif()
endfunction()

expect_refusal("a built-in that means something else in HLSL" "abs(q.z"
  "mod(q.z, 7.0) + abs(q.z" "'mod' has no exact counterpart")
expect_refusal("a uniform the module does not set" "uniform float time;"
  "uniform float time;\nuniform float extra;" "uniform 'float extra' is not one the OBS module sets")
expect_refusal("a uniform of another type" "uniform int mode;" "uniform float mode;"
  "uniform 'float mode' is not one the OBS module sets")
expect_refusal("a uniform the module sets, gone" "uniform vec2 resolution;\n" ""
  "no longer declares 'uniform vec2 resolution'")
expect_refusal("a second write of the colour" "gl_FragColor = mix(inner"
  "gl_FragColor = rawImg;\n  gl_FragColor = mix(inner" "expected 'gl_FragColor = ' 1 time(s)")
expect_refusal("another way to fetch the texel" "texture2D(inputTexture, uv)"
  "texture2DProj(inputTexture, vec3(uv, 1.0))" "expected 'texture2D(inputTexture, ' 1 time(s)")
expect_refusal("a preprocessor line" "uniform float time;" "#define SPEED 2.0\nuniform float time;"
  "preprocessor line")

list(FILTER problems EXCLUDE REGEX "^$")
if(problems)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "EffectGeneratorRefusesTest:\n  ${listed}")
endif()
