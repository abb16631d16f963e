// The screenshot command without a window: it takes the frame a window would (so both runs log
// the same), writes nothing, and refuses names that are not PNG files; writing a PNG where no file
// can go is a clear error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/automation/script_command.h"
#include "platform/core/world.h"
#include "platform/window/screenshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs the screenshot command through the command registry, as a script line would, and checks its
// status, its messages and the files it leaves. The helper sets the number of earlier calls by
// hand, because the command spreads over frames: the first call asks for the picture and stays
// pending, the next one finishes. Writing a PNG is tested separately with pixels made up in
// memory.
ScriptStatus Call(World& world, const std::string& file, int calls) {
  const ScriptCommands::Entry* entry = ScriptCommands::Find("screenshot");
  EXPECT_NE(entry, nullptr);
  ScriptArgs args{{"screenshot", file}};
  ScriptContext ctx{world};
  ctx.calls = calls;
  return entry->run(args, ctx);
}

TEST(ScreenshotCommand, HeadlessTakesOneFrameAndWritesNothing) {
  World world;
  // Screenshot state is static and outlives a World, so it is cleared before the first call.
  Screenshots::Reset();
  const fs::path file = fs::temp_directory_path() / "stuntcar-no-window-shot.png";
  // A file left by an earlier run would make the check at the end fail.
  fs::remove(file);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Call(world, file.string(), 0).kind, ScriptStatus::kPending);
  EXPECT_EQ(Call(world, file.string(), 1).kind, ScriptStatus::kDone);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window in this run; skipped"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(file));
}

TEST(ScreenshotCommand, RefusesNamesThatAreNotPngFiles) {
  World world;
  // Each name fails in its own way: another extension, no dot, .png not at the end, and nothing
  // before the extension.
  for (const char* name : {"shot.jpg", "png", "shot.png.txt", ".png"}) {
    SCOPED_TRACE(name);
    const ScriptStatus s = Call(world, name, 0);
    EXPECT_EQ(s.kind, ScriptStatus::kFailed);
    EXPECT_NE(s.message.find("a screenshot is a .png file"), std::string::npos) << s.message;
  }
  // Pending means the name was accepted.
  EXPECT_EQ(Call(world, "SHOT.PNG", 0).kind, ScriptStatus::kPending) << "any case";
}

TEST(ScreenshotCommand, AFileThatCannotBeWrittenIsAClearError) {
  // A regular file stands where the path needs a folder, so shot.png cannot be created below it.
  const fs::path blocker = fs::temp_directory_path() / "stuntcar-shot-blocker";
  fs::remove_all(blocker);
  { std::ofstream(blocker) << "a file, not a folder"; }
  std::string error;
  // Enough for 2 x 2 pixels of 4 bytes, 16 in all, so the first write can fail only because of its
  // path. The second asks for 4 x 4, which needs 64 bytes, and must fail on the size.
  const std::vector<unsigned char> pixels(2 * 2 * 4, 128);
  EXPECT_FALSE(Screenshots::WritePng(blocker / "shot.png", 2, 2, pixels, &error));
  EXPECT_NE(error.find((blocker / "shot.png").string()), std::string::npos) << error;
  EXPECT_FALSE(Screenshots::WritePng(blocker.string() + ".png", 4, 4, pixels, &error))
      << "fewer pixels than the size says";
  EXPECT_NE(error.find("no picture"), std::string::npos) << error;
  fs::remove_all(blocker);
}

}  // namespace
}  // namespace engine
