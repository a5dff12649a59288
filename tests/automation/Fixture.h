#pragma once

#include <vector>

#include "automation/Automation.h"

// A plug-in's parameters as automation sees them: numbers, a switch whose
// name has a space, and a text, with a gap in the indices.
inline std::vector<automation::ParameterInfo> SampleParameters() {
  return {
      {0, "Speed", false}, {1, "Phase", false}, {8, "Process Alpha", false}, {9, "Label", true}};
}

// The value of parameter `index` at `seconds`; fails the test if it is not automated.
inline double NumberAt(const automation::Automation& automation, std::uint32_t index,
                       double seconds) {
  for (const automation::ParameterValue& value : automation.ValuesAt(seconds)) {
    if (value.index == index) return value.number;
  }
  ADD_FAILURE() << "parameter " << index << " is not automated";
  return -1;
}
