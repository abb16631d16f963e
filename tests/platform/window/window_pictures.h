#pragma once
// Reading back what the window tests photographed: a PNG's pixels, how flat a picture is, how
// much two pictures differ, and where the pictures are kept for people to look at.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace stuntcar::test {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first, as the file holds it
  // At x from the left, y from the bottom (the engine's screen convention).
  const unsigned char* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(height - 1 - y) * width + x) * 3];
  }
  bool Near(int x, int y, int r, int g, int b, int tolerance = 40) const {
    const unsigned char* p = At(x, y);
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
  }
  std::string Describe(int x, int y) const {
    const unsigned char* p = At(x, y);
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
  }
};

Picture LoadPng(const std::filesystem::path& file) {
  Picture pic;
  int n = 0;
  if (unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &n, 3)) {
    pic.rgb.assign(data, data + static_cast<std::size_t>(pic.width) * pic.height * 3);
    stbi_image_free(data);
  }
  return pic;
}

// The share of pixels taken by the commonest colour.
[[maybe_unused]] double CommonestShare(const Picture& p) {
  std::map<int, int> counts;
  int best = 0;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    best = std::max(best, ++counts[(p.rgb[i] << 16) | (p.rgb[i + 1] << 8) | p.rgb[i + 2]]);
  return p.rgb.empty() ? 1.0 : best / (p.rgb.size() / 3.0);
}

// The share of pixels that differ clearly (by more than 32 in a channel) between two pictures.
[[maybe_unused]] double DifferentShare(const Picture& a, const Picture& b) {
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

// Kept after the run (beside the test program) for people to look at.
std::filesystem::path Artefact(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "window-artefacts";
  std::filesystem::create_directories(dir);
  return dir / name;
}

bool HaveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

}  // namespace
}  // namespace stuntcar::test
