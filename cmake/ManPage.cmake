# Writes ffgl-host's man page (gzipped) from the program's own help: help2man
# turns "ffgl-host --help" into the synopsis and description, and every
# command that answers "ffgl-host COMMAND --help" with a usage text gets a
# subsection of COMMANDS with that text as it prints it.
#
#   cmake -DFFGL_HOST=<program> -DHELP2MAN=<help2man> -DVERSION=<x.y.z>
#         -DOUTPUT=<dir>/ffgl-host.1 -P ManPage.cmake     (writes OUTPUT.gz)

cmake_minimum_required(VERSION 3.25)

foreach(required FFGL_HOST HELP2MAN VERSION OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ManPage.cmake: -D${required}=... is missing")
  endif()
endforeach()

execute_process(COMMAND "${FFGL_HOST}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "'${FFGL_HOST} --help' failed (${status})")
endif()

# The overview lists, after "commands:", one "  COMMAND  summary" line each.
string(REGEX REPLACE ".*\ncommands:\n" "" command_block "${help}")
string(REGEX MATCHALL "(^|\n)  [a-z][a-z0-9-]*" command_lines "${command_block}")
set(commands "")
foreach(line IN LISTS command_lines)
  string(STRIP "${line}" command)
  list(APPEND commands "${command}")
endforeach()
list(REMOVE_DUPLICATES commands)

set(include_text "")
foreach(command IN LISTS commands)
  execute_process(COMMAND "${FFGL_HOST}" ${command} --help
                  OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT text MATCHES "^usage:")
    continue()
  endif()
  # Verbatim in roff: backslashes doubled, and no line may start with a
  # control character.
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(STRIP "${text}" text)
  string(APPEND include_text ".SS ${command}\n.nf\n${text}\n.fi\n")
endforeach()

set(include_file "${OUTPUT}.include")
if(include_text STREQUAL "")
  message(FATAL_ERROR "no command of '${FFGL_HOST} --help' answered COMMAND --help with a usage")
endif()
file(WRITE "${include_file}" "[COMMANDS]\n${include_text}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--version-string=${VERSION}"
          "--name=headless host for FreeFrame GL 1.5 plug-ins" "--include=${include_file}"
          "--output=${OUTPUT}" "${FFGL_HOST}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed (${status})")
endif()
execute_process(COMMAND gzip -9nf "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed (${status})")
endif()
