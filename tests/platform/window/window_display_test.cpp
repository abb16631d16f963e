// The window under a real display: a small scene (sky, a lit cube, a line, a trail, a particle,
// fog, a corner camera) with a widget tree over it (panels, a half-filled bar, a masked child,
// coloured text) is drawn for a few frames and taken as a screenshot, and the picture shows what
// the state says; an ad's overlay takes taps first; window events pause, resume and resize. CI has
// no display: the test runs itself again under xvfb-run (Mesa's software GL) when that is
// installed, and is skipped with a message otherwise.

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/assets/scene_builder.h"
#include "platform/automation/script_command.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/os/os.h"
#include "platform/os/screen.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/full_screen_ad.h"
#include "platform/sdk/sdk_system.h"
#include "platform/tween/ui_setup.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_system.h"
#include "platform/window/overlay_layout.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_host.h"
#include "platform/window/window_pictures.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240;

const char* kScene = R"([
  {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -6],
   "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "MapCam", "position": [0, 20, 0], "rotation": [90, 0, 0],
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 2, "depth": 1,
                   "clearFlags": "SolidColor", "backgroundColor": {"r": 0, "g": 0, "b": 0, "a": 1},
                   "rect": {"x": 0.75, "y": 0.75, "width": 0.25, "height": 0.25},
                   "countsForVisibility": false}]},
  {"name": "Sun", "rotation": [50, 30, 0],
   "components": [{"type": "Light", "lightType": "Directional", "intensity": 1}]},
  {"name": "Box", "position": [0, 1, 0], "rotation": [0, 30, 0], "scale": [2, 2, 2],
   "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                  {"type": "MeshRenderer", "sharedMaterials": [{"colors": {"_Color": "#E02020"}}]}]},
  {"name": "FarBall", "position": [40, 1, 80], "scale": [20, 20, 20],
   "components": [{"type": "MeshFilter", "sharedMesh": "Sphere"},
                  {"type": "MeshRenderer", "sharedMaterials": [{"colors": {"_Color": "#0000FF"}}]}]},
  {"name": "Rail", "components": [{"type": "LineRenderer",
    "positions": [{"x": -5, "y": -0.2, "z": 0}, {"x": 5, "y": -0.2, "z": 0}],
    "startWidth": 0.25, "endWidth": 0.25,
    "colorGradient": {"colorKeys": [{"color": {"r": 1, "g": 0, "b": 1, "a": 1}, "time": 0}],
                      "alphaKeys": [{"alpha": 1, "time": 0}]}}]},
  {"name": "Streak", "position": [-0.6, 1.7, -3], "components": [{"type": "TrailRenderer",
    "startWidth": 0.1, "endWidth": 0.1, "minVertexDistance": 0.05,
    "colorGradient": {"colorKeys": [{"color": {"r": 1, "g": 0.5, "b": 0, "a": 1}, "time": 0}],
                      "alphaKeys": [{"alpha": 1, "time": 0}]}}]},
  {"name": "Sparks", "components": [{"type": "ParticleSystem", "rendererEnabled": true}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bar", "components": [
       {"type": "RectTransform", "anchorMin": {"x": 0, "y": 1}, "anchorMax": {"x": 0, "y": 1},
        "pivot": {"x": 0, "y": 1}, "anchoredPosition": {"x": 0, "y": 0},
        "sizeDelta": {"x": 960, "y": 120}},
       {"type": "Image", "color": {"r": 0, "g": 1, "b": 0, "a": 1}, "fillMethod": 0,
        "fillAmount": 0.5}]},
    {"name": "Window", "components": [
       {"type": "RectTransform", "anchorMin": {"x": 1, "y": 0}, "anchorMax": {"x": 1, "y": 0},
        "pivot": {"x": 1, "y": 0}, "sizeDelta": {"x": 480, "y": 240}},
       {"type": "Image", "color": {"r": 0, "g": 0, "b": 1, "a": 1}}, {"type": "Mask"}],
     "children": [
       {"name": "Spill", "components": [
          {"type": "RectTransform", "anchoredPosition": {"x": 0, "y": 240},
           "sizeDelta": {"x": 200, "y": 400}},
          {"type": "Image", "color": {"r": 1, "g": 1, "b": 0, "a": 1}}]}]},
    {"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 0, "y": 0},
        "pivot": {"x": 0, "y": 0}, "sizeDelta": {"x": 900, "y": 200}},
       {"type": "Text", "text": "<color=white>WWW</color>", "fontSize": 160,
        "alignment": 3, "color": {"r": 0, "g": 0, "b": 0, "a": 1}}]}]}
])";

