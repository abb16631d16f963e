/*
 * Picks the narration that plays when the main menu starts, from the profile's tutorial state, and
 * puts the profile and the panels in the state that narration expects. Start runs SetUp first and
 * then asks the chosen NarrationModel for its first step; from there the model drives itself and
 * comes back here through the static instance for the shared UI elements, the menu input switch
 * and the end. Status and OngoingNarrationNumber record where the story stands. Every path of
 * Start that plays nothing hides the canvas, so it does not stay over the menu.
 */
#include "ui/onboarding/narration_manager.h"

#include <algorithm>
#include <exception>

#include "data/car_model.h"
#include "data/economy_manager.h"
#include "data/enumerations.h"
#include "data/level_model.h"
#include "data/scriptableobject_manager.h"
#include "data/user_prefs.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "presentation/sound_enums.h"
#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/menus/ui_manager.h"
#include "ui/onboarding/main_menu_tutorial_manager.h"
#include "ui/onboarding/narration_model.h"
#include "ui/onboarding/onboarding_ui.h"

REGISTER_COMPONENT(NarrationManager)

using Onboarding::Show;

namespace {

// Does nothing when there is no UIManager, so callers need no check of their own.
void SetPanels(bool main_menu, bool garage) {
  UIManager* menu = UIManager::instance.Get();
  if (!menu) return;
  Menu::SetActive(menu->MainMenuPanel, main_menu);
  Menu::SetActive(menu->GaragePanel, garage);
}

}  // namespace

// The first manager to wake keeps the instance; a later one destroys its own game object and never
// registers.
void NarrationManager::Awake() {
  if (instance && instance.Get() != this) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  instance = engine::Ref<NarrationManager>(this);
}

// Clears the instance just when it points here, so the end of a duplicate leaves the registered
// manager in place.
void NarrationManager::OnDestroy() {
  if (instance.Get() == this) instance = {};
}

// With a Canvas on the input object only its raycasts are switched and the menu stays visible;
// without one the whole object is switched on or off.
void NarrationManager::SetMenuInput(bool on) {
  UIManager* menu = UIManager::instance.Get();
  engine::GameObject* input = menu ? menu->MainMenuInterections.Get() : nullptr;
  if (!input) return;
  if (engine::Canvas* canvas = input->GetComponent<engine::Canvas>())
    canvas->raycastsEnabled = on;
  else
    input->SetActive(on);
}

// Trims blanks first, then caps, so leading spaces do not use up the limit; the cap counts bytes,
// not letters. The end is trimmed again because the cut can leave a space there. "  Ann  " gives
// "Ann", and a name of nothing but blanks gives the suggestion.
std::string NarrationManager::CleanName(std::string_view typed, std::string_view suggested) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  std::string name(typed.substr(0, kMaxNameLength));
  // Never cut a character in half.
  while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80 &&
         name.size() == kMaxNameLength)
    name.pop_back();
  if (!name.empty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0xC0) name.pop_back();
  while (!name.empty() && blank(name.back())) name.pop_back();
  return name.empty() ? std::string(suggested) : name;
}

void NarrationManager::Start() {
  try {
    EconomyManager* economy = Menu::Economy();
    // Without an economy there is no state to read, and the tutorial counts as completed.
    const TutorialState state = economy ? economy->TutorialState() : TutorialState::Completed;
    if (state == TutorialState::Completed) {
      Status = NarrationStatus::Completed;
      Show(UIElements._Canvas, false);
      return;
    }
    if (UserPrefs::ShowNarration) {
      switch (state) {
        case TutorialState::Narration1:
          OngoingNarrationNumber = 0;
          break;
        case TutorialState::Narration2:
          OngoingNarrationNumber = 1;
          break;
        case TutorialState::Narration3:
          OngoingNarrationNumber = 2;
          break;
        default:
          break;
      }
      // Has to come before the first step shows: the steps play over the cars, coins and panels
      // set here. Narration2, for example, gives index 1, which resets the first car's tuning and
      // opens the garage.
      SetUp(OngoingNarrationNumber);
    }
    NarrationModel* narration = CurrentNarration();
    if (narration && UserPrefs::ShowNarration) {
      Menu::PlayEffect(SoundNames::CarChangeSound);
      Status = NarrationStatus::Show;
      narration->ShowNarration(1, 1.f, false);
    } else {
      Status = NarrationStatus::Completed;
      Show(UIElements._Canvas, false);
    }
  } catch (const std::exception& e) {
    // A failure on the way must not leave the player locked out, as the menu input may already be
    // off by then.
    engine::Log::Error(std::string("Exception during narration: ") + e.what());
    Show(UIElements._Canvas, false);
    SetMenuInput(true);
  }
}

