// First-scene routing by the stored tutorial state, the loading bar, and the fallback to the menu
// when the chosen scene cannot be loaded.

#include <gtest/gtest.h>

#include "platform/assets/scene_manager.h"
#include "platform/core/log.h"
#include "services/splash.h"
#include "services/splash_manager.h"
#include "services_fixture.h"

namespace stuntcar::test {
namespace {

class SplashManagerTest : public ServicesFixture {
 protected:
  SplashManagerTest() { AddManagers(); }
};

TEST_F(SplashManagerTest, TheTutorialStatePicksTheFirstScene) {
  struct Case {
    int state;
    int stored_level;  // SelectedLevel before
    const char* scene;
    int environment;  // SelectedEnvironment after (-1: left as stored)
    int level;        // SelectedLevel after
  };
  // Racing levels 1 and 2 are in Desert and Beach, the first time trial in Desert.
  const Case cases[] = {
      {0, 3, "Desert", 2, 3},      {1, 3, "MainMenu", -1, 3}, {2, 1, "Desert", 2, 0},
      {3, 3, "MainMenu", -1, 3},   {4, 1, "Beach", 0, 1},     {5, 3, "MainMenu", -1, 3},
      {6, 1, "Beach", 0, 1},       {7, 3, "MainMenu", -1, 3}, {42, 3, "MainMenu", -1, 3},
      {4, 99, "MainMenu", -1, 99},  // a stored level out of range: the menu, nothing changed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    prefs().SetInt("OverallTutorial", c.state);
    prefs().SetInt("Level", c.stored_level);
    prefs().SetInt("Environment", 5);
    prefs().SetInt("Mode", 3);
    EXPECT_EQ(SplashManager::FirstSceneName(), c.scene);
    EXPECT_EQ(Profile().SelectedEnvironment(), c.environment < 0 ? 5 : c.environment);
    EXPECT_EQ(Profile().SelectedLevel(), c.level);
    EXPECT_EQ(Profile().SelectedMode(), 3);  // the mode is left as stored
  }
}

TEST_F(SplashManagerTest, TheBarShowsTheProgressOverNinetyPercent) {
  struct Case {
    float progress, fill;
  };
  for (const Case c : {Case{-0.2f, 0}, Case{0, 0}, Case{0.45f, 0.5f}, Case{0.9f, 1}, Case{1, 1}})
    EXPECT_FLOAT_EQ(SplashManager::BarFill(c.progress), c.fill) << c.progress;
}

TEST_F(SplashManagerTest, LoadsWithTheBarAndFallsBackToTheMenu) {
  // The routing picks the stored race level, which is out of range: the menu opens.
  prefs().SetInt("OverallTutorial", 4);
  prefs().SetInt("Level", 99);
  auto& scenes = world().AddSystem(std::make_unique<engine::SceneManager>(world()));
  engine::GameObject& bar = world().CreateObject("Bar");
  engine::Ref<engine::Image> image = bar.AddComponent<engine::Image>();
  image->fillAmount = 0;
  SplashManager* splash = world().CreateObject("Splash").AddComponent<SplashManager>();
  splash->LoadingBar = image.Get();
  engine::LogCapture log;
  splash->DelayedLoadScene();
  splash->DelayedLoadScene();  // a second ask while loading starts nothing new
  EXPECT_TRUE(log.Contains("ZR >> LOAD SCENE START AND TUTORIAL STATE:RaceLevel2"));
  EXPECT_EQ(log.Count("ZR >> LOAD SCENE START"), 1);
  std::vector<float> fills;
  for (int i = 0; i < 20 && scenes.ActiveSceneName() != "MainMenu"; ++i) {
    Frames(1);
    if (image && scenes.ActiveSceneName() != "MainMenu") fills.push_back(image->fillAmount);
  }
  EXPECT_EQ(scenes.ActiveSceneName(), "MainMenu");
  ASSERT_FALSE(fills.empty());
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_GT(fills.back(), 0.5f);
}

// The simple loader: the menu, or the tutorial's beach scene.
TEST_F(SplashManagerTest, TheSimpleLoaderOpensTheMenuOrTheTutorialBeach) {
  for (const bool tutorial : {false, true}) {
    SCOPED_TRACE(tutorial);
    auto* scenes = engine::SceneManager::Instance();
    if (!scenes) scenes = &world().AddSystem(std::make_unique<engine::SceneManager>(world()));
    ASSERT_TRUE(scenes->LoadSceneNow("Demo"));
    AddManagers();  // the load took the fixture's with it
    Profile().SetIsGamePlayTutorial(tutorial);
    world().CreateObject("Loader").AddComponent<Splash>();
    engine::LogCapture log;
    Frames(5);
    EXPECT_EQ(scenes->ActiveSceneName(), "Demo") << "it waits 0.1 s";
    const std::string expected = tutorial ? "Beach" : "MainMenu";
    ASSERT_TRUE(FramesUntil([&] { return scenes->ActiveSceneName() == expected; }, 60));
    EXPECT_FALSE(log.Contains("cannot be loaded"));
  }
}

}  // namespace
}  // namespace stuntcar::test
