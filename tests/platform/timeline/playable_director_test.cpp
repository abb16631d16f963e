// The timeline player: tracks sampled on bound objects, stopped raised once per play, initial
// time, wrap modes, signals calling named hooks, and game versus unscaled time.

#include <gtest/gtest.h>

#include "platform/assets/data_asset.h"
#include "platform/assets/scene_builder.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/timeline/playable_director.h"
#include "platform/timeline/signal_receiver.h"

namespace engine {
namespace {

// The kind of component a cutscene's signals call.
class CutsceneHooks : public Component, public SignalReceiver {
  // Makes these three methods callable by name from a signal. ShowTutorialStep is left out because
  // it takes a number and arrives through OnTimelineSignal.
  INVOKABLE(CutsceneHooks, StopCarCam, PlayFireParticle, StopTheTimeline)
  std::vector<std::string> calls;
  PlayableDirector* director = nullptr;
  void StopCarCam() { calls.push_back("StopCarCam"); }
  void PlayFireParticle() { calls.push_back("PlayFireParticle"); }
  // Stops the director from inside one of its own signals, so the director must cope with ending
  // while it is still working through them.
  void StopTheTimeline() {
    calls.push_back("StopTheTimeline");
    director->Stop();
  }
  // Claims only ShowTutorialStep with a number. For another name, or a missing number, it returns
  // false to say the signal was not handled here.
  bool OnTimelineSignal(std::string_view hook, std::optional<int> arg) override {
    if (hook != "ShowTutorialStep" || !arg) return false;
    calls.push_back("ShowTutorialStep " + std::to_string(*arg));
    return true;
  }
};

// Keys and signals sit on round times so values can be worked out by hand. One signal is placed at
// 4, exactly the duration, to test the very end. The Hooks track gets no binding in the fixture
// and calls hooks on the director's own object.
constexpr const char* kCutscene = R"({"duration": 4, "tracks": [
  {"name": "Cam", "type": "Activation", "clips": [{"start": 1, "end": 3}], "postPlayback": "Revert"},
  {"name": "Path", "type": "Transform", "keys": [
    {"time": 0, "position": {"x": 0, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 0, "z": 0}},
    {"time": 2, "position": {"x": 10, "y": 0, "z": 0}, "rotation": {"x": 0, "y": 90, "z": 0}},
    {"time": 4, "position": {"x": 10, "y": 0, "z": 10}, "rotation": {"x": 0, "y": 90, "z": 0}}]},
  {"name": "Fov", "type": "Float", "component": "Camera", "field": "fieldOfView",
   "keys": [{"time": 0, "value": 40}, {"time": 4, "value": 60}]},
  {"name": "Glow", "type": "Float", "material": "_Glow",
   "keys": [{"time": 0, "value": 0}, {"time": 4, "value": 2}]},
  {"name": "Hooks", "type": "Signal", "signals": [
    {"time": 0.5, "hook": "PlayFireParticle"}, {"time": 2, "hook": "ShowTutorialStep", "arg": 3},
    {"time": 4, "hook": "StopCarCam"}]}]})";

class DirectorTest : public ::testing::Test {
 protected:
  DirectorTest() {
    // The asset must exist before a test plays or evaluates the director, which refers to it by
    // name without the extension.
    assets.Write("Timelines/Cutscene.json", kCutscene);
    GameObject& root = world.CreateObject("StartCutscene");
    GameObject& cam = world.CreateObject("CutsceneCam", &root.transform());
    camera = cam.AddComponent<Camera>();
    renderer = cam.AddComponent<MeshRenderer>();
    // A shared material is set so the Glow track has something to animate, and so a test can check
    // that the renderer switches to its own copy.
    renderer->SetSharedMaterial(std::make_shared<Material>());
    // Hidden at the start, which makes the Cam clip visible as a change and gives Revert a state
    // to go back to.
    cam.SetActive(false);
    hooks = root.AddComponent<CutsceneHooks>();
    director = root.AddComponent<PlayableDirector>();
    hooks->director = director;
    director->playableAsset = "Timelines/Cutscene";
    director->bindings = {{"Cam", "CutsceneCam"},
                          {"Path", "CutsceneCam"},
                          {"Fov", "CutsceneCam"},
                          {"Glow", "CutsceneCam"}};
    // Counts stopped events over a whole test, so later checks build on earlier totals.
    director->stopped.Add([this](PlayableDirector&) { ++stops; });
  }
  // The tests write timelines under the same names; clearing the cache keeps one test's data from
  // being served to the next.
  ~DirectorTest() override { ClearDataAssetCache(); }
  void Run(float seconds, float frame = 0.25f) {
    // Adding 0.5 rounds to the nearest frame count, so 1.5 s at 0.25 gives 6 and a quotient just
    // below a whole number loses no frame. 0.25 is exact in binary, so the summed times are exact
    // too.
    for (int i = 0; i < static_cast<int>(seconds / frame + 0.5f); ++i) world.Frame(frame);
  }
  GameObject& Cam() { return camera->gameObject(); }

