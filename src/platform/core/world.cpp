#include "platform/core/world.h"

#include <exception>

#include "platform/core/guarded_call.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Slack for comparing accumulated clock times, so rounding does not push an event to the next
// frame. Something due at 2.0 already counts as due at 1.9999995, since adding 0.000001 gives
// 2.0000005.
constexpr double kTimeEpsilon = 1e-6;

// Calls `f` on the systems there are when the phase starts: a system added during the phase (a
// component enabled by a scene load creating its service) neither breaks the walk nor runs early.
template <class F>
void EachSystem(const std::vector<System*>& systems, F&& f) {
  constexpr std::size_t kInline = 32;
  System* inline_list[kInline];
  std::vector<System*> heap_list;
  System** list = inline_list;
  if (systems.size() > kInline) {
    heap_list.resize(systems.size());
    list = heap_list.data();
  }
  const std::size_t n = systems.size();
  for (std::size_t i = 0; i < n; ++i) list[i] = systems[i];
  for (std::size_t i = 0; i < n; ++i) f(*list[i]);
}

// Lower execution order goes first, so -10 runs before 0, and equal orders fall back to creation
// order. Creation numbers are unique, which makes this a total order: the phase lists rely on it
// for sorted insertion and RunStarts for each batch.
bool ByOrder(const Component* a, const Component* b) {
  const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
  if (oa != ob) return oa < ob;
  return a->CreationOrder() < b->CreationOrder();
}

// Game code that throws is logged and skipped, as the engine does; the frame goes on.
template <class F>
[[gnu::always_inline]] inline void Guarded(const Component& c, std::string_view hook, F&& f) {
  GuardedCall(c, hook, std::forward<F>(f));
}

}  // namespace

World::World(std::uint64_t seed) : random_(seed), seed_(seed) {
  previous_current_ = current_;
  current_ = this;
}

World::~World() {
  MakeCurrent();
  building_ = 0;
  for (GameObject* g : std::vector<GameObject*>(roots_)) Destroy(*g);
  FlushDestroys();
  for (RoutineEntry& e : routines_)
    if (e.root) e.root.destroy();
  routines_.clear();
  objects_.clear();
  systems_by_slot_.clear();
  fixed_step_systems_.clear();
  begin_update_systems_.clear();
  late_frame_systems_.clear();
  end_of_frame_systems_.clear();
  systems_.clear();
  if (current_ == this) current_ = previous_current_;
}

void World::SetLink(std::size_t slot, const Object& owner, void* link) {
  if (links_.size() <= slot) links_.resize(slot + 1);
  links_[slot].owner = Ref<const Object>::Of(owner, &owner);
  links_[slot].link = link;
}

void World::ClearLink(std::size_t slot, const Object* owner) {
  if (slot >= links_.size()) return;
  LinkEntry& entry = links_[slot];
  if (owner && entry.owner.Get() != owner) return;
  entry = LinkEntry{};
}

void* World::Link(std::size_t slot) const {
  if (slot >= links_.size()) return nullptr;
  const LinkEntry& entry = links_[slot];
  return entry.owner ? entry.link : nullptr;
}

void World::AdoptSystem(std::unique_ptr<System> system, std::size_t slot, unsigned char hooks) {
  if (systems_by_slot_.size() <= slot) systems_by_slot_.resize(slot + 1, nullptr);
  systems_by_slot_[slot] = system.get();
  systems_.push_back({std::move(system), hooks});
  std::stable_sort(systems_.begin(), systems_.end(), [](const auto& a, const auto& b) {
    return a.system->Order() < b.system->Order();
  });
  // Each frame calls only the systems that have something in a hook.
  std::vector<System*>* lists[] = {&fixed_step_systems_, &begin_update_systems_,
                                   &late_frame_systems_, &end_of_frame_systems_};
  const unsigned char bits[] = {System::kFixedStep, System::kBeginUpdate, System::kLateFrame,
                                System::kEndOfFrame};
  for (int k = 0; k < 4; ++k) {
    lists[k]->clear();
    for (const SystemEntry& e : systems_)
      if (e.hooks & bits[k]) lists[k]->push_back(e.system.get());
  }
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* g = owned.get();
  g->creation_ = next_object_++;
  g->scene_id_ = scene_id_;
  g->building_ = building_ > 0;
  if (g->building_) build_queue_.push_back(g);
  objects_.push_back(std::move(owned));
  if (parent) {
    g->transform_.parent_ = parent;
    parent->children_.push_back(&g->transform_);
    g->active_in_hierarchy_ = parent->gameObject().ActiveInHierarchy();
    g->scene_id_ = parent->gameObject().SceneId();
  } else {
    roots_.push_back(g);
  }
  return *g;
}

