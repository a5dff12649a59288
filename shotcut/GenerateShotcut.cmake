# Writes Shotcut's filter folder for the frei0r filter, meta.qml and ui.qml,
# from the effect's one definition (colourwave/effect.json). Shotcut lists
# only filters that have such a folder; meta.qml names the MLT service and
# which properties take keyframes, ui.qml is the panel: a slider per number
# with its explanation as tooltip, an undo and a keyframes button, a
# checkbox per switch, and Shotcut's preset control. Written for Shotcut
# 22.12's Qt 5 controls.
#
#   cmake -DDEFINITION=effect.json -DOUTPUT_DIR=<folder> -P GenerateShotcut.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/Definition.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../colourwave/WriteGenerated.cmake)

zentrel_generator_reads_definition(GenerateShotcut "-DDEFINITION=<effect.json> -DOUTPUT_DIR=<folder>" OUTPUT_DIR)

# A single-quoted QML (JavaScript) string of a checked one-line text.
function(qml_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "'" "\\'" text "${text}")
  set(${out} "'${text}'" PARENT_SCOPE)
endfunction()

# MLT's frei0r service: every filter file NAME.so is the service frei0r.NAME.
set(service "frei0r.zentrelfx")
set(header "// Generated from colourwave/effect.json by shotcut/GenerateShotcut.cmake.")