  test::TempAssets assets;
  World world;
  // These pointers are owned by the world's objects and become invalid when those are destroyed.
  Camera* camera;
  MeshRenderer* renderer;
  CutsceneHooks* hooks;
  PlayableDirector* director;
  int stops = 0;
};

// Seeks and evaluates without playing. At 2.999, z is 10 * 0.999 / 2 = 4.995, the field of view 40
// + 20 * 2.999 / 4 = 54.995 and the glow 2 * 2.999 / 4 = 1.4995. The clip includes its start and
// excludes its end: active at 1 and 2.999, hidden at 3.
TEST_F(DirectorTest, TracksSampledAtTimes) {
  struct Sample {
    double time;
    bool active;
    glm::vec3 position;
    float yaw, fov, glow;
  };
  const Sample table[] = {
      {0.0, false, {0, 0, 0}, 0, 40, 0},      {1.0, true, {5, 0, 0}, 45, 45, 0.5f},
      {2.0, true, {10, 0, 0}, 90, 50, 1},     {2.999, true, {10, 0, 4.995f}, 90, 54.995f, 1.4995f},
      {3.0, false, {10, 0, 5}, 90, 55, 1.5f}, {4.0, false, {10, 0, 10}, 90, 60, 2},
  };
  director->Evaluate();
  for (const Sample& s : table) {
    SCOPED_TRACE(s.time);
    director->SetTime(s.time);
    director->Evaluate();
    EXPECT_EQ(Cam().ActiveSelf(), s.active);
    const glm::vec3 p = Cam().transform().LocalPosition();
    EXPECT_NEAR(p.x, s.position.x, 1e-3f);
    EXPECT_NEAR(p.z, s.position.z, 1e-3f);
    EXPECT_NEAR(Cam().transform().LocalEulerAngles().y, s.yaw, 1e-2f);
    EXPECT_NEAR(camera->fieldOfView, s.fov, 1e-3f);
    EXPECT_NEAR(renderer->sharedMaterial()->GetFloat("_Glow"), s.glow, 1e-3f);
  }
  EXPECT_TRUE(renderer->HasOwnMaterial(0)) << "the renderer's own copy is animated";
  EXPECT_TRUE(hooks->calls.empty()) << "evaluating calls no hooks";
  EXPECT_EQ(stops, 0);
}

