/*
 * Suggests what a user probably meant by a mistyped name. EditDistanceIgnoringCase fills one
 * rolling row of the edit-distance table. Nearest runs it against every candidate and keeps the
 * lowest. Likely accepts Nearest's pick only when its distance stays within a third of the longer
 * text.
 */
#include "cli/TextMatch.h"

#include <algorithm>

namespace cli {

// Names are short (a few dozen letters at most), so the plain quadratic
// table is all it takes.
std::size_t EditDistanceIgnoringCase(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // diagonal holds the previous row's value at j-1 before it is overwritten; that value is the
    // cost of a match or substitution, which lets one row replace the whole table.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const bool same = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]);
      const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = row[j];
      row[j] = next;
    }
  }
  return row[b.size()];
}

std::string Nearest(const std::string& typed, const std::vector<std::string>& candidates) {
  const std::string* nearest = nullptr;
  std::size_t nearestDistance = 0;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = EditDistanceIgnoringCase(candidate, typed);
    // Strict less-than keeps the first of equally near candidates, so the order of the list breaks
    // ties.
    if (nearest == nullptr || distance < nearestDistance) {
      nearest = &candidate;
      nearestDistance = distance;
    }
  }
  return nearest != nullptr ? *nearest : std::string();
}

std::string Likely(const std::string& typed, const std::vector<std::string>& candidates) {
  const std::string nearest = Nearest(typed, candidates);
  if (nearest.empty()) return nearest;
  // At least one edit is always allowed. For "brightness" (10 letters) typed as "brigtness",
  // allowed is 10/3 = 3, and the distance of 1 passes.
  const std::size_t allowed = std::max<std::size_t>(1, std::max(nearest.size(), typed.size()) / 3);
  return EditDistanceIgnoringCase(nearest, typed) <= allowed ? nearest : std::string();
}

}  // namespace cli
