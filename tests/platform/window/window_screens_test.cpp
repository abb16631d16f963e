// Every screen a player meets, in a window under a virtual display: the scenario
// tests/scenarios/window_every_screen.script takes a screenshot of each (main menu, garage, mode
// and level selection, level information, a race five seconds in, its pause panel, the complete
// screen, a failed elimination, the night beach, an endless run). None may be one flat colour (a
// black or blank screen) and each must differ from every other (a screen that did not open looks
// like the one before). The pictures are kept beside the test program as artefacts. Skipped with
// a message where xvfb-run is not installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "app/run_binary.h"

namespace stuntcar::test {
namespace {

namespace fs = std::filesystem;

const char* const kScreens[] = {"menu",     "garage", "modes", "levels", "level_info", "race",
                                "pause",    "complete", "failed", "night", "endless"};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture LoadPng(const fs::path& file) {
  Picture pic;
  int n = 0;
  if (unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &n, 3)) {
    pic.rgb.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 3);
    stbi_image_free(data);
  }
  return pic;
}

// The share of pixels taken by the commonest colour.
double CommonestShare(const Picture& p) {
  std::map<int, int> counts;
  int best = 0;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    best = std::max(best, ++counts[(p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]]);
  return p.rgb.empty() ? 1.0 : best / (p.rgb.size() / 3.0);
}

// The share of pixels that differ clearly (by more than 32 in a channel) between two pictures.
double DifferentShare(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
  int differ = 0;
  for (std::size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    for (std::size_t c = 0; c < 3; ++c)
      if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > 32) {
        ++differ;
        break;
      }
  return differ / (a.rgb.size() / 3.0);
}

fs::path Artefact(const std::string& name) {
  const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "window-artefacts";
  fs::create_directories(dir);
  return dir / name;
}

TEST(WindowScreens, EveryScreenShowsItsOwnPicture) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  const fs::path script =
      fs::path(STUNTCAR_TEST_DATA_DIR) / ".." / "scenarios" / "window_every_screen.script";
  // Small, and a tenth of a second a frame (physics keeps its own step): software GL draws every
  // frame, and the run covers some two and a half minutes of play.
  work.Write("window.json",
             R"({"window": {"width": 320, "height": 180, "frameTime": 0.1,
                 "sound": false, "browser": false}})");
  const std::string command =
      "cd '" + work.path().string() +
      "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -n " +
      std::to_string(100 + ::getpid() % 5000 + 7) +
      " -s '-screen 0 800x600x24' '" STUNTCAR_BINARY "' --seed 1 --script '" + script.string() +
      "' --settings window.json --data-dir data > window.out 2> window.err";
  const int code = std::system(command.c_str());
  const std::string err = ReadText(work / "window.err");
  ASSERT_EQ(code, 0) << err;
  ASSERT_EQ(err.find("running headless"), std::string::npos) << err;

  std::map<std::string, Picture> shots;
  for (const char* name : kScreens) {
    SCOPED_TRACE(name);
    const fs::path file = work / "shots" / (std::string(name) + ".png");
    std::error_code ec;
    fs::copy_file(file, Artefact(std::string("screen-") + name + ".png"),
                  fs::copy_options::overwrite_existing, ec);
    const Picture& pic = shots[name] = LoadPng(file);
    EXPECT_EQ(pic.width, 320);
    EXPECT_EQ(pic.height, 180);
    EXPECT_LT(CommonestShare(pic), 0.85) << "a flat picture";
  }
  for (auto a = shots.begin(); a != shots.end(); ++a)
    for (auto b = std::next(a); b != shots.end(); ++b)
      EXPECT_GT(DifferentShare(a->second, b->second), 0.04)
          << a->first << " looks like " << b->first;
}

}  // namespace
}  // namespace stuntcar::test
