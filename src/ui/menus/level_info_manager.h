#pragma once
// The level-information panel: laps, racers, car, environment, the mode's three objectives and a
// map; its play button loads the level.

#include <string>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
enum class Mode : int;

class LevelInfoManager : public engine::Component {
 public:
  engine::Ref<engine::Text> Title, LapsTxt, OpponentsTxt, CarNameTxt;
  std::vector<engine::Ref<engine::Text>> LevelInfoDescriptions;
  std::vector<std::string> MapsSprites;
  engine::Ref<engine::Image> MapImg;
  engine::Ref<engine::GameObject> NextButton, BackButton;
  RECORD_FIELDS(Title, LapsTxt, OpponentsTxt, CarNameTxt, LevelInfoDescriptions, MapsSprites,
                MapImg, NextButton, BackButton)
  INVOKABLE(LevelInfoManager, StartLoading, HideBackButton)

  void StartLoading();
  void HideBackButton();
  // The three objective lines of a mode, or null for a mode without them.
  static const std::vector<std::string>* Objectives(Mode mode);

  void OnEnable() override;
};
