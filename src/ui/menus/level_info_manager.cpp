/*
 * Fills the panel shown before a level starts with the selected level's laps, racers and title,
 * the current car, the mode's objectives and a map picture. OnEnable reads the selection from the
 * economy manager, looks the records up in the data store and writes the texts, so each opening
 * shows the latest choice. StartLoading then hides the buttons and passes control to the UI
 * manager.
 */
#include "ui/menus/level_info_manager.h"

#include <map>

#include "data/economy_manager.h"
#include "data/enumerations.h"
#include "data/level_model.h"
#include "data/scriptableobject_manager.h"
#include "data/utility_class.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"

REGISTER_COMPONENT(LevelInfoManager)

namespace {

// Shared text: Arena shows all three lines and AirBorne reuses the second and third by index, so
// changing or reordering them affects both modes.
const std::vector<std::string> kArenaLines = {
    "<color=white>PASS THROUGH THE   </color><color=#FFE900>PORTALS</color><color=white></color>",
    "<color=white>PICKUP THE </color><color=#FFE900> COINS</color><color=white></color>",
    "<color=white>DO   </color><color=#FFE900> RAMP JUMPS</color><color=white></color>"};

// Built on the first call, and it copies from kArenaLines, so it must not be called before this
// file's globals are initialised.
const std::map<Mode, std::vector<std::string>>& ObjectiveTable() {
  static const std::map<Mode, std::vector<std::string>> table = {
      {Mode::TimeTrail,
       {"<color=white>COMPLETE LAPS WITH </color><color=#FFE900> 30%</color><color=white> TIME "
        "LEFT</color>",
        "<color=white>COMPLETE LAPS WITH </color><color=#FFE900> 20%</color><color=white> TIME "
        "LEFT</color>",
        "<color=white>COMPLETE LAPS WITH </color><color=#FFE900> 10%</color><color=white> TIME "
        "LEFT</color>"}},
      {Mode::Racing,
       {"<color=white>Complete the race with position: </color><color=#FFE900>1st</color>",
        "<color=white>Jump over ramps to gain air bonus </color><color=#FFE900></color>",
        "<color=white>Speed up your car by using boost </color><color=#FFE900></color>"}},
      {Mode::Elimination,
       {"<color=white>Get </color><color=#FFE900>1st</color><color=white> POSITION IN "
        "ELIMINATION ROUNDS</color>",
        "<color=white>Get </color><color=#FFE900>2nd</color><color=white> POSITION IN "
        "ELIMINATION ROUNDS</color>",
        "<color=white>Get </color><color=#FFE900>3rd</color><color=white> POSITION IN "
        "ELIMINATION ROUNDS</color>"}},
      {Mode::Chase,
       {"<color=white>DESTROY  </color><color=#FFE900> ALL</color><color=white> OPPONENT "
        "CARS</color>",
        "<color=white>IF TIME ENDS AND </color><color=#FFE900> 1</color><color=white> OPPONENT "
        "CAR  IS LEFT</color>",
        "<color=white>IF TIME ENDS AND  </color><color=#FFE900> 2</color><color=white> "
        "OPPONENT CARS  ARE LEFT</color>"}},
      {Mode::Stunts,
       {"<color=white>COMPLETE ALL STUNTS WITH </color><color=#FFE900> 30%</color><color=white> "
        "TIME LEFT</color>",
        "<color=white>COMPLETE ALL STUNTS WITH</color><color=#FFE900> 20%</color><color=white> "
        "TIME LEFT</color>",
        "<color=white>COMPLETE ALL STUNTS WITH</color><color=#FFE900> 10%</color><color=white> "
        "TIME LEFT</color>"}},
      {Mode::Arena, kArenaLines},
      {Mode::AirBorne,
       {"<color=white>COMPLETE THE  </color><color=#FFE900>LEVEL</color><color=white></color>",
        kArenaLines[1], kArenaLines[2]}},
      {Mode::Endless,
       {"<color=white>Drive in endless road </color><color=#FFE900>as much as you "
        "can</color><color=white></color>",
        "<color=white>pick up  </color><color=#FFE900> special powers</color><color=white></color>",
        "<color=white>pick up the </color><color=#FFE900> COINS</color><color=white></color>"}},
  };
  return table;
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

// Null for a mode without an entry. Otherwise the pointer stays valid for the rest of the run,
// since the table is static and constant.
const std::vector<std::string>* LevelInfoManager::Objectives(Mode mode) {
  const auto& table = ObjectiveTable();
  auto it = table.find(mode);
  return it == table.end() ? nullptr : &it->second;
}

void LevelInfoManager::OnEnable() {
  EconomyManager* economy = Menu::Economy();
  ScriptableobjectManager* store = Menu::Store();
  if (!economy || !store) return;
  const Mode mode = static_cast<Mode>(economy->SelectedMode());
  LevelModel* level = store->GetLevel(economy->SelectedMode(), economy->SelectedLevel());
  // Without a level record the laps, racers and title keep their earlier text, while the car,
  // objectives and map below are still updated.
  if (level) {
    switch (level->LapData._LapType) {
      case LapType::IgnoreLaps:
        SetText(LapsTxt, "LAPS:NONE");
        break;
      case LapType::Infinite:
        SetText(LapsTxt, "LAPS:INFINITE");
        break;
      case LapType::Finite:
        SetText(LapsTxt, "LAPS:" + std::to_string(level->LapData.TotalLaps));
        break;
    }
    SetText(OpponentsTxt, "RACERS:" + std::to_string(level->AIData.AICARS.size()));
    // Levels are stored from 0 and shown from 1: a selected level of 2 reads "LEVEL 3/" followed
    // by the environment's name.
    SetText(Title, "LEVEL " + std::to_string(economy->SelectedLevel() + 1) + "/" +
                       UtilityClass::GetEnumName(level->Environment));
  }
  // The name is escaped so that markup characters in it show as text instead of being read as
  // tags.
  if (CarModel* car = store->CurrentCar())
    SetText(CarNameTxt, "ZR_" + engine::EscapeRichText(car->name));
  // Stops at the shorter of the two lists; labels beyond the mode's lines keep the text they had.
  if (const std::vector<std::string>* lines = Objectives(mode))
    for (std::size_t i = 0; i < lines->size() && i < LevelInfoDescriptions.size(); ++i)
      SetText(LevelInfoDescriptions[i], (*lines)[i]);
  // The check for an empty list comes first because size() - 1 would wrap around to a huge number.
  if (!MapsSprites.empty() && MapImg) {
    const int index = economy->SelectedEnvironment();
    // Clamped to the list: with three sprites, -1 picks the first and 5 picks the last. The sign
    // is tested before the cast, which would turn -1 into a huge index and pick the last.
    const std::size_t at =
        index < 0 ? 0
                  : std::min<std::size_t>(static_cast<std::size_t>(index), MapsSprites.size() - 1);
    MapImg->sprite = MapsSprites[at];
  }
}

void LevelInfoManager::StartLoading() {
  // Called by name, so the string has to match the method below.
  Invoke("HideBackButton", 0.4f);
  // Hidden at once, so the button cannot be pressed again while loading begins; the back button
  // follows 0.4 seconds later.
  Menu::SetActive(NextButton, false);
  if (UIManager* navigator = UIManager::instance.Get()) navigator->StartLoading();
}

// Leaves the back button as it is until the tutorial is completed. GarageManager::SelectCar sets
// that state before it opens this panel for the first time, so a player coming that way already
// counts as completed.
void LevelInfoManager::HideBackButton() {
  EconomyManager* economy = Menu::Economy();
  if (economy && economy->TutorialState() == TutorialState::Completed)
    Menu::SetActive(BackButton, false);
}
