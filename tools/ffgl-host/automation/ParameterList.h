#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace automation {

// What automation needs to know of a plug-in's parameter.
struct ParameterInfo {
  std::uint32_t index = 0;
  std::string name;
  bool isText = false;  // takes text; every other kind takes numbers
};

// The parameter called `key` (any case), else the one whose index `key`
// spells; null for neither. The rule of `-p` everywhere in the host.
const ParameterInfo* FindParameter(const std::vector<ParameterInfo>& parameters,
                                   const std::string& key);

}  // namespace automation
