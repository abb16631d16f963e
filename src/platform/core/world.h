#pragma once
// The engine's object world and frame loop.
//
// Order within one frame:
//   1. Start for components that are active and enabled and have not started (creation order,
//      lower ExecutionOrder first).
//   2. Fixed steps due on game time: FixedUpdate of every component, then each system's
//      FixedStep (physics, then trigger and collision callbacks), then routines waiting on a step.
//   3. Start again for components enabled during the fixed steps, then systems' BeginUpdate.
//   4. Update.
//   5. Routines whose wait is over, then delayed calls (Invoke) that are due.
//   6. LateUpdate, then systems' LateFrame.
//   7. Timed destroys that are due, then end-of-frame destruction (OnDisable, OnDestroy).
//   8. Systems' EndOfFrame (scene loads happen here).
// Awake and OnEnable run at once when a component is added to an active object, or when its object
// becomes active; while a tree is being built (scene load, template instance) they wait until the
// whole tree exists and then run in creation order. Routines stop when their owner's object is
// deactivated or destroyed; delayed calls and event handlers die with their owner.
// A component may leave a phase while its hook has nothing to do (Component::LeavePhase): the
// walk passes it over, and everything else is called as it would be with it there.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace engine {

class World {
 public:
  explicit World(std::uint64_t seed = 0);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world game code talks to through the static helpers (Time, Random, Find, Destroy).
  // Inline: the static helpers (Time, Physics) ask for it many times a frame.
  static World* Current() { return current_; }
  void MakeCurrent() { current_ = this; }

  Clock& clock() { return clock_; }
  Random& random() { return random_; }
  // The seed the world's source started from (for sources of their own that must not shift it).
  std::uint64_t seed() const { return seed_; }

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  void Destroy(Object& object, float delay = 0.f);
  void KeepAcrossLoads(GameObject& object);
  // Destroys every object not kept across loads, now (called by the scene manager between frames).
  void DestroySceneObjects();
  int SceneId() const { return scene_id_; }
  void SetSceneId(int id) { scene_id_ = id; }

