/*
 * Holds a component's own flags and forwards its requests (enabling, leaving phases, routines,
 * delayed calls) to the world of the object it is attached to. That world is reached through
 * game_object_, which is null until the component is attached. Enabling, phase and routine methods
 * allow for null; Name and the calls that forward delayed-call requests need an attached
 * component.
 */
#include "platform/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <typeindex>
#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::Name() const {
  return game_object_->Name();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the world is told, so its handlers already see the new value. An unattached
  // component just keeps the flag.
  enabled_ = enabled;
  if (game_object_) {
    game_object_->world().OnEligibilityChanged();
    game_object_->world().OnComponentEnabledChanged(*this);
  }
}

void Component::LeavePhase(std::uint8_t phase) {
  // Keeps only phases this type has and has not left yet, so the world hears of each departure
  // once. With phases_ 3 and left_phases_ 1, asking for 7 leaves just 2.
  phase &= phases_ & ~left_phases_;
  if (!phase || !game_object_) return;
  left_phases_ |= phase;
  game_object_->world().OnPhaseLeft(phase);
}

void Component::RejoinLeftPhases(std::uint8_t phase) {
  phase &= left_phases_;
  left_phases_ &= ~phase;
  if (game_object_) game_object_->world().OnPhaseRejoined(*this, phase);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && game_object_ && game_object_->ActiveInHierarchy();
}

std::string_view Component::TypeName() const {
  // Demangled once per type; logs and registries want "Rigidbody", not "N6engine9RigidbodyE".
  static std::mutex mutex;
  static std::map<std::type_index, std::string> names;
  // typeid on the object gives the most derived type, so one base method serves all subclasses.
  const std::type_info& type = typeid(*this);
  std::lock_guard lock(mutex);
  // Map nodes do not move on later inserts and a filled name is not changed again, so the returned
  // view outlives the lock.
  auto [it, inserted] = names.try_emplace(std::type_index(type));
  if (inserted) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    // The demangler allocates with malloc, and freeing null after a failure does nothing.
    std::free(raw);
    for (std::string_view prefix : {"engine::", "stuntcar::"})
      if (name.starts_with(prefix)) name.erase(0, prefix.size());
    it->second = std::move(name);
  }
  return it->second;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Only the object's active state matters here; a disabled component can still start a routine.
  if (!game_object_ || !game_object_->ActiveInHierarchy()) {
    Log::Errorf("Coroutine couldn't be started because the game object '{}' is inactive",
                game_object_ ? game_object_->Name() : "?");
    return {};
  }
  return game_object_->world().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) {
  if (handle && game_object_) game_object_->world().StopRoutine(handle.id);
  // Cleared even when nothing was stopped, so the caller's handle tests false afterwards.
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
  // CancelInvoke() passes an empty name to mean no particular method, so an empty name here is
  // ignored instead of being forwarded as that request.
  if (!method.empty()) game_object_->world().CancelDelayedCalls(*this, method);
}

bool Component::IsInvoking() const {
  return game_object_->world().HasDelayedCall(*this, {});
}

bool Component::IsInvoking(std::string_view method) const {
  return !method.empty() && game_object_->world().HasDelayedCall(*this, method);
}

}  // namespace engine
