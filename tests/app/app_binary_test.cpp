// The real binary: exit codes and messages, run length and settings layers, repeatable runs, and
// broken scenes that are reported while the game goes on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/run_binary.h"
#include "platform/assets/resource_path.h"

namespace stuntcar {
namespace {

using test::BinaryResult;
using test::RunStuntcar;
using test::TempFolder;

// An empty `part` is found in every text, so a case that leaves a message as "" checks nothing
// there.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Reads one JSON value per line, in file order. A line that is not valid JSON makes parse throw,
// which fails the calling test.
std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::istringstream in(test::ReadText(file));
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The demo scene as the only scene, for tests of the binary itself rather than the game's
// start-up: returns the environment that points the game at it.
std::vector<std::string> DemoFirst(const TempFolder& work) {
  // The real settings and Demo scene are copied, but the build list is written anew with Demo as
  // its one entry, so no other scene can be the first to load.
  const std::filesystem::path real = engine::AssetsRoot();
  work.Write("assets/settings.json", test::ReadText(real / "settings.json"));
  work.Write("assets/scenes/build.json", R"(["Demo"])");
  work.Write("assets/scenes/Demo.json", test::ReadText(real / "scenes" / "Demo.json"));
  return {"STUNTCAR_ASSETS=" + (work / "assets").string()};
}

// Runs the binary once per case. The table shows the exit codes' split: 2 for a command line that
// is refused, 1 for a script, file, folder or window that fails, and 0 for a run that ends as
// asked.
TEST(AppBinary, ExitCodesAndMessages) {
  struct Case {
    const char* name;
    const char* script;  // written to run.script and passed with --script when not null
    std::vector<std::string> args;
    int code;
    const char* err;           // must appear on stderr
    const char* out = "";      // must appear on stdout
    const char* not_out = "";  // must not appear on stdout
  };
  // In these strings '@' stands for the case's temporary folder, which is not known until the case
  // runs. Script line numbers count blank lines too: the failed expect-pref comes after "wait 0"
  // and an empty line, so it is reported at run.script:3.
  const Case cases[] = {
      {"a script that passes", "set-pref Coins 500\nexpect-pref Coins 500\nquit\n", {}, 0, ""},
      {"a failed expect-pref",
       "wait 0\n\nexpect-pref Coins 10500\n",
       {},
       1,
       "run.script:3: expect-pref Coins 10500: Coins is not set"},
      {"an unknown command", "wait 0\nfly away\n", {}, 1, "run.script:2: unknown command 'fly'"},
      {"a bad quote", "await-log \"open\n", {}, 1, "run.script:1: unterminated quote"},
      {"a missing script",
       nullptr,
       {"--script", "@/none.script"},
       1,
       "cannot read script @/none.script"},
      {"an unknown option", nullptr, {"--bogus"}, 2, "--bogus"},
      {"negative frames", nullptr, {"--frames", "-3"}, 2, "--frames: '-3' is not a whole number"},
      {"endless seconds", nullptr, {"--seconds", "inf"}, 2, "--seconds: 'inf' is more than a day"},
      {"frames and seconds", nullptr, {"--frames", "3", "--seconds", "1"}, 2, "excludes"},
      {"a bad seed", nullptr, {"--seed", "abc"}, 2, "--seed"},
      {"a negative seed", nullptr, {"--seed", "-1"}, 2, "--seed"},
      {"an extra word", nullptr, {"race"}, 2, "race"},
      {"a race bench field too big",
       nullptr,
       {"--bench", "race", "--opponents", "8"},
       2,
       "--opponents: Value 8 not in range 1 to 7"},
      {"no opponents", nullptr, {"--bench", "race", "--opponents", "0"}, 2, "--opponents"},
      {"an unknown environment", nullptr, {"--bench", "race", "--env", "Moon"}, 2, "--env"},
      {"--env without the race bench",
       nullptr,
       {"--env", "Desert"},
       2,
       "--env and --opponents go with --bench race"},
      {"a data folder under a file",
       nullptr,
       {"--data-dir", "@/file.txt/data"},
       1,
       "data folder @/file.txt/data cannot be created"},
      {"a malformed settings file", nullptr, {"--settings", "@/bad.json"}, 1, "@/bad.json"},
      {"a missing settings file", nullptr, {"--settings", "@/none.json"}, 1, "@/none.json"},
      {"an unwritable events file",
       nullptr,
       {"--events", "@/file.txt/e.jsonl"},
       1,
       "cannot write the events file"},
      {"--dev reaches the game", "expect-log \"developer mode\"\n", {"--dev"}, 0, ""},
      {"no --dev", "expect-log \"developer mode\"\n", {}, 1, "no log line contains"},
      {"--print-log shows lines",
       "await-log \"Demo: two seconds in\"\n",
       {"--print-log"},
       0,
       "",
       "script: @/run.script:1: await-log \"Demo: two seconds in\"\nDemo: two seconds in\n"},
      {"quiet without --print-log", "await-log \"Demo: two seconds in\"\n", {}, 0, "", "", "Demo:"},
      {"--has-window", nullptr, {"--has-window"}, 1, "no window: no display"},
      {"--version", nullptr, {"--version"}, 0, "", "stuntcar " STUNTCAR_VERSION "\n"},
      {"--help", nullptr, {"--help"}, 0, "", "--script FILE"},
      {"no window: headless", nullptr, {"--frames", "2"}, 0, "running headless"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps prefs, scripts and data folders of one case out of the
    // next.
    TempFolder work;
    // A plain file where a folder is needed: nothing can be created below file.txt, which is how
    // the data folder and events file cases get their errors.
    work.Write("file.txt", "not a folder");
    // The doubled comma makes this invalid JSON.
    work.Write("bad.json", "{\n  \"headless\": {\n    \"defaultSeconds\": 1,,\n  }\n}\n");
    // Puts the folder's path in place of each '@'. The search starts from the front again after
    // each replacement, so it ends only if the path itself holds no '@'.
    auto expand = [&](std::string s) {
      for (size_t at; (at = s.find('@')) != std::string::npos;)
        s.replace(at, 1, work.path().string());
      return s;
    };
    std::vector<std::string> args;
    // A case that passes its own --data-dir must not get a second one below.
    bool has_data_dir = false;
    for (const std::string& a : c.args) {
      args.push_back(expand(a));
      has_data_dir |= a == "--data-dir";
    }
    // The script's options go in front of the case's own, so a case with a script lists just what
    // it adds, such as --dev or --print-log.
    if (c.script) {
      work.Write("run.script", c.script);
      args.insert(args.begin(), {"--headless", "--script", (work / "run.script").string()});
    }
    // Without this the run would fall back to a data folder outside the temporary one, and prefs
    // could carry over between cases.
    if (!has_data_dir) args.insert(args.end(), {"--data-dir", (work / "data").string()});
    const BinaryResult r = RunStuntcar(work, args, DemoFirst(work));
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_TRUE(Has(r.err, expand(c.err))) << r.err;
    EXPECT_TRUE(Has(r.out, expand(c.out))) << r.out;
    // The empty default has to be skipped: an empty string is found in every output, so the check
    // would fail for each case that leaves it out.
    if (*c.not_out) {
      EXPECT_FALSE(Has(r.out, c.not_out)) << r.out;
    }
    // Picks the unknown command and the bad quote. The failed expect-pref also names run.script,
    // but it fails while the game runs, so "Coins" keeps it out; the case without --dev fails in
    // the game as well and its message has no "run.script:". A new case that fails in mid-run must
    // stay out of this condition too.
    if (c.code == 1 && c.script && Has(c.err, "run.script:") && !Has(c.err, "Coins")) {
      // A script that does not parse or check stops the run before the game starts.
      EXPECT_FALSE(std::filesystem::exists(work / "data")) << "the game started";
    }
  }
}

// Hostile or mistyped inputs end the run at once with exit 1 (2 for the command line) and say
// which file, line, option or key was refused, instead of running for ever, reading until memory
// runs out or reporting success without its events.
TEST(AppBinary, UnboundedInputsAreRefusedNamingWhere) {
  struct Case {
    const char* name;
    const char* script;  // written to run.script and passed with --script when not null
    std::vector<std::string> args;
    std::vector<std::string> env;
    int code;
    const char* err;
  };
  const std::string long_line = "wait 0\n# " + std::string(5000, 'x') + "\n";
  const std::string big = std::string(1 << 20, '\n') + "wait 0\n";
  const Case cases[] = {
      {"a script that never ends",
       nullptr,
       {"--script", "/dev/zero"},
       {},
       1,
       "/dev/zero:1: the script is longer than 1048576 bytes"},
      {"a script over 1 MiB",
       big.c_str(),
       {},
       {},
       1,
       "run.script:1048577: the script is longer than 1048576 bytes"},
      {"a line over 4096 bytes",
       long_line.c_str(),
       {},
       {},
       1,
       "run.script:2: the line is longer than 4096 bytes"},
      {"wait 1e308",
       "wait 0\nwait 1e308\n",
       {},
       {},
       1,
       "run.script:2: wait: '1e308' is more than a day"},
      {"wait-real 1e999",
       "wait-real 1e999\n",
       {},
       {},
       1,
       "run.script:1: wait-real: '1e999' is more than a day"},
      {"frames beyond a day",
       "frames 5184001\n",
       {},
       {},
       1,
       "run.script:1: frames: '5184001' frames is more than a day"},
      {"an await timeout of 1e308",
       "await-log \"never\" 1e308\n",
       {},
       {},
       1,
       "run.script:1: await-log: '1e308' is more than a day"},
      {"--seconds 1e308",
       nullptr,
       {"--seconds", "1e308"},
       {},
       2,
       "--seconds: '1e308' is more than a day"},
      {"--frames beyond a day",
       nullptr,
       {"--frames", "99999999999999999999"},
       {},
       2,
       "--frames: '99999999999999999999' frames is more than a day"},
      {"headless.defaultSeconds 1e308",
       nullptr,
       {"--headless", "--settings", "@/long.json"},
       {},
       1,
       "headless.defaultSeconds in @/long.json: '1e+308' is more than a day"},
      {"STUNTCAR_HEADLESS_DEFAULTSECONDS=1e308",
       nullptr,
       {"--headless"},
       {"STUNTCAR_HEADLESS_DEFAULTSECONDS=1e308"},
       1,
       "headless.defaultSeconds in the environment variable STUNTCAR_HEADLESS_DEFAULTSECONDS"},
      {"a settings file that never ends",
       nullptr,
       {"--headless", "--settings", "/dev/zero"},
       {},
       1,
       "/dev/zero: the settings file is longer than 1048576 bytes"},
      {"an events file on a full disk",
       nullptr,
       {"--headless", "--frames", "5", "--events", "/dev/full"},
       {},
       1,
       "cannot write the events file '/dev/full': No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder work;
    // Valid JSON with an unusable value. The number has been parsed by the time it is refused, so
    // the message shows it as 1e+308, while script and option errors quote the text as typed.
    work.Write("long.json", "{\"headless\": {\"defaultSeconds\": 1e308}}\n");
    auto expand = [&](std::string s) {
      for (size_t at; (at = s.find('@')) != std::string::npos;)
        s.replace(at, 1, work.path().string());
      return s;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a));
    if (c.script) {
      work.Write("run.script", c.script);
      args.insert(args.begin(), {"--headless", "--script", (work / "run.script").string()});
    }
    args.insert(args.end(), {"--data-dir", (work / "data").string()});
    std::vector<std::string> env = DemoFirst(work);
    // The case's variables are added to the ones for the demo scene, so the settings override is
    // tested with a scene that does load.
    env.insert(env.end(), c.env.begin(), c.env.end());
    const BinaryResult r = RunStuntcar(work, args, env);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_TRUE(Has(r.err, expand(c.err))) << r.err;
  }
}

// Writes prefs from a script in one process and reads them back with the prefs command in others;
// the shared data folder is all that links the runs.
TEST(AppBinary, ScriptWritesReachTheStoreTheShellReads) {
  TempFolder work;
  const std::string data = (work / "data").string();
  // Name is given no type and is listed below as a string; Coins names its type.
  work.Write("run.script", "set-pref Name \"Ace Driver\"\nset-pref Coins int 10500\n");
  // Fatal on failure, since the reads below mean nothing if the script did not run to its end.
  ASSERT_EQ(
      RunStuntcar(work,
                  {"--headless", "--script", (work / "run.script").string(), "--data-dir", data},
                  DemoFirst(work))
          .code,
      0);
  const BinaryResult get = RunStuntcar(work, {"prefs", "get", "Coins", "--data-dir", data});
  EXPECT_EQ(get.code, 0) << get.err;
  EXPECT_EQ(get.out, "10500\n");
  // The option is accepted before the subcommand here and after it above. Each row is name, type
  // and value parted by tabs, and Coins comes first although Name was written first.
  const BinaryResult list = RunStuntcar(work, {"--data-dir", data, "prefs", "list"});
  EXPECT_EQ(list.out, "Coins\tint\t10500\nName\tstring\tAce Driver\n");
  // A key that is not set is an error for the shell, not an empty answer.
  EXPECT_EQ(RunStuntcar(work, {"--data-dir", data, "prefs", "get", "Gems"}).code, 1);
}

TEST(AppBinary, RunLengthFollowsBoundsAndTheSettingsLayers) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* user_settings;  // <data folder>/settings.json when not null
    long long frames;
  };
  // Bounds in seconds become frames at 60 a second, rounded up: 0.51 s is 30.6 frames, so 31. With
  // no bound the run is 600 frames, or 10 s. Each layer uses its own value to show which one won:
  // where the data folder says 2 s and the environment 1 s, the run is 60 frames, not 120.
  const Case cases[] = {
      {"--frames", {"--frames", "5"}, {}, nullptr, 5},
      {"--seconds", {"--seconds", "0.5"}, {}, nullptr, 30},
      {"--seconds rounds up", {"--seconds", "0.51"}, {}, nullptr, 31},
      {"the default", {}, {}, nullptr, 600},
      {"a settings file", {"--settings", "@/short.json"}, {}, nullptr, 30},
      {"the data folder's file", {}, {}, R"({"headless.defaultSeconds": 2})", 120},
      {"the environment wins",
       {},
       {"STUNTCAR_HEADLESS_DEFAULTSECONDS=1"},
       R"({"headless.defaultSeconds": 2})",
       60},
      {"a broken data folder file is skipped", {}, {}, "{oops", 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder work;
    // The key is nested here and written with a dot in the data folder's files, so both spellings
    // are covered.
    work.Write("short.json", R"({"headless": {"defaultSeconds": 0.5}})");
    if (c.user_settings) work.Write("data/settings.json", c.user_settings);
    std::vector<std::string> args{"--headless", "--data-dir", (work / "data").string(), "--events",
                                  (work / "e.jsonl").string()};
    for (std::string a : c.args) {
      // Unlike `expand` in the tests above, this replaces '@' only as the first character.
      if (a[0] == '@') a = work.path().string() + a.substr(1);
      args.push_back(a);
    }
    // No scene is swapped in for this test: the run starts with the real assets.
    const BinaryResult r = RunStuntcar(work, args, c.env);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto events = ReadEvents(work / "e.jsonl");
    // Must be fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(events.empty());
    // The last line of the events file is the run's own summary, and its frame is the length of
    // the run.
    EXPECT_EQ(events.back()["kind"], "run");
    EXPECT_EQ(events.back()["frame"], c.frames);
  }
}

// The wait would need 6000 frames, so the bound of 10 is reached first. That counts as a normal
// end, with exit code 0, and stderr tells which script line was still waiting.
TEST(AppBinary, AFrameBoundStopsAScriptAndSaysWhere) {
  TempFolder work;
  work.Write("run.script", "wait 100\nquit\n");
  const BinaryResult r =
      RunStuntcar(work, {"--headless", "--script", (work / "run.script").string(), "--frames", "10",
                         "--data-dir", (work / "data").string()});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Has(
      r.err, "stopped after 10 frames; the script was at " + (work / "run.script").string() + ":1"))
      << r.err;
}

// Same script and seed: the same events, line for line, apart from the wall-clock stamps.
TEST(AppBinary, RunsRepeatExactlyWithTheSameSeed) {
  TempFolder work;
  work.Write("run.script",
             "await-log \"lucky number\"\nset-pref Coins 5\nwait 0.25\n"
             "call Spinner Spinner.LogTurn\nframes 3\nquit\n");
  // Runs the same script with `seed` and returns its events as text. `name` gives each run its own
  // events file and data folder, so the Coins written by one run cannot change the next.
  auto run = [&](const std::string& seed, const std::string& name) {
    const std::filesystem::path events = work / name;
    const BinaryResult r =
        RunStuntcar(work,
                    {"--headless", "--script", (work / "run.script").string(), "--seed", seed,
                     "--data-dir", (work / ("data-" + name)).string(), "--events", events.string()},
                    DemoFirst(work));
    EXPECT_EQ(r.code, 0) << r.err;
    std::string text;
    for (nlohmann::json& e : ReadEvents(events)) {
      EXPECT_TRUE(e.contains("frame") && e.contains("time") && e.contains("real") &&
                  e.contains("wall"))
          << e.dump();
      // Only the wall-clock stamp is dropped. "real" stays in the text, so it has to repeat from
      // run to run as well.
      e.erase("wall");
      text += e.dump() + "\n";
    }
    return text;
  };
  const std::string first = run("7", "a.jsonl");
  const std::string second = run("7", "b.jsonl");
  EXPECT_EQ(first, second);
  // Guards against two runs that are equal because they recorded next to nothing: log, scene and
  // script events must all be there.
  for (const char* kind : {"\"kind\":\"log\"", "\"kind\":\"scene\"", "\"kind\":\"script\""})
    EXPECT_TRUE(Has(first, kind)) << kind;
  // The seed reaches the game's random source.
  EXPECT_NE(run("8", "c.jsonl"), first);
}

TEST(AppBinary, ABrokenSceneIsReportedOnceAndTheGameGoesOn) {
  struct Case {
    const char* name;
    const char* scene;
    std::vector<std::string> errors;  // each on stderr, exactly once
  };
  const Case cases[] = {
      {"an unknown component type",
       R"({"objects": [
            {"name": "Broken", "components": [{"type": "Nope"}]},
            {"name": "Good"}]})",
       {"scenes/Level.json: Broken components[0]: unknown component type 'Nope'"}},
      {"an unknown field",
       R"({"objects": [
            {"name": "Broken", "components": [{"type": "Spinner", "Speeed": 3}]},
            {"name": "Good"}]})",
       {"scenes/Level.json: Broken (Spinner): ", "Speeed"}},
      {"malformed JSON",
       "{\"objects\": [\n  {\"name\": \"Good\",,}\n]}\n",
       {"Scene 'Level' couldn't be loaded: ", "scenes/Level.json", "line 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder work;
    work.Write("assets/settings.json", "{}");
    work.Write("assets/scenes/build.json", R"(["Level"])");
    work.Write("assets/scenes/Level.json", c.scene);
    // The number of expected parts tells the cases apart: only the malformed file lists three. A
    // new case with three parts would be taken for a scene that does not load.
    const bool loads = c.errors.size() != 3;
    // Either script then runs five more frames, so the exit code of 0 shows that the game went on
    // after the error.
    work.Write("run.script", loads ? "expect-active Good true\nframes 5\nquit\n"
                                   : "expect-log \"couldn't be loaded\"\nframes 5\nquit\n");
    const BinaryResult r = RunStuntcar(work,
                                       {"--headless", "--script", (work / "run.script").string(),
                                        "--data-dir", (work / "data").string()},
                                       {"STUNTCAR_ASSETS=" + (work / "assets").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.err);
    int error_lines = 0;
    for (std::string line; std::getline(lines, line);) {
      // Other output on stderr is allowed and skipped; only lines that start with "error: " count.
      if (line.rfind("error: ", 0) != 0) continue;
      ++error_lines;
      // All the parts must be in the same line, so an error split over two lines fails here and in
      // the count below.
      for (const std::string& part : c.errors) EXPECT_TRUE(Has(line, part)) << line;
    }
    EXPECT_EQ(error_lines, 1) << r.err;
  }
}

}  // namespace
}  // namespace stuntcar
