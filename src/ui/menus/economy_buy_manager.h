#pragma once
// Buttons that pop in one after another each time their panel opens.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace engine {
class Button;
}

class EconomyBuyManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> Buttons;
  RECORD_FIELDS(Buttons)

  void OnEnable() override;

 private:
  engine::Routine PopIn();
};