// Walks one director through several plays, with stops rising from 1 to 3. A finish, a Stop and
// hiding the object each count once; a repeated Stop, a Pause and destruction add nothing.
TEST_F(DirectorTest, PlayRunsToTheEndAndRaisesStoppedOnce) {
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(director->duration(), 4.0);
  // Six frames reach 1.5, past the signal at 0.5 and short of the one at 2.
  Run(1.5f);
  EXPECT_TRUE(Cam().ActiveSelf());
  EXPECT_NEAR(director->time(), 1.5, 1e-6);
  EXPECT_EQ(hooks->calls, std::vector<std::string>{"PlayFireParticle"});
  // Runs on to 4.5, beyond the end, in steps that land exactly on 4.
  Run(3.f);
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(hooks->calls,
            (std::vector<std::string>{"PlayFireParticle", "ShowTutorialStep 3", "StopCarCam"}))
      << "a signal at the very end still fires";
  EXPECT_NEAR(camera->fieldOfView, 60, 1e-4f) << "the last frame is applied";
  EXPECT_FALSE(Cam().ActiveSelf()) << "Revert: back to hidden";
  // Already stopped by reaching the end, so this call must not raise the event again.
  director->Stop();
  Run(1.f);
  EXPECT_EQ(stops, 1);

  // Each new play raises it once more, however it ends.
  director->Play();
  Run(0.5f);
  director->Stop();
  director->Stop();
  EXPECT_EQ(stops, 2);
  // Paused before any frame has run, so the time to hold is exactly 0.
  director->Play();
  director->Pause();
  Run(1.f);
  EXPECT_DOUBLE_EQ(director->time(), 0.0) << "paused time stands";
  director->Play();
  EXPECT_EQ(director->state(), PlayState::Playing) << "Play resumes a paused director";
  director->gameObject().SetActive(false);
  EXPECT_EQ(stops, 3) << "hiding the director ends the play";
  director->gameObject().SetActive(true);
  director->Play();
  // The run that follows lets the destruction take effect. After it, director and hooks point to
  // dead components; only the fixture's own counter may be read.
  Object::Destroy(&director->gameObject());
  Run(0.5f);
  EXPECT_EQ(stops, 3) << "destroying it ends the play without a word";
}

// Starting at 2 puts the camera inside its 1 to 3 clip, so it must be visible before the first
// world frame.
TEST_F(DirectorTest, InitialTimeSkipsEarlierSignals) {
  director->initialTime = 2.0;
  director->Play();
  EXPECT_DOUBLE_EQ(director->time(), 2.0);
  EXPECT_TRUE(Cam().ActiveSelf()) << "the first frame is applied at once";
  world.Frame(0.1f);
  EXPECT_EQ(hooks->calls, std::vector<std::string>{"ShowTutorialStep 3"})
      << "the signal at the initial time fires, the one before it does not";
  // The clock stands at 2.1 and eight more frames bring it to 4.1, just past the end.
  Run(2.f);
  EXPECT_EQ(stops, 1);
}

