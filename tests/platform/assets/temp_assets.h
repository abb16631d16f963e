/*
 * Gives a test its own empty assets root and a way to put files in it. The constructor makes the
 * folder and sets the process-wide root, and the destructor clears that root and deletes the
 * folder, so two of these should not be alive at once.
 */
#pragma once
// A throw-away assets folder for one test, made the assets root while alive.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/assets/resource_path.h"

namespace engine::test {

class TempAssets {
 public:
  TempAssets() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("stuntcar-assets-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "assets");
    // The root sits one level down, so its parent also belongs to this test and is what the
    // destructor removes.
    root_ /= "assets";
    SetAssetsRoot(root_);
  }
  ~TempAssets() {
    SetAssetsRoot({});
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(root_.parent_path(), ec);
  }
  TempAssets(const TempAssets&) = delete;
  TempAssets& operator=(const TempAssets&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  std::filesystem::path Write(std::string_view relative, std::string_view text) const {
    std::filesystem::path file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace engine::test
