/*
 * Packs the glyphs of a TrueType face into one single-channel GL texture and keeps the table that
 * says where each glyph lies. Load works in a fixed order: read the file, pack the ranges, derive
 * metrics for a size of 1, upload the pixels. Packed is the lookup behind both the advance
 * function and Quad, so measuring and drawing fall back to '?' in the same way. LoadFontMetrics
 * reads its numbers straight from the face and makes no GL calls.
 */
#include "platform/window/font_atlas.h"

#include <fstream>
#include <iterator>
#include <memory>

// Third-party code: its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// A run of `count` code points from `first`: {0x20, 0x5F} covers 0x20 to 0x7E.
struct RangeSpec {
  char32_t first;
  int count;
};
constexpr RangeSpec kRanges[] = {
    {0x20, 0x5F}, {0xA0, 0x60}, {0x2010, 0x30}, {0x20AC, 1}, {0xFFFD, 1}};

}  // namespace

// Needs the GL context to be current if a texture was made.
FontAtlas::~FontAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

std::filesystem::path FontAtlas::DefaultFile(bool bold) {
  return std::filesystem::path("/usr/share/fonts/truetype/dejavu") /
         (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

bool FontAtlas::Load(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), {});
  stbtt_fontinfo info;
  // A file that cannot be opened reads as no bytes. The empty test has to come first, because
  // stb_truetype reads the data without being told its length.
  if (data.empty() ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    *error = "font " + file.string() + " is missing or not a TrueType font";
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width_) * height_);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, pixels.data(), width_, height_, 0, 1, nullptr)) {
    *error = "font " + file.string() + ": the glyph atlas could not be made";
    return false;
  }
  // Twice the texels each way keeps scaled text smoother. Only the atlas rectangles (x0 to y1)
  // grow; offsets and advances stay in pixels at the bake size.
  stbtt_PackSetOversampling(&pack, 2, 2);
  std::size_t total = 0;
  for (const RangeSpec& r : kRanges) total += r.count;
  // Sized in full before packing, since `chars` points into this buffer and a later resize could
  // move it.
  packed_.assign(total * sizeof(stbtt_packedchar), 0);
  auto* chars = reinterpret_cast<stbtt_packedchar*>(packed_.data());
  std::size_t offset = 0;
  for (const RangeSpec& r : kRanges) {
    // Ranges the face lacks leave empty entries (drawn as nothing).
    stbtt_PackFontRange(&pack, data.data(), 0, bake_px_, static_cast<int>(r.first), r.count,
                        chars + offset);
    ranges_.push_back({r.first, r.count, offset});
    offset += r.count;
  }
  stbtt_PackEnd(&pack);

  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // Dividing by the bake size gives metrics for a size of 1. With an ascent of 1900 and a descent
  // of -500 units, scale is 1/2400 and the ascent about 0.79.
  const float scale = stbtt_ScaleForPixelHeight(&info, bake_px_) / bake_px_;
  metrics_.ascent = ascent * scale;
  metrics_.descent = -descent * scale;
  metrics_.lineGap = gap * scale;
  // Holds `this`, so a copy of the metrics must not be called after the atlas is gone.
  metrics_.advance = [this](char32_t cp) {
    const auto* c = static_cast<const stbtt_packedchar*>(Packed(cp));
    return c ? c->xadvance / bake_px_ : 0.f;
  };

  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The rows have no padding, so they are read with byte alignment; GL's default of 4 is put back
  // afterwards.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
               pixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return true;
}

const void* FontAtlas::Packed(char32_t cp) const {
  const auto* chars = reinterpret_cast<const stbtt_packedchar*>(packed_.data());
  for (const Range& r : ranges_)
    if (cp >= r.first && cp < r.first + static_cast<char32_t>(r.count)) {
      // For 0xE9 the second range applies: offset 95 plus 0xE9 - 0xA0 = 73 gives entry 168.
      const stbtt_packedchar* c = chars + r.offset + (cp - r.first);
      if (c->x1 > c->x0 || c->xadvance > 0) return c;
    }
  // The test ends the recursion when '?' itself has no usable entry.
  if (cp != U'?') return Packed(U'?');
  return nullptr;
}

bool FontAtlas::Quad(char32_t cp, float size, GlyphQuad* out) const {
  const auto* c = static_cast<const stbtt_packedchar*>(Packed(cp));
  // A space has an advance but no ink, so it gives no quad although Packed finds it.
  if (!c || c->x1 <= c->x0) return false;
  const float k = size / bake_px_;
  out->x0 = c->xoff * k;
  out->x1 = c->xoff2 * k;
  out->y0 = -c->yoff2 * k;  // stb measures down from the baseline
  out->y1 = -c->yoff * k;
  out->s0 = static_cast<float>(c->x0) / width_;
  out->s1 = static_cast<float>(c->x1) / width_;
  // Atlas rows run downwards, so the quad's bottom edge takes the larger row, y1.
  out->t0 = static_cast<float>(c->y1) / height_;
  out->t1 = static_cast<float>(c->y0) / height_;
  return true;
}

bool LoadFontMetrics(const std::filesystem::path& file, FontMetrics* out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  auto data = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
  auto info = std::make_shared<stbtt_fontinfo>();
  if (data->empty() ||
      !stbtt_InitFont(info.get(), data->data(), stbtt_GetFontOffsetForIndex(data->data(), 0))) {
    *error = "font " + file.string() + " is missing or not a TrueType font";
    return false;
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info.get(), &ascent, &descent, &gap);
  // The atlas's scale: a size of 1 is one pixel from the highest ascent to the lowest descent.
  const float scale = stbtt_ScaleForPixelHeight(info.get(), 1.f);
  out->ascent = ascent * scale;
  out->descent = -descent * scale;
  out->lineGap = gap * scale;
  // `info` points into the font bytes, so the function shares ownership of both and stays usable
  // after this call returns.
  out->advance = [data, info, scale](char32_t cp) {
    int glyph = stbtt_FindGlyphIndex(info.get(), static_cast<int>(cp));
    if (glyph == 0) glyph = stbtt_FindGlyphIndex(info.get(), '?');  // drawn as '?'
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info.get(), glyph, &advance, &bearing);
    return advance * scale;
  };
  return true;
}

}  // namespace engine