TEST_F(DirectorTest, WrapModesHoldAndLoop) {
  director->extrapolationMode = DirectorWrapMode::Hold;
  director->Play();
  // Two seconds beyond the end: the time is clamped to 4, the state stays Playing and stopped
  // waits for an explicit Stop.
  Run(6.f);
  EXPECT_EQ(director->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(director->time(), 4.0);
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(hooks->calls.size(), 3u) << "held: the end signal fired once";
  director->Stop();
  EXPECT_EQ(stops, 1);

  // Drops the calls of the held play so the count below covers the looping one alone.
  hooks->calls.clear();
  director->extrapolationMode = DirectorWrapMode::Loop;
  director->Play();
  Run(9.f);
  EXPECT_EQ(director->state(), PlayState::Playing);
  // 9 s are two full laps of 4 s and 1 s of the third. The hook at 0.5 has then fired at 0.5, 4.5
  // and 8.5.
  EXPECT_NEAR(director->time(), 1.0, 1e-6);
  EXPECT_EQ(std::count(hooks->calls.begin(), hooks->calls.end(), "PlayFireParticle"), 3)
      << "laps starting at 0, 4 and 8";
}

TEST_F(DirectorTest, GameTimeStandsStillAtScaleZero) {
  director->Play();
  world.clock().SetTimeScale(0);
  Run(1.f);
  EXPECT_DOUBLE_EQ(director->time(), 0.0);
  // Switched during the play. Only the second that follows counts; the one spent at scale 0 is not
  // made up for, so the time is 1 and not 2.
  director->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
  Run(1.f);
  EXPECT_NEAR(director->time(), 1.0, 1e-6);
}

// Targets and fields are resolved when Play starts, so those errors appear at once, while an
// unknown hook is reported only when its signal fires. None of these errors keeps the timeline
// from playing its other parts.
TEST_F(DirectorTest, MissingHooksAndTargetsAreNamedErrors) {
  assets.Write("Timelines/Broken.json", R"({"tracks": [
    {"name": "Hooks", "type": "Signal", "signals": [{"time": 0.1, "hook": "StopCarCamm"},
                                                    {"time": 0.2, "hook": "StopTheTimeline"},
                                                    {"time": 0.3, "hook": "StopCarCam"}]},
    {"name": "Zoom", "type": "Float", "component": "Camera", "field": "depthOfField",
     "keys": [{"time": 0, "value": 1}]},
    {"name": "Lost", "type": "Activation", "clips": [{"start": 0, "end": 1}]}]})");
  director->playableAsset = "Timelines/Broken";
  director->bindings = {{"Zoom", "CutsceneCam"}, {"Lost", "Nowhere/Object"}};
  LogCapture log;
  director->Play();
  EXPECT_TRUE(
      log.Contains("Timeline 'Timelines/Broken' on 'StartCutscene': track 'Lost' is "
                   "bound to 'Nowhere/Object', which names no object"));
  EXPECT_TRUE(
      log.Contains("track 'Zoom' animates Camera.depthOfField, which is not a number field"));
  // Two frames of 0.25. The first reaches the signals at 0.1 and 0.2, and the second of these
  // stops the play, so the one at 0.3 stays silent.
  Run(0.5f);
  EXPECT_TRUE(
      log.Contains("no hook 'StopCarCamm' on 'StartCutscene' (signal at 0.1s of track "
                   "'Hooks')"));
  EXPECT_EQ(hooks->calls, std::vector<std::string>{"StopTheTimeline"})
      << "a hook that stops the timeline ends the signals of that play";
  EXPECT_EQ(stops, 1);

  director->playableAsset = "Timelines/Nothing";
  // A play that can't start leaves the state Stopped and raises no event: stops stays at 1, the
  // count from the broken timeline.
  director->Play();
  EXPECT_TRUE(log.Contains("no timeline to play ('Timelines/Nothing' did not load)"));
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_EQ(stops, 1);
}

TEST_F(DirectorTest, RunTimeBindingAndSceneFields) {
  GameObject& stand_in = world.CreateObject("PlayerCarModel");
  stand_in.SetActive(false);
  // Replaces the target of this one track at run time; the named binding to CutsceneCam gives way,
  // so that object must stay hidden.
  director->SetBinding("Cam", &stand_in);
  director->Play();
  // One long frame lands at 1.25, inside the clip from 1 to 3.
  world.Frame(1.25f);
  EXPECT_EQ(director->GetBinding("Cam"), &stand_in);
  EXPECT_TRUE(stand_in.ActiveSelf());
  EXPECT_FALSE(Cam().ActiveSelf());
  director->Stop();

  const Json scene =
      Json::parse(R"([{"name": "Overview", "components": [{"type": "PlayableDirector",
    "playableAsset": "Timelines/Cutscene", "playOnAwake": true, "initialTime": 1.5,
    "extrapolationMode": "Hold", "timeUpdateMode": "UnscaledGameTime",
    "bindings": [{"track": "Path", "path": "Overview/Rig"}]}],
    "children": [{"name": "Rig"}]}])");
  SceneBuilder builder(world, "test");
  builder.BuildList(scene, nullptr);
  // Asserted because the lookups below dereference what the builder should have created.
  ASSERT_EQ(builder.ErrorCount(), 0);
  auto* overview = world.Find("Overview")->GetComponent<PlayableDirector>();
  EXPECT_EQ(overview->state(), PlayState::Playing) << "played on awake";
  EXPECT_EQ(overview->extrapolationMode, DirectorWrapMode::Hold);
  EXPECT_EQ(overview->GetBinding("Path"), world.Find("Overview/Rig"));
  // No frame has run since the build. Playing on awake applied the pose at the initial time at
  // once: 10 * 1.5 / 2 = 7.5. The bound child is listed after the component in the scene, so the
  // binding must also work in that order.
  EXPECT_NEAR(world.Find("Overview/Rig")->transform().LocalPosition().x, 7.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
