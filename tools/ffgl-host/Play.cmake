# ffgl-host play, the preview window: GLFW and Dear ImGui from Debian
# (libglfw3-dev, libimgui-dev, whose static library carries the GLFW and
# OpenGL2 back ends), plus the video and automation modules. Built where all
# are found (Linux x86-64); elsewhere the command says what it lacks.
set(_play_dir ${CMAKE_CURRENT_LIST_DIR})
set(_play_missing "")
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(_play_missing "the preview window is built on Linux only")
else()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(ZENTREL_PLAY_LIBS QUIET IMPORTED_TARGET glfw3 imgui)
  endif()
  if(NOT ZENTREL_PLAY_LIBS_FOUND)
    set(_play_missing "this build found no GLFW and Dear ImGui (libglfw3-dev, libimgui-dev)")
  elseif(NOT TARGET ffgl_host_video OR NOT TARGET ffgl_host_automation)
    set(_play_missing "this build has no video or automation module (FFmpeg, nlohmann-json)")
  endif()
endif()

if(_play_missing)
  message(STATUS "ffgl-host play: left out: ${_play_missing}")
  target_compile_definitions(ffgl-host PRIVATE ZENTREL_PLAY_MISSING="${_play_missing}")
else()
  target_sources(ffgl-host PRIVATE
    ${_play_dir}/commands/PlayClock.cpp
    ${_play_dir}/commands/PlayCommand.cpp
    ${_play_dir}/commands/PlayInput.cpp
    ${_play_dir}/commands/PlayOptions.cpp
    ${_play_dir}/commands/PlayPanel.cpp
    ${_play_dir}/hosting/WindowTarget.cpp)
  target_compile_definitions(ffgl-host PRIVATE ZENTREL_PLAY_BUILT)
  target_link_libraries(ffgl-host PRIVATE PkgConfig::ZENTREL_PLAY_LIBS ffgl_host_video
    ffgl_host_automation)
endif()
