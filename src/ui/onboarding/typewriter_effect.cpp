/*
 * Start runs one coroutine that saves the text, blanks it and gives it back one character at a
 * time, with the writing sound on meanwhile. When both refs are set, the world text wins. With
 * IschaseTutorial set, a run on the second text goes on to enable the animator on ChaseObj and
 * then turns the chase tutorial off.
 */
#include "ui/onboarding/typewriter_effect.h"

#include "level/game_play_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"
#include "presentation/sound_manager.h"
#include "ui/onboarding/onboarding_ui.h"

REGISTER_COMPONENT(TypewriterEffect)

void TypewriterEffect::Start() {
  if (textComponent)
    StartCoroutine(Type(true));
  else if (textComponent2)
    StartCoroutine(Type(false));
}

engine::Routine TypewriterEffect::Type(bool world_text) {
  const engine::Ref<engine::Text> text = world_text ? textComponent : textComponent2;
  originalText = text->Raw();
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::NarrationWritingSound, SoundType::UISource, 1.f, true);
  if (world_text) co_await engine::WaitSeconds(0.2f);
  // Each write checks the ref again, as the text may be gone after a wait.
  if (text) text->SetText("");
  std::string shown;
  // Steps by whole UTF-8 characters, so a multi-byte letter is never shown half done.
  for (std::size_t i = 0; i < originalText.size();) {
    const std::size_t n = Onboarding::Utf8Length(originalText, i);
    shown += originalText.substr(i, n);
    i += n;
    if (text) text->SetText(shown);
    co_await engine::WaitSeconds(typingSpeed);
  }
  if (world_text) co_await engine::WaitSeconds(0.4f);
  if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::UISource);
  if (world_text || !IschaseTutorial) co_return;
  co_await engine::WaitSeconds(1.1f);
  if (engine::GameObject* chase = ChaseObj.Get())
    if (engine::UiAnimator* animator = chase->GetComponent<engine::UiAnimator>())
      animator->SetEnabled(true);
  co_await engine::WaitSeconds(3.5f);
  if (GamePlayManager* level = GamePlayManager::Instance.Get()) level->TurnoffChaseTutorial();
}
