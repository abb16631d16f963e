#include "platform/core/component.h"

#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const {
  return game_object_->transform();
}
const std::string& Component::Name() const {
  return game_object_->Name();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (game_object_) game_object_->world().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && game_object_ && game_object_->ActiveInHierarchy();
}

std::string_view Component::TypeName() const {
  return typeid(*this).name();
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!game_object_ || !game_object_->ActiveInHierarchy()) {
    Log::Errorf("Coroutine couldn't be started because the game object '{}' is inactive",
                game_object_ ? game_object_->Name() : "?");
    return {};
  }
  return game_object_->world().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) {
  if (handle && game_object_) game_object_->world().StopRoutine(handle.id);
  handle = {};
}

void Component::StopAllCoroutines() {
  if (game_object_) game_object_->world().StopRoutinesOf(*this);
}

void Component::Invoke(std::string_view method, float delay) {
  game_object_->world().AddDelayedCall(*this, method, delay, 0.f);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  game_object_->world().AddDelayedCall(*this, method, delay, rate);
}

void Component::CancelInvoke() {
  game_object_->world().CancelDelayedCalls(*this, {});
}

void Component::CancelInvoke(std::string_view method) {
  if (!method.empty()) game_object_->world().CancelDelayedCalls(*this, method);
}

bool Component::IsInvoking() const {
  return game_object_->world().HasDelayedCall(*this, {});
}

bool Component::IsInvoking(std::string_view method) const {
  return !method.empty() && game_object_->world().HasDelayedCall(*this, method);
}

}  // namespace engine
