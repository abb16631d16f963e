// The device service: which addresses may be opened and how they reach the browser,
// reachability and the application pause commands as scripts call them, and quitting.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/automation/script_command.h"
#include "platform/core/journal.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/os/browser_launcher.h"
#include "platform/os/os.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class OsTest : public ::testing::Test {
 protected:
  // The process id and test name in the folder name keep parallel runs apart. Clearing the folder
  // first matters because process ids are reused, and a stale file could satisfy a check.
  OsTest() {
    Os::Reset();
    dir = fs::temp_directory_path() /
          ("stuntcar-os-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~OsTest() override {
    BrowserLauncher::WaitForAll();
    BrowserLauncher::SetCommand({});
    Os::Reset();
    fs::remove_all(dir);
  }
  // Looks the command up by the first word, so the list must not be empty. That word stays in the
  // arguments: "net offline" reaches the command as two words. The list is moved only after the
  // lookup has read it.
  ScriptStatus Run(std::vector<std::string> words) {
    const ScriptCommands::Entry* command = ScriptCommands::Find(words.front());
    if (!command) return ScriptStatus::Fail("unknown command");
    ScriptArgs args{std::move(words)};
    ScriptContext ctx{world};
    return command->run(args, ctx);
  }
  fs::path dir;
  World world;
};

TEST_F(OsTest, OnlyWebAddressesOpen) {
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com:8443/terms?lang=en#top", true},
      {"https://user@example.com/", true},
      {"https://example.com/a?b=1;c=$(id)|`id`&d='x'\"y\"", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript://example.com/%0Aalert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:someone@example.com", false},
      {"http:/example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nrm", false},
      {" https://example.com", false},
      {"", false},
      {"example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A new capture for each row keeps an earlier refusal from counting for this one.
    LogCapture log;
    EXPECT_EQ(Os::OpenUrl(c.url), c.opens);
    EXPECT_EQ(log.Contains("Os: refused to open"), !c.opens);
  }
  // Five rows are marked true and refused ones are not recorded, so index 4 is the last accepted
  // row, the one full of shell characters.
  const std::vector<std::string> opened = Os::OpenedUrls();
  ASSERT_EQ(opened.size(), 5u);
  EXPECT_EQ(opened[4], "https://example.com/a?b=1;c=$(id)|`id`&d='x'\"y\"") << "kept verbatim";

  LogCapture log;
  // Written raw, the 0x1B byte would start a colour sequence in a terminal showing the log.
  Os::OpenUrl("bad\x1b[31m\x01");
  EXPECT_TRUE(log.Contains("bad\\x1B[31m\\x01")) << "control characters are shown, not written";
}

TEST_F(OsTest, TheBrowserGetsTheAddressAsOneArgumentAndNoShellReadsIt) {
  // With "sh -c", the first word after the script becomes $0 and the next $1. The path of this
  // file is therefore $0, and the address, added after it, is $1.
  const fs::path seen = dir / "argv.txt";
  const fs::path pwned = dir / "pwned";
  // Stands in for xdg-open: writes its one argument, exactly, to a file.
  BrowserLauncher::SetCommand({"sh", "-c", "printf '%s' \"$1\" > \"$0\"", seen.string()});
  Os::SetBrowserEnabled(true);
  // Spaces would get the address refused, so ${IFS} takes their place: a shell that expanded this
  // text would run touch and create the second file. The closing quotes and backslash would also
  // upset any quoting done by hand.
  const std::string url = "https://example.com/?q=1;touch${IFS}" + pwned.string() +
                          "&x=$(touch${IFS}" + pwned.string() + ")|`touch${IFS}" + pwned.string() +
                          "`'\"\\";
  ASSERT_TRUE(Os::OpenUrl(url));
  // A successful open means only that the process was started; without the wait the file could be
  // missing or half written.
  BrowserLauncher::WaitForAll();
  EXPECT_EQ(ReadAll(seen), url);
  EXPECT_FALSE(fs::exists(pwned)) << "nothing in the address ran";

  // A valid address still returns false when the program does not exist, so the start failure is
  // known before the call returns.
  BrowserLauncher::SetCommand({(dir / "no-such-browser").string()});
  LogCapture log;
  EXPECT_FALSE(Os::OpenUrl("https://example.com/"));
  EXPECT_TRUE(log.Contains("cannot start"));
}

TEST_F(OsTest, OpenedAddressesAreJournaled) {
  const fs::path file = dir / "events.jsonl";
  std::string error;
  ASSERT_TRUE(Journal::Open(file, &error)) << error;
  Os::OpenUrl("https://example.com/terms");
  Os::OpenUrl("file:///etc/passwd");
  // Closed before reading, so that the journal has finished with the file.
  Journal::Close();
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find(R"("kind":"os")"), std::string::npos) << text;
  // Matches raw text, so the order of the keys and the lack of spaces between them are part of
  // what is checked.
  EXPECT_NE(text.find(R"("event":"open-url","url":"https://example.com/terms")"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("passwd\""), std::string::npos) << "refused addresses are not opened";
}

// Keeps both kinds of callback in one list, to which the test's pause hook also adds, so the order
// between them can be compared.
class AppListener : public Component {
 public:
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "unpause"); }
  void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
  std::vector<std::string> calls;
};

