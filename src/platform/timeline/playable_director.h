#pragma once
// Plays a timeline (timeline_asset.h) on scene objects. Each track is bound to an object by path,
// looked up under the director's own object first and then from the scene's roots (inactive
// objects included), or at run time with SetBinding. A Signal track without a binding calls its
// hooks on the director's own object.
//
// Play starts from initialTime (or resumes after Pause); time runs on game time or unscaled time.
// At the end the director stops ("extrapolationMode": None), keeps the last frame (Hold) or starts
// over (Loop). `stopped` is raised once per play: at the end, on Stop, or when the director's
// object is deactivated while it plays; not when the director is destroyed. Directors update after
// every other component's Update, so their values are in place for LateUpdate.
//
// A missing hook, an unknown component or field, or a binding that names no object is a logged
// error naming the timeline, the track and the object; the rest of the timeline plays on.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/named_enum_codec.h"
#include "platform/timeline/timeline_asset.h"

namespace engine {

enum class DirectorWrapMode { None, Hold, Loop };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime };
enum class PlayState { Stopped, Playing, Paused };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::DirectorWrapMode, "None", "Hold", "Loop")
ENGINE_NAMED_ENUM_CODEC(engine::DirectorUpdateMode, "GameTime", "UnscaledGameTime")

namespace engine {

struct TrackBinding {
  std::string track;
  std::string path;
  RECORD_FIELDS(track, path)
};

class PlayableDirector : public Component {
 public:
  std::string playableAsset;  // resource path of the timeline
  bool playOnAwake = false;
  double initialTime = 0;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
  std::vector<TrackBinding> bindings;
  RECORD_FIELDS(playableAsset, playOnAwake, initialTime, extrapolationMode, timeUpdateMode,
                bindings)

  Event<PlayableDirector&> played;
  Event<PlayableDirector&> paused;
  Event<PlayableDirector&> stopped;

  void Play();
  void Play(std::shared_ptr<const TimelineAsset> timeline);
  void Pause();
  void Resume();
  void Stop();
  // Applies the tracks at the current time (after SetTime while not playing); no signals.
  void Evaluate();

  double time() const { return time_; }
  // Jumps within the timeline; signals between the old and new time are skipped.
  void SetTime(double t);
  double duration() const;
  PlayState state() const { return state_; }

  // The timeline: the one given to Play or SetAsset, else the file named by playableAsset.
  std::shared_ptr<const TimelineAsset> asset();
  void SetAsset(std::shared_ptr<const TimelineAsset> timeline);

  // Binds a track to an object for the next plays (nullptr: back to the authored path).
  void SetBinding(std::string_view track, GameObject* target);
  // The object a track acts on now (bound when the play started), or nullptr.
  GameObject* GetBinding(std::string_view track) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  int ExecutionOrder() const override { return 1000; }

 private:
  struct Bound {
    const TimelineTrack* track = nullptr;
    Ref<GameObject> object;
    bool was_active = false;         // Activation: for Revert
    Ref<Component> component;        // Float on a component field
    const void* registry = nullptr;  // its ComponentRegistry entry
    SharedMaterial material;         // Float on a material
    int property = -1;
  };
  void Bind();
  GameObject* Resolve(const TimelineTrack& track) const;
  void BindFloat(Bound& b);
  void Apply(double t);
  void Advance(double dt);
  // Calls the hooks of signals in (from, to], or [from, to] on the first step of a play.
  bool FireSignals(double from, double to);
  void CallHook(const Bound& b, const TimelineSignal& signal);
  void Finish();
  std::string Describe() const;

  std::shared_ptr<const TimelineAsset> asset_;
  std::string asset_source_;  // what asset_ was loaded from ("" when given in code)
  std::map<std::string, Ref<GameObject>, std::less<>> overrides_;
  std::vector<Bound> bound_;
  PlayState state_ = PlayState::Stopped;
  double time_ = 0;
  bool first_step_ = false;
  std::uint64_t play_id_ = 0;
};

}  // namespace engine
