/*
 * Shows the timed message, the persistent layer and the activity indicator by changing alpha or
 * activation on the template's parts. current finds or builds the live Toast, and Awake registers
 * it and hides both messages. Parts are checked before use, so a template without one skips that
 * step.
 */
#include "services/toast.h"

#include "data/scene_instance.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

REGISTER_COMPONENT(Toast)

namespace {
SceneInstance<Toast> live;
}  // namespace

Toast* Toast::current() {
  if (Toast* t = live.Get()) return t;
  engine::GameObject* object = engine::Instantiate(kTemplate);
  Toast* toast = object ? object->GetComponent<Toast>() : nullptr;
  if (!toast) {
    engine::Log::Errorf("Toast: the template \"{}\" has no Toast component", kTemplate);
    if (object) engine::Object::Destroy(object);
    return nullptr;
  }
  live.Set(toast);
  return toast;
}

void Toast::Awake() {
  live.Set(this);
  if (_canvasGroupToast) _canvasGroupToast->alpha = 0;
  if (_canvasGroupLayer) _canvasGroupLayer->alpha = 0;
  if (gameObject().transform().Parent() == nullptr)
    gameObject().world().KeepAcrossLoads(gameObject());
}

void Toast::Show(std::string_view message, float seconds) {
  if (toast_Text) toast_Text->SetText(std::string(message));
  if (_canvasGroupToast) _canvasGroupToast->alpha = 1;
  // Without this the earlier timer would cut the new message short: with 2 seconds shown at 0 and
  // again at 1.5, the old timer would hide it at 2 instead of 3.5.
  StopCoroutine(hide_);
  // Real time: a toast shown while the game is paused must still go away.
  hide_ = StartCoroutine(HideAfter(seconds));
}

engine::Routine Toast::HideAfter(float seconds) {
  co_await engine::WaitRealSeconds(seconds);
  // Cleared first, so a later Show does not stop a routine that has already finished.
  hide_ = {};
  Hide();
}

void Toast::Show(std::string_view message) {
  // Off and on again, so that the object is activated anew even when the layer is already showing.
  if (layerUnlockMessage) layerUnlockMessage->SetActive(false);
  if (layer_Text) layer_Text->SetText(std::string(message));
  if (_canvasGroupLayer) _canvasGroupLayer->alpha = 1;
  if (layerUnlockMessage) layerUnlockMessage->SetActive(true);
}

void Toast::Hide() {
  if (_canvasGroupToast) _canvasGroupToast->alpha = 0;
}

void Toast::ShowActivityIndicator() {
  if (activityIndicator) activityIndicator->SetActive(true);
}

void Toast::HideActivityIndicator() {
  if (activityIndicator) activityIndicator->SetActive(false);
}

bool Toast::isActivityIndicatorEnabled() const {
  return activityIndicator && activityIndicator->ActiveSelf();
}
