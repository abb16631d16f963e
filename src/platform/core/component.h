#pragma once
// Base of all game logic. The world calls the lifecycle hooks in a fixed order each frame
// (see world.h for the order); routines and delayed calls belong to their component and die with
// it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/invoke_table.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const { return *transform_; }  // inline: asked for everywhere
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics callbacks, after each physics step.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnCollisionStay(const Collision& collision) {}
  virtual void OnCollisionExit(const Collision& collision) {}

  // Application notifications.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

  // Lower runs first within a phase; ties keep creation order. The event hub and a few managers
  // use negative values.
  virtual int ExecutionOrder() const { return 0; }

  // The registered type name, or the C++ name when the type is not registered.
  virtual std::string_view TypeName() const;

  // Routines stop when this component's object is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();

  // Delayed calls of this component's own methods, by name, on game time.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;
  virtual const InvokeTable* Invokables() const { return nullptr; }

  // Engine bookkeeping.
  // The last three: the type overrides one of the trigger, or of the collision, callbacks, or
  // OnTriggerStay itself (few do, and a touching pair calls it every step).
  enum Phase : std::uint8_t {
    kFixedUpdate = 1,
    kUpdate = 2,
    kLateUpdate = 4,
    kTriggerHooks = 8,
    kCollisionHooks = 16,
    kTriggerStay = 32
  };
  std::uint8_t Phases() const { return phases_; }

  // Takes this component out of the per-frame calls of `phase` (kFixedUpdate, kUpdate or
  // kLateUpdate, or several) while its hook would only return: the walks then pass it over
  // without a call. RejoinPhase brings it back at once in its place, so a component woken by an
  // earlier hook of the same walk still gets this frame's call. Enabling the component or
  // activating its object brings it back too, and so may the engine whenever what the hook
  // waited on can have changed: a hook called with nothing to do should just leave again.
  void LeavePhase(std::uint8_t phase);
  void RejoinPhase(std::uint8_t phase) {
    if (left_phases_ & phase) RejoinLeftPhases(phase);
  }
  bool HasLeftPhase(std::uint8_t phase) const { return (left_phases_ & phase) != 0; }
  std::uint64_t CreationOrder() const { return creation_order_; }
  bool HasStarted() const { return started_; }

 private:
  friend class World;
  friend class GameObject;
  template <class T, class... Args>
  friend std::unique_ptr<T> NewComponent(Args&&... args);
  void RejoinLeftPhases(std::uint8_t phase);
  GameObject* game_object_ = nullptr;
  Transform* transform_ = nullptr;  // game_object_'s
  std::uint64_t creation_order_ = 0;
  std::uint8_t phases_ = 0;
  std::uint8_t left_phases_ = 0;  // of phases_: walks pass it over (LeavePhase)
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_called_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool destroyed_ = false;
};

// Phases a component type takes part in: only overridden hooks are called each frame (and the
// physics callbacks go only to the types that have them).
template <class T>
constexpr std::uint8_t PhasesOf() {
  using TriggerHook = void (Component::*)(Collider&);
  using CollisionHook = void (Component::*)(const Collision&);
  std::uint8_t p = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>)
    p |= Component::kTriggerHooks;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>)
    p |= Component::kTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook> ||
                !std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook> ||
                !std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>)
    p |= Component::kCollisionHooks;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    p |= Component::kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    p |= Component::kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    p |= Component::kLateUpdate;
  return p;
}

// Creates a component not yet attached to an object.
template <class T, class... Args>
std::unique_ptr<T> NewComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->phases_ = PhasesOf<T>();
  return c;
}

}  // namespace engine