void World::KeepAcrossLoads(GameObject& object) {
  if (object.transform().Parent() != nullptr) {
    Log::Warningf("'{}' is not a root object and cannot be kept across scene loads", object.Name());
    return;
  }
  object.keep_across_loads_ = true;
}

// Keeps each object in roots_ at most once. Repeating a call with the same state changes nothing,
// so DestroyNow can call it for a child that was never a root.
void World::OnRootChanged(GameObject& object, bool is_root) {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  if (is_root && it == roots_.end()) roots_.push_back(&object);
  if (!is_root && it != roots_.end()) roots_.erase(it);
}

// A plain name is matched against all objects at any depth, and the oldest match wins because
// objects_ stays in creation order. With a slash, "A/B/C" looks for a root named "A" and then
// "B/C" below it. A leading slash is dropped before this choice, so "/A" is still a plain name
// search.
GameObject* World::Find(std::string_view path, bool include_inactive) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  GameObject* found = nullptr;
  if (slash == std::string_view::npos) {
    for (const auto& g : objects_)
      if (g->IsAlive() && g->Name() == path && (include_inactive || g->ActiveInHierarchy())) {
        found = g.get();
        break;
      }
    return found;
  }
  const std::string_view root_name = path.substr(0, slash);
  for (GameObject* root : roots_) {
    // Several roots may share a name, so a root that lacks the rest of the path, or whose match is
    // inactive, does not end the search.
    if (root->Name() != root_name) continue;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) {
      GameObject& g = t->gameObject();
      if (include_inactive || g.ActiveInHierarchy()) return &g;
    }
  }
  return nullptr;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

// tagged_ maps a tag to its objects. Untagged objects are left out of it, and an emptied list is
// removed together with its key. The caller passes the old tag because the object already carries
// the new one.
void World::OnTagChanged(GameObject& g, const std::string& old_tag) {
  if (old_tag != kUntagged) {
    auto it = tagged_.find(old_tag);
    if (it != tagged_.end()) {
      std::erase(it->second, &g);
      if (it->second.empty()) tagged_.erase(it);
    }
  }
  if (g.Tag() != kUntagged) {
    std::vector<GameObject*>& list = tagged_.try_emplace(g.Tag()).first->second;
    // Inserting by creation number keeps the list in the same order as objects_, so retagging an
    // old object does not place it behind newer ones and FindWithTag still returns the oldest
    // match.
    list.insert(std::upper_bound(list.begin(), list.end(), &g,
                                 [](const GameObject* a, const GameObject* b) {
                                   return a->creation_ < b->creation_;
                                 }),
                &g);
  }
}

