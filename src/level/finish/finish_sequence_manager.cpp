/*
 * Plays a closing timeline and raises OnFinishSequenceEnded once it is over. StartFinishSequence
 * swaps the car and the toast for the finishing objects and starts the director; SequenceEnded is
 * the common exit, reached from the director's `stopped` event or directly when there is no
 * director. `listening_` keeps the handler on the director at most once.
 */
#include "level/finish/finish_sequence_manager.h"

#include "level/game_play_manager.h"
#include "level/level_hud.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(FinishSequenceManager)

void FinishSequenceManager::OnEnable() {
  Instance = this;
}

void FinishSequenceManager::OnDisable() {
  // Cleared only while it still points here, so a late disable does not wipe out another instance
  // that has enabled itself since.
  if (Instance.Get() == this) Instance.Clear();
  if (listening_ && finishSequence)
    finishSequence->stopped.Remove(this, &FinishSequenceManager::FinishSequence_stopped);
  listening_ = false;
}

void FinishSequenceManager::StartFinishSequence() {
  ShowFinishingObjects();
  if (GamePlayManager* level = GamePlayManager::Instance.Get())
    if (level->_Car) level->_Car->SetActive(false);
  if (LevelHud* hud = LevelHud::Get())
    if (engine::GameObject* toast = hud->Widgets().ToastObj) toast->SetActive(false);
  engine::PlayableDirector* director = finishSequence.Get();
  if (!director) {
    SequenceEnded(nullptr);
    return;
  }
  if (!listening_) {
    director->stopped.Add(this, &FinishSequenceManager::FinishSequence_stopped);
    listening_ = true;
  }
  // The timeline is authored to play as its object appears; one already showing is played here.
  const bool was_shown = director->gameObject().ActiveInHierarchy();
  director->gameObject().SetActive(true);
  // The state check covers a director that activation did not start; left idle, it would have no
  // end to report.
  if (was_shown || director->state() != engine::PlayState::Playing) director->Play();
}

void FinishSequenceManager::FinishSequence_stopped(engine::PlayableDirector& director) {
  SequenceEnded(&director);
}

void FinishSequenceManager::SequenceEnded(engine::PlayableDirector* director) {
  // Removed first, so a `stopped` raised by the deactivation below cannot end the sequence twice.
  if (listening_ && finishSequence) {
    finishSequence->stopped.Remove(this, &FinishSequenceManager::FinishSequence_stopped);
    listening_ = false;
  }
  if (OnFinishSequenceEnded) OnFinishSequenceEnded.Invoke();
  if (director) director->gameObject().SetActive(false);
}

void FinishSequenceManager::ShowFinishingObjects() {
  SetFinishingObjects(true);
}

void FinishSequenceManager::HideFinishingObjects() {
  SetFinishingObjects(false);
}

void FinishSequenceManager::SetFinishingObjects(bool shown) {
  for (const auto& object : FinishingObjects)
    if (object) object->SetActive(shown);
}
