// The game itself in a window: under a virtual display a script reaches the first scene (and, in
// a second run, goes from the main menu into a level and drives), takes screenshots of the
// window's size that show different pictures, and leaves the same event log as the same script
// run headless (the backends do not change what the game does). The pictures are kept beside the
// test program. Skipped with a message where xvfb-run is not installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>

#include "app/run_binary.h"
#include "platform/window/window_pictures.h"

namespace stuntcar::test {
namespace {

const char* kScript = R"(await-scene Splash 1
frames 5
screenshot shots/first.png
await-scene MainMenu 6
screenshot shots/second.png
expect-event "Splash:GameStart"
quit
)";

// A fixed frame time, so the window's frames are the headless ones.
const char* kSettings =
    R"({"window": {"width": 400, "height": 300, "frameTime": 0.016666667, "sound": false, "browser": false}})";

// The event log without its wall-clock stamps.
std::string Events(const std::filesystem::path& file) {
  const std::regex wall(R"("wall":[0-9.e+-]+,?)");
  std::istringstream in(ReadText(file));
  std::string out;
  for (std::string line; std::getline(in, line);) out += std::regex_replace(line, wall, "") + "\n";
  return out;
}

// PNG width and height from the header.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
  const std::string data = ReadText(file);
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    return (static_cast<unsigned char>(data[at]) << 24) |
           (static_cast<unsigned char>(data[at + 1]) << 16) |
           (static_cast<unsigned char>(data[at + 2]) << 8) |
           static_cast<unsigned char>(data[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

namespace fs = std::filesystem;

// Runs `script` headless and then in a window under a virtual display, both in `work`. The
// headless run says each screenshot is skipped and writes none.
void RunBoth(const TempFolder& work, const fs::path& script, const std::string& settings_json,
             int display_offset) {
  const fs::path settings = work.Write("window.json", settings_json);
  const BinaryResult headless =
      RunStuntcar(work, {"--headless", "--script", script.string(), "--settings", settings.string(),
                         "--data-dir", (work / "data-headless").string(), "--events",
                         (work / "headless.jsonl").string()});
  ASSERT_EQ(headless.code, 0) << headless.err;
  EXPECT_NE(headless.err.find(": no window in this run; skipped"), std::string::npos)
      << headless.err;
  EXPECT_FALSE(fs::exists(work / "shots"));

  // The display's libraries (D-Bus, the GL driver) keep memory past exit, which is not ours.
  const std::string command =
      "cd '" + work.path().string() +
      "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -n " +
      std::to_string(100 + ::getpid() % 5000 + display_offset) +
      " -s '-screen 0 800x600x24' '" STUNTCAR_BINARY "' --script '" + script.string() +
      "' --settings window.json --data-dir data-window --events window.jsonl > window.out 2> "
      "window.err";
  const int code = std::system(command.c_str());
  const std::string err = ReadText(work / "window.err");
  ASSERT_EQ(code, 0) << err;
  ASSERT_EQ(err.find("running headless"), std::string::npos) << err;
}

TEST(WindowBinary, ScriptedRunInTheWindowMatchesTheHeadlessRun) {
  if (!HaveXvfb())
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  RunBoth(work, work.Write("run.script", kScript), kSettings, 1);
  if (HasFatalFailure()) return;
  for (const char* shot : {"shots/first.png", "shots/second.png"}) {
    SCOPED_TRACE(shot);
    EXPECT_EQ(PngSize(work / shot), (std::pair{400, 300}));
  }
  EXPECT_EQ(Events(work / "window.jsonl"), Events(work / "headless.jsonl"));
}

// The screenshots `names` of a run, each kept as an artefact `prefix`-name.png, `width` wide and
// not one flat colour.
std::map<std::string, Picture> KeptShots(const TempFolder& work, const std::string& prefix,
                                         std::initializer_list<const char*> names, int width) {
  std::map<std::string, Picture> shots;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const fs::path file = work / "shots" / (std::string(name) + ".png");
    std::error_code ec;
    fs::copy_file(file, Artefact(prefix + name + ".png"), fs::copy_options::overwrite_existing, ec);
    const Picture& pic = shots[name] = LoadPng(file);
    EXPECT_EQ(pic.width, width);
    EXPECT_LT(CommonestShare(pic), 0.9) << "a flat picture";
  }
  return shots;
}

// The main menu, then the first level a few seconds into the drive: both pictures have the
// window's size, neither is one flat colour (a black or blank screen), and they differ.
TEST(WindowBinary, MenuToLevelInTheWindow) {
  if (!HaveXvfb())
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  const fs::path script =
      fs::path(STUNTCAR_TEST_DATA_DIR) / ".." / "scenarios" / "window_menu_to_level.script";
  // Small and fixed-step: software GL draws every frame, and the frames are the headless ones.
  RunBoth(work, script,
          R"({"window": {"width": 320, "height": 180, "frameTime": 0.016666667, "sound": false,
              "browser": false}})",
          2);
  if (HasFatalFailure()) return;
  std::map<std::string, Picture> shots = KeptShots(work, "game-", {"menu", "level"}, 320);
  for (const auto& [name, pic] : shots) EXPECT_EQ(pic.height, 180) << name;
  EXPECT_GT(DifferentShare(shots["menu"], shots["level"]), 0.3) << "the level looks like the menu";
  EXPECT_EQ(Events(work / "window.jsonl"), Events(work / "headless.jsonl"));
}

// The share of clearly red pixels in the picture's upper `rows` part, where the paint view
// shows the car above its paint buttons (the red button and the cars' tail lights lie lower).
double RedShare(const Picture& p, double rows = 0.45) {
  int red = 0;
  const std::size_t end = static_cast<std::size_t>(p.height * rows) * p.width * 3;
  for (std::size_t i = 0; i + 2 < std::min(end, p.rgb.size()); i += 3)
    if (p.rgb[i] > 120 && p.rgb[i] > 2 * p.rgb[i + 1] && p.rgb[i] > 2 * p.rgb[i + 2]) ++red;
  return end == 0 ? 0.0 : red / (end / 3.0);
}

