/*
 * Finds a rule trigger by its exact name in a table built on first use; the returned pointer stays
 * good until the program ends.
 */
#include "level/track/marker_kinds.h"

#include <vector>

namespace track {

const MarkerKind* MarkerKindNamed(const std::string& name) {
  static const std::vector<MarkerKind> kinds = {
      {"FinishPoint", "FinishPoint", {16, 8, 4}, true},
      {"GroundReset", "GroundReset", {60, 6, 40}, false},
      {"TutorialTrigger", "TutorialTrigger", {4, 6, 3}, true},
  };
  for (const MarkerKind& k : kinds)
    if (k.name == name) return &k;
  return nullptr;
}

}  // namespace track
