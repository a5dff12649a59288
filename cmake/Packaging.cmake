# What this build installs, and the packages CPack makes from it:
#   Linux:   zentrelfx_<version>_<arch>.deb and zentrelfx-<version>-linux-<arch>.tar.gz,
#            the same files under /usr
#   Windows: zentrelfx-<version>-windows-<x64|x86>.zip, flat
# CPack packages every install() rule of the build, so a format that another
# folder installs (the frei0r filter, the ISF shader) joins the packages by
# itself. scripts/package.sh builds them all; by hand:
#   cmake --build --preset linux-x86_64 --target package_files
#   cpack --config build/linux-x86_64/CPackConfig.cmake -B out

# The DLL's version resource reads the project version from <zentrel/Version.h>.
if(WIN32)
  target_link_libraries(ZentrelV1 PRIVATE zentrel_version)
endif()

# "install" and cpack install what is built and never build the whole test
# suite first; package_files builds exactly what ships.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
get_property(zentrel_shipped_targets GLOBAL PROPERTY ZENTREL_DIST_DEPENDS)
add_custom_target(package_files)
add_dependencies(package_files ZentrelV1 ffgl-host ${zentrel_shipped_targets})

set(zentrel_notices ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES)

if(WIN32)
  math(EXPR zentrel_bits "${CMAKE_SIZEOF_VOID_P} * 8")
  if(zentrel_bits EQUAL 64)
    set(zentrel_windows_arch x64)
  else()
    set(zentrel_windows_arch x86)
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/INSTALL-windows.txt.in
                 ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt @ONLY)
  # Flat, as a user unzips it next to the host. The import library of the
  # DLL is for linking, which no user of a plug-in does.
  install(TARGETS ZentrelV1 ffgl-host RUNTIME DESTINATION .
          ARCHIVE DESTINATION lib COMPONENT link-library EXCLUDE_FROM_ALL)
  install(FILES ${zentrel_notices} ${CMAKE_BINARY_DIR}/packaging/INSTALL.txt DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME zentrelfx-${PROJECT_VERSION}-windows-${zentrel_windows_arch})
else()
  # No Linux FreeFrame GL host has a system-wide plug-in folder: each is told
  # which folder to scan. Ours is one that holds FreeFrame GL plug-ins only,
  # in the multiarch library directory where Debian puts architecture-specific
  # plug-ins, so that an i386 build can sit beside the x86-64 one.
  if(CMAKE_LIBRARY_ARCHITECTURE)
    set(ZENTREL_FREEFRAME_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/freeframe)
  else()
    set(ZENTREL_FREEFRAME_DIR lib/freeframe)
  endif()
  install(TARGETS ZentrelV1 LIBRARY DESTINATION ${ZENTREL_FREEFRAME_DIR})
  install(TARGETS ffgl-host RUNTIME DESTINATION bin)

  # The man page is ffgl-host's own --help and each command's, so it cannot
  # drift from the program. Only builds that make packages write it: a cross
  # build cannot run ffgl-host, and a sanitizer build is for tests.
  find_program(HELP2MAN help2man)
  if(HELP2MAN AND NOT CMAKE_CROSSCOMPILING AND NOT ZENTREL_SANITIZE)
    set(zentrel_man_page ${CMAKE_BINARY_DIR}/packaging/ffgl-host.1)
    add_custom_command(OUTPUT ${zentrel_man_page}.gz
      COMMAND ${CMAKE_COMMAND} -DFFGL_HOST=$<TARGET_FILE:ffgl-host> -DHELP2MAN=${HELP2MAN}
              -DVERSION=${PROJECT_VERSION} -DOUTPUT=${zentrel_man_page}
              -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
      DEPENDS ffgl-host ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
      COMMENT "Generating the ffgl-host man page"
      VERBATIM)
    add_custom_target(ffgl-host-man ALL DEPENDS ${zentrel_man_page}.gz)
    add_dependencies(package_files ffgl-host-man)
    install(FILES ${zentrel_man_page}.gz DESTINATION share/man/man1)
  else()
    message(STATUS "Packaging: no ffgl-host man page in this build")
  endif()

  set(zentrel_doc_dir share/doc/zentrelfx)
  install(FILES ${zentrel_notices} ${PROJECT_SOURCE_DIR}/README.md
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          DESTINATION ${zentrel_doc_dir})
  # Debian looks for every package's licence in doc/<package>/copyright.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${zentrel_doc_dir} RENAME copyright)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/ffgl-host-render.md
                ${PROJECT_SOURCE_DIR}/docs/zentrel-default.png
                ${PROJECT_SOURCE_DIR}/docs/zentrel-sheet.png
          DESTINATION ${zentrel_doc_dir}/docs)

  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(zentrel_deb_arch amd64)
    set(zentrel_linux_arch x86_64)
  else()
    set(zentrel_deb_arch i386)
    set(zentrel_linux_arch i386)
  endif()

  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGE_FILE_NAME zentrelfx-${PROJECT_VERSION}-linux-${zentrel_linux_arch})
  # The archive holds usr/... itself: the same tree as the .deb, to unpack
  # into / or, stripping "usr", into /usr/local.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)

  set(CPACK_DEBIAN_PACKAGE_NAME zentrelfx)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${zentrel_deb_arch})
  set(CPACK_DEBIAN_PACKAGE_SECTION video)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Depends come from the libraries the binaries link (dpkg-shlibdeps); the
  # GL drivers are loaded at run time, so they can only be recommended.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ffmpeg | melt | gstreamer1.0-plugins-bad")

  # The OBS Studio filter, where this build made it: the module where OBS
  # loads system plug-ins without any setting, its effect and locale in the
  # data folder OBS pairs with it by name.
  if(TARGET zentrelfx_obs)
    if(CMAKE_LIBRARY_ARCHITECTURE)
      set(zentrel_obs_module_dir lib/${CMAKE_LIBRARY_ARCHITECTURE}/obs-plugins)
    else()
      set(zentrel_obs_module_dir lib/obs-plugins)
    endif()
    set(zentrel_obs_data_dir share/obs/obs-plugins/${ZENTREL_OBS_MODULE})
    install(TARGETS zentrelfx_obs LIBRARY DESTINATION ${zentrel_obs_module_dir})
    install(FILES ${ZENTREL_OBS_EFFECT} DESTINATION ${zentrel_obs_data_dir})
    install(FILES ${ZENTREL_OBS_LOCALE} DESTINATION ${zentrel_obs_data_dir}/locale)
    add_dependencies(package_files zentrelfx_obs)
    string(APPEND CPACK_DEBIAN_PACKAGE_SUGGESTS ", obs-studio")
  endif()
endif()

set(CPACK_PACKAGE_NAME zentrelfx)
set(CPACK_PACKAGE_VENDOR "The ZentrelFx developers")
set(CPACK_PACKAGE_CONTACT "The ZentrelFx developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time colour-wave video effect")
set(CPACK_PACKAGE_DESCRIPTION
    "ZentrelFx passes every colour channel of a video through a sine wave, with nine
parameters (speed, phase, frequency, saturation, ...). It comes as a FreeFrame GL 1.5
plug-in for live-video hosts, as a frei0r filter for ffmpeg, MLT and GStreamer, as an
OBS Studio filter, and as an ISF shader, with ffgl-host, a headless host that renders
any FreeFrame GL plug-in offline.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# Packages carry no debug information; the build tree keeps it.
set(CPACK_STRIP_FILES ON)
include(CPack)