# --- Per parameter: its MLT property (by index, as Shotcut's frei0r filters
# name them), the ids of its controls and the QML pieces that use them.
set(all_properties "")
set(keyframed "")
set(keyframed_defaults "")
set(meta_parameters "")
set(set_defaults "")
set(set_controls "")
set(enable_controls "")
set(update_simple "")
set(rows "")
set(row_count 1)
foreach(id IN LISTS EFFECT_PARAMETERS)
  set(property "'${P_${id}_INDEX}'")
  string(SUBSTRING "${id}" 0 1 first)
  string(SUBSTRING "${id}" 1 -1 rest)
  string(TOLOWER "${first}" first)
  set(control "${first}${rest}")
  qml_string(label "${P_${id}_NAME}")
  qml_string(tip "${P_${id}_EXPLANATION}")
  set(default "${P_${id}_DEFAULT}")
  list(APPEND all_properties ${property})
  math(EXPR row_count "${row_count} + 1")

  if(P_${id}_KIND STREQUAL "switch")
    # MLT's frei0r service hands the property's number to the filter, and
    # only 1 up to 2 is on: the checkbox writes 1 or 0 and reads back the same.
    if(default GREATER_EQUAL 1)
      set(on true)
      set(default 1)
    else()
      set(on false)
      set(default 0)
    endif()
    string(APPEND set_defaults "            filter.set(${property}, ${default});\n")
    string(APPEND set_controls "        ${control}CheckBox.checked = filter.getDouble(${property}) >= 1 && filter.getDouble(${property}) < 2;\n")
    string(APPEND rows "
        Label {
        }

        CheckBox {
            id: ${control}CheckBox

            text: ${label}
            onCheckedChanged: {
                if (!blockUpdate)
                    filter.set(${property}, checked ? 1 : 0);
            }

            Shotcut.HoverTip {
                text: ${tip}
            }
        }

        Shotcut.UndoButton {
            onClicked: ${control}CheckBox.checked = ${on}
        }

        Item {
            width: 1
        }
")
    continue()
  endif()

  set(scale "${P_${id}_SCALE}")
  set(decimals "${P_${id}_DECIMALS}")
  if(decimals EQUAL 0)
    set(step 1)
  else()
    math(EXPR zeros "${decimals} - 1")
    string(REPEAT "0" ${zeros} zeros)
    set(step "0.${zeros}1")
  endif()
  set(suffix "")
  if(NOT P_${id}_SUFFIX STREQUAL "")
    # Apart from the number, as Shotcut's own filters show units.
    qml_string(suffix " ${P_${id}_SUFFIX}")
    set(suffix "\n                suffix: ${suffix}")
  endif()
  string(APPEND set_defaults "            filter.set(${property}, ${default});\n")
  string(APPEND meta_parameters "            Parameter {
                name: ${label}
                property: ${property}
                isCurve: true
                minimum: 0
                maximum: 1
            },
")
  list(APPEND enable_controls "${control}Slider")
  if(P_${id}_ANIMATES)
    list(APPEND keyframed ${property})
    list(APPEND keyframed_defaults ${default})
    string(APPEND set_controls "        ${control}Slider.value = filter.getDouble(${property}, position) * ${control}Slider.maximumValue;
        ${control}KeyframesButton.checked = filter.animateIn <= 0 && filter.animateOut <= 0 && filter.keyframeCount(${property}) > 0;
")
    string(APPEND update_simple "        updateFilter(${property}, ${control}Slider.value / ${control}Slider.maximumValue, ${control}KeyframesButton, null);\n")
    set(on_value "updateFilter(${property}, value / maximumValue, ${control}KeyframesButton, getPosition())")
    set(last_column "
        Shotcut.KeyframesButton {
            id: ${control}KeyframesButton

            onToggled: {
                enableControls(true);
                toggleKeyframes(checked, ${property}, ${control}Slider.value / ${control}Slider.maximumValue);
            }
        }
")
  else()
    string(APPEND set_controls "        ${control}Slider.value = filter.getDouble(${property}) * ${control}Slider.maximumValue;\n")
    set(on_value "{
                    if (!blockUpdate)
                        filter.set(${property}, value / maximumValue);
                }")
    set(last_column "
        Item {
            width: 1
        }
")
  endif()
  # The slider sits in an item of its own so that its tooltip's mouse area
  # covers it without being laid out as one more control of the row.
  string(APPEND rows "
        Label {
            text: ${label}
            Layout.alignment: Qt.AlignRight

            Shotcut.HoverTip {
                text: ${tip}
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: ${control}Slider.implicitHeight
            implicitWidth: ${control}Slider.implicitWidth

            Shotcut.SliderSpinner {
                id: ${control}Slider

                anchors.fill: parent
                minimumValue: 0
                maximumValue: ${scale}
                decimals: ${decimals}
                stepSize: ${step}${suffix}
                onValueChanged: ${on_value}
            }

            Shotcut.HoverTip {
                text: ${tip}
            }
        }

        Shotcut.UndoButton {
            onClicked: ${control}Slider.value = ${default} * ${control}Slider.maximumValue
        }
${last_column}")
endforeach()

list(JOIN all_properties ", " all_properties)
list(JOIN keyframed ", " keyframed)
list(JOIN keyframed_defaults ", " keyframed_defaults)
list(JOIN enable_controls ".enabled = " enable_controls)
string(REGEX REPLACE ",\n$" "\n" meta_parameters "${meta_parameters}")
qml_string(effect_name "${EFFECT_NAME}")
qml_string(keywords "${EFFECT_KEYWORDS}")
math(EXPR panel_height "${row_count} * 32 + 16")

zentrel_write_generated("${OUTPUT_DIR}/meta.qml" "${header}
import QtQuick 2.0
import org.shotcut.qml 1.0

Metadata {
    type: Metadata.Filter
    name: ${effect_name}
    keywords: ${keywords}
    mlt_service: '${service}'
    qml: 'ui.qml'

    keyframes {
        allowAnimateIn: true
        allowAnimateOut: true
        simpleProperties: [${keyframed}]
        parameters: [
${meta_parameters}        ]
    }
}
")

zentrel_write_generated("${OUTPUT_DIR}/ui.qml" "${header}
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12
import Shotcut.Controls 1.0 as Shotcut

Shotcut.KeyframableFilter {
    keyframableParameters: [${keyframed}]
    startValues: [${keyframed_defaults}]
    middleValues: [${keyframed_defaults}]
    endValues: [${keyframed_defaults}]
    width: 400
    height: ${panel_height}

    function setControls() {
        var position = getPosition();
        blockUpdate = true;
${set_controls}        blockUpdate = false;
        enableControls(isSimpleKeyframesActive());
    }

    function enableControls(enabled) {
        ${enable_controls}.enabled = enabled;
    }

    function updateSimpleKeyframes() {
        setControls();
${update_simple}    }

    Component.onCompleted: {
        if (filter.isNew) {
${set_defaults}            filter.savePreset(preset.parameters);
        }
        setControls();
    }

    GridLayout {
        anchors.fill: parent
        anchors.margins: 8
        columns: 4

        Label {
            text: qsTr('Preset')
            Layout.alignment: Qt.AlignRight
        }

        Shotcut.Preset {
            id: preset

            parameters: [${all_properties}]
            Layout.columnSpan: 3
            onBeforePresetLoaded: resetSimpleKeyframes()
            onPresetSelected: {
                setControls();
                initializeSimpleKeyframes();
            }
        }
${rows}
        Item {
            Layout.fillHeight: true
        }
    }

    Connections {
        target: filter

        function onChanged() {
            setControls();
        }

        function onInChanged() {
            updateSimpleKeyframes();
        }

        function onOutChanged() {
            updateSimpleKeyframes();
        }

        function onAnimateInChanged() {
            updateSimpleKeyframes();
        }

        function onAnimateOutChanged() {
            updateSimpleKeyframes();
        }

        function onPropertyChanged(name) {
            setControls();
        }
    }

    Connections {
        target: producer

        function onPositionChanged() {
            setControls();
        }
    }
}
")
