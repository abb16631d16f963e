#pragma once
// The opponents' spawner as the level sees it (AIManager): the level starts it, the chase intro
// reads which cars it picked. Found with FindObjectOfType<OpponentSpawner>.

#include <vector>

class OpponentSpawner {
 public:
  virtual ~OpponentSpawner() = default;
  virtual void Initialize() = 0;
  // Indexes into the car list of the opponents it chose, in spawn order.
  virtual const std::vector<int>& SelectedCarIndices() const = 0;
};