using stuntcar::test::Artefact;
using stuntcar::test::HaveXvfb;
using stuntcar::test::Picture;

Picture Load(const fs::path& file) {
  return stuntcar::test::LoadPng(file);
}

void DrawAndShoot(const fs::path& file) {
  World world;
  world.MakeCurrent();
  world.AddSystem(std::make_unique<RenderSystem>(world));
  AddUiSystems(world);
  RenderSettings::ambientSkyColor = Color(0.2f, 0.4f, 0.9f);
  RenderSettings::ambientEquatorColor = Color(0.7f, 0.8f, 0.95f);
  RenderSettings::fog = true;
  RenderSettings::fogMode = FogMode::Linear;
  RenderSettings::fogStartDistance = 0;
  RenderSettings::fogEndDistance = 100;
  RenderSettings::fogColor = Color(0, 0.8f, 0);

  WindowHost host;
  WindowHostOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.sound = false;
  options.fixed_frame_seconds = 1.f / 60;
  std::string why;
  ASSERT_TRUE(host.Open(options, &why)) << why;
  SceneBuilder builder(world, "window test");
  builder.BuildList(Json::parse(kScene), nullptr);
  ASSERT_EQ(builder.ErrorCount(), 0);
  // A field named "type" cannot stand in a scene file beside the component's own "type".
  world.Find("Canvas/Bar")->GetComponent<Image>()->imageType = ImageType::Filled;
  ParticleEmitParams spark;
  spark.position = glm::vec3(-2.5f, 2.2f, 0);
  spark.velocity = glm::vec3(0);
  spark.startSize = 0.6f;
  spark.startColor = Color(0, 1, 1, 1);
  spark.startLifetime = 100;
  world.Find("Sparks")->GetComponent<ParticleSystem>()->Emit(spark, 1);

  const ScriptCommands::Entry* shot = ScriptCommands::Find("screenshot");
  ASSERT_NE(shot, nullptr);
  ScriptArgs args{{"screenshot", file.string()}};
  ScriptContext ctx{world};
  ScriptStatus status = ScriptStatus::Pending();
  for (int frame = 0; frame < 10 && status.kind == ScriptStatus::kPending; ++frame) {
    ASSERT_TRUE(host.BeginFrame(world));
    if (frame >= 3) {  // a few frames in, as a script would
      status = shot->run(args, ctx);
      ++ctx.calls;
    }
    world.Frame(host.FrameSeconds());
    host.EndFrame(world);
    // The trail's object moves right along the top of the cube.
    Transform& streak = world.Find("Streak")->transform();
    streak.SetPosition(streak.Position() + glm::vec3(0.15f, 0, 0));
  }
  ASSERT_EQ(status.kind, ScriptStatus::kDone) << status.message;
}

bool UnderDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

enum class Where { Here, InChild, NoDisplay };

// Without a display the current test runs again in a child process under xvfb-run; its failures
// are reported here.
// A virtual display is preferred even on a desktop: no windows flash up while the tests run, and
// the pictures come from the same software GL everywhere.
Where RunUnderDisplay() {
  if (std::getenv("STUNTCAR_WINDOW_TEST_CHILD")) return Where::Here;
  if (!HaveXvfb()) return UnderDisplay() ? Where::Here : Where::NoDisplay;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  const fs::path log = Artefact(std::string(info->name()) + ".log");
  // Tests run side by side: each starts looking for a free display at a number of its own. The
  // display's libraries (D-Bus, the GL driver) keep memory past exit, which is not ours to find.
  const std::string command =
      "STUNTCAR_WINDOW_TEST_CHILD=1 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
      "xvfb-run -a -n " +
      std::to_string(100 + ::getpid() % 5000) + " -s '-screen 0 640x480x24' '" +
      fs::read_symlink("/proc/self/exe").string() + "' --gtest_filter=" + name + " > '" +
      log.string() + "' 2>&1";
  const int code = std::system(command.c_str());
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(code, 0) << text;
  EXPECT_EQ(text.find("[  SKIPPED ]"), std::string::npos) << text;
  return Where::InChild;
}

