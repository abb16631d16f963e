/*
 * Turns text runs into placed glyphs in two passes. The first decodes the runs and appends their
 * code points to the last line, moving the unfinished word to a new line once the visible width
 * passes the limit. The second takes the finished lines from top to bottom, aligning each by its
 * own width and stepping down by its own height. The block's height is summed between the passes,
 * since middle and lower alignment derive the first line's top from it.
 */
#include "platform/window/text_layout.h"

#include <algorithm>

namespace engine {
namespace {

struct Item {
  char32_t cp;
  float size;
  Color color;
  float advance;
};

struct Line {
  std::vector<Item> items;
  float size = 0;  // the largest font size on it
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

float Width(const std::vector<Item>& items, std::size_t end) {
  // Trailing spaces take no room when aligning.
  while (end > 0 && IsSpace(items[end - 1].cp)) --end;
  float w = 0;
  for (std::size_t i = 0; i < end; ++i) w += items[i].advance;
  return w;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte tell how many bytes follow: 0xC3 >> 5 is 6, so one. A stray
    // continuation byte such as 0x80 matches no case and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three followers.
    // 0xC3 0xA9 starts as 3 and ends as (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips the lead byte alone, so a good character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

TextBlock LayOutText(const std::vector<TextRun>& runs, float width, float height,
                     TextAlignment alignment, const FontMetrics& metrics) {
  std::vector<Line> lines(1);
  float fallback_size = runs.empty() ? 0.f : runs.front().size;
  for (const TextRun& run : runs) {
    for (char32_t cp : DecodeUtf8(run.text)) {
      if (cp == U'\r') continue;
      if (cp == U'\n') {
        // An empty line takes the size of the run that broke it, so blank lines keep a height.
        if (lines.back().size == 0) lines.back().size = run.size;
        lines.emplace_back();
        continue;
      }
      const float adv = metrics.advance ? metrics.advance(cp) * run.size : 0.f;
      Line& line = lines.back();
      line.items.push_back({cp, run.size, run.color, adv});
      line.size = std::max(line.size, run.size);
      // A space cannot start a wrap, because trailing spaces do not count in the width. A width of
      // zero or less turns wrapping off.
      if (width <= 0 || IsSpace(cp) || Width(line.items, line.items.size()) <= width) continue;
      // Over the edge: the word moves down, when something stands before it on the line.
      std::size_t cut = line.items.size();
      while (cut > 0 && !IsSpace(line.items[cut - 1].cp)) --cut;
      // The whole line is one word, so there is nothing to leave behind and it runs past the edge.
      if (cut == 0) continue;
      Line next;
      next.items.assign(line.items.begin() + static_cast<std::ptrdiff_t>(cut), line.items.end());
      line.items.resize(cut);
      line.size = 0;
      // The moved word may have held the largest font, so both lines measure their size again.
      for (const Item& it : line.items) line.size = std::max(line.size, it.size);
      for (const Item& it : next.items) next.size = std::max(next.size, it.size);
      // This can reallocate the vector, so `line` must not be used after it.
      lines.push_back(std::move(next));
    }
  }
  TextBlock block;
  block.lines = static_cast<int>(lines.size());
  for (Line& line : lines)
    if (line.size == 0) line.size = fallback_size;
  for (const Line& line : lines) block.height += line.size * metrics.LineHeight();

  const int col = static_cast<int>(alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(alignment) / 3;  // upper, middle, lower
  // y runs up, so this is the upper edge of the first line. A block 40 high in a rectangle 100
  // high starts at 100, 70 or 40.
  float top = row == 0 ? height : row == 1 ? (height + block.height) / 2 : block.height;
  for (const Line& line : lines) {
    const float line_width = Width(line.items, line.items.size());
    block.width = std::max(block.width, line_width);
    float x = col == 0 ? 0.f : col == 1 ? (width - line_width) / 2 : width - line_width;
    const float baseline = top - line.size * metrics.ascent;
    for (const Item& it : line.items) {
      if (!IsSpace(it.cp)) block.glyphs.push_back({it.cp, x, baseline, it.size, it.color});
      x += it.advance;
    }
    top -= line.size * metrics.LineHeight();
  }
  return block;
}

}  // namespace engine
