#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/TextMatch.h"
#include "cli/Values.h"

// How a user names one item of a plug-in's numbered list, a parameter on
// the command line or in a file: by its name in any case, else by its index
// in digits. A name wins over an index it spells ("1" for a parameter
// called "1").
namespace cli {

// The item called `key`, else the one whose index it spells; null for
// neither. `Item` has a `name` (std::string) and an `index` (an integer).
template <typename Item>
const Item* FindByNameOrIndex(const std::vector<Item>& items, const std::string& key) {
  for (const Item& item : items) {
    if (EqualsIgnoringCase(item.name, key)) return &item;
  }
  std::uint32_t index = 0;
  if (!ParseIndex(key, index)) return nullptr;
  for (const Item& item : items) {
    if (item.index == index) return &item;
  }
  return nullptr;
}

}  // namespace cli