  const std::vector<GameObject*>& Roots() const { return roots_; }
  // "A/B/C" from a root; a plain name matches any object. Inactive objects only when asked.
  GameObject* Find(std::string_view path, bool include_inactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const;
  std::size_t ObjectCount() const { return objects_.size(); }
  std::size_t ComponentCount() const { return components_.size(); }

  // Tree building: lifecycle calls wait until the outermost EndBuild.
  void BeginBuild() { ++building_; }
  void EndBuild();
  bool Building() const { return building_ > 0; }

  // One frame of `unscaled_delta` seconds.
  void Frame(float unscaled_delta);

  // Systems.
  template <class T>
  T& AddSystem(std::unique_ptr<T> system);
  template <class T>
  T* GetSystem() const;

  // Typed links (platform/core/world_link.h): one registered interface per slot, read as empty
  // once its owner is destroyed.
  void SetLink(std::size_t slot, const Object& owner, void* link);
  void ClearLink(std::size_t slot, const Object* owner);
  void* Link(std::size_t slot) const;

  // Application notifications, sent to every active and enabled component.
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  void NotifyQuit();

  // Component services (used through Component's methods).
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopRoutinesOf(const Component& owner);
  std::size_t RoutineCount() const;
  void AddDelayedCall(Component& owner, std::string_view method, float delay, float rate);
  void CancelDelayedCalls(const Component& owner, std::string_view method);
  bool HasDelayedCall(const Component& owner, std::string_view method) const;

  // GameObject services.
  void OnComponentAdded(Component& c);
  void OnActiveChanged(GameObject& object);
  void OnComponentEnabledChanged(Component& c);
  void OnRootChanged(GameObject& object, bool is_root);
  void OnTagChanged(GameObject& object, const std::string& old_tag);
  // Something a phase walk tests changed: an object's activity in the hierarchy, a component's
  // enabled, started or destroyed state, or a phase list itself. Every such change comes here:
  // the walks trust the lists built since the last one without testing their entries again.
  void OnEligibilityChanged() { ++eligibility_epoch_; }
  // Component::LeavePhase and RejoinPhase of `c`, for the phases in `phases`.
  void OnPhaseLeft(std::uint8_t phases);
  void OnPhaseRejoined(Component& c, std::uint8_t phases);
  // Brings every component back into the phases it left (what they waited on may have changed:
  // a window began or stopped drawing the world).
  void RejoinEveryPhase();

 private:
  // A phase's components in call order, and which of them were eligible when the world's
  // eligibility last changed: most frames change nothing, and a walk then skips the inactive
  // ones (pooled effects, parked traffic, idle effects that left the phase) without looking at
  // them.
  struct PhaseList {
    std::vector<Component*> all;
    std::vector<std::uint32_t> eligible;  // indices into `all`
    std::uint64_t epoch = kStaleEpoch;
    // Entries that left the phase since `eligible` was built and are still out (at most): the
    // walks pass a left entry over by its flag, and the list is built again once they are many.
    // A rejoin puts its entry back in place, or, during this phase's walk, sets `epoch` stale so
    // the walk under way takes it in.
    std::size_t left = 0;
  };
  void Rejoin(PhaseList& phase, Component& c, std::uint8_t bit);
  static constexpr std::uint64_t kStaleEpoch = ~0ull;
  struct RoutineEntry {
    std::uint64_t id;
    Component* owner;
    LifeWatch owner_life;
    Routine::Handle root;
    bool killed = false;
  };
  struct DelayedCall {
    Component* owner;
    LifeWatch owner_life;
    const InvokeEntry* entry;
    double due;
    float rate;
    std::uint64_t seq;
    bool cancelled = false;
  };
  struct TimedDestroy {
    Object* target;
    LifeWatch life;
    double due;
  };

  void RunStarts();
  void MergePending();
  template <class F>
  void RunPhase(PhaseList& phase, std::uint8_t bit, F&& call);
  void RunRoutines(WaitKind only);
  bool ResumeRoutine(RoutineEntry& e);
  void RunDelayedCalls();
  void FlushDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void CallAwakeAndEnable(Component& c);
  void CallDisable(Component& c);
  void MarkDestroyPending(GameObject& object);
  static bool Eligible(const Component* c, std::uint8_t bit);

  Clock clock_;
  Random random_;
  std::uint64_t seed_ = 0;
  int scene_id_ = 1;
  int building_ = 0;
  std::uint64_t next_creation_ = 1;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::uint64_t next_object_ = 1;
  // Objects with a tag other than the default, by tag, in creation order (as objects_ lists
  // them), so the per-frame target searches do not walk every object.
  struct TagHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // creation order, all live components
  std::vector<Component*> pending_phase_;
  PhaseList fixed_list_, update_list_, late_list_;
  const PhaseList* walking_ = nullptr;  // the phase being walked
  std::uint64_t eligibility_epoch_ = 0;
  std::vector<Component*> start_queue_;
  std::vector<GameObject*> build_queue_;
  std::vector<Object*> destroy_queue_;
  std::vector<TimedDestroy> timed_destroys_;
  // What this flush destroyed, so the purge that follows compares pointers instead of reading
  // every component and object of the world.
  std::vector<Component*> flushed_components_;
  std::vector<GameObject*> flushed_objects_;
  bool phase_lists_dirty_ = false;

  std::vector<RoutineEntry> routines_;
  std::vector<std::uint64_t> running_routines_;
  std::uint64_t next_routine_id_ = 1;
  std::vector<DelayedCall> delayed_;
  std::uint64_t next_delayed_seq_ = 1;

  // Systems by Order (ties in adding order), and those of each frame hook, in the same order.
  struct SystemEntry {
    std::unique_ptr<System> system;
    unsigned char hooks;
  };
  void AdoptSystem(std::unique_ptr<System> system, std::size_t slot, unsigned char hooks);
  std::vector<SystemEntry> systems_;
  std::vector<System*> fixed_step_systems_, begin_update_systems_, late_frame_systems_,
      end_of_frame_systems_;
  // By a slot each system type gets on first use: the lookup is an index, no type hashing.
  std::vector<System*> systems_by_slot_;
  static inline World* current_ = nullptr;
  World* previous_current_ = nullptr;
  struct LinkEntry {
    Ref<const Object> owner;
    void* link = nullptr;
  };
  std::vector<LinkEntry> links_;
};

template <class T>
T* World::FindObjectOfType(bool include_inactive) const {
  for (Component* c : components_)
    if (T* t = dynamic_cast<T*>(c))
      if (include_inactive || c->gameObject().ActiveInHierarchy()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool include_inactive) const {
  std::vector<T*> out;
  for (Component* c : components_)
    if (T* t = dynamic_cast<T*>(c))
      if (include_inactive || c->gameObject().ActiveInHierarchy()) out.push_back(t);
  return out;
}

namespace detail {
inline std::size_t NewSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}
template <class T>
std::size_t SystemSlot() {
  static const std::size_t slot = NewSystemSlot();
  return slot;
}

// The hooks type T overrides (an override in any base between counts).
template <class T>
constexpr unsigned char SystemHooksOf() {
  unsigned char h = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedStep), void (System::*)(float)>)
    h |= System::kFixedStep;
  if constexpr (!std::is_same_v<decltype(&T::BeginUpdate), void (System::*)()>)
    h |= System::kBeginUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateFrame), void (System::*)()>)
    h |= System::kLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::EndOfFrame), void (System::*)()>)
    h |= System::kEndOfFrame;
  return h;
}
}  // namespace detail

template <class T>
T& World::AddSystem(std::unique_ptr<T> system) {
  T& ref = *system;
  // A type derived from T may override more than T does: then every hook is called.
  const unsigned char hooks =
      typeid(ref) == typeid(T)
          ? detail::SystemHooksOf<T>()
          : System::kFixedStep | System::kBeginUpdate | System::kLateFrame | System::kEndOfFrame;
  AdoptSystem(std::move(system), detail::SystemSlot<T>(), hooks);
  return ref;
}

template <class T>
T* World::GetSystem() const {
  const std::size_t slot = detail::SystemSlot<T>();
  return slot < systems_by_slot_.size() ? static_cast<T*>(systems_by_slot_[slot]) : nullptr;
}

}  // namespace engine