TEST_F(OsTest, ScriptCommandsSwitchTheNetworkAndTheAppState) {
  EXPECT_TRUE(Os::IsOnline());
  EXPECT_EQ(Run({"net", "offline"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(Os::internetReachability(), NetworkReachability::NotReachable);
  EXPECT_FALSE(Os::IsOnline());
  EXPECT_EQ(Run({"net", "carrier"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(Os::internetReachability(), NetworkReachability::ViaCarrier);
  EXPECT_TRUE(Os::IsOnline());
  EXPECT_EQ(Run({"net", "online"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(Os::internetReachability(), NetworkReachability::ViaLocalArea);
  // A missing word, an unknown word and one word too many must all give the same usage text. The
  // first entry names the vector type because the bare brace lists after it give nothing to deduce
  // it from.
  for (auto words : {std::vector<std::string>{"net"}, {"net", "maybe"}, {"net", "on", "line"}}) {
    const ScriptStatus s = Run(words);
    EXPECT_EQ(s.kind, ScriptStatus::kFailed);
    EXPECT_EQ(s.message, "usage: net offline|online|carrier");
  }

  auto* listener = world.CreateObject("PluginsManager").AddComponent<AppListener>();
  Os::SetPauseHook(
      [&](bool paused) { listener->calls.push_back(paused ? "hook on" : "hook off"); });
  // The first pause adds "blur", "pause" and "hook on"; the second succeeds but adds nothing.
  // Resuming mirrors the order, unpause before focus, with the hook last again.
  EXPECT_EQ(Run({"app-pause"}).kind, ScriptStatus::kDone);
  EXPECT_TRUE(Os::ApplicationPaused());
  EXPECT_EQ(Run({"app-pause"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(Run({"app-resume"}).kind, ScriptStatus::kDone);
  EXPECT_EQ(listener->calls,
            (std::vector<std::string>{"blur", "pause", "hook on", "unpause", "focus", "hook off"}))
      << "the phone's order, once per change";
  EXPECT_EQ(Run({"app-resume", "now"}).kind, ScriptStatus::kFailed);
}

// The second call leaves the request standing but must not run the handler again.
TEST_F(OsTest, QuitAsksOnce) {
  int asked = 0;
  Os::SetQuitHandler([&] { ++asked; });
  EXPECT_FALSE(Os::QuitRequested());
  Os::Quit();
  Os::Quit();
  EXPECT_TRUE(Os::QuitRequested());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Os::PlatformName(), "Android");
}

}  // namespace
}  // namespace engine
