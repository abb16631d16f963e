/*
 * Keeps the paint panel in step with the car browsed in the garage and turns a tap on a button
 * into a choice of paint. Opening the panel reads that car's current paint, then refreshes the
 * chosen marks and restarts the pop-in. A tap updates the panel through ChangeColour and
 * separately raises the hub's paint event; the panel itself writes nothing to the car.
 */
#include "ui/menus/paint_manager.h"

#include "data/event_manager.h"
#include "data/scriptableobject_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui_handlers.h"
#include "presentation/sound_manager.h"
#include "ui/menus/garage_manager.h"
#include "ui/menus/menu_common.h"

REGISTER_COMPONENT(PaintManager)
UI_HANDLER(PaintManager, ChangeColour)

void PaintManager::OnEnable() {
  GarageManager* garage = GarageManagerReference.Get();
  ScriptableobjectManager* store = Menu::Store();
  CarModel* car = garage && store ? store->GetCar(garage->CurrentCarIndex) : nullptr;
  if (!car) {
    engine::Log::Error("PaintManager: no browsed car to paint");
    return;
  }
  CurrentSelectedPaint = static_cast<int>(car->CurrentPaint);
  if (CarName) CarName->SetText(engine::EscapeRichText(car->name));  // the name comes from the save
  // OnEnable runs at each opening, so listeners are added once: a second set would make one tap
  // act twice. An opening that returned early for want of a car leaves the flag false, and a later
  // one still binds.
  if (!bound_) {
    bound_ = true;
    for (std::size_t i = 0; i < PaintButtons.size(); ++i) {
      engine::Button* button = PaintButtons[i].Get();
      if (!button) continue;
      const auto paint = static_cast<Paints>(i);
      button->onClick.AddListener(this, [this, paint] { ChangeColour(paint); });
      button->onClick.AddListener(this, [paint] {
        if (EventManager* hub = Menu::Hub()) hub->OnCarPaintChangeEvent.Invoke(paint, true);
      });
    }
  }
  ShowChosenMark();
  PopIn();
}

void PaintManager::ShowChosenMark() {
  for (std::size_t i = 0; i < PaintButtons.size(); ++i) {
    engine::Button* button = PaintButtons[i].Get();
    if (!button || button->transform().ChildCount() == 0) continue;
    button->transform().Children()[0]->gameObject().SetActive(static_cast<int>(i) ==
                                                              CurrentSelectedPaint);
  }
}

void PaintManager::PopIn() {
  // Delays start at 0.3 s and grow by 0.06 s per live button, so the third starts at 0.42 s; an
  // unset entry takes no slot.
  float delay = 0.3f;
  for (const auto& ref : PaintButtons) {
    engine::Button* button = ref.Get();
    if (!button) continue;
    engine::GameObject& g = button->gameObject();
    // A quick reopening may find the last pop-in still running; its tweens must end before the
    // scale returns to zero.
    engine::Tweens::Kill(g);
    g.transform().SetLocalScale(glm::vec3(0.f));
    engine::Tweens::Scale(g, 1.f, 0.55f).SetDelay(delay);
    delay += 0.06f;
  }
}

void PaintManager::ChangeColour(Paints NewPaint) {
  Menu::PlayEffect(SoundNames::Click);
  CurrentSelectedPaint = static_cast<int>(NewPaint);
  Menu::DesignEvent("MainMenu:Paint:ChangePaint:" + std::string(EnumName(NewPaint)));
  ShowChosenMark();
}