GameObject* World::FindWithTag(std::string_view tag) const {
  if (tag != kUntagged) {
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    for (GameObject* g : it->second)
      if (g->IsAlive() && g->ActiveInHierarchy()) return g;
    return nullptr;
  }
  // Untagged objects are not in the index, so this tag needs a scan of all objects.
  for (const auto& g : objects_)
    if (g->IsAlive() && g->ActiveInHierarchy() && g->Tag() == tag) return g.get();
  return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (tag != kUntagged) {
    auto it = tagged_.find(tag);
    if (it != tagged_.end())
      for (GameObject* g : it->second)
        if (g->IsAlive() && g->ActiveInHierarchy()) out.push_back(g);
    return out;
  }
  for (const auto& g : objects_)
    if (g->IsAlive() && g->ActiveInHierarchy() && g->Tag() == tag) out.push_back(g.get());
  return out;
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(Component& c) {
  c.creation_order_ = next_creation_++;
  components_.push_back(&c);
  if (c.phases_) pending_phase_.push_back(&c);
  GameObject& g = c.gameObject();
  if (g.building_) return;  // EndBuild runs Awake and OnEnable
  if (g.ActiveInHierarchy()) CallAwakeAndEnable(c);
}

void World::CallAwakeAndEnable(Component& c) {
  if (c.destroyed_) return;
  GameObject& g = c.gameObject();
  if (!c.awoken_) {
    c.awoken_ = true;
    Guarded(c, "Awake", [&] { c.Awake(); });
    if (c.destroyed_ || !g.ActiveInHierarchy()) return;
  }
  if (c.enabled_ && !c.enable_called_ && g.ActiveInHierarchy()) {
    c.enable_called_ = true;
    // Enabled again: its hooks look again. Nothing to put back in place: enabling and activating
    // changed the eligibility already, and a component added or built has not started yet, so
    // no phase list holds it eligible.
    c.left_phases_ = 0;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_) start_queue_.push_back(&c);
  }
}