void NarrationManager::SetUp(int narration) {
  EconomyManager* economy = Menu::Economy();
  ScriptableobjectManager* store = Menu::Store();
  switch (narration) {
    case 0: {
      GarageManager* garage = nullptr;
      if (UIManager* menu = UIManager::instance.Get())
        if (engine::GameObject* panel = menu->GaragePanel.Get())
          garage = panel->GetComponent<GarageManager>();
      if (garage) Menu::SetActive(garage->ArrowButtons, false);
      if (!store || !economy) return;
      store->ResetCarData();
      if (CarModel* car = store->GetCar(0)) {
        // Tops the coins up to the first car's price and never lowers them: with a price of 500,
        // 300 coins become 500 and 800 stay 800. The car is locked again below, so the player can
        // buy it.
        if (economy->Coins() < car->Price) economy->SetCoins(car->Price);
        car->IsUnlocked = false;
      }
      // A garage already open (back from a level through Home) shows the first car, locked.
      if (garage && garage->gameObject().ActiveInHierarchy()) {
        garage->CurrentCarIndex = 0;
        garage->UpdateCarProperties(0);
      }
      economy->SetSelectedMode(static_cast<int>(Mode::Racing));
      economy->SetSelectedLevel(0);
      if (LevelModel* level = store->GetLevel(static_cast<int>(Mode::Racing), 0))
        economy->SetSelectedEnvironment(static_cast<int>(level->Environment));
      break;
    }
    case 1:
      if (store) {
        if (CarModel* car = store->GetCar(0)) {
          car->CarTuningAttributes = {};
          store->SaveData(ScriptAbleObjectDataType::CarsData);
        }
      }
      SetPanels(false, true);
      break;
    case 2:
    case 3:
      SetPanels(false, true);
      break;
    case 4:
      SetPanels(true, false);
      break;
    case 5:
      if (UIManager* menu = UIManager::instance.Get()) Menu::SetActive(menu->MainMenuPanel, false);
      break;
    default:
      break;
  }
}

// Null for an index outside the list as well as for an empty reference; callers test the result
// before using it.
NarrationModel* NarrationManager::CurrentNarration() const {
  if (OngoingNarrationNumber < 0 || OngoingNarrationNumber >= static_cast<int>(Narrations.size()))
    return nullptr;
  return Narrations[OngoingNarrationNumber].Get();
}

void NarrationManager::ShowNarration(float Delay, bool IgnoreFade) {
  if (NarrationModel* narration = CurrentNarration()) narration->ShowNarration(Delay, false);
}

void NarrationManager::Proceed() {
  Menu::PlayEffect(SoundNames::Click);
  // The button goes away before the step acts, so one step cannot be proceeded from twice;
  // TypeMessage shows it again after the next text.
  Show(UIElements.ProceedButton, false);
  if (NarrationModel* narration = CurrentNarration()) narration->ActOnNextState();
}

// Empties the field once, on the first select after the prompt opens, to remove the suggested
// name; later selects keep what the player typed.
void NarrationManager::ClearInputBox() {
  if (!ClearInputBoxOnSelect) return;
  if (engine::InputField* field = UIElements.InputField.Get()) field->SetText("");
  ClearInputBoxOnSelect = false;
}

void NarrationManager::EndNarration() {
  Status = NarrationStatus::Completed;
  Show(UIElements._Canvas, false);
  SetMenuInput(true);
  gameObject().SetActive(false);
}

void NarrationManager::FadeInImage(float duration, float Alphaamount) {
  StartCoroutine(FadeRoutine(duration, Alphaamount));
}

engine::Routine NarrationManager::FadeRoutine(float duration, float alpha) {
  Show(UIElements._Canvas, true);
  const engine::Ref<engine::Image> fade = UIElements.FadeImg;
  if (!fade) co_return;
  fade->gameObject().SetActive(true);
  fadeDuration = duration;
  const float from = fade->Alpha();
  for (float t = 0; t < fadeDuration && fade;) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    if (fade) fade->SetAlpha(from + (alpha - from) * std::min(1.f, t / fadeDuration));
  }
  for (float t = 0; t < fadeDuration && fade;) {
    co_await engine::NextFrame();
    t += engine::Time::deltaTime();
    if (fade) fade->SetAlpha(alpha * (1.f - std::min(1.f, t / fadeDuration)));
  }
  if (fade) fade->gameObject().SetActive(false);
}
