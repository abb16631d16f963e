// The window under a real display: a small scene (sky, a lit cube, a line, particles) with a
// widget tree over it (panels, a half-filled bar, a masked child, coloured text) is drawn for a
// few frames and taken as a screenshot, and the picture shows what the state says. CI has no
// display: the test runs itself again under xvfb-run (Mesa's software GL) when that is installed,
// and is skipped with a message otherwise.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "platform/assets/scene_builder.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_setup.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_host.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240;

const char* kScene = R"([
  {"name": "Cam", "tag": "MainCamera", "position": [0, 1, -6],
   "components": [{"type": "Camera", "fieldOfView": 50}]},
  {"name": "Sun", "rotation": [50, 30, 0],
   "components": [{"type": "Light", "intensity": 1}]},
  {"name": "Box", "position": [0, 1, 0], "rotation": [0, 30, 0], "scale": [2, 2, 2],
   "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                  {"type": "MeshRenderer", "sharedMaterials": [{"colors": {"_Color": "#E02020"}}]}]},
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

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;  // top row first, as the file holds it
  // At x from the left, y from the bottom (the engine's screen convention).
  const unsigned char* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
  }
  bool Near(int x, int y, int r, int g, int b, int tolerance = 40) const {
    const unsigned char* p = At(x, y);
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
  }
  std::string Describe(int x, int y) const {
    const unsigned char* p = At(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }
};

Picture Load(const fs::path& file) {
  Picture pic;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &n, 4);
  if (data) {
    pic.rgba.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 4);
    stbi_image_free(data);
  }
  return pic;
}

void DrawAndShoot(const fs::path& file) {
  World world;
  world.MakeCurrent();
  world.AddSystem(std::make_unique<RenderSystem>(world));
  AddUiSystems(world);
  RenderSettings::ambientSkyColor = Color(0.2f, 0.4f, 0.9f);
  RenderSettings::ambientEquatorColor = Color(0.7f, 0.8f, 0.95f);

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
  // Fields named "type" cannot stand in a scene file beside the component's own "type".
  world.Find("Sun")->GetComponent<Light>()->type = LightType::Directional;
  world.Find("Canvas/Bar")->GetComponent<Image>()->type = ImageType::Filled;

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
  }
  ASSERT_EQ(status.kind, ScriptStatus::kDone) << status.message;
}

bool UnderDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

TEST(WindowDisplay, DrawsTheSceneAndTheWidgetTreeIntoTheScreenshot) {
  // Kept after the run (in the test's working folder) for people to look at.
  const fs::path dir = fs::current_path() / "window-artefacts";
  const fs::path file = dir / "scene.png";
  if (!UnderDisplay()) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "no display and no xvfb-run (scripts/install-deps installs xvfb): the "
                      "window is not tested here";
    // The same test in a child process with a virtual display; it leaves the picture behind.
    const std::string command =
        "xvfb-run -a -s '-screen 0 640x480x24' '" + fs::read_symlink("/proc/self/exe").string() +
        "' "
        "--gtest_filter=WindowDisplay.DrawsTheSceneAndTheWidgetTreeIntoTheScreenshot "
        "> " +
        (dir / "scene.log").string() + " 2>&1";
    fs::create_directories(dir);
    setenv("STUNTCAR_WINDOW_SHOT", file.string().c_str(), 1);
    const int code = std::system(command.c_str());
    std::ifstream log(dir / "scene.log");
    std::string text((std::istreambuf_iterator<char>(log)), {});
    ASSERT_EQ(code, 0) << text;
    ASSERT_FALSE(text.find("[  SKIPPED ]") != std::string::npos) << text;
  } else {
    const char* wanted = std::getenv("STUNTCAR_WINDOW_SHOT");
    const fs::path out = wanted ? fs::path(wanted) : file;
    fs::create_directories(out.parent_path());
    DrawAndShoot(out);
    if (wanted) return;  // the parent looks at the picture
  }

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
  int white = 0;
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 150; ++x) white += pic.Near(x, y, 255, 255, 255, 30);
  EXPECT_GT(white, 50) << "the label's white letters";
}

}  // namespace
}  // namespace engine