// Does nothing unless OnEnable was called before, so the teardown paths can call it more than once
// without a second OnDisable.
void World::CallDisable(Component& c) {
  if (!c.enable_called_) return;
  c.enable_called_ = false;
  Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::OnActiveChanged(GameObject& g) {
  if (g.building_) return;
  if (g.ActiveInHierarchy())
    Activate(g);
  else
    Deactivate(g);
}

void World::Activate(GameObject& g) {
  // Index loop: a hook may add components to this object.
  for (size_t i = 0; i < g.components_.size(); ++i) {
    // Checked before each component because a hook of an earlier one may have switched the object
    // off again.
    if (!g.ActiveInHierarchy()) return;
    CallAwakeAndEnable(*g.components_[i]);
  }
}

// Deactivating an object also ends the routines of its components, whereas disabling a single
// component leaves them running. Delayed calls survive both.
void World::Deactivate(GameObject& g) {
  for (size_t i = 0; i < g.components_.size(); ++i) {
    Component& c = *g.components_[i];
    CallDisable(c);
    StopRoutinesOf(c);
  }
}

void World::OnComponentEnabledChanged(Component& c) {
  if (c.gameObject().building_ || c.destroyed_) return;
  if (c.enabled_) {
    if (c.gameObject().ActiveInHierarchy()) CallAwakeAndEnable(c);
  } else {
    CallDisable(c);
  }
}

// Builds nest, and only the outermost EndBuild releases the queue: at depth 2 the first call just
// lowers the count to 1. An extra call at depth 0 is ignored.
void World::EndBuild() {
  if (building_ == 0) return;
  if (--building_ > 0) return;
  std::vector<GameObject*> built = std::move(build_queue_);
  build_queue_.clear();
  std::vector<Component*> pending;
  for (GameObject* g : built) {
    // The flags of all built objects are cleared before the first Awake, so a component that a
    // hook adds to any of them gets its own hooks at once.
    g->building_ = false;
    for (const auto& c : g->components_) pending.push_back(c.get());
  }
  // Awake follows creation order across all built objects. ExecutionOrder is not used here; it
  // applies to Start and the phases.
  std::stable_sort(pending.begin(), pending.end(), [](const Component* a, const Component* b) {
    return a->CreationOrder() < b->CreationOrder();
  });
  for (Component* c : pending)
    if (!c->destroyed_ && c->gameObject().ActiveInHierarchy()) CallAwakeAndEnable(*c);
}

bool World::Eligible(const Component* c, std::uint8_t bit) {
  // IsActiveAndEnabled spelled out: this runs for every component of a phase when it is rebuilt,
  // for each rejoin, and for each entry of the rest of a walk whose eligibility changed under it.
  return !c->destroyed_ && c->started_ && c->enabled_ && c->game_object_ &&
         c->game_object_->active_in_hierarchy_ && !(c->left_phases_ & bit);
}

void World::OnPhaseLeft(std::uint8_t phases) {
  if (phases & Component::kFixedUpdate) ++fixed_list_.left;
  if (phases & Component::kUpdate) ++update_list_.left;
  if (phases & Component::kLateUpdate) ++late_list_.left;
}

void World::OnPhaseRejoined(Component& c, std::uint8_t phases) {
  if (phases & Component::kFixedUpdate) Rejoin(fixed_list_, c, Component::kFixedUpdate);
  if (phases & Component::kUpdate) Rejoin(update_list_, c, Component::kUpdate);
  if (phases & Component::kLateUpdate) Rejoin(late_list_, c, Component::kLateUpdate);
}

void World::Rejoin(PhaseList& phase, Component& c, std::uint8_t bit) {
  // Effects come and go all the time: put the entry back in place rather than build the list
  // again. During the walk of this phase the rest of the walk looks at every entry instead.
  if (phase.epoch != eligibility_epoch_ || walking_ == &phase) {
    phase.epoch = kStaleEpoch;
    return;
  }
  if (!Eligible(&c, bit)) return;  // not called for another reason: it comes back with that one
  const std::vector<Component*>& all = phase.all;
  const auto at = std::lower_bound(all.begin(), all.end(), &c, ByOrder);
  if (at == all.end() || *at != &c) {
    phase.epoch = kStaleEpoch;
    return;
  }
  const auto index = static_cast<std::uint32_t>(at - all.begin());
  std::vector<std::uint32_t>& eligible = phase.eligible;
  const auto slot = std::lower_bound(eligible.begin(), eligible.end(), index);
  if (slot == eligible.end() || *slot != index)
    eligible.insert(slot, index);
  else
    --phase.left;  // it left after the list was built, and is no longer passed over
}

void World::RejoinEveryPhase() {
  // The lists are built again (or, during a walk, the rest of it looks at every entry).
  for (Component* c : components_) c->left_phases_ = 0;
  fixed_list_.left = update_list_.left = late_list_.left = 0;
  OnEligibilityChanged();
}

void World::RunStarts() {
  while (!start_queue_.empty()) {
    std::vector<Component*> queue = std::move(start_queue_);
    start_queue_.clear();
    std::stable_sort(queue.begin(), queue.end(), ByOrder);
    for (Component* c : queue) {
      if (c->destroyed_ || c->started_ || !c->IsActiveAndEnabled()) continue;
      c->started_ = true;
      OnEligibilityChanged();
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
}

void World::MergePending() {
  if (pending_phase_.empty()) return;
  OnEligibilityChanged();
  auto insert = [](std::vector<Component*>& list, Component* c) {
    list.insert(std::upper_bound(list.begin(), list.end(), c, ByOrder), c);
  };
  for (Component* c : pending_phase_) {
    if (c->destroyed_) continue;
    if (c->phases_ & Component::kFixedUpdate) insert(fixed_list_.all, c);
    if (c->phases_ & Component::kUpdate) insert(update_list_.all, c);
    if (c->phases_ & Component::kLateUpdate) insert(late_list_.all, c);
  }
  pending_phase_.clear();
}

template <class F>
void World::RunPhase(PhaseList& phase, std::uint8_t bit, F&& call) {
  MergePending();
  // New components wait in pending_phase_, so the list does not change while it is walked.
  const std::vector<Component*>& list = phase.all;
  // A few left entries cost a flag test each; building the list again looks at every entry.
  if (phase.epoch != eligibility_epoch_ || phase.left * 16 > list.size()) {
    phase.eligible.clear();
    for (size_t i = 0; i < list.size(); ++i)
      if (Eligible(list[i], bit)) phase.eligible.push_back(static_cast<std::uint32_t>(i));
    phase.epoch = eligibility_epoch_;
    phase.left = 0;
  }
  walking_ = &phase;
  // While no hook changes what is eligible, the entries between two eligible ones stay out, and
  // the listed ones are still eligible: only leaving the phase (which a component mostly does
  // from its own hook, once called) can have taken one out.
  size_t next = 0;  // the first entry not yet looked at
  for (const std::uint32_t i : phase.eligible) {
    if (phase.epoch != eligibility_epoch_) break;
    next = i + 1;
    Component* c = list[i];
    if (!(c->left_phases_ & bit)) call(c);
  }
  // A hook did change it: the rest of the walk looks at every entry, as it comes.
  if (phase.epoch != eligibility_epoch_)
    for (size_t i = next; i < list.size(); ++i) {
      Component* c = list[i];
      if (Eligible(c, bit)) call(c);
    }
  walking_ = nullptr;
}

void World::Frame(float unscaled_delta) {
  MakeCurrent();
  clock_.BeginFrame(unscaled_delta);
  RunStarts();

  const int steps = clock_.TakeFixedSteps();
  for (int s = 0; s < steps; ++s) {
    clock_.BeginFixedStep();
    RunPhase(fixed_list_, Component::kFixedUpdate,
             [](Component* c) { Guarded(*c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
    const float dt = clock_.fixedDeltaTime();
    EachSystem(fixed_step_systems_, [dt](System& system) { system.FixedStep(dt); });
    clock_.EndFixedStep();
    RunRoutines(WaitKind::FixedStep);
  }

  RunStarts();
  EachSystem(begin_update_systems_, [](System& system) { system.BeginUpdate(); });
  RunPhase(update_list_, Component::kUpdate,
           [](Component* c) { Guarded(*c, "Update", [c] { c->Update(); }); });
  RunRoutines(WaitKind::None);
  RunDelayedCalls();
  RunPhase(late_list_, Component::kLateUpdate,
           [](Component* c) { Guarded(*c, "LateUpdate", [c] { c->LateUpdate(); }); });
  EachSystem(late_frame_systems_, [](System& system) { system.LateFrame(); });

  // Timed destroys that are due.
  if (!timed_destroys_.empty()) {
    const double now = clock_.time();
    std::vector<TimedDestroy> keep;
    for (TimedDestroy& t : timed_destroys_) {
      if (t.life.expired()) continue;
      if (t.due <= now + kTimeEpsilon)
        Destroy(*t.target);
      else
        keep.push_back(t);
    }
    timed_destroys_ = std::move(keep);
  }
  FlushDestroys();
  EachSystem(end_of_frame_systems_, [](System& system) { system.EndOfFrame(); });
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object& object, float delay) {
  if (!object.IsAlive() || object.destroy_pending_) return;
  if (delay > 0.f) {
    timed_destroys_.push_back({&object, object.Life(), clock_.time() + delay});
    return;
  }
  object.destroy_pending_ = true;
  destroy_queue_.push_back(&object);
  if (auto* g = dynamic_cast<GameObject*>(&object)) MarkDestroyPending(*g);
}

// Marking the whole subtree makes a later Destroy on a child or component return early, since the
// flush of the parent takes it along.
void World::MarkDestroyPending(GameObject& g) {
  g.destroy_pending_ = true;
  for (const auto& c : g.components_) c->destroy_pending_ = true;
  for (Transform* child : g.transform().Children()) MarkDestroyPending(child->gameObject());
}

// Flushes at once instead of at the end of the frame, so the old scene's objects are gone on
// return. Only roots are examined; children share the fate of their root.
void World::DestroySceneObjects() {
  for (GameObject* root : std::vector<GameObject*>(roots_))
    if (!root->keep_across_loads_) Destroy(*root);
  FlushDestroys();
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  CallDisable(c);
  StopRoutinesOf(c);
  if (c.awoken_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
  c.destroyed_ = true;
  OnEligibilityChanged();
  c.Kill();
  flushed_components_.push_back(&c);
}

void World::DestroyNow(GameObject& g) {
  // Disable first, then destroy, children after their parent.
  std::vector<GameObject*> subtree{&g};
  // The list grows while it is walked, which yields parents before children: for A with children B
  // and C, and D under B, the order is A, B, C, D.
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* child : subtree[i]->transform().Children())
      subtree.push_back(&child->gameObject());
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      CallDisable(*o->components_[i]);
      StopRoutinesOf(*o->components_[i]);
    }
  for (GameObject* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentNow(*o->components_[i]);
  for (GameObject* o : subtree) {
    o->Kill();
    flushed_objects_.push_back(o);
  }
  // Only the top object needs unlinking, from its parent or from roots_, because its descendants
  // die with it.
  g.transform().DetachFromParent();
  OnRootChanged(g, false);
}

void World::FlushDestroys() {
  bool any = false;
  while (!destroy_queue_.empty()) {
    std::vector<Object*> queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    // Earlier entries may destroy later ones (a parent before its child): collect watches first.
    std::vector<std::pair<Object*, LifeWatch>> items;
    for (Object* o : queue) items.emplace_back(o, o->Life());
    for (auto& [o, watch] : items) {
      if (watch.expired()) continue;
      any = true;
      if (auto* g = dynamic_cast<GameObject*>(o))
        DestroyNow(*g);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
    }
  }
  if (!any) return;

  // Purge every list of destroyed components while their memory is still valid, then free. Every
  // component and object destroyed since the last purge was destroyed by this flush.
  std::vector<Component*> dead_components = std::move(flushed_components_);
  std::vector<GameObject*> dead_objects = std::move(flushed_objects_);
  flushed_components_.clear();
  flushed_objects_.clear();
  std::sort(dead_objects.begin(), dead_objects.end());
  auto dead_object = [&](const GameObject* g) {
    return std::binary_search(dead_objects.begin(), dead_objects.end(), g);
  };
  // A listed component that reads destroyed died in this flush, so the flag stands for the dead
  // list without a search; a phase list holds only components of its phase.
  auto dead = [](const Component* c) { return c->destroyed_; };
  unsigned dead_phases = 0;
  for (const Component* c : dead_components) dead_phases |= c->phases_;
  std::erase_if(components_, dead);
  std::erase_if(pending_phase_, dead);
  if (dead_phases & Component::kFixedUpdate) std::erase_if(fixed_list_.all, dead);
  if (dead_phases & Component::kUpdate) std::erase_if(update_list_.all, dead);
  if (dead_phases & Component::kLateUpdate) std::erase_if(late_list_.all, dead);
  OnEligibilityChanged();
  std::erase_if(start_queue_, dead);
  std::erase_if(delayed_, [](const DelayedCall& d) { return d.owner_life.expired(); });
  std::erase_if(build_queue_, [](const GameObject* g) { return !g->IsAlive(); });
  // Objects that live on and lost components; the dead ones are freed with theirs.
  std::vector<GameObject*> owners;
  for (Component* c : dead_components)
    if (!dead_object(&c->gameObject())) owners.push_back(&c->gameObject());
  std::sort(owners.begin(), owners.end());
  owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
  for (GameObject* g : owners)
    if (std::erase_if(g->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroyed_; }))
      ++g->components_version_;
  std::erase_if(roots_, dead_object);
  for (auto it = tagged_.begin(); it != tagged_.end();) {
    std::erase_if(it->second, dead_object);
    it = it->second.empty() ? tagged_.erase(it) : std::next(it);
  }
  // Only a destroy kills an object, and every one destroyed since the last purge died here.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g->IsAlive(); });
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return {};
  const std::uint64_t id = next_routine_id_++;
  routines_.push_back({id, &owner, owner.Life(), routine.Release()});
  // Runs at once to its first wait, as the engine does.
  return ResumeRoutine(routines_.back()) ? RoutineHandle{id} : RoutineHandle{};
}

// Resumes the innermost child, since that is where a nested routine is suspended. Returns true
// while the routine is still waiting; a finished or killed one has its coroutine destroyed here,
// and RunRoutines removes the entry later.
bool World::ResumeRoutine(RoutineEntry& entry) {
  // Copied first, because the reference to the entry may dangle once the routine has started
  // others and the vector has grown.
  const std::uint64_t id = entry.id;
  Routine::Handle leaf = entry.root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  leaf.promise().wait = {};
  // Works as a stack, since a running routine can start another. It tells StopRoutine which
  // coroutines are executing and must not be destroyed yet.
  running_routines_.push_back(id);
  leaf.resume();
  running_routines_.pop_back();
  // The vector may have grown while the routine ran; ids are ascending, so search by id.
  auto found = std::lower_bound(routines_.begin(), routines_.end(), id,
                                [](const RoutineEntry& e, std::uint64_t v) { return e.id < v; });
  if (found != routines_.end() && found->id == id) {
    RoutineEntry& e = *found;
    if (e.killed || e.root.done()) {
      if (!e.killed && e.root.promise().error) {
        try {
          std::rethrow_exception(e.root.promise().error);
        } catch (const std::exception& ex) {
          Log::Errorf("exception in a routine of {}: {}",
                      e.owner_life.expired() ? "?" : e.owner->TypeName(), ex.what());
        } catch (...) {
          Log::Error("unknown exception in a routine");
        }
      }
      e.root.destroy();
      e.root = {};
      e.killed = true;
      return false;
    }
    return true;
  }
  return false;
}

void World::RunRoutines(WaitKind only) {
  const long long frame = clock_.frameCount();
  // Routines started during this pass lie beyond the count and are not visited. Entries are erased
  // only after the walk, so the indexes stay valid.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    if (e.killed || !e.root) continue;
    if (e.owner_life.expired()) {
      StopRoutine(e.id);
      continue;
    }
    Routine::Handle leaf = e.root;
    while (leaf.promise().child) leaf = leaf.promise().child;
    const WaitState& w = leaf.promise().wait;
    bool ready = false;
    if (only == WaitKind::FixedStep) {
      // until holds a step count here: with 7 stored, the routine resumes once the clock has
      // counted 8.
      ready = w.kind == WaitKind::FixedStep &&
              clock_.fixedStepCount() > static_cast<long long>(w.until);
    } else if (w.kind != WaitKind::FixedStep && frame > leaf.promise().suspended_frame) {
      switch (w.kind) {
        case WaitKind::GameSeconds:
          ready = clock_.time() + kTimeEpsilon >= w.until;
          break;
        case WaitKind::RealSeconds:
          ready = clock_.unscaledTime() + kTimeEpsilon >= w.until;
          break;
        case WaitKind::Until:
          ready = !w.predicate || w.predicate();
          break;
        default:
          ready = true;
          break;
      }
    }
    // Indexed again instead of using e, because a predicate may have started a routine and moved
    // the vector.
    if (ready) ResumeRoutine(routines_[i]);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.killed && !e.root; });
}

void World::StopRoutine(std::uint64_t id) {
  for (RoutineEntry& e : routines_) {
    if (e.id != id || e.killed) continue;
    e.killed = true;
    const bool running = std::find(running_routines_.begin(), running_routines_.end(), id) !=
                         running_routines_.end();
    // A routine that stops itself is destroyed once it suspends (in ResumeRoutine).
    if (!running && e.root) {
      e.root.destroy();
      e.root = {};
    }
    return;
  }
}

void World::StopRoutinesOf(const Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].owner == &owner && !routines_[i].killed) StopRoutine(routines_[i].id);
}

// Killed entries stay in the vector until the next RunRoutines, so they are left out of the count.
std::size_t World::RoutineCount() const {
  std::size_t n = 0;
  for (const RoutineEntry& e : routines_) n += e.killed ? 0 : 1;
  return n;
}

// ---------------------------------------------------------------- delayed calls

void World::AddDelayedCall(Component& owner, std::string_view method, float delay, float rate) {
  const InvokeTable* table = owner.Invokables();
  const InvokeEntry* entry = table ? table->Find(method) : nullptr;
  if (!entry) {
    Log::Errorf("Trying to Invoke method: {}.{} couldn't be called.", owner.TypeName(), method);
    return;
  }
  delayed_.push_back({&owner, owner.Life(), entry, clock_.time() + std::max(0.f, delay), rate,
                      next_delayed_seq_++});
}

void World::CancelDelayedCalls(const Component& owner, std::string_view method) {
  // Entries are only flagged, since RunDelayedCalls may be in the middle of its pass; it erases
  // them at its end. An empty method name matches all calls of the owner.
  for (DelayedCall& d : delayed_)
    if (d.owner == &owner && (method.empty() || d.entry->name == method)) d.cancelled = true;
}

bool World::HasDelayedCall(const Component& owner, std::string_view method) const {
  for (const DelayedCall& d : delayed_)
    if (!d.cancelled && d.owner == &owner && !d.owner_life.expired() &&
        (method.empty() || d.entry->name == method))
      return true;
  return false;
}

void World::RunDelayedCalls() {
  if (delayed_.empty()) return;
  const double now = clock_.time() + kTimeEpsilon;
  // Calls added while this pass runs wait for the next frame.
  const std::uint64_t seq_limit = next_delayed_seq_;
  // Each round picks the earliest due call, with the lower sequence number winning ties, and scans
  // afresh because the last call may have cancelled or added others. It ends because a picked
  // entry is either cancelled or moved past seq_limit.
  for (;;) {
    int best = -1;
    for (size_t i = 0; i < delayed_.size(); ++i) {
      const DelayedCall& d = delayed_[i];
      if (d.cancelled || d.seq >= seq_limit || d.due > now) continue;
      if (best < 0 || d.due < delayed_[best].due ||
          (d.due == delayed_[best].due && d.seq < delayed_[best].seq))
        best = static_cast<int>(i);
    }
    if (best < 0) break;
    // Copied because the call may add delayed calls and move the vector. The entry is updated
    // before the call, so a repeating method that cancels itself stays cancelled.
    DelayedCall call = delayed_[best];
    if (call.rate > 0.f) {
      // Counting from the old due time keeps the rhythm. A call due at 1.0 with rate 0.5 that runs
      // at 2.1 is next due at 1.5, so it catches up by one call per frame.
      delayed_[best].due += call.rate;
      delayed_[best].seq = next_delayed_seq_++;  // next round in a later frame
    } else {
      delayed_[best].cancelled = true;
    }
    if (!call.owner_life.expired() && !call.owner->destroyed_)
      Guarded(*call.owner, call.entry->name.data(), [&] { call.entry->call(call.owner); });
  }
  std::erase_if(delayed_,
                [](const DelayedCall& d) { return d.cancelled || d.owner_life.expired(); });
}

// ---------------------------------------------------------------- application

void World::NotifyPause(bool paused) {
  for (Component* c : std::vector<Component*>(components_))
    if (!c->destroyed_ && c->IsActiveAndEnabled())
      Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::NotifyFocus(bool focused) {
  for (Component* c : std::vector<Component*>(components_))
    if (!c->destroyed_ && c->IsActiveAndEnabled())
      Guarded(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

void World::NotifyQuit() {
  for (Component* c : std::vector<Component*>(components_))
    if (!c->destroyed_ && c->IsActiveAndEnabled())
      Guarded(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

}  // namespace engine
