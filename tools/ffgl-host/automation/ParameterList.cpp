#include "ParameterList.h"

#include <cctype>

namespace automation {
namespace {

bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

const ParameterInfo* FindParameter(const std::vector<ParameterInfo>& parameters,
                                   const std::string& key) {
  for (const ParameterInfo& parameter : parameters) {
    if (EqualsIgnoringCase(parameter.name, key)) return &parameter;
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
