# zentrel_write_generated(<file> <text>): writes a generated file whole or
# not at all (beside it, then renamed), so that an interrupted build never
# leaves half a file that a later build would take as up to date.
function(zentrel_write_generated file text)
  get_filename_component(directory "${file}" DIRECTORY)
  if(directory)
    file(MAKE_DIRECTORY "${directory}")
  endif()
  file(WRITE "${file}.part" "${text}")
  file(RENAME "${file}.part" "${file}")
endfunction()
