# Reads colourwave/effect.json, the one definition of the effect that every
# generated format (the C++ header, the ISF shader, the Kdenlive and Shotcut
# descriptions) is written from. Every field is checked before anything is
# generated, so that a broken definition stops the build with a message that
# names the field instead of shipping a description that a host misreads.
#
#   include(Definition.cmake)
#   zentrel_read_definition(<effect.json>)
# or, in a generator run as cmake -DDEFINITION=<effect.json> ... -P:
#   zentrel_generator_reads_definition(<generator> <usage> <variable it needs>...)
#
# sets, in the caller's scope:
#   EFFECT_DEFINITION_FILE   the file read, for later checks to name
#   EFFECT_NAME, EFFECT_EXPLANATION, EFFECT_AUTHOR, EFFECT_KEYWORDS
#   EFFECT_PARAMETERS        identifiers in index order
#   P_<identifier>_INDEX     0, 1, ...
#   P_<identifier>_NAME      the name hosts show and address it by
#   P_<identifier>_KIND      number or switch
#   P_<identifier>_DEFAULT   decimal text, e.g. 0.2: every format writes these digits
#   P_<identifier>_EXPLANATION  one line
#   P_<identifier>_ANIMATES  TRUE or FALSE
#   P_<identifier>_SCALE, _DECIMALS, _SUFFIX   numbers only: a host shows value x scale,
#                            from 0 to scale, with that many decimals and that suffix
#   P_<identifier>_UNIFORM   what carries it into the colour-wave program: a
#                            uniform, one component of one (paramV1.x), or time
#                            for the parameter that drives the clock; held
#                            against the program by UniformTable.cmake

function(_definition_fail field what)
  message(FATAL_ERROR "${_definition_file}: ${field}: ${what}")
endfunction()

# The value of a member, refusing a missing member or one of another JSON type.
function(_definition_get out json field type)
  string(JSON value_type ERROR_VARIABLE error TYPE "${json}" ${ARGN})
  if(error)
    _definition_fail("${field}" "missing")
  endif()
  if(NOT value_type STREQUAL type)
    _definition_fail("${field}" "expected ${type}, found ${value_type}")
  endif()
  string(JSON value GET "${json}" ${ARGN})
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A text that every format can carry on one line: not empty, no control
# character.
function(_definition_text out json field)
  _definition_get(value "${json}" "${field}" STRING ${ARGN})
  if(value STREQUAL "")
    _definition_fail("${field}" "is empty")
  endif()
  string(REGEX MATCH "[${_control_class}]" control "${value}")
  if(NOT control STREQUAL "")
    _definition_fail("${field}" "has a line break or another control character")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Appends `value` to the caller's list `list_var`, refusing one already in it.
function(_definition_unique list_var value field what)
  if(value IN_LIST ${list_var})
    _definition_fail("${field}" "'${value}' ${what}")
  endif()
  list(APPEND ${list_var} "${value}")
  set(${list_var} "${${list_var}}" PARENT_SCOPE)
endfunction()

function(_definition_reject_unknown json field)
  string(JSON count LENGTH "${json}" ${ARGN})
  if(count EQUAL 0)
    return()
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON member MEMBER "${json}" ${ARGN} ${i})
    if(NOT member IN_LIST _definition_known)
      string(REPLACE ";" ", " known "${_definition_known}")
      _definition_fail("${field}" "unknown member '${member}' (known: ${known})")
    endif()
  endforeach()
endfunction()

