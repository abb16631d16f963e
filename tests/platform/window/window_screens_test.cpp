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

#include "app/run_binary.h"
#include "platform/window/window_pictures.h"

namespace stuntcar::test {
namespace {

namespace fs = std::filesystem;

const char* const kScreens[] = {"menu",  "garage",   "modes",  "levels", "level_info", "race",
                                "pause", "complete", "failed", "night",  "endless"};

TEST(WindowScreens, EveryScreenShowsItsOwnPicture) {
  if (!HaveXvfb())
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
