// The game itself in a window: under a virtual display a script reaches the first scene, takes
// screenshots of the window's size, and leaves the same event log as the same script run headless
// (the backends do not change what the game does). Skipped with a message where xvfb-run is not
// installed.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "app/run_binary.h"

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

TEST(WindowBinary, ScriptedRunInTheWindowMatchesTheHeadlessRun) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP()
        << "no xvfb-run (scripts/install-deps installs xvfb): the window is not tested here";
  TempFolder work;
  const std::filesystem::path script = work.Write("run.script", kScript);
  const std::filesystem::path settings = work.Write("window.json", kSettings);

  const BinaryResult headless =
      RunStuntcar(work, {"--headless", "--script", script.string(), "--settings", settings.string(),
                         "--data-dir", (work / "data-headless").string(), "--events",
                         (work / "headless.jsonl").string()});
  ASSERT_EQ(headless.code, 0) << headless.err;
  EXPECT_NE(headless.err.find("screenshot shots/first.png: no window in this run; skipped"),
            std::string::npos)
      << headless.err;
  EXPECT_FALSE(std::filesystem::exists(work / "shots"));

  // The display's libraries (D-Bus, the GL driver) keep memory past exit, which is not ours.
  const std::string command =
      "cd '" + work.path().string() +
      "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" xvfb-run -a -n " +
      std::to_string(100 + ::getpid() % 5000 + 1) +
      " -s '-screen 0 800x600x24' '" STUNTCAR_BINARY
      "' --script run.script --settings window.json --data-dir "
      "data-window --events window.jsonl > window.out 2> window.err";
  const int code = std::system(command.c_str());
  const std::string err = ReadText(work / "window.err");
  ASSERT_EQ(code, 0) << err;
  ASSERT_EQ(err.find("running headless"), std::string::npos) << err;
  for (const char* shot : {"shots/first.png", "shots/second.png"}) {
    SCOPED_TRACE(shot);
    EXPECT_EQ(PngSize(work / shot), (std::pair{400, 300}));
  }
  EXPECT_EQ(Events(work / "window.jsonl"), Events(work / "headless.jsonl"));
}

}  // namespace
}  // namespace stuntcar::test
