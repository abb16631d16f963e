/*
 * Reacts once when the player's car enters a track volume. A missed check ends its lesson if that
 * is still on screen, a nitro trigger reports a pickup and shows the nitro buttons, and the rest
 * select a lesson and show it after a delay. PlaceCar can move the car to an authored pose first.
 */
#include "ui/onboarding/tutorial_trigger.h"

#include "data/enumerations.h"
#include "data/event_manager.h"
#include "level/game_play_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "ui/hud/game_play_ui_manager.h"
#include "ui/menus/menu_common.h"
#include "ui/onboarding/onboarding_ui.h"
#include "ui/onboarding/tutorial_manager.h"

REGISTER_COMPONENT(TutorialTrigger)

void TutorialTrigger::OnTriggerEnter(engine::Collider& other) {
  // The collider may sit on a part of the car, so the tag is looked for on the rigidbody's object
  // as well.
  engine::GameObject& car =
      other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
  if (!car.CompareTag("Player") && !other.gameObject().CompareTag("Player")) return;
  if (IsProcessed) return;
  // Set before the manager is looked up, so an entry without a manager also uses up the trigger.
  IsProcessed = true;
  TutorialManager* tutorial = TutorialManager::instance.Get();
  if (!tutorial) return;
  if (IsMissedCheck) {
    // The step must match, or a late check would end a different lesson.
    if (tutorial->IsTutorialShowing && tutorial->CurrentTutorial == TutorialStep)
      tutorial->TutorialFailed();
    return;
  }
  if (IsNitroStep) {
    if (EventManager* hub = Menu::Hub())
      hub->OnCollectiblePickup.Invoke(CollectibleType::BlueNitro);
    Onboarding::Show(AssociatedNitro, false);
  } else if (SetForcePostiion) {
    PlaceCar();
  }
  if (IsNitroStep) {
    Onboarding::Show(tutorial->NosButton, true);
    if (GamePlayUiManager* hud = GamePlayUiManager::instance.Get())
      Onboarding::Show(hud->NitroBtn, true);
    return;
  }
  tutorial->CurrentTutorial = TutorialStep;
  // A negative delay selects the step without showing it.
  if (ShowDelay >= 0) Invoke("DelayedShowTutorial", ShowDelay);
}

void TutorialTrigger::PlaceCar() const {
  GamePlayManager* level = GamePlayManager::Instance.Get();
  engine::GameObject* car = level ? level->_Car.Get() : nullptr;
  engine::GameObject* pose = ForceCarPositionSet.Get();
  if (!car || !pose) return;
  car->transform().SetRotation(pose->transform().Rotation());
  car->transform().SetPosition(pose->transform().Position());
}

void TutorialTrigger::DelayedShowTutorial() {
  TutorialManager* tutorial = TutorialManager::instance.Get();
  if (!tutorial) return;
  // The car has moved on during the delay, so it is placed again; without a pose nothing happens.
  PlaceCar();
  // The lessons live on the controls canvas, which the intro shows only at its end.
  if (GamePlayManager* level = GamePlayManager::Instance.Get())
    if (level->_VXTCanvas) level->_VXTCanvas->SetActive(true);
  // Fetched again because activating the canvas can run callbacks, such as Awake, that change the
  // instance.
  tutorial = TutorialManager::instance.Get();
  if (!tutorial) return;
  // Another trigger may have changed the step during the delay.
  tutorial->CurrentTutorial = TutorialStep;
  tutorial->ShowTutorialStep();
}
