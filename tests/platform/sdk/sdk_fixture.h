/*
 * Gives each SDK test a world stepped by hand in fixed 1/60 s frames and a folder in the temp
 * directory for the files the SDKs write. A test changes settings first, then calls Build, then
 * advances time with Frames and reads the results back as JSON lines. The online flag can change
 * at any point, since the hook reads it when called.
 */
#pragma once
// A world with the SDK stand-ins, settings of its own and a throw-away data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/journal.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/sdk/sdk_system.h"

namespace engine::test {

class SdkFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  SdkFixture() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id plus test name keep tests running in parallel processes out of each other's
    // files.
    folder = std::filesystem::temp_directory_path() /
             ("stuntcar-sdk-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~SdkFixture() override {
    // The journal is closed before its folder goes. Removal uses the error_code form because a
    // destructor must not throw.
    Journal::Close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Adds the SDK system with the settings as they are now.
  SdkSystem& Build() {
    sdks = &world.AddSystem(std::make_unique<SdkSystem>(world, settings));
    sdks->SetOnlineHook([this] { return online; });
    sdks->SetDataFolder(folder);
    return *sdks;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  double Now() const { return const_cast<World&>(world).clock().unscaledTime(); }
  long long Frame() const { return const_cast<World&>(world).clock().frameCount(); }

  void OpenJournal() { ASSERT_TRUE(Journal::Open(folder / "events.jsonl", nullptr)); }
  // Journal lines of `kind`, as JSON.
  std::vector<nlohmann::json> JournalLines(const std::string& kind) const {
    return ReadLines(folder / "events.jsonl", kind);
  }
  static std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file,
                                               const std::string& kind = "") {
    std::vector<nlohmann::json> out;
    // A file that can't be opened yields no lines and so an empty list; a malformed line throws.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json j = nlohmann::json::parse(line);
      if (kind.empty() || j.value("kind", "") == kind) out.push_back(std::move(j));
    }
    return out;
  }

  std::filesystem::path folder;
  // Declared before world and so destroyed after it: the SDK system, which the world owns, was
  // built with these settings.
  Settings settings;
  bool online = true;
  World world;
  SdkSystem* sdks = nullptr;
};

}  // namespace engine::test