// The garage shows the selected car on its stand, and after a paint the car is red: the first
// picture is not flat and has next to no red, the second a clear patch of it.
TEST(WindowBinary, GarageShowsThePaintedCarOnItsStand) {
  if (!HaveXvfb())
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  const fs::path script =
      fs::path(STUNTCAR_TEST_DATA_DIR) / ".." / "scenarios" / "window_garage_showroom.script";
  RunBoth(work, script,
          R"({"window": {"width": 320, "height": 180, "frameTime": 0.016666667, "sound": false,
              "browser": false}})",
          3);
  if (HasFatalFailure()) return;
  std::map<std::string, Picture> shots = KeptShots(work, "showroom-", {"garage", "paint"}, 320);
  EXPECT_LT(RedShare(shots["garage"]), 0.005) << "the car is red before it was painted";
  EXPECT_GT(RedShare(shots["paint"]), 0.015) << "no red car on the stand";
  EXPECT_EQ(Events(work / "window.jsonl"), Events(work / "headless.jsonl"));
}

// Flame-coloured pixels (orange to red, or the blue of the first nitro stage) in the middle of
// the picture's lower half, where the car's tail is.
double FlameShare(const Picture& p) {
  int flame = 0, all = 0;
  for (int y = p.height / 2; y < p.height; ++y)
    for (int x = p.width / 4; x < 3 * p.width / 4; ++x, ++all) {
      const unsigned char* c = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
      const bool orange = c[0] > 170 && c[1] < 150 && c[2] < 90;
      const bool blue = c[2] > 150 && c[0] < 90 && c[1] < 90;
      if (orange || blue) ++flame;
    }
  return all ? static_cast<double>(flame) / all : 0.0;
}

// The mean of a channel over the picture's leftmost `columns` (the drift and nitro edges).
double LeftEdgeMean(const Picture& p, int channel, int columns = 12) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < columns && x < p.width; ++x, ++n)
      sum += p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3 + channel];
  return n ? sum / n : 0.0;
}

// Pale, nearly grey pixels (smoke) in the middle of the picture, round the player's car.
double SmokeShare(const Picture& p) {
  int smoke = 0, all = 0;
  for (int y = p.height / 4; y < 3 * p.height / 4; ++y)
    for (int x = p.width / 4; x < 3 * p.width / 4; ++x, ++all) {
      const unsigned char* c = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
      const int lo = std::min({c[0], c[1], c[2]}), hi = std::max({c[0], c[1], c[2]});
      if (hi - lo < 25 && lo > 150) ++smoke;
    }
  return all ? static_cast<double>(smoke) / all : 0.0;
}

// A race with its effects: nitro shows its flames behind the car and an orange edge, a drift its
// smoke and violet edges, a reset its puff of smoke round the car (it used to hide inside the
// body); the pictures are kept as artefacts.
TEST(WindowBinary, ARaceWithNitroAndDriftShowsTheirParticles) {
  if (!HaveXvfb())
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  const fs::path script =
      fs::path(STUNTCAR_TEST_DATA_DIR) / ".." / "scenarios" / "window_race_effects.script";
  RunBoth(work, script,
          R"({"window": {"width": 320, "height": 180, "frameTime": 0.016666667, "sound": false,
              "browser": false}})",
          4);
  if (HasFatalFailure()) return;
  std::map<std::string, Picture> shots =
      KeptShots(work, "effects-", {"cruise", "nitro", "drift", "reset"}, 320);
  EXPECT_GT(FlameShare(shots["nitro"]), FlameShare(shots["cruise"]) + 0.01)
      << "no nitro flames behind the car";
  EXPECT_GT(LeftEdgeMean(shots["nitro"], 0), LeftEdgeMean(shots["cruise"], 0) + 10)
      << "no orange nitro edge";
  EXPECT_GT(LeftEdgeMean(shots["drift"], 2), LeftEdgeMean(shots["cruise"], 2) + 20)
      << "no violet drift edge";
  EXPECT_GT(SmokeShare(shots["reset"]), SmokeShare(shots["drift"]) + 0.05)
      << "no puff of smoke round the car after its reset";
  EXPECT_EQ(Events(work / "window.jsonl"), Events(work / "headless.jsonl"));
}

// The first run's screens: the narration's message, the name prompt, the gift, a main-menu
// lesson and the gameplay tutorial's first lesson are pictures, none flat and each unlike the
// one before; they are kept as artefacts.
TEST(WindowBinary, TheFirstRunsScreensShowInTheWindow) {
  if (!HaveXvfb())
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  const fs::path script =
      fs::path(STUNTCAR_TEST_DATA_DIR) / ".." / "scenarios" / "window_first_run.script";
  RunBoth(work, script,
          R"({"window": {"width": 640, "height": 360, "frameTime": 0.016666667, "sound": false,
              "browser": false}})",
          7);
  if (HasFatalFailure()) return;
  const auto order = {"narration", "name", "gift", "lesson", "tutorial"};
  std::map<std::string, Picture> shots = KeptShots(work, "first-run-", order, 640);
  const char* previous = nullptr;
  for (const char* name : order) {
    if (previous) {
      EXPECT_GT(DifferentShare(shots[previous], shots[name]), 0.05) << name << " same as before";
    }
    previous = name;
  }
  EXPECT_EQ(Events(work / "window.jsonl"), Events(work / "headless.jsonl"));
}

}  // namespace
}  // namespace stuntcar::test
