#pragma once
// Rotating hint texts on the main menu; the very first run shows none.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Text;
}

class HintManager : public engine::Component {
 public:
  engine::Ref<engine::Text> hintText;
  float hintChangeInterval = 3;
  std::vector<std::string> hints;
  float lastHintChangeTime = 0;
  RECORD_FIELDS(hintText, hintChangeInterval, hints, lastHintChangeTime)

  void Start() override;
  void Update() override;
  void ShowHint();
};
