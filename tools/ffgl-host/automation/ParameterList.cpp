#include "automation/ParameterList.h"

#include "cli/TextMatch.h"

namespace automation {
const ParameterInfo* FindParameter(const std::vector<ParameterInfo>& parameters,
                                   const std::string& key) {
  for (const ParameterInfo& parameter : parameters) {
    if (cli::EqualsIgnoringCase(parameter.name, key)) return &parameter;
  }
  if (!key.empty() && key.size() < 10 && key.find_first_not_of("0123456789") == std::string::npos) {
    const auto wanted = static_cast<std::uint32_t>(std::stoul(key));
    for (const ParameterInfo& parameter : parameters) {
      if (parameter.index == wanted) return &parameter;
    }
  }
  return nullptr;
}

}  // namespace automation
