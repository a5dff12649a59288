# Which parameter fills which component of the colour-wave program's
# uniforms: the "uniform" fields of colourwave/effect.json held against the
# uniforms that the fragment source in GLSL.h declares. Every generator that
# packs values into the program (the C++ table of <colourwave/Parameters.h>,
# the ISF shader) reads it from here, so that a parameter reaches the same
# component in every format, and a definition that leaves a component empty,
# fills one twice or names a uniform the program lacks stops the build.
#
#   include(Definition.cmake)
#   include(UniformTable.cmake)
#   zentrel_read_definition(<effect.json>)
#   zentrel_read_uniform_table(<GLSL.h>)
#
# sets, in the caller's scope:
#   PROGRAM_UNIFORMS        the uniforms, in the order the fragment source declares them
#   U_<uniform>_TYPE        sampler2D, float, vec2 or int
#   U_<uniform>_SOURCE      what fills it:
#                             TextureUnit   the unit the input image is bound to
#                             ViewportSize  the output's width and height in pixels
#                             Values        parameter values as stored, one per component
#                             Switch        a switch's value truncated toward zero
#                             Clock         the clock's phase, whose speed a parameter sets
#   U_<uniform>_COMPONENTS  what parameters fill, as the definition names it:
#                           paramV1.x and paramV1.y, param1; none where every frame fills
#   U_<uniform>_PARAMETERS  the identifiers that fill them, in the same order
#   EFFECT_CLOCK_PARAMETER  the identifier whose value sets the clock's speed, or empty

include(${CMAKE_CURRENT_LIST_DIR}/FragmentSource.cmake)

# What every frame hands the program whatever the parameters are:
# name=type=source.
set(_uniform_table_frame "inputTexture=sampler2D=TextureUnit" "resolution=vec2=ViewportSize")
# The uniform a number names to drive the clock instead of being handed over.
set(_uniform_table_clock time)

# A refusal of the definition's field; the message may come in pieces.
function(_table_fail field)
  string(JOIN "" what ${ARGN})
  _definition_fail("${field}" "${what}")
endfunction()

function(zentrel_read_uniform_table glsl)
  if(NOT DEFINED EFFECT_DEFINITION_FILE)
    message(FATAL_ERROR "zentrel_read_uniform_table: read the definition first")
  endif()
  set(_definition_file "${EFFECT_DEFINITION_FILE}")
  zentrel_fragment_source(source "${glsl}")

  # The declarations, one uniform each: a form this does not read (two
  # names, an array, a qualifier) could hide a uniform nobody fills.
  # (Matched without their ';', which would split a CMake list.)
  string(REGEX MATCHALL "(^|[^A-Za-z0-9_])uniform[ \t\n][^;]*" declarations "${source}")
  set(uniforms "")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE "^[^u]" "" declaration "${declaration}")
    if(NOT declaration MATCHES "^uniform[ \t]+([A-Za-z0-9_]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*$")
      message(FATAL_ERROR "${glsl}: '${declaration};' does not declare one uniform by type and name")
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(NOT type MATCHES "^(sampler2D|float|vec2|int)$")
      message(FATAL_ERROR "${glsl}: uniform '${name}' is declared ${type}, which no format "
                          "fills (sampler2D, float, vec2 or int)")
    endif()
    if(name IN_LIST uniforms)
      message(FATAL_ERROR "${glsl}: uniform '${name}' is declared twice")
    endif()
    list(APPEND uniforms ${name})
    set(type_${name} ${type})
    set(source_${name} "")
  endforeach()

  foreach(frame IN LISTS _uniform_table_frame)
    string(REPLACE "=" ";" frame "${frame}")
    list(GET frame 0 name)
    list(GET frame 1 type)
    list(GET frame 2 frame_source)
    if(name IN_LIST uniforms)
      if(NOT type_${name} STREQUAL type)
        message(FATAL_ERROR "${glsl}: uniform '${name}': every frame fills it "
                            "(${frame_source}), which needs it declared ${type}, not "
                            "${type_${name}}")
      endif()
      set(source_${name} ${frame_source})
    endif()
  endforeach()

  set(clock "")
  foreach(id IN LISTS EFFECT_PARAMETERS)
    set(field "parameters[${P_${id}_INDEX}] (${id}).uniform")
    set(named "${P_${id}_UNIFORM}")
    string(REGEX REPLACE "\\..*" "" name "${named}")
    set(component "")
    if(named MATCHES "\\.(.*)$")
      set(component "${CMAKE_MATCH_1}")
    endif()
    if(NOT name IN_LIST uniforms)
      _table_fail("${field}" "'${named}' is no uniform the fragment source declares")
    endif()
    set(type "${type_${name}}")
    if(source_${name} MATCHES "^(TextureUnit|ViewportSize)$")
      _table_fail("${field}" "'${name}' is filled by every frame (${source_${name}}), "
                  "not by a parameter")
    endif()
    if(type STREQUAL "vec2" AND component STREQUAL "")
      _table_fail("${field}" "'${name}' is declared vec2: name the component, ${name}.x "
                  "or ${name}.y")
    endif()
    if(NOT type STREQUAL "vec2" AND NOT component STREQUAL "")
      _table_fail("${field}" "'${named}': ${name} is declared ${type}, which has no "
                  "components")
    endif()

    if(name STREQUAL _uniform_table_clock)
      if(NOT P_${id}_KIND STREQUAL "number" OR NOT type STREQUAL "float")
        _table_fail("${field}" "only a number drives the clock, whose phase the program "
                    "takes as a float, and '${name}' is declared ${type}")
      endif()
      set(filled_by Clock)
      set(clock ${id})
    elseif(P_${id}_KIND STREQUAL "switch")
      if(NOT type STREQUAL "int")
        _table_fail("${field}" "a switch reaches the program truncated to an int, and "
                    "'${name}' is declared ${type}")
      endif()
      set(filled_by Switch)
    else()
      if(NOT type MATCHES "^(float|vec2)$")
        _table_fail("${field}" "a number reaches the program as it is, and '${name}' is "
                    "declared ${type}")
      endif()
      set(filled_by Values)
    endif()
    set(source_${name} ${filled_by})
    set(filled_${named} ${id})
  endforeach()

  # Every component filled: the definition's own check has already refused
  # one named twice.
  foreach(name IN LISTS uniforms)
    set(components "")
    set(parameters "")
    if(NOT source_${name} MATCHES "^(TextureUnit|ViewportSize)$")
      set(components ${name})
      if(type_${name} STREQUAL "vec2")
        set(components ${name}.x ${name}.y)
      endif()
      foreach(component IN LISTS components)
        if(NOT DEFINED filled_${component})
          _table_fail("parameters[].uniform" "no parameter fills '${component}', which the "
                      "fragment source declares")
        endif()
        list(APPEND parameters ${filled_${component}})
      endforeach()
    endif()
    set(U_${name}_TYPE ${type_${name}} PARENT_SCOPE)
    set(U_${name}_SOURCE ${source_${name}} PARENT_SCOPE)
    set(U_${name}_COMPONENTS "${components}" PARENT_SCOPE)
    set(U_${name}_PARAMETERS "${parameters}" PARENT_SCOPE)
  endforeach()
  set(PROGRAM_UNIFORMS "${uniforms}" PARENT_SCOPE)
  set(EFFECT_CLOCK_PARAMETER "${clock}" PARENT_SCOPE)
endfunction()
