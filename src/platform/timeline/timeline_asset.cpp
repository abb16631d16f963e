/*
 * Samples timeline tracks at a given time and checks that an authored timeline is consistent. A
 * sample first finds the key segment around the time, then returns a key as it stands or blends
 * its neighbours linearly or along a curve. The samplers read optional key parts without testing
 * them and assume rising key times, so a timeline should pass Validate before it is sampled. No
 * sampler keeps state between calls, so times may be asked for in any order.
 */
#include "platform/timeline/timeline_asset.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/assets/data_asset.h"
#include "platform/core/transform.h"

namespace engine {
namespace {

// Where time `t` falls: segment [i, i + 1] and the fraction through it; at_end (with i the key
// that holds) before the first key of a one-key track or at and after the last key.
struct Segment {
  std::size_t i;
  float s;
  bool at_end;
};

// With keys at 0, 2 and 6 and t = 3, the result is i = 1 and s = (3 - 2) / (6 - 2) = 0.25. An
// empty list also yields index 0, so callers must rule that out before they read a key.
Segment Locate(const std::vector<TimelineKey>& keys, double t) {
  // At or before the first key the fraction is 0, which makes the samplers return key 0 unblended.
  if (keys.size() < 2 || t <= keys.front().time) return {0, 0.f, keys.size() < 2};
  if (t >= keys.back().time) return {keys.size() - 1, 0.f, true};
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const double span = keys[i + 1].time - keys[i].time;
  return {i, span > 0 ? static_cast<float>((t - keys[i].time) / span) : 1.f, false};
}

// Cubic Hermite between keys i and i + 1 with Catmull-Rom slopes inside the track and flat
// slopes at its ends, so a smooth track eases in and out. `at(k)` is the value of key k.
template <class V, class At>
V Hermite(const std::vector<TimelineKey>& keys, std::size_t i, float s, At at) {
  const V p0 = at(i), p1 = at(i + 1);
  // Slopes are per second while s runs from 0 to 1, so the segment's length in seconds scales them
  // below.
  const float h = keys[i + 1].time - keys[i].time;
  // An inner key's slope is the line between its two neighbours: values 0, 4, 8 at times 0, 2, 6
  // give (8 - 0) / (6 - 0) = 1.33 at the middle key. Multiplying p0 by 0 makes a zero of whatever
  // type V is.
  auto slope = [&](std::size_t k) -> V {
    if (k == 0 || k + 1 >= keys.size()) return p0 * 0.f;
    const float span = keys[k + 1].time - keys[k - 1].time;
    return span > 0 ? (at(k + 1) - at(k - 1)) / span : p0 * 0.f;
  };
  const V m0 = slope(i), m1 = slope(i + 1);
  const float s2 = s * s, s3 = s2 * s;
  // Halfway through (s = 0.5) the weights are 0.5 for both values, and 0.125 and -0.125 times h
  // for the two slopes.
  return p0 * (2 * s3 - 3 * s2 + 1) + m0 * (h * (s3 - 2 * s2 + s)) + p1 * (-2 * s3 + 3 * s2) +
         m1 * (h * (s3 - s2));
}

template <class V, class At>
V Sample(const TimelineTrack& track, double t, At at) {
  const Segment seg = Locate(track.keys, t);
  // Leaving here at the last key matters: the blends below read key i + 1, which would be past the
  // end.
  if (seg.at_end || seg.s <= 0.f) return at(seg.i);
  if (track.interpolation == KeyInterpolation::Linear)
    return at(seg.i) + (at(seg.i + 1) - at(seg.i)) * seg.s;
  return Hermite<V>(track.keys, seg.i, seg.s, at);
}

// The key must have a rotation; callers check HasRotation, which looks at the first key only, and
// Validate makes the others agree.
glm::quat KeyRotation(const TimelineKey& k) {
  return Transform::QuatFromEuler(*k.rotation);
}

std::string Where(std::size_t index, const TimelineTrack& track) {
  return "tracks[" + std::to_string(index) + "]" +
         (track.name.empty() ? std::string() : " (" + track.name + ")");
}

// Returns false so that a check can report and leave in one statement; a null error pointer just
// drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

// Clips may overlap or come in any order, since one hit is enough. A clip from 0 to 6 is already
// inactive at exactly 6.
bool TimelineTrack::ActiveAt(double t) const {
  for (const TimelineClip& c : clips)
    if (t >= c.start && t < c.end) return true;
  return false;
}

float TimelineTrack::FloatAt(double t) const {
  if (keys.empty()) return 0.f;
  return Sample<float>(*this, t, [&](std::size_t k) { return keys[k].value.value_or(0.f); });
}

glm::vec3 TimelineTrack::PositionAt(double t) const {
  // Only the first key is tested here, yet the sampler dereferences the position of whichever keys
  // it blends.
  if (!HasPosition()) return glm::vec3(0.f);
  return Sample<glm::vec3>(*this, t, [&](std::size_t k) { return *keys[k].position; });
}

glm::quat TimelineTrack::RotationAt(double t) const {
  if (!HasRotation()) return glm::quat(1, 0, 0, 0);
  const Segment seg = Locate(keys, t);
  if (seg.at_end || seg.s <= 0.f) return KeyRotation(keys[seg.i]);
  if (interpolation == KeyInterpolation::Linear)
    return glm::slerp(KeyRotation(keys[seg.i]), KeyRotation(keys[seg.i + 1]), seg.s);
  // Smooth: the curve runs through the keys as four numbers, each key turned to the same
  // hemisphere as the one before so the path takes the short way round.
  std::vector<glm::vec4> q;
  q.reserve(keys.size());
  // The whole track is converted, not just this segment, because slopes need the neighbouring keys
  // and each sign depends on the chain before it.
  for (const TimelineKey& k : keys) {
    glm::quat r = KeyRotation(k);
    glm::vec4 v(r.x, r.y, r.z, r.w);
    // A quaternion and its negative are the same rotation. The comparison is with the previous key
    // after its own flip, so the choice carries along the track.
    if (!q.empty() && glm::dot(q.back(), v) < 0) v = -v;
    q.push_back(v);
  }
  const glm::vec4 v = Hermite<glm::vec4>(keys, seg.i, seg.s, [&](std::size_t k) { return q[k]; });
  // Blending the four numbers separately leaves unit length, which a rotation needs.
  const glm::vec4 n = glm::normalize(v);
  // The constructor takes w first, while the vector above holds it last.
  return glm::quat(n.w, n.x, n.y, n.z);
}

double TimelineAsset::Duration() const {
  // A negative authored duration counts as 0.
  if (duration) return std::max(0.f, *duration);
  double end = 0;
  // Clips ending at 6, keys up to 6 and a signal at 6.4 give 6.4; a timeline without any of these
  // lasts 0.
  for (const TimelineTrack& t : tracks) {
    for (const TimelineClip& c : t.clips) end = std::max<double>(end, c.end);
    for (const TimelineKey& k : t.keys) end = std::max<double>(end, k.time);
    for (const TimelineSignal& s : t.signals) end = std::max<double>(end, s.time);
  }
  return end;
}

// The pointer refers into `tracks`, so it is valid only while the asset lives and that vector is
// unchanged.
const TimelineTrack* TimelineAsset::FindTrack(std::string_view name) const {
  for (const TimelineTrack& t : tracks)
    if (t.name == name) return &t;
  return nullptr;
}

// Stops at the first problem and reports its place in the form tracks[1] (CamPath).keys[2].
bool TimelineAsset::Validate(std::string* error) const {
  if (duration && !(std::isfinite(*duration) && *duration >= 0))
    return Fail(error, "duration: must be 0 or more");
  const double limit = Duration();
  auto check_time = [&](double t, const std::string& where) {
    if (!std::isfinite(t) || t < 0) return Fail(error, where + ": a time must be 0 or more");
    // Without an authored duration there is no upper limit, since the duration then follows from
    // these same times.
    if (duration && t > *duration + 1e-6)
      return Fail(error, where + ": time " + std::to_string(t) + " is past the duration " +
                             std::to_string(limit));
    return true;
  };
  std::set<std::string, std::less<>> names;
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const TimelineTrack& t = tracks[i];
    const std::string where = Where(i, t);
    if (t.name.empty()) return Fail(error, where + ": a track needs a name");
    // FindTrack returns the first match, so a second track of the same name could not be reached
    // by name.
    if (!names.insert(t.name).second) return Fail(error, where + ": two tracks are named so");
    const bool wants_clips = t.type == TrackKind::Activation;
    const bool wants_keys = t.type == TrackKind::Transform || t.type == TrackKind::Float;
    const bool wants_signals = t.type == TrackKind::Signal;
    if (!wants_clips && !t.clips.empty())
      return Fail(error, where + ": clips belong to Activation tracks");
    if (!wants_keys && !t.keys.empty())
      return Fail(error, where + ": keys belong to Transform and Float tracks");
    if (!wants_signals && !t.signals.empty())
      return Fail(error, where + ": signals belong to Signal tracks");
    if (t.type != TrackKind::Float &&
        (!t.component.empty() || !t.field.empty() || !t.material.empty()))
      return Fail(error, where + ": component, field and material belong to Float tracks");

    for (std::size_t c = 0; c < t.clips.size(); ++c) {
      const std::string at = where + ".clips[" + std::to_string(c) + "]";
      if (!check_time(t.clips[c].start, at) || !check_time(t.clips[c].end, at)) return false;
      if (t.clips[c].end <= t.clips[c].start)
        return Fail(error, at + ": a clip must end after it starts");
    }
    if (wants_keys && t.keys.empty()) return Fail(error, where + ": the track has no keys");
    for (std::size_t k = 0; k < t.keys.size(); ++k) {
      const TimelineKey& key = t.keys[k];
      const std::string at = where + ".keys[" + std::to_string(k) + "]";
      if (!check_time(key.time, at)) return false;
      // Equal times are rejected too; Locate needs strictly rising keys to find one segment with a
      // length above zero.
      if (k > 0 && key.time <= t.keys[k - 1].time)
        return Fail(error, at + ": keys must be in rising time order");
      if (t.type == TrackKind::Float) {
        if (!key.value || key.position || key.rotation)
          return Fail(error, at + ": a Float key has a value and nothing else");
        if (!std::isfinite(*key.value)) return Fail(error, at + ": the value must be a number");
      } else {
        if (key.value) return Fail(error, at + ": a Transform key has no value");
        // HasPosition and HasRotation describe key 0, so each key is compared with the first one.
        if (key.position.has_value() != t.HasPosition() ||
            key.rotation.has_value() != t.HasRotation())
          return Fail(error, at + ": every key of a Transform track sets the same parts");
        if (!key.position && !key.rotation)
          return Fail(error, at + ": a Transform key sets a position, a rotation or both");
      }
    }
    if (t.type == TrackKind::Float) {
      const bool on_field = !t.component.empty() || !t.field.empty();
      // Equal flags mean both targets or neither: a field plus a material gives true == true, and
      // nothing set gives false == false.
      if (on_field == !t.material.empty())
        return Fail(error, where + ": a Float track sets either a component field or a material");
      // `on_field` is true when either name is set, so a half-filled pair is caught here.
      if (on_field && (t.component.empty() || t.field.empty()))
        return Fail(error, where + ": a Float track on a component names it and its field");
      if (t.materialSlot < 0) return Fail(error, where + ": materialSlot must be 0 or more");
    }
    for (std::size_t s = 0; s < t.signals.size(); ++s) {
      const std::string at = where + ".signals[" + std::to_string(s) + "]";
      if (!check_time(t.signals[s].time, at)) return false;
      if (t.signals[s].hook.empty()) return Fail(error, at + ": a signal names its hook");
    }
  }
  return true;
}

std::shared_ptr<const TimelineAsset> TimelineAsset::Load(std::string_view resource) {
  return LoadDataAsset<TimelineAsset>(resource);
}

}  // namespace engine
