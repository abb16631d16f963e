#pragma once
// The labelled "FlyingCoin": it moves from one screen point to another along two authored curves,
// mixed at random, and removes itself at the end.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Text;
}

// Progress 0..1 mapped to a fraction of the way, by straight pieces between keys (x: progress,
// y: fraction); an empty curve is the straight line.
struct ProgressCurve {
  std::vector<glm::vec2> keys;
  RECORD_FIELDS(keys)
  float Evaluate(float t) const;
};

class RectTranslate : public engine::Component {
 public:
  engine::Ref<engine::Text> coinsLbl;
  bool deathOnComplete = true;
  float StartWait = 0.4f;
  float errorX = 0;
  ProgressCurve extreme1, extreme2;
  float movementSpeed = 1;
  RECORD_FIELDS(coinsLbl, deathOnComplete, StartWait, errorX, extreme1, extreme2, movementSpeed)

  void SetLabel(const std::string& value);
  void StartMovement(glm::vec2 startPos, glm::vec2 endPos);
  void Update() override;

 private:
  bool moving_ = false;
  float progress_ = 0;
  float mix_x_ = 0, mix_y_ = 0;
  glm::vec2 start_{0.f}, end_{0.f};
};
