// Timeline files: sampling of keys (linear and smooth) and the checks that reject bad files.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/data_asset.h"
#include "platform/assets/record_json.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/timeline/timeline_asset.h"

namespace engine {
namespace {

// Feeds hand-written timeline JSON to TimelineAsset and checks both its sampled values and the
// errors it reports. Good files go through Parse, which reads strictly, runs Validate and reports
// a failure without ending the test, handing back an empty asset when nothing could be read. Bad
// files are written to disk instead and go through Load, because that is where the message gets
// logged along with the file's path.
TimelineAsset Parse(const char* text) {
  std::string error;
  std::optional<TimelineAsset> t = FromJsonText<TimelineAsset>(text, &error, /*strict=*/true);
  EXPECT_TRUE(t) << error;
  if (t) {
    EXPECT_TRUE(t->Validate(&error)) << error;
  }
  return t.value_or(TimelineAsset{});
}

TEST(TimelineAsset, KeysSampleLinearlyOrSmoothly) {
  const TimelineAsset t = Parse(R"({"tracks": [
    {"name": "Lin", "type": "Float", "component": "Camera", "field": "fieldOfView",
     "keys": [{"time": 1, "value": 0}, {"time": 3, "value": 10}]},
    {"name": "Smooth", "type": "Float", "material": "_Glow", "interpolation": "Smooth",
     "keys": [{"time": 0, "value": 0}, {"time": 2, "value": 10}, {"time": 4, "value": 0}]}]})");
  const TimelineTrack& lin = *t.FindTrack("Lin");
  const TimelineTrack& smooth = *t.FindTrack("Smooth");
  // One row holds the expected value of both tracks at the same time. Their key times differ: Lin
  // runs from 1 to 3, Smooth from 0 to 4.
  struct Sample {
    double time;
    float linear, smooth;
  };
  // Linear at 1.5 is a quarter of the way from 1 to 3, so 10 * 0.25 = 2.5. Smooth at 3.0 is half
  // way from 10 down to 0, where easing and a straight line agree on 5.
  const Sample table[] = {
      {0.0, 0.f, 0.f},       // before the first key the first value holds
      {1.5, 2.5f, 8.4375f},  // ease in from a flat start: 10 * (3 * 0.75^2 - 2 * 0.75^3)
      {2.0, 5.f, 10.f},      // through the middle key
      {3.0, 10.f, 5.f},     {9.0, 10.f, 0.f},  // after the last key the last value holds
  };
  for (const Sample& s : table) {
    EXPECT_NEAR(lin.FloatAt(s.time), s.linear, 1e-4f) << "t = " << s.time;
    EXPECT_NEAR(smooth.FloatAt(s.time), s.smooth, 1e-4f) << "t = " << s.time;
  }
  EXPECT_DOUBLE_EQ(t.Duration(), 4.0) << "the last key when no duration is given";
}

TEST(TimelineAsset, RotationsTurnTheShortWay) {
  const TimelineAsset t = Parse(R"({"duration": 2, "tracks": [
    {"name": "Turn", "type": "Transform", "keys": [
      {"time": 0, "rotation": {"x": 0, "y": 350, "z": 0}},
      {"time": 2, "rotation": {"x": 0, "y": 30, "z": 0}}]}]})");
  const TimelineTrack& turn = *t.FindTrack("Turn");
  EXPECT_FALSE(turn.HasPosition());
  // From 350 to 30 the short way is 40 degrees up through 0, so half the time gives 350 + 20 =
  // 370, which is 10. Blending the plain numbers would give 190.
  EXPECT_NEAR(Transform::EulerFromQuat(turn.RotationAt(1)).y, 10.f, 1e-3f);
  // A quarter of the way is 350 + 10 = 360, which reads back as 0.
  EXPECT_NEAR(Transform::EulerFromQuat(turn.RotationAt(0.5)).y, 0.f, 1e-2f);
}

TEST(TimelineAsset, BadFilesNameWhatIsWrong) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each expected text is only a part of the logged message. Most name the place by index and
  // track name; the wrong type and the unknown key are reported by index alone. A clip from 2 to 2
  // shows that zero length is refused too.
  const Case cases[] = {
      {R"({"tracks": [{"name": "A", "type": "Float", "component": "Camera", "field": "fieldOfView",
          "keys": [{"time": 2, "value": 1}, {"time": 1, "value": 2}]}]})",
       "tracks[0] (A).keys[1]: keys must be in rising time order"},
      {R"({"tracks": [{"name": "A", "type": "Float", "material": "_Glow", "component": "Camera",
          "field": "fieldOfView", "keys": [{"time": 0, "value": 1}]}]})",
       "either a component field or a material"},
      {R"({"tracks": [{"name": "A", "clips": [{"start": 2, "end": 2}]}]})",
       "tracks[0] (A).clips[0]: a clip must end after it starts"},
      {R"({"tracks": [{"name": "A"}, {"name": "A", "type": "Signal"}]})",
       "tracks[1] (A): two tracks are named so"},
      {R"({"duration": 3, "tracks": [{"name": "S", "type": "Signal",
          "signals": [{"time": 4, "hook": "End"}]}]})",
       "tracks[0] (S).signals[0]: time 4"},
      {R"({"tracks": [{"name": "S", "type": "Signal", "signals": [{"time": 1, "hook": ""}]}]})",
       "a signal names its hook"},
      {R"({"tracks": [{"name": "P", "type": "Transform", "keys": [
          {"time": 0, "position": {"x": 0, "y": 0, "z": 0}}, {"time": 1, "rotation": {"x": 0, "y": 0, "z": 0}}]}]})",
       "every key of a Transform track sets the same parts"},
      {R"({"tracks": [{"name": "A", "type": "Activation", "keys": [{"time": 0}]}]})",
       "keys belong to Transform and Float tracks"},
      {R"({"tracks": [{"name": "A", "type": "Shake"}]})", "tracks[0].type: expected one of"},
      {R"({"tracks": [{"name": "A", "kind": "Activation"}]})", "tracks[0].kind: unknown key"},
  };
  test::TempAssets assets;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // All cases reuse one path, so the cache is emptied to make Load read the text just written.
    ClearDataAssetCache();
    assets.Write("Timelines/Bad.json", c.text);
    LogCapture log;
    EXPECT_EQ(TimelineAsset::Load("Timelines/Bad"), nullptr);
    const auto errors = log.Matching("Timelines/Bad");
    // Exactly one error per bad file; the assertion also guards the errors[0] below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
  ClearDataAssetCache();
}

}  // namespace
}  // namespace engine
