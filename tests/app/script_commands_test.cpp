// The runner's own commands, played through the registry against a small scene: each passes when
// it should and fails naming what was seen instead.

#include <gtest/gtest.h>

#include <sstream>

#include "app/frame_rate.h"
#include "app/script_run.h"
#include "app/script_runner.h"
#include "platform/assets/component_registry.h"
#include "platform/assets/scene_manager.h"
#include "platform/assets/temp_assets.h"
#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace stuntcar {
namespace {

using State = ScriptRunner::State;

// A button target: counts presses and logs them.
class Clicker : public engine::Component {
 public:
  int Count = 0;
  // Listing Count here is what lets `dump` print it and `expect-field` read it by name.
  RECORD_FIELDS(Count)
  INVOKABLE(Clicker, Press)
  void Press() { engine::Log::Infof("Clicker pressed {}", ++Count); }
};
// The scene names its components by type, so a class must be registered before Arena can create
// it.
REGISTER_COMPONENT(Clicker)

// Logs a line and reports an analytics event a second into the scene.
class Reporter : public engine::Component {
 public:
  // Start asks for Report by its name, so the method has to be in this table.
  INVOKABLE(Reporter, Report)
  void Start() override { Invoke("Report", 1.f); }
  // Gives the await and expect commands one log line and one analytics event to find, both on the
  // same frame.
  void Report() {
    engine::Log::Info("TIME RESTORED");
    engine::Journal::Record("analytics", {{"event", "Splash:GameStart:1"}});
  }
};
REGISTER_COMPONENT(Reporter)

class ScriptCommandsTest : public ::testing::Test {
 protected:
  // Builds a small game: two scenes in the build list, a world with a scene manager and a prefs
  // store made current. No scene is loaded yet, so a test that needs objects calls LoadArena
  // first. Panel is inactive and its child Button is not, which gives the commands both kinds of
  // inactive object.
  ScriptCommandsTest() {
    assets_.Write("scenes/build.json", R"(["Arena", "Garage"])");
    assets_.Write("scenes/Garage.json", R"({"objects": []})");
    assets_.Write("scenes/Arena.json", R"({"objects": [
      {"name": "Panel", "active": false, "children": [{"name": "Button"}]},
      {"name": "Counter", "position": [1, 2, 3], "components": [{"type": "Clicker"}]},
      {"name": "Clock", "components": [{"type": "Reporter"}]}
    ]})");
    scenes_ = &world_.AddSystem(std::make_unique<engine::SceneManager>(world_));
    // Keeps the prefs in memory, so a test neither reads nor leaves a file.
    store_ = engine::PrefsStore::Open(":memory:", nullptr);
    engine::PrefsStore::SetCurrent(store_.get());
  }
  // Runs before the members are destroyed, so the current store never points at one that is gone.
  ~ScriptCommandsTest() override { engine::PrefsStore::SetCurrent(nullptr); }

  // How a script ended, why it failed, and how many frames were played on the way.
  struct Outcome {
    State state;
    std::string failure;
    long long frames = 0;
  };

  // Plays `text` as the runner does: a step, then a frame, until the script is no longer running.
  Outcome Play(const std::string& text, long long max_frames = 2000, bool echo = false) {
    std::string error;
    auto script = ParseScript(text, "t.script", &error);
    EXPECT_TRUE(script) << error;
    // An expectation does not leave the function, and `*script` below must not be read when
    // parsing failed.
    if (!script) return {State::Failed, error};
    // Bad words the check can see (an unbounded duration) stop the script before the game runs.
    error = ScriptRunner::Check(*script);
    if (!error.empty()) return {State::Failed, error};
    ScriptRunner runner(std::move(*script), out_, err_, echo);
    Outcome o{State::Running, ""};
    // The step comes first, so a script that is done at once, such as "wait 0", counts 0 frames.
    // At `max_frames` the loop gives up and the state stays Running, which a test can check for.
    while (runner.Step(world_) == State::Running && o.frames < max_frames) {
      world_.Frame(kFrameSeconds);
      ++o.frames;
    }
    o.state = runner.state();
    o.failure = runner.failure();
    return o;
  }

  // Loads at once instead of at the end of a frame, so the objects are there for the first step.
  // ASSERT_TRUE returns from this function only, not from the test.
  void LoadArena() { ASSERT_TRUE(scenes_->LoadSceneNow("Arena")); }

  engine::test::TempAssets assets_;
  std::ostringstream out_, err_;
  ScriptRun run_{out_, err_};
  engine::World world_;
  // Owned by `world_`.
  engine::SceneManager* scenes_ = nullptr;
  std::unique_ptr<engine::PrefsStore> store_;
};

