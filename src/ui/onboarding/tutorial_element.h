#pragma once
// One highlighted control of a tutorial: the button, what switches on and off while it shows and
// once it is done, the slowed clock, and the hint box, ring and hand drawn around it.

#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

struct TutorialElement {
  std::vector<engine::Ref<engine::GameObject>> ThingsToTurnOn_Enable, ThingsToTurnOff_Enable;
  std::vector<engine::Ref<engine::GameObject>> ThingsToTurnOn_Disable, ThingsToTurnOff_Disable;
  engine::Ref<engine::GameObject> Btn;
  std::vector<engine::Ref<engine::GameObject>> AdditionalBtnsForTapping;
  float TimeScaleValue = 1;
  engine::Ref<engine::Image> ContainerImg;
  engine::Ref<engine::Text> Txt;
  engine::Ref<engine::Image> CircleImg;
  engine::Ref<engine::GameObject> HandImg;
  bool IgnoreBtnBlock = false;
  RECORD_FIELDS(ThingsToTurnOn_Enable, ThingsToTurnOff_Enable, ThingsToTurnOn_Disable,
                ThingsToTurnOff_Disable, Btn, AdditionalBtnsForTapping, TimeScaleValue,
                ContainerImg, Txt, CircleImg, HandImg, IgnoreBtnBlock)

  // The show lists (entering the step) or the done lists.
  void ApplyShowLists() const;
  void ApplyDoneLists() const;
};
