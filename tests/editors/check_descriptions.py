"""The generated Kdenlive description and Shotcut filter folder against the
effect's definition (colourwave/effect.json, read here with Python's own JSON
parser), and the Kdenlive description against the structure of the frei0r
descriptions Kdenlive ships (every element and attribute we use is one they
use, so Kdenlive reads ours as it reads theirs).

  check_descriptions.py effect.json frei0r_zentrelfx.xml shotcut/zentrelfx/ [kdenlive/effects/]

Prints one line per disagreement and exits 1 if there is any."""

import glob
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

SERVICE = "frei0r.zentrelfx"
problems = []


def expect(condition, what):
    if not condition:
        problems.append(what)


def switch_default(parameter):
    # Only a value from 1 up to 2 switches the effect on.
    return "1" if 1 <= float(parameter["default"]) < 2 else "0"


def check_kdenlive(definition, path):
    root = ElementTree.parse(path).getroot()
    expect(root.tag == "effect", f"kdenlive: root element is <{root.tag}>, not <effect>")
    expect(root.get("tag") == SERVICE and root.get("id") == SERVICE,
           f"kdenlive: tag {root.get('tag')!r} and id {root.get('id')!r} are not both {SERVICE!r}")
    for child, field in (("name", "name"), ("description", "explanation"), ("author", "author")):
        expect(root.findtext(child) == definition[field],
               f"kdenlive: <{child}> is {root.findtext(child)!r}, the definition's {field} "
               f"{definition[field]!r}")
    elements = root.findall("parameter")
    expect(len(elements) == len(definition["parameters"]),
           f"kdenlive: {len(elements)} parameters, the definition has {len(definition['parameters'])}")
    for index, (element, parameter) in enumerate(zip(elements, definition["parameters"])):
        where = f"kdenlive: parameter {index} ({parameter['name']})"
        expect(element.get("name") == str(index), f"{where}: MLT property {element.get('name')!r}")
        expect(element.findtext("name") == parameter["name"], f"{where}: <name> {element.findtext('name')!r}")
        expect(element.findtext("comment") == parameter["explanation"],
               f"{where}: <comment> is not the explanation")
        if parameter["kind"] == "switch":
            expect(element.get("type") == "bool", f"{where}: type {element.get('type')!r}, not bool")
            expect(element.get("default") == switch_default(parameter),
                   f"{where}: default {element.get('default')!r}")
            continue
        display = parameter["display"]
        wanted_type = "animated" if parameter["animates"] else "constant"
        expect(element.get("type") == wanted_type, f"{where}: type {element.get('type')!r}, not {wanted_type}")
        # The default is what MLT stores; min, max and the shown value are the stored one times factor.
        expect(float(element.get("default", "nan")) == float(parameter["default"]),
               f"{where}: default {element.get('default')!r}, the definition's {parameter['default']}")
        expect(float(element.get("factor", "nan")) == display["scale"], f"{where}: factor {element.get('factor')!r}")
        expect(float(element.get("min", "nan")) == 0.0, f"{where}: min {element.get('min')!r}")
        expect(float(element.get("max", "nan")) == display["scale"], f"{where}: max {element.get('max')!r}")
        expect(element.get("decimals") == str(display["decimals"]), f"{where}: decimals {element.get('decimals')!r}")
        expect(element.get("suffix", "") == display["suffix"], f"{where}: suffix {element.get('suffix')!r}")


def shipped_structure(effects_dir):
    """What Kdenlive's own frei0r descriptions use: <effect> attributes, its
    children, and each parameter type's attributes and children."""
    effect_attributes, effect_children, parameter_types = set(), set(), {}
    files = sorted(glob.glob(os.path.join(effects_dir, "frei0r_*.xml")))
    for path in files:
        root = ElementTree.parse(path).getroot()
        for effect in [root] if root.tag == "effect" else root.findall("effect"):
            effect_attributes |= set(effect.attrib)
            effect_children |= {child.tag for child in effect}
            for parameter in effect.findall("parameter"):
                attributes, children = parameter_types.setdefault(parameter.get("type"), (set(), set()))
                attributes |= set(parameter.attrib)
                children |= {child.tag for child in parameter}
    return files, effect_attributes, effect_children, parameter_types


def check_kdenlive_structure(path, effects_dir):
    files, effect_attributes, effect_children, parameter_types = shipped_structure(effects_dir)
    if not files:
        problems.append(f"kdenlive: no frei0r_*.xml in {effects_dir} to compare with")
        return
    text = open(path, encoding="utf-8").read()
    expect("<!DOCTYPE kpartgui>" in text, "kdenlive: no <!DOCTYPE kpartgui>, which every shipped description has")
    root = ElementTree.parse(path).getroot()
    expect(set(root.attrib) <= effect_attributes,
           f"kdenlive: <effect> attributes {sorted(set(root.attrib) - effect_attributes)} appear in no shipped description")
    expect({child.tag for child in root} <= effect_children,
           f"kdenlive: <effect> children {sorted({c.tag for c in root} - effect_children)} appear in no shipped description")
    for parameter in root.findall("parameter"):
        kind = parameter.get("type")
        if kind not in parameter_types:
            problems.append(f"kdenlive: parameter type {kind!r} appears in no shipped description")
            continue
        attributes, children = parameter_types[kind]
        expect(set(parameter.attrib) <= attributes,
               f"kdenlive: {kind} parameter attributes {sorted(set(parameter.attrib) - attributes)} "
               "appear on no shipped one of its type")
        expect({child.tag for child in parameter} <= children,
               f"kdenlive: {kind} parameter children {sorted({c.tag for c in parameter} - children)} "
               "appear on no shipped one of its type")
        for attribute in ("default", "min", "max", "factor", "decimals"):
            if attribute in parameter.attrib:
                expect(re.fullmatch(r"-?[0-9]+(\.[0-9]+)?", parameter.get(attribute)),
                       f"kdenlive: {attribute}={parameter.get(attribute)!r} is no plain number")


