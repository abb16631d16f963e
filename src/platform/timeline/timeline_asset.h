#pragma once
// Timelines: authored sequences (level overview fly-overs, start and end cutscenes, the portal
// tunnel) stored as JSON under assets/ and played by a PlayableDirector. A timeline has a duration
// and tracks; each track is bound by the director to one scene object:
//
//   {"duration": 6.5,
//    "tracks": [
//      {"name": "CutsceneCam", "type": "Activation", "clips": [{"start": 0, "end": 6}],
//       "postPlayback": "Inactive"},
//      {"name": "CamPath", "type": "Transform", "space": "Local", "interpolation": "Smooth",
//       "keys": [{"time": 0, "position": {"x": 0, "y": 4, "z": -20},
//                 "rotation": {"x": 10, "y": 0, "z": 0}},
//                {"time": 6, "position": {"x": 0, "y": 2, "z": -6},
//                 "rotation": {"x": 0, "y": 0, "z": 0}}]},
//      {"name": "CamFov", "type": "Float", "component": "Camera", "field": "fieldOfView",
//       "keys": [{"time": 0, "value": 40}, {"time": 6, "value": 60}]},
//      {"name": "Glow", "type": "Float", "material": "_EmissionStrength", "materialSlot": 0,
//       "keys": [...]},
//      {"name": "Hooks", "type": "Signal",
//       "signals": [{"time": 2, "hook": "PlayFireParticle"},
//                   {"time": 3, "hook": "ShowTutorialStep", "arg": 1},
//                   {"time": 6.4, "hook": "StopCarCam"}]}]}
//
// Activation tracks show their object inside a clip [start, end) and hide it outside; after the
// play the object is left as it is, shown, hidden or put back ("postPlayback": LeaveAsIs, Active,
// Inactive, Revert). Transform tracks move the object through their keys (position and rotation
// as Euler degrees, either or both, the same parts in every key; "Local" or "World" space),
// linearly or smoothly (a curve through the keys that eases in at the first and out at the last).
// Float tracks set a numeric field of a component on the object (by its registered type name) or a
// float of the object's renderer's own material. Signal tracks call named hooks on their object
// (see playable_director.h). The duration defaults to the last clip end, key or signal. Times are
// seconds from 0.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/fields.h"
#include "platform/render/named_enum_codec.h"

namespace engine {

enum class TrackKind { Activation, Transform, Float, Signal };
enum class KeyInterpolation { Linear, Smooth };
enum class TrackSpace { Local, World };
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

}  // namespace engine

ENGINE_NAMED_ENUM_CODEC(engine::TrackKind, "Activation", "Transform", "Float", "Signal")
ENGINE_NAMED_ENUM_CODEC(engine::KeyInterpolation, "Linear", "Smooth")
ENGINE_NAMED_ENUM_CODEC(engine::TrackSpace, "Local", "World")
ENGINE_NAMED_ENUM_CODEC(engine::PostPlayback, "LeaveAsIs", "Active", "Inactive", "Revert")

namespace engine {

struct TimelineClip {
  float start = 0;
  float end = 0;
  RECORD_FIELDS(start, end)
};

struct TimelineKey {
  float time = 0;
  std::optional<glm::vec3> position;
  std::optional<glm::vec3> rotation;  // Euler degrees
  std::optional<float> value;
  RECORD_FIELDS(time, position, rotation, value)
};

struct TimelineSignal {
  float time = 0;
  std::string hook;
  std::optional<int> arg;
  RECORD_FIELDS(time, hook, arg)
};

struct TimelineTrack {
  std::string name;
  TrackKind type = TrackKind::Activation;
  std::vector<TimelineClip> clips;                      // Activation
  PostPlayback postPlayback = PostPlayback::LeaveAsIs;  // Activation
  std::vector<TimelineKey> keys;                        // Transform, Float
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  TrackSpace space = TrackSpace::Local;  // Transform
  std::string component;                 // Float: a component type...
  std::string field;                     // ...and its numeric field
  std::string material;                  // Float: or a material float
  int materialSlot = 0;
  std::vector<TimelineSignal> signals;  // Signal
  RECORD_FIELDS(name, type, clips, postPlayback, keys, interpolation, space, component, field,
                material, materialSlot, signals)

  // Samples (keys are sorted; before the first and after the last the end value holds).
  bool ActiveAt(double t) const;
  float FloatAt(double t) const;
  bool HasPosition() const { return !keys.empty() && keys.front().position.has_value(); }
  bool HasRotation() const { return !keys.empty() && keys.front().rotation.has_value(); }
  glm::vec3 PositionAt(double t) const;
  glm::quat RotationAt(double t) const;
};

struct TimelineAsset {
  std::optional<float> duration;
  std::vector<TimelineTrack> tracks;
  RECORD_FIELDS(duration, tracks)

  // Checks what the types cannot: names, key order, parts per track kind, times in range.
  bool Validate(std::string* error) const;
  // The authored duration, or the last time any track uses.
  double Duration() const;
  const TimelineTrack* FindTrack(std::string_view name) const;

  // The shared timeline of a file (cached); nullptr with a logged error naming the file and
  // field when it is missing or malformed.
  static std::shared_ptr<const TimelineAsset> Load(std::string_view resource);
};

}  // namespace engine
