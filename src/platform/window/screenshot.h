#pragma once
// Screenshots of the window as PNG files (stb_image_write). The `screenshot FILE.png` script
// command asks for one; the window's renderer takes it from the frame it has just drawn, before
// showing it, and the command waits for that frame. Headless there is nothing to take: the command
// says so on stderr and goes on, so one script serves both kinds of run.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Screenshots {
 public:
  // Set by the window while it draws frames.
  static void SetWindowOpen(bool open);
  static bool WindowOpen();

  static void Request(std::filesystem::path file);
  // The file the next drawn frame should be written to.
  static std::optional<std::filesystem::path> Wanted();
  // The renderer's answer for the wanted file: "" when written, else what failed.
  static void Complete(std::string error);
  // The answer for the last request, once there is one (taken once).
  static std::optional<std::string> TakeResult();
  static void Reset();

  // `rgba` holds `height` rows of `width` pixels, bottom row first (as GL reads them). Creates
  // the file's folder. False with `error` naming the file.
  static bool WritePng(const std::filesystem::path& file, int width, int height,
                       const std::vector<unsigned char>& rgba, std::string* error);
};

}  // namespace engine
