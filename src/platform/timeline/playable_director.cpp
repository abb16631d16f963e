/*
 * Plays a timeline asset on a game object: each frame it moves a play time forward, fires the
 * signals passed on the way, then writes the tracks' values at the new time into the scene. Play
 * resolves track names to live objects once, and later frames work from that bound list, so a
 * changed binding waits for the next bind. Signal hooks can stop, restart or destroy the director
 * in the middle of a step; a play counter and a life watch let the step notice this and leave.
 * Signals fire only while time advances, never from Evaluate.
 */
#include "platform/timeline/playable_director.h"

#include <algorithm>
#include <exception>

#include "platform/assets/component_registry.h"
#include "platform/core/guarded_call.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/renderer.h"
#include "platform/timeline/signal_receiver.h"

namespace engine {

REGISTER_COMPONENT(PlayableDirector)

namespace {

const ComponentRegistry::Entry* Entry(const void* p) {
  return static_cast<const ComponentRegistry::Entry*>(p);
}

}  // namespace

std::string PlayableDirector::Describe() const {
  return "Timeline '" + (asset_source_.empty() ? std::string("(set in code)") : asset_source_) +
         "' on '" + transform().Path() + "'";
}

// An asset given through SetAsset stays in use because that call empties playableAsset, which
// turns the load branch off.
std::shared_ptr<const TimelineAsset> PlayableDirector::asset() {
  // Loaded once per name: a file that failed is not read again every frame.
  if (!playableAsset.empty() && asset_source_ != playableAsset) {
    asset_source_ = playableAsset;
    asset_ = TimelineAsset::Load(playableAsset);  // logs its own errors
  }
  return asset_;
}

void PlayableDirector::SetAsset(std::shared_ptr<const TimelineAsset> timeline) {
  asset_ = std::move(timeline);
  asset_source_.clear();
  playableAsset.clear();
}

// Does not load anything: the length is 0 until asset() or SetAsset has supplied a timeline.
double PlayableDirector::duration() const {
  return asset_ ? asset_->Duration() : 0.0;
}

// A null target removes the override, so the authored bindings count again. Either change is seen
// when Bind next runs.
void PlayableDirector::SetBinding(std::string_view track, GameObject* target) {
  if (target)
    overrides_[std::string(track)] = Ref<GameObject>(target);
  else if (auto it = overrides_.find(track); it != overrides_.end())
    overrides_.erase(it);
}

// Answers from the last Bind, so it is null before the first one; with duplicate track names the
// first track wins.
GameObject* PlayableDirector::GetBinding(std::string_view track) const {
  for (const Bound& b : bound_)
    if (b.track->name == track) return b.object.Get();
  return nullptr;
}

// An override beats the authored bindings, even when its object is gone: the result is then null,
// with no fallback. Among the bindings the first entry for the track decides, looking below this
// object first and then through the whole world, inactive objects included.
GameObject* PlayableDirector::Resolve(const TimelineTrack& track) const {
  if (auto it = overrides_.find(track.name); it != overrides_.end()) return it->second.Get();
  for (const TrackBinding& b : bindings) {
    if (b.track != track.name) continue;
    if (b.path.empty()) return &gameObject();
    if (Transform* t = transform().Find(b.path)) return &t->gameObject();
    if (GameObject* g = gameObject().world().Find(b.path, /*include_inactive=*/true)) return g;
    Log::Errorf("{}: track '{}' is bound to '{}', which names no object", Describe(), track.name,
                b.path);
    return nullptr;
  }
  // A signal track without a binding calls hooks on the director's own object; other kinds have no
  // such default.
  if (track.type == TrackKind::Signal) return &gameObject();
  Log::Warningf("{}: track '{}' is bound to nothing", Describe(), track.name);
  return nullptr;
}

void PlayableDirector::Bind() {
  bound_.clear();
  if (!asset_) return;
  for (const TimelineTrack& track : asset_->tracks) {
    Bound b;
    // Points into asset_, so the bound list is good only as long as that asset is held.
    b.track = &track;
    b.object = Resolve(track);
    // Must be read before Apply first touches the object, since Stop puts this value back for
    // PostPlayback::Revert.
    if (b.object && track.type == TrackKind::Activation) b.was_active = b.object->ActiveSelf();
    if (b.object && track.type == TrackKind::Float) BindFloat(b);
    bound_.push_back(std::move(b));
  }
}

// On failure this logs and leaves both the material and the component unset, which makes Apply
// pass over the track instead of repeating the error each frame.
void PlayableDirector::BindFloat(Bound& b) {
  const TimelineTrack& track = *b.track;
  if (!track.material.empty()) {
    Renderer* r = b.object->GetComponent<Renderer>();
    std::vector<SharedMaterial> own = r ? r->materials() : std::vector<SharedMaterial>{};
    // Without a renderer the list is empty, so even slot 0 fails here (0 >= 0) and one message
    // covers a missing renderer, a slot out of range and an empty slot.
    if (static_cast<std::size_t>(track.materialSlot) >= own.size() ||
        !own[static_cast<std::size_t>(track.materialSlot)]) {
      Log::Errorf("{}: track '{}' needs a renderer with a material {} on '{}'", Describe(),
                  track.name, track.materialSlot, b.object->transform().Path());
      return;
    }
    b.material = own[static_cast<std::size_t>(track.materialSlot)];
    b.property = Shader::PropertyToID(track.material);
    return;
  }
  const ComponentRegistry::Entry* entry = ComponentRegistry::Find(track.component);
  Component* target = nullptr;
  if (entry)
    for (const auto& c : b.object->Components())
      if (std::type_index(typeid(*c)) == entry->type) {
        target = c.get();
        break;
      }
  if (!target) {
    Log::Errorf("{}: track '{}' animates {}.{}, but '{}' has no {}", Describe(), track.name,
                track.component, track.field, b.object->transform().Path(), track.component);
    return;
  }
  // Writing the component out to JSON is how the field is checked: it must exist under this name
  // and hold a number before Apply may patch it.
  Json fields;
  entry->write(*target, fields);
  auto it = fields.find(track.field);
  if (it == fields.end() || !it->is_number()) {
    Log::Errorf("{}: track '{}' animates {}.{}, which is not a number field", Describe(),
                track.name, track.component, track.field);
    return;
  }
  b.component = target;
  b.registry = entry;
}

void PlayableDirector::Apply(double t) {
  for (Bound& b : bound_) {
    GameObject* g = b.object.Get();
    if (!g) continue;
    const TimelineTrack& track = *b.track;
    switch (track.type) {
      case TrackKind::Activation: {
        const bool on = track.ActiveAt(t);
        // Calls SetActive only on a change, not every frame.
        if (g->ActiveSelf() != on) g->SetActive(on);
        break;
      }
      case TrackKind::Transform: {
        Transform& tr = g->transform();
        const bool local = track.space == TrackSpace::Local;
        if (track.HasPosition()) {
          const glm::vec3 p = track.PositionAt(t);
          local ? tr.SetLocalPosition(p) : tr.SetPosition(p);
        }
        if (track.HasRotation()) {
          const glm::quat q = track.RotationAt(t);
          local ? tr.SetLocalRotation(q) : tr.SetRotation(q);
        }
        break;
      }
      case TrackKind::Float: {
        const float v = track.FloatAt(t);
        if (b.material) {
          b.material->SetFloat(b.property, v);
        } else if (Component* c = b.component.Get()) {
          // A patch holding just the animated field goes through the registry's reader.
          Json patch = Json::object();
          patch[track.field] = v;
          ReadContext ctx(/*strict=*/false);
          Entry(b.registry)->read(*c, patch, ctx);
        }
        break;
      }
      case TrackKind::Signal:
        break;
    }
  }
}

// Resumes when paused and does nothing when already playing; only a start from Stopped binds again
// and rewinds.
void PlayableDirector::Play() {
  if (state_ == PlayState::Paused) {
    Resume();
    return;
  }
  if (state_ == PlayState::Playing) return;
  if (!asset()) {
    Log::Errorf("PlayableDirector on '{}': no timeline to play{}", transform().Path(),
                playableAsset.empty() ? "" : " ('" + playableAsset + "' did not load)");
    return;
  }
  Bind();
  // With a duration of 5, an initialTime of 7 starts at 5. The inner max keeps the upper bound
  // from falling below 0, which std::clamp does not allow.
  time_ = std::clamp(initialTime, 0.0, std::max(duration(), 0.0));
  state_ = PlayState::Playing;
  // Lets the first step include its start time, so a signal at exactly 0 fires when play begins at
  // 0.
  first_step_ = true;
  // A new number for each play tells a step in progress that a hook restarted the director, even
  // though the state reads Playing again.
  ++play_id_;
  Apply(time_);
  played.Invoke(*this);
}

void PlayableDirector::Play(std::shared_ptr<const TimelineAsset> timeline) {
  if (timeline && timeline != asset_) {
    // Stop has to come before SetAsset: it reads the bound tracks, which belong to the old
    // timeline.
    if (state_ != PlayState::Stopped) Stop();
    SetAsset(std::move(timeline));
  }
  Play();
}

void PlayableDirector::Pause() {
  if (state_ != PlayState::Playing) return;
  state_ = PlayState::Paused;
  paused.Invoke(*this);
}

// Leaves the time, bindings and play number alone, so play goes on where it paused.
void PlayableDirector::Resume() {
  if (state_ != PlayState::Paused) return;
  state_ = PlayState::Playing;
  played.Invoke(*this);
}

void PlayableDirector::Stop() {
  if (state_ == PlayState::Stopped) return;
  // Set before objects are switched and listeners run, so a nested Stop returns at once.
  state_ = PlayState::Stopped;
  for (Bound& b : bound_) {
    GameObject* g = b.object.Get();
    if (!g || b.track->type != TrackKind::Activation) continue;
    switch (b.track->postPlayback) {
      case PostPlayback::Active:
        g->SetActive(true);
        break;
      case PostPlayback::Inactive:
        g->SetActive(false);
        break;
      case PostPlayback::Revert:
        g->SetActive(b.was_active);
        break;
      case PostPlayback::LeaveAsIs:
        break;
    }
  }
  // Only the time rewinds; nothing is applied, so transforms and float values keep their last
  // pose.
  time_ = std::clamp(initialTime, 0.0, std::max(duration(), 0.0));
  stopped.Invoke(*this);
}

void PlayableDirector::Evaluate() {
  if (!asset()) return;
  if (bound_.empty()) Bind();
  Apply(time_);
}

// Moves the time only; the scene follows at the next Evaluate or playing Update.
void PlayableDirector::SetTime(double t) {
  time_ = std::clamp(t, 0.0, std::max(duration(), 0.0));
}

void PlayableDirector::OnEnable() {
  if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() {
  // Hidden while playing: the play ends. Destroyed: it ends without a word, its listeners are
  // usually going with it.
  if (state_ == PlayState::Stopped) return;
  if (IsDestroyPending() || gameObject().IsDestroyPending()) {
    // Setting the state directly also skips the post-playback switching that Stop does.
    state_ = PlayState::Stopped;
    return;
  }
  Stop();
}

void PlayableDirector::Update() {
  if (state_ != PlayState::Playing) return;
  const Clock& clock = gameObject().world().clock();
  Advance(timeUpdateMode == DirectorUpdateMode::GameTime ? clock.deltaTime()
                                                         : clock.unscaledDeltaTime());
}

// Signals fire before time_ moves, so a hook still sees the previous time and pose. FireSignals
// returns false when the director may be destroyed, so it must stay first in each test: the ||
// then keeps play_id_ from being read.
void PlayableDirector::Advance(double dt) {
  const double d = duration();
  const std::uint64_t play = play_id_;
  double from = time_;
  double to = time_ + std::max(dt, 0.0);
  if (to < d) {
    if (!FireSignals(from, to) || play != play_id_) return;
    time_ = to;
    Apply(time_);
    return;
  }
  switch (extrapolationMode) {
    case DirectorWrapMode::None:
      if (!FireSignals(from, d) || play != play_id_) return;
      time_ = d;
      Apply(d);
      Finish();
      return;
    case DirectorWrapMode::Hold:
      // Once time_ rests at the end, later frames skip the signals but keep applying the final
      // pose, and the state stays Playing. The first_step_ case lets a play that starts at the end
      // fire its signals there once.
      if (from < d || first_step_)
        if (!FireSignals(from, d) || play != play_id_) return;
      time_ = d;
      Apply(d);
      return;
    case DirectorWrapMode::Loop: {
      // Without a length there is nothing to wrap, and fmod by 0 would give NaN.
      if (d <= 0) {
        time_ = 0;
        Apply(0);
        return;
      }
      // At most a few wraps per frame; a long frame does not replay the timeline many times.
      for (int wraps = 0; to >= d && wraps < 4; ++wraps) {
        if (!FireSignals(from, d) || play != play_id_) return;
        // With a duration of 2, a step from 1.5 to 2.5 fires signals up to 2, then those from 0 to
        // 0.5, and ends at 0.5.
        to -= d;
        from = 0;
        first_step_ = true;  // signals at 0 fire again on each lap
      }
      // Removes laps beyond the cap: with a duration of 1, a step from 0 to 10.25 leaves 6.25
      // after four wraps and ends at 0.25, without signals for the six laps dropped.
      to = std::fmod(to, d);
      if (!FireSignals(from, to) || play != play_id_) return;
      time_ = to;
      Apply(time_);
      return;
    }
  }
}

void PlayableDirector::Finish() {
  // Applying the last frame or its side effects may already have ended the play; stopped must not
  // be raised twice.
  if (state_ != PlayState::Playing) return;
  Stop();
}

// Covers the times after `from` up to and including `to`, so a signal on the border of two steps
// fires once. False tells the caller to return without touching the director.
bool PlayableDirector::FireSignals(double from, double to) {
  const bool inclusive = first_step_;
  // Cleared before any hook runs, because a hook that restarts play sets it again for the new
  // play.
  first_step_ = false;
  struct Due {
    double time;
    std::size_t bound;
    const TimelineSignal* signal;
  };
  std::vector<Due> due;
  for (std::size_t i = 0; i < bound_.size(); ++i) {
    const TimelineTrack& track = *bound_[i].track;
    if (track.type != TrackKind::Signal) continue;
    for (const TimelineSignal& s : track.signals)
      if ((s.time > from || (inclusive && s.time >= from)) && s.time <= to)
        due.push_back({s.time, i, &s});
  }
  // Stable, so signals at the same time keep track order, then their order within the track.
  std::stable_sort(due.begin(), due.end(),
                   [](const Due& a, const Due& b) { return a.time < b.time; });
  const LifeWatch self = Life();
  const std::uint64_t play = play_id_;
  for (const Due& d : due) {
    CallHook(bound_[d.bound], *d.signal);
    // A hook may stop, restart or destroy the director.
    if (self.expired() || play != play_id_ || state_ != PlayState::Playing) return false;
  }
  return true;
}

void PlayableDirector::CallHook(const Bound& b, const TimelineSignal& signal) {
  GameObject* target = b.object.Get();
  if (!target) {
    Log::Errorf("{}: signal '{}' of track '{}' has no object to call", Describe(), signal.hook,
                b.track->name);
    return;
  }
  // Works on a copy of references because a hook may add or remove components; those gone by their
  // turn are skipped.
  std::vector<Ref<Component>> components;
  for (const auto& c : target->Components()) components.emplace_back(c.get());
  int handled = 0;
  for (const Ref<Component>& ref : components) {
    Component* c = ref.Get();
    if (!c) continue;
    const InvokeTable* table = c->Invokables();
    const InvokeEntry* entry = table ? table->Find(signal.hook) : nullptr;
    auto* receiver = dynamic_cast<SignalReceiver*>(c);
    bool called = false;
    const bool returned = GuardedCall(*c, signal.hook, [&] {
      // A signal with an argument goes to a receiver first, since the invokable call takes none.
      // If the receiver declines, the invokable entry still runs. Every component that knows the
      // hook is called, not just the first.
      if (entry && !(signal.arg && receiver)) {
        called = true;
        entry->call(c);
      } else if (receiver && receiver->OnTimelineSignal(signal.hook, signal.arg)) {
        called = true;
      } else if (entry) {
        called = true;
        entry->call(c);
      }
    });
    // A hook that threw was found and run: it counts as handled.
    if (called || !returned) ++handled;
  }
  if (handled == 0)
    Log::Errorf("{}: no hook '{}' on '{}' (signal at {}s of track '{}')", Describe(), signal.hook,
                target->transform().Path(), signal.time, b.track->name);
}

}  // namespace engine
