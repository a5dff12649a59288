# Writes frei0r_zentrelfx.xml, Kdenlive's description of the frei0r filter,
# from the effect's one definition (colourwave/effect.json). Kdenlive takes a
# description whose id equals its tag in place of the entry it builds from
# MLT's metadata (plain 0..1 sliders without keyframes, under Misc): here
# every number that animates gets keyframes, the range and steps editors
# show, and its explanation; a switch becomes a checkbox. The layout follows
# the frei0r descriptions Kdenlive ships.
#
#   cmake -DDEFINITION=effect.json -DOUTPUT=frei0r_zentrelfx.xml -P GenerateKdenlive.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/Definition.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/WriteGenerated.cmake)

zentrel_generator_reads_definition(GenerateKdenlive "-DDEFINITION=<effect.json> -DOUTPUT=<file.xml>" OUTPUT)

function(xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# MLT's frei0r service: every filter file NAME.so is the service frei0r.NAME.
set(service "frei0r.zentrelfx")
xml_text(name "${EFFECT_NAME}")
xml_text(description "${EFFECT_EXPLANATION}")
xml_text(author "${EFFECT_AUTHOR}")

set(parameters "")
foreach(id IN LISTS EFFECT_PARAMETERS)
  # Properties by index, as MLT's own metadata names them: the entry Kdenlive
  # generated and this description then read the same projects.
  set(property "${P_${id}_INDEX}")
  xml_text(label "${P_${id}_NAME}")
  xml_text(comment "${P_${id}_EXPLANATION}")
  if(P_${id}_KIND STREQUAL "switch")
    # A checkbox writes 0 or 1; only 1 up to 2 is on.
    if(P_${id}_DEFAULT GREATER_EQUAL 1)
      set(default 1)
    else()
      set(default 0)
    endif()
    set(attributes "type=\"bool\" name=\"${property}\" default=\"${default}\"")
  else()
    if(P_${id}_ANIMATES)
      set(type animated)
    else()
      set(type constant)
    endif()
    # The default is the value MLT stores; min and max are what the slider
    # shows, the stored value times factor.
    set(scale "${P_${id}_SCALE}")
    set(attributes "type=\"${type}\" name=\"${property}\" default=\"${P_${id}_DEFAULT}\" min=\"0\" max=\"${scale}\" factor=\"${scale}\" decimals=\"${P_${id}_DECIMALS}\"")
    if(NOT P_${id}_SUFFIX STREQUAL "")
      xml_text(suffix "${P_${id}_SUFFIX}")
      string(APPEND attributes " suffix=\"${suffix}\"")
    endif()
  endif()
  string(APPEND parameters "    <parameter ${attributes}>
        <name>${label}</name>
        <comment>${comment}</comment>
    </parameter>
")
endforeach()

zentrel_write_generated("${OUTPUT}" "<?xml version=\"1.0\"?>
<!DOCTYPE kpartgui>
<!-- Generated from colourwave/effect.json by kdenlive/GenerateKdenlive.cmake. -->
<effect tag=\"${service}\" id=\"${service}\" type=\"video\">
    <name>${name}</name>
    <description>${description}</description>
    <author>${author}</author>
${parameters}</effect>
")