#define UNDER_DISPLAY()                                                                       \
  switch (RunUnderDisplay()) {                                                                \
    case Where::NoDisplay:                                                                    \
      GTEST_SKIP() << "no display and no xvfb-run (scripts/install-deps installs xvfb): the " \
                      "window is not tested here";                                            \
    case Where::InChild:                                                                      \
      return;                                                                                 \
    case Where::Here:                                                                         \
      break;                                                                                  \
  }

TEST(WindowDisplay, DrawsTheSceneAndTheWidgetTreeIntoTheScreenshot) {
  UNDER_DISPLAY();
  const fs::path file = Artefact("scene.png");
  DrawAndShoot(file);
  if (HasFatalFailure()) return;

  const Picture pic = Load(file);
  ASSERT_EQ(pic.width, kWidth);
  ASSERT_EQ(pic.height, kHeight);
  // The screen is 320x240 for a 1920x1080 reference layout: canvas units are 1/6 of a pixel
  // across (the canvas follows the width).
  EXPECT_TRUE(pic.Near(10, 230, 0, 255, 0)) << "the bar's filled half: " << pic.Describe(10, 230);
  EXPECT_FALSE(pic.Near(120, 230, 0, 255, 0)) << "the bar's empty half: " << pic.Describe(120, 230);
  EXPECT_TRUE(pic.Near(300, 10, 0, 0, 255)) << "the masked window: " << pic.Describe(300, 10);
  EXPECT_TRUE(pic.Near(280, 30, 255, 255, 0))
      << "the child inside the mask: " << pic.Describe(280, 30);
  EXPECT_FALSE(pic.Near(280, 60, 255, 255, 0))
      << "the child past the mask is cut: " << pic.Describe(280, 60);
  const unsigned char* box = pic.At(160, 120);
  EXPECT_GT(box[0], 2 * box[2]) << "the red cube in the middle: " << pic.Describe(160, 120);
  EXPECT_GT(pic.At(160, 200)[2], pic.At(160, 200)[0]) << "sky above it: " << pic.Describe(160, 200);
  const unsigned char* far = pic.At(280, 120);
  EXPECT_GT(far[1], 2 * far[2]) << "the far blue ball is mostly fog: " << pic.Describe(280, 120);
  // The map camera's corner: black around the cube seen from above, in its middle.
  EXPECT_TRUE(pic.Near(244, 184, 0, 0, 0)) << "map corner: " << pic.Describe(244, 184);
  EXPECT_GT(pic.At(280, 210)[0], 100) << "the cube from above: " << pic.Describe(280, 210);
  EXPECT_TRUE(pic.Near(140, 180, 255, 128, 0)) << "the trail: " << pic.Describe(140, 180);
  EXPECT_TRUE(pic.Near(20, 69, 255, 0, 255)) << "the line: " << pic.Describe(20, 69);
  EXPECT_TRUE(pic.Near(53, 171, 0, 255, 255)) << "the particle: " << pic.Describe(53, 171);
  int white = 0;
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 150; ++x) white += pic.Near(x, y, 255, 255, 255, 30);
  EXPECT_GT(white, 50) << "the label's white letters";
}

