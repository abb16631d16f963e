// Calls by type name in a string are being retired: every name still called that way must be a
// registered component, or one of the few still being built (listed here, so the list can only
// shrink), and a call of a missing one says so once per scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "level/peer_components.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

// Type names called by string that no component of the game has yet. Remove a name when its
// component lands (and replace its string calls with typed ones).
const std::set<std::string> kStillMissing = {};

// The text of a call from its opening parenthesis to the matching closing one.
std::string CallText(const std::string& text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return text.substr(open, i - open + 1);
  }
  return text.substr(open);
}

// Every type name a PeerComponents call of the source names in a string literal.
std::map<std::string, std::string> CalledTypeNames() {
  static const std::regex call(R"(PeerComponents::(\w+)\s*\()");
  static const std::regex literal(R"re("([A-Za-z_]\w*)")re");
  std::map<std::string, std::string> names;  // name -> first file calling it
  const std::filesystem::path src = std::filesystem::path(STUNTCAR_SOURCE_DIR) / "src";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    if (entry.path().filename().string().rfind("peer_components", 0) == 0) continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
      const std::string fn = (*it)[1];
      const std::size_t open = it->position() + it->length() - 1;
      const std::string args = CallText(text, open);
      std::vector<std::string> words;
      for (auto w = std::sregex_iterator(args.begin(), args.end(), literal);
           w != std::sregex_iterator(); ++w)
        words.push_back((*w)[1]);
      // The type is the first literal of these calls; Call and Set name a type only in their
      // (object, type, ...) form, and Get and GetObject name fields.
      const bool names_type = fn == "Find" || fn == "FindInScene" || fn == "CallInScene" ||
                              fn == "Add" || (fn == "Call" && words.size() == 2) ||
                              (fn == "Set" && !words.empty() && args.find('{') > args.find('"'));
      if (names_type && !words.empty())
        names.emplace(words.front(), entry.path().lexically_relative(src).string());
    }
  }
  return names;
}

TEST(PeerComponentsTest, EveryNameCalledByStringIsAComponentOrStillBeingBuilt) {
  const auto called = CalledTypeNames();
  std::set<std::string> missing;
  for (const auto& [name, file] : called)
    if (!engine::ComponentRegistry::Find(name)) {
      missing.insert(name);
      EXPECT_TRUE(kStillMissing.count(name))
          << file << " calls '" << name << "' by string, and no component has that name";
    }
  for (const std::string& name : kStillMissing)
    EXPECT_TRUE(missing.count(name))
        << "'" << name << "' is no longer missing: take it off kStillMissing";
}

TEST(PeerComponentsTest, ACallOfAMissingComponentIsLoggedOncePerScene) {
  engine::World world;
  world.MakeCurrent();
  engine::LogCapture log;
  const char* line = "PeerComponents: NoSuchManager.Flash skipped: no component 'NoSuchManager'";
  EXPECT_FALSE(PeerComponents::CallInScene("NoSuchManager", "Flash"));
  EXPECT_FALSE(PeerComponents::CallInScene("NoSuchManager", "Flash"));
  EXPECT_FALSE(PeerComponents::Call(world.CreateObject("Car"), "NoSuchManager", "Flash"));
  EXPECT_EQ(log.Count(line), 1);
  EXPECT_FALSE(PeerComponents::CallInScene("NoSuchManager", "Dim"));
  EXPECT_EQ(log.Count("NoSuchManager.Dim skipped"), 1) << "each method once";
  world.SetSceneId(world.SceneId() + 1);
  PeerComponents::CallInScene("NoSuchManager", "Flash");
  EXPECT_EQ(log.Count(line), 2) << "again in the next scene";
}

}  // namespace
