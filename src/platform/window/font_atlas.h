#pragma once
// A font baked once into a GL texture with stb_truetype: Latin-1 and general punctuation at a
// fixed pixel size, scaled to the size each text asks for. The face is DejaVu Sans from the system
// fonts (fonts-dejavu-core); a text whose font name says "Bold" gets the bold face.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/gl.h"
#include "platform/window/text_layout.h"

namespace engine {

struct GlyphQuad {
  float x0, y0, x1, y1;  // around the pen point, y up, at the asked size
  float s0, t0, s1, t1;  // texture coordinates
};

// The metrics of a font file alone (no texture), as the atlas measures them: for checks that lay
// out text without a window. False with `error` when the file is missing or is no font.
bool LoadFontMetrics(const std::filesystem::path& file, FontMetrics* out, std::string* error);

class FontAtlas {
 public:
  ~FontAtlas();
  // Where the faces are looked for (the system font folder of fonts-dejavu-core).
  static std::filesystem::path DefaultFile(bool bold);
  // False with `error` when the file is missing or is no font.
  bool Load(const std::filesystem::path& file, std::string* error);
  GLuint texture() const { return texture_; }
  const FontMetrics& metrics() const { return metrics_; }
  // The quad of `cp` drawn at `size` with its pen at the origin; code points the atlas lacks are
  // drawn as '?'. False for one with nothing to draw.
  bool Quad(char32_t cp, float size, GlyphQuad* out) const;

 private:
  struct Range {
    char32_t first;
    int count;
    std::size_t offset;  // into packed_
  };
  const void* Packed(char32_t cp) const;

  GLuint texture_ = 0;
  int width_ = 1024, height_ = 1024;
  float bake_px_ = 48;
  std::vector<Range> ranges_;
  std::vector<unsigned char> packed_;  // stbtt_packedchar entries
  FontMetrics metrics_;
};

}  // namespace engine