TEST_F(ScriptCommandsTest, LoadSceneLoadsAtTheFrameEndOrNamesAnUnknownScene) {
  LoadArena();
  const Outcome unknown = Play("load-scene Showroom");
  EXPECT_EQ(unknown.state, State::Failed);
  EXPECT_NE(unknown.failure.find("no scene 'Showroom' in the build list"), std::string::npos);
  // The script is meant to fail on its last line: Counter belongs to Arena, so not finding it
  // proves that the old scene is gone.
  const Outcome o = Play("load-scene Garage\nawait-scene Garage 1\nexpect-active Counter true");
  EXPECT_EQ(o.state, State::Failed);
  EXPECT_NE(o.failure.find("no object at Counter"), std::string::npos) << o.failure;
  EXPECT_EQ(o.frames, 2) << "loaded at the end of the first frame, looked at in the next";
  EXPECT_EQ(scenes_->ActiveSceneName(), "Garage");
}

TEST_F(ScriptCommandsTest, EachCommandPassesOrSaysWhatItSaw) {
  // Arena is loaded once for the whole table, so its state carries over from case to case.
  // Reporter fires once, by the end of the first await-log case, and the later await-event case
  // must find the event already recorded. Likewise "Clicker pressed 2" holds because no earlier
  // case presses Counter.
  LoadArena();
  struct Case {
    const char* text;
    State state;
    const char* seen;       // the failure's end: what was seen instead
    long long frames = -1;  // -1: not checked
  };
  // Frames follow from 60 a second: 0.5 s is 30 and 0.25 s is 15. The cases of more than a day
  // expect 0 frames, as the check refuses them before the first step. Prefs are compared by their
  // stored type: the float 3 equals 3.0, but the string 007 does not equal 7. Names are case
  // sensitive, so setting coins leaves Coins unset.
  const Case cases[] = {
      {"wait 0.5", State::Finished, "", 30},
      {"wait 0", State::Finished, "", 0},
      {"wait soon", State::Failed, "'soon' is not a number of seconds >= 0"},
      {"wait -1", State::Failed, "'-1' is not a number of seconds >= 0"},
      {"wait-real 0.25", State::Finished, "", 15},
      {"frames 7", State::Finished, "", 7},
      {"frames 1.5", State::Failed, "'1.5' is not a whole number of frames >= 0"},
      {"quit\nwait 100", State::Quit, "", 0},

      {"set-pref Coins 500\nexpect-pref Coins 500", State::Finished, ""},
      {"set-pref Volume 0.25\nexpect-pref Volume 0.25", State::Finished, ""},
      {"set-pref Name \"Ace Driver\"\nexpect-pref Name \"Ace Driver\"", State::Finished, ""},
      {"set-pref Code string 007\nexpect-pref Code 007", State::Finished, ""},
      {"set-pref Speed float 3\nexpect-pref Speed 3.0", State::Finished, ""},
      {"set-pref Coins 500\nexpect-pref Coins 10500", State::Failed, "Coins is 500 (int)"},
      {"set-pref Volume 0.5\nexpect-pref Volume 0.25", State::Failed, "Volume is 0.5 (float)"},
      {"set-pref Code string 007\nexpect-pref Code 7", State::Failed, "Code is \"007\" (string)"},
      {"set-pref Coins 500\nexpect-pref Coins lots", State::Failed, "Coins is 500 (int)"},
      {"expect-pref Gems 0", State::Failed, "Gems is not set"},
      {"set-pref coins 1\nexpect-pref Coins 1", State::Failed, "Coins is not set"},
      {"set-pref Coins int 1.5", State::Failed, "'1.5' is not a 32-bit integer"},
      {"set-pref Coins float many", State::Failed, "'many' is not a finite number"},
      {"set-pref Coins bool 1", State::Failed, "the type must be int, float or string, not 'bool'"},

      {"await-log \"TIME RESTORED\" 5\nexpect-log RESTORED", State::Finished, ""},
      {"expect-log \"never said\"", State::Failed, "no log line contains \"never said\" ("},
      {"await-log \"never said\" 0.5", State::Failed,
       "no log line contained \"never said\" within 0.5 s (", 30},
      {"await-log x soon", State::Failed, "await-log: 'soon' is not a number of seconds >= 0"},
      {"wait 1e308", State::Failed, "t.script:1: wait: '1e308' is more than a day (86400 s)", 0},
      {"wait 86400.001", State::Failed, "'86400.001' is more than a day", 0},
      {"frames 5184001", State::Failed, "'5184001' frames is more than a day (5184000 frames)", 0},
      {"await-scene Arena 1e999", State::Failed, "await-scene: '1e999' is more than a day", 0},
      {"await-event Level 86401", State::Failed, "'86401' is more than a day", 0},
      {"await-event Splash:GameStart 5\nexpect-event Splash:Game", State::Finished, ""},
      {"expect-event Level:Start", State::Failed, "no analytics event \"Level:Start\" ("},
      {"await-event Level:Start 0.5", State::Failed,
       "no analytics event \"Level:Start\" within 0.5 s (", 30},

      {"await-scene Arena 1", State::Finished, "", 0},
      {"await-scene Garage 0.5", State::Failed,
       "not loaded within 0.5 s (the active scene is 'Arena')", 30},
      {"expect-active Panel false\nexpect-active Counter true", State::Finished, ""},
      {"expect-active Panel true", State::Failed, "Panel is inactive"},
      {"expect-active Panel/Button true", State::Failed,
       "Panel/Button is inactive (a parent is inactive)"},
      {"expect-active Counter false", State::Failed, "Counter is active"},
      {"expect-active Nowhere true", State::Failed, "no object at Nowhere"},
      {"expect-active Panel maybe", State::Failed, "expected true or false, not 'maybe'"},

      {"call Counter Clicker.Press\ncall Counter Clicker.Press\nexpect-log \"Clicker pressed 2\"",
       State::Finished, ""},
      {"call Counter Clicker.Explode", State::Failed, "Clicker has no invokable method 'Explode'"},
      {"call Counter Horn.Press", State::Failed, "Counter has no Horn component (it has Clicker)"},
      {"call Panel Horn.Press", State::Failed, "Panel has no Horn component (it has none)"},
      {"call Counter Press", State::Failed, "expected Component.Method, not 'Press'"},
      {"call Nowhere Clicker.Press", State::Failed, "no object at Nowhere"},
      {"dump Nowhere", State::Failed, "no object at Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Earlier cases set Coins, which would break the later one that expects "Coins is not set".
    store_->DeleteAll();
    const Outcome o = Play(c.text);
    EXPECT_EQ(o.state, c.state) << o.failure;
    if (*c.seen) {
      EXPECT_NE(o.failure.find(c.seen), std::string::npos) << o.failure;
    }
    if (c.frames >= 0) {
      EXPECT_EQ(o.frames, c.frames);
    }
  }
}

// expect-field reads what `dump` shows: numbers within a tolerance, flags and words as JSON.
TEST_F(ScriptCommandsTest, ExpectFieldComparesAFieldAsDumpShowsIt) {
  LoadArena();
  struct Case {
    const char* text;
    State state;
    const char* seen;
  };
  // The tolerance is inclusive: Count is 0, so expecting 0.5 passes with a tolerance of 0.5 and
  // fails with 0.4. `enabled` can be read although Clicker does not list it among its own fields.
  const Case cases[] = {
      {"expect-field Counter Clicker.Count 0", State::Finished, ""},
      {"call Counter Clicker.Press\nexpect-field Counter Clicker.Count 1", State::Finished, ""},
      {"expect-field Counter Clicker.Count 0.5 0.5", State::Finished, ""},
      {"expect-field Counter Clicker.Count 0.5 0.4", State::Failed,
       "Clicker.Count is 0, expected 0.5 (tolerance 0.4)"},
      {"expect-field Counter Clicker.enabled true", State::Finished, ""},
      {"expect-field Counter Clicker.enabled false", State::Failed, "Clicker.enabled is true"},
      {"expect-field Counter Clicker.Count zero", State::Failed, "expected \"zero\""},
      {"expect-field Counter Clicker.Speed 1", State::Failed, "Clicker has no field 'Speed'"},
      {"expect-field Counter Reporter.Count 1", State::Failed,
       "Counter has no Reporter component (it has Clicker)"},
      {"expect-field Counter Count 1", State::Failed, "expected Component.field, not 'Count'"},
      {"expect-field Counter Clicker.Count 1 -1", State::Failed, "'-1' is not a tolerance >= 0"},
      {"expect-field Nowhere Clicker.Count 1", State::Failed, "no object at Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Loading again brings Count back to 0; otherwise the press in the second case would show up
    // in the ones after it.
    LoadArena();
    const Outcome o = Play(c.text);
    EXPECT_EQ(o.state, c.state) << o.failure;
    if (*c.seen) {
      EXPECT_NE(o.failure.find(c.seen), std::string::npos) << o.failure;
    }
  }
}

TEST_F(ScriptCommandsTest, AFailureNamesFileLineAndTextAndTheEchoShowsEachLine) {
  const Outcome o = Play("# start\nwait 0\n\nexpect-pref Coins 1\nquit\n", 100, true);
  EXPECT_EQ(o.state, State::Failed);
  EXPECT_EQ(err_.str(), "t.script:4: expect-pref Coins 1: Coins is not set\n");
  EXPECT_EQ(out_.str(), "script: t.script:2: wait 0\nscript: t.script:4: expect-pref Coins 1\n");
}

TEST_F(ScriptCommandsTest, GameWaitsStandStillAtTimeScaleZeroRealWaitsGoOn) {
  // Game time now stands still while frames go on.
  world_.clock().SetTimeScale(0.f);
  // 100 frames are well over the 30 this wait takes at normal speed, so Running means that it made
  // no progress at all.
  EXPECT_EQ(Play("wait 0.5", 100).state, State::Running);
  const Outcome real = Play("wait-real 0.5");
  EXPECT_EQ(real.state, State::Finished);
  EXPECT_EQ(real.frames, 30);
  // Await timeouts run on real time too, so a paused game still fails a missing line.
  EXPECT_EQ(Play("await-log \"never said\" 0.5").state, State::Failed);
}

TEST_F(ScriptCommandsTest, AwaitsEndOnTheFrameTheThingHappens) {
  LoadArena();
  // The reporter starts on the first frame and reports 1 s later, on frame 61.
  const Outcome o = Play("await-log \"TIME RESTORED\" 5");
  EXPECT_EQ(o.state, State::Finished);
  EXPECT_EQ(o.frames, 61);
}

TEST_F(ScriptCommandsTest, DumpShowsTheSubtreeWithComponentFields) {
  LoadArena();
  // The press comes first so that the dump has to show the live value, 1, and not the one Count
  // starts with.
  ASSERT_EQ(Play("call Counter Clicker.Press\ndump Counter\ndump Panel").state, State::Finished);
  const std::string out = out_.str();
  // Matches the layout as well as the values: vectors stay on one line and components are
  // indented. The position comes from the scene; rotation and scale are not given there, so their
  // defaults are expected.
  EXPECT_NE(out.find(R"("name": "Counter",
  "active": true,
  "position": [1, 2, 3],
  "rotation": [0, 0, 0],
  "scale": [1, 1, 1],
  "components": [
    {
      "type": "Clicker",
      "enabled": true,
      "Count": 1
    }
  ]
})"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"("name": "Panel",
  "active": false,)"),
            std::string::npos)
      << out;
  // Button is found through the dump of Panel, so children are included even below an inactive
  // parent.
  EXPECT_NE(out.find(R"("name": "Button")"), std::string::npos) << out;
}

}  // namespace
}  // namespace stuntcar