def qml_string(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def block(text, opening):
    """The text of the QML object that starts at `opening`, up to its closing brace."""
    start = text.find(opening)
    if start < 0:
        return None
    depth = 0
    for at in range(start, len(text)):
        if text[at] == "{":
            depth += 1
        elif text[at] == "}":
            depth -= 1
            if depth == 0:
                return text[start:at + 1]
    return None


def check_shotcut(definition, folder):
    meta = open(os.path.join(folder, "meta.qml"), encoding="utf-8").read()
    ui = open(os.path.join(folder, "ui.qml"), encoding="utf-8").read()
    expect(re.search(r"^\s*mlt_service: '" + re.escape(SERVICE) + "'$", meta, re.M),
           f"shotcut meta.qml: no mlt_service '{SERVICE}'")
    expect(f"name: {qml_string(definition['name'])}" in meta, "shotcut meta.qml: not named after the definition")
    expect(f"keywords: {qml_string(definition['keywords'])}" in meta, "shotcut meta.qml: keywords differ")
    expect(re.search(r"^\s*qml: 'ui.qml'$", meta, re.M), "shotcut meta.qml: does not name ui.qml")

    parameters = definition["parameters"]
    animated = [(str(i), p) for i, p in enumerate(parameters) if p["kind"] == "number" and p["animates"]]
    listed = re.findall(r"Parameter \{\s*name: ('(?:[^'\\]|\\.)*')\s*property: '([0-9]+)'", meta)
    expect(listed == [(qml_string(p["name"]), i) for i, p in animated],
           f"shotcut meta.qml: keyframed parameters {listed}, the definition animates {[i for i, _ in animated]}")
    properties = ", ".join(f"'{i}'" for i, _ in animated)
    expect(f"simpleProperties: [{properties}]" in meta, "shotcut meta.qml: simpleProperties differ")
    expect(f"keyframableParameters: [{properties}]" in ui, "shotcut ui.qml: keyframableParameters differ")
    every = ", ".join(f"'{i}'" for i in range(len(parameters)))
    expect(f"parameters: [{every}]" in ui, "shotcut ui.qml: the preset does not hold every parameter")

    new_filter = block(ui, "if (filter.isNew)") or ""
    for index, parameter in enumerate(parameters):
        where = f"shotcut ui.qml: parameter {index} ({parameter['name']})"
        if parameter["kind"] == "switch":
            default = switch_default(parameter)
            expect(f"filter.set('{index}', {default});" in new_filter, f"{where}: a new filter does not start at {default}")
            checkbox = block(ui, "CheckBox {") or ""
            expect(f"text: {qml_string(parameter['name'])}" in checkbox, f"{where}: no checkbox named after it")
            expect(f"filter.set('{index}', checked ? 1 : 0)" in checkbox, f"{where}: the checkbox does not write 1 or 0")
            expect(f"text: {qml_string(parameter['explanation'])}" in checkbox, f"{where}: the checkbox has no tooltip")
            continue
        display = parameter["display"]
        expect(f"filter.set('{index}', {parameter['default']});" in new_filter,
               f"{where}: a new filter does not start at {parameter['default']}")
        writes = re.findall(r"Shotcut\.SliderSpinner \{[^}]*?updateFilter\('" + str(index) + r"', value / maximumValue", ui)
        if not parameter["animates"]:
            writes = re.findall(r"Shotcut\.SliderSpinner \{[^}]*?filter\.set\('" + str(index) + r"', value / maximumValue", ui)
        expect(len(writes) == 1, f"{where}: {len(writes)} sliders write it")
        if writes:
            slider = writes[0]
            expect(f"maximumValue: {display['scale']}\n" in slider and "minimumValue: 0\n" in slider,
                   f"{where}: the slider does not run from 0 to {display['scale']}")
            expect(f"decimals: {display['decimals']}\n" in slider, f"{where}: decimals differ")
            suffix = f"suffix: {qml_string(' ' + display['suffix'])}" if display["suffix"] else "suffix:"
            expect((suffix in slider) == bool(display["suffix"]), f"{where}: suffix differs")
            # The tooltip sits beside the slider, in the item that holds both.
            holder = ui[ui.rfind("Item {", 0, ui.find(slider)):]
            expect(block(holder, "Item {").count(f"text: {qml_string(parameter['explanation'])}") == 1,
                   f"{where}: the slider's tooltip is not the explanation")
        expect(f"text: {qml_string(parameter['name'])}" in ui, f"{where}: no label")
        if parameter["animates"]:
            expect(re.search(r"toggleKeyframes\(checked, '" + str(index) + "'", ui), f"{where}: no keyframes button")


def main(arguments):
    if len(arguments) not in (3, 4):
        sys.exit(__doc__)
    with open(arguments[0], encoding="utf-8") as file:
        definition = json.load(file)
    check_kdenlive(definition, arguments[1])
    if len(arguments) == 4:
        check_kdenlive_structure(arguments[1], arguments[3])
    check_shotcut(definition, arguments[2])
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print("the Kdenlive description and the Shotcut filter agree with the definition")


if __name__ == "__main__":
    main(sys.argv[1:])