// A full-screen button below an ad: the ad's overlay takes the first click (its close button) and
// the button below takes the next ones, by mouse and by touch.
TEST(WindowDisplay, AnAdOverlayTakesTapsUntilItsCloseButtonClosesIt) {
  UNDER_DISPLAY();
  World world;
  world.MakeCurrent();
  world.AddSystem(std::make_unique<RenderSystem>(world));
  AddUiSystems(world);
  Settings settings;
  settings.Set("ads.latency", "0");
  settings.Set("ads.duration", "0");  // plays until closed
  settings.Set("ads.autoClose", "false");
  SdkSystem& sdks = world.AddSystem(std::make_unique<SdkSystem>(world, settings));
  sdks.SetOnlineHook([] { return true; });
  sdks.SetDataFolder(Artefact("sdk-data"));

  WindowHost host;
  WindowHostOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.sound = false;
  options.fixed_frame_seconds = 1.f / 60;
  std::string why;
  ASSERT_TRUE(host.Open(options, &why)) << why;
  SceneBuilder builder(world, "window test");
  builder.BuildList(Json::parse(R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Under", "components": [
      {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
       "sizeDelta": {"x": 0, "y": 0}},
      {"type": "Image", "color": {"r": 1, "g": 1, "b": 0, "a": 1}}, {"type": "PointerEvents"}]}]}])"),
                    nullptr);
  ASSERT_EQ(builder.ErrorCount(), 0);
  int clicks_below = 0;
  world.Find("Canvas/Under")
      ->GetComponent<PointerEvents>()
      ->Add(PointerEventKind::Click, nullptr, [&](const PointerData&) { ++clicks_below; });
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(host.BeginFrame(world));
      world.Frame(host.FrameSeconds());
      host.EndFrame(world);
    }
  };
  // A click where the close button sits, in window points from the top left.
  const Rect close = OverlayLayout::CloseButton(kWidth, kHeight);
  auto click = [&] {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<int>(close.x + close.width / 2);
      e.button.y = kHeight - static_cast<int>(close.y + close.height / 2);
      SDL_PushEvent(&e);
      frames(1);
    }
  };

  sdks.ads().Initialize(nullptr, [](const InitStatus&) {});
  std::shared_ptr<FullScreenAd> ad;
  frames(2);
  sdks.ads().Load(AdFormat::Interstitial, "unit/interstitial", {}, nullptr,
                  [&](std::shared_ptr<FullScreenAd> loaded, const std::optional<AdError>&) {
                    ad = std::move(loaded);
                  });
  frames(3);
  ASSERT_TRUE(ad);
  ad->Show();
  frames(3);
  ASSERT_TRUE(sdks.ads().ShowingAd());

  const fs::path file = Artefact("ad-overlay.png");
  Screenshots::Request(file);
  frames(1);
  ASSERT_EQ(Screenshots::TakeResult(), std::optional<std::string>(""));
  const Picture pic = Load(file);
  ASSERT_EQ(pic.width, kWidth);
  EXPECT_TRUE(pic.Near(40, 40, 13, 13, 20))
      << "the dark overlay hides the yellow panel: " << pic.Describe(40, 40);
  EXPECT_TRUE(pic.Near(static_cast<int>(close.x + 2), static_cast<int>(close.y + 2), 242, 242, 242))
      << "the close button: "
      << pic.Describe(static_cast<int>(close.x + 2), static_cast<int>(close.y + 2));

  click();
  frames(2);
  EXPECT_FALSE(sdks.ads().ShowingAd()) << "the close button closed the ad";
  EXPECT_EQ(clicks_below, 0) << "the overlay kept the click from the panel below";
  click();
  EXPECT_EQ(clicks_below, 1) << "with the ad gone the panel takes clicks again";
  // A finger with a device id far above the ones the game hands out.
  for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 0x7654321012345LL;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    SDL_PushEvent(&e);
    frames(1);
  }
  EXPECT_EQ(clicks_below, 2) << "a tap with a finger";
}

// Window events reach the game: minimising pauses the application and restoring resumes it, and
// a resize changes the screen the cameras and the UI lay out on.
TEST(WindowDisplay, WindowEventsPauseResumeAndResize) {
  UNDER_DISPLAY();
  World world;
  world.MakeCurrent();
  world.AddSystem(std::make_unique<RenderSystem>(world));
  UiSystems ui = AddUiSystems(world);
  Os::Reset();
  WindowHost host;
  WindowHostOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.sound = false;
  options.fixed_frame_seconds = 1.f / 60;
  std::string why;
  ASSERT_TRUE(host.Open(options, &why)) << why;
  auto frame = [&] {
    ASSERT_TRUE(host.BeginFrame(world));
    world.Frame(host.FrameSeconds());
    host.EndFrame(world);
  };
  frame();
  EXPECT_EQ(Screen::width(), kWidth);
  EXPECT_EQ(ui.ui->ScreenSize(), glm::vec2(kWidth, kHeight));

  auto window_event = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
    frame();
  };
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_TRUE(Os::ApplicationPaused());
  window_event(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(Os::ApplicationPaused());

  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 200, 150);
  for (int i = 0; i < 20 && Screen::width() != 200; ++i) frame();
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 150);
  EXPECT_EQ(ui.ui->ScreenSize(), glm::vec2(200, 150));
  Os::Reset();
}

}  // namespace
}  // namespace engine
