/*
 * Looks up a parameter by case-insensitive name, then by the index its digits spell, through the
 * shared cli lookup.
 */
#include "automation/ParameterList.h"

#include "cli/NameOrIndex.h"

namespace automation {

const ParameterInfo* FindParameter(const std::vector<ParameterInfo>& parameters,
                                   const std::string& key) {
  return cli::FindByNameOrIndex(parameters, key);
}

}  // namespace automation