function(zentrel_read_definition file)
  set(_definition_file "${file}")
  # Control characters (CMake strings hold no NUL), as a regular-expression class.
  string(ASCII 1 first_control)
  string(ASCII 31 last_control)
  string(ASCII 127 delete)
  set(_control_class "${first_control}-${last_control}${delete}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file}: the effect definition is missing")
  endif()
  file(READ "${file}" json)
  set(EFFECT_DEFINITION_FILE "${file}" PARENT_SCOPE)
  string(JSON top_type ERROR_VARIABLE error TYPE "${json}")
  if(error)
    message(FATAL_ERROR "${file}: not JSON: ${error}")
  endif()
  if(NOT top_type STREQUAL "OBJECT")
    _definition_fail("(top level)" "expected an object, found ${top_type}")
  endif()
  set(_definition_known name explanation author keywords parameters)
  _definition_reject_unknown("${json}" "(top level)")

  foreach(field name explanation author keywords)
    _definition_text(value "${json}" "${field}" ${field})
    string(TOUPPER "${field}" upper)
    set(EFFECT_${upper} "${value}" PARENT_SCOPE)
  endforeach()

  _definition_get(parameters "${json}" "parameters" ARRAY parameters)
  string(JSON count LENGTH "${parameters}")
  if(count EQUAL 0)
    _definition_fail("parameters" "is empty")
  endif()

  set(identifiers "")
  set(names "")
  set(uniforms "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    set(at "parameters[${i}]")
    _definition_get(p "${parameters}" "${at}" OBJECT ${i})
    # The identifier names the C++ enumerator and the ISF input, so it must
    # be an identifier in both and in CMake's variable names.
    _definition_text(id "${p}" "${at}.identifier" identifier)
    if(NOT id MATCHES "^[A-Za-z][A-Za-z0-9]*$")
      _definition_fail("${at}.identifier" "'${id}' is not a letter followed by letters and digits")
    endif()
    _definition_unique(identifiers "${id}" "${at}.identifier" "is used twice")
    set(at "${at} (${id})")
    set(_definition_known identifier name kind default explanation animates display uniform)
    _definition_reject_unknown("${p}" "${at}")

    _definition_text(name "${p}" "${at}.name" name)
    # The FreeFrame GL parameter registry keeps a name in 16 bytes, its last a NUL.
    string(LENGTH "${name}" name_bytes)
    if(name_bytes GREATER 15)
      _definition_fail("${at}.name" "'${name}' is longer than 15 bytes")
    endif()
    if(name MATCHES "[\"'&<>\\\\;=]")
      # MLT parses ; and = in property strings, the descriptions quote it.
      _definition_fail("${at}.name" "'${name}' holds a character hosts read as syntax")
    endif()
    _definition_unique(names "${name}" "${at}.name" "is used twice")

    _definition_text(kind "${p}" "${at}.kind" kind)
    if(NOT kind MATCHES "^(number|switch)$")
      _definition_fail("${at}.kind" "expected number or switch, found '${kind}'")
    endif()

    # Text, not a JSON number: CMake would hand 0.2 back as 0.20000000000000001.
    _definition_text(default "${p}" "${at}.default" default)
    if(NOT default MATCHES "^[0-9]+(\\.[0-9]+)?$")
      _definition_fail("${at}.default" "expected a decimal such as 0.5, found '${default}'")
    endif()
    if(default GREATER 1)
      # The plug-in's registry clamps a default into [0, 1].
      _definition_fail("${at}.default" "${default} lies outside 0 to 1")
    endif()

    _definition_text(explanation "${p}" "${at}.explanation" explanation)

    _definition_get(animates "${p}" "${at}.animates" BOOLEAN animates)
    if(animates)
      set(animates TRUE)
    else()
      set(animates FALSE)
    endif()
    if(animates AND kind STREQUAL "switch")
      _definition_fail("${at}.animates" "a switch has no keyframes in Kdenlive or Shotcut")
    endif()

    set(scale "")
    set(decimals "")
    set(suffix "")
    string(JSON display_type ERROR_VARIABLE no_display TYPE "${p}" display)
    if(kind STREQUAL "number")
      _definition_get(display "${p}" "${at}.display" OBJECT display)
      set(_definition_known scale decimals suffix)
      _definition_reject_unknown("${display}" "${at}.display")
      _definition_get(scale "${display}" "${at}.display.scale" NUMBER scale)
      if(NOT scale MATCHES "^[0-9]+$" OR scale EQUAL 0)
        # Kdenlive multiplies by its factor and shows whole steps of it.
        _definition_fail("${at}.display.scale" "expected a whole number above 0, found '${scale}'")
      endif()
      _definition_get(decimals "${display}" "${at}.display.decimals" NUMBER decimals)
      if(NOT decimals MATCHES "^[0-6]$")
        _definition_fail("${at}.display.decimals" "expected 0 to 6, found '${decimals}'")
      endif()
      _definition_get(suffix "${display}" "${at}.display.suffix" STRING suffix)
      if(suffix MATCHES "[${_control_class}\"'&<>\\\\]")
        _definition_fail("${at}.display.suffix" "'${suffix}' holds a character hosts read as syntax")
      endif()
    elseif(NOT no_display)
      _definition_fail("${at}.display" "a switch is shown as a checkbox and takes no display")
    endif()

    _definition_text(uniform "${p}" "${at}.uniform" uniform)
    if(NOT uniform MATCHES "^[A-Za-z_][A-Za-z0-9_]*(\\.[xy])?$")
      _definition_fail("${at}.uniform" "'${uniform}' is no uniform or uniform component")
    endif()
    _definition_unique(uniforms "${uniform}" "${at}.uniform" "carries two parameters")

    foreach(field INDEX NAME KIND DEFAULT EXPLANATION ANIMATES SCALE DECIMALS SUFFIX UNIFORM)
      string(TOLOWER "${field}" variable)
      if(field STREQUAL "INDEX")
        set(variable i)
      endif()
      set(P_${id}_${field} "${${variable}}" PARENT_SCOPE)
    endforeach()
  endforeach()
  set(EFFECT_PARAMETERS "${identifiers}" PARENT_SCOPE)
endfunction()

# A generator's start: the -D variables it needs, or its usage; then the
# definition named by -DDEFINITION.
macro(zentrel_generator_reads_definition generator usage)
  foreach(_needed DEFINITION ${ARGN})
    if(NOT ${_needed})
      message(FATAL_ERROR "${generator}: give ${usage}")
    endif()
  endforeach()
  zentrel_read_definition("${DEFINITION}")
endmacro()
