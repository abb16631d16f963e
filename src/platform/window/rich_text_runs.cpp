/*
 * Reads the text once from left to right, asking the markup parser at each position whether a tag
 * or an entity starts there. Tags are not copied out: they change the colour stack, the size stack
 * or the alpha override, and each byte shown takes whatever these say at that moment. Bytes with
 * equal style gather into one run, so the result holds the shown text in order. Tag values go
 * through the small parsers at the top, which refuse what they cannot read, and the splitter then
 * keeps the style already in force.
 */
#include "platform/window/rich_text_runs.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "platform/ui/rich_text.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only a matching pair is taken off. A lone quote character is both front and back of its string,
// so the length test keeps it from being cut to a negative size.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// All of `digits` must be read: an empty string, a stray letter or a value over 32 bits gives
// nullopt rather than a partial number.
std::optional<std::uint32_t> Hex(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Color> ParseTagColor(std::string_view value) {
  value = Unquote(value);
  if (!value.empty() && value[0] == '#') {
    const std::string_view digits = value.substr(1);
    const std::optional<std::uint32_t> v = Hex(digits);
    if (!v) return std::nullopt;
    switch (digits.size()) {
      case 3: {
        // Times 17 repeats a hex digit: "#FC0" gives 15, 12 and 0, which become 255, 204 and 0,
        // the same as "#FFCC00".
        const std::uint32_t r = (*v >> 8) & 0xF, g = (*v >> 4) & 0xF, b = *v & 0xF;
        return Color::FromHex((r * 17) << 16 | (g * 17) << 8 | (b * 17));
      }
      case 6:
        return Color::FromHex(*v);
      case 8:
        return Color::FromHex(*v, true);
      default:
        return std::nullopt;
    }
  }
  static constexpr std::array<std::pair<std::string_view, std::uint32_t>, 16> kNames = {{
      {"black", 0x000000},
      {"white", 0xFFFFFF},
      {"red", 0xFF0000},
      {"green", 0x008000},
      {"blue", 0x0000FF},
      {"yellow", 0xFFFF00},
      {"cyan", 0x00FFFF},
      {"aqua", 0x00FFFF},
      {"magenta", 0xFF00FF},
      {"grey", 0x808080},
      {"gray", 0x808080},
      {"orange", 0xFFA500},
      {"purple", 0x800080},
      {"brown", 0xA52A2A},
      {"lime", 0x00FF00},
      {"silver", 0xC0C0C0},
  }};
  const std::string name = Lower(value);
  for (const auto& [n, hex] : kNames)
    if (n == name) return Color::FromHex(hex);
  return std::nullopt;
}

std::vector<TextRun> SplitRichText(std::string_view text, const Color& base, float size,
                                   bool rich) {
  std::vector<TextRun> runs;
  // The base entries at the bottom of both stacks are never popped, so back() is valid even after
  // surplus closing tags.
  std::vector<Color> colors{base};
  std::vector<float> sizes{size};
  std::optional<float> alpha;  // an alpha tag holds until the next one or the end

  auto current = [&] {
    Color c = colors.back();
    if (alpha) c.a = *alpha;
    return c;
  };
  // Starts a run only when the style differs from the last run's, so a tag that changes nothing
  // does not split the text.
  auto append = [&](char ch) {
    const Color c = current();
    if (runs.empty() || runs.back().color != c || runs.back().size != sizes.back())
      runs.push_back({{}, c, sizes.back()});
    runs.back().text.push_back(ch);
  };
  if (!rich) {
    if (!text.empty()) runs.push_back({std::string(text), base, size});
    return runs;
  }
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = RichTextTagLength(text, i);
    if (n == 0) {
      char shown = 0;
      if (const std::size_t e = RichTextEntityLength(text, i, &shown)) {
        append(shown);
        i += e;
      } else {
        append(text[i++]);
      }
      continue;
    }
    // Drops the angle brackets: "<color=red>" has n = 11 and leaves the 9 characters "color=red".
    std::string_view inner = text.substr(i + 1, n - 2);
    i += n;
    const bool closing = !inner.empty() && inner[0] == '/';
    if (closing) inner.remove_prefix(1);
    const std::size_t eq = inner.find('=');
    const std::string name = Lower(inner.substr(0, inner.find_first_of("= ")));
    const std::string_view value = eq == std::string_view::npos ? "" : inner.substr(eq + 1);
    if (name == "color") {
      if (closing) {
        if (colors.size() > 1) colors.pop_back();
      } else {
        // A tag's colour still fades with the text (canvas groups, tweens on the text's alpha).
        std::optional<Color> c = ParseTagColor(value);
        // The base alpha goes in before the push. The fallback, colors.back(), already carries it
        // and must not be faded twice. An unknown colour is pushed too, so that its closing tag
        // pops its own entry and not the enclosing one.
        if (c) c->a *= base.a;
        colors.push_back(c.value_or(colors.back()));
      }
    } else if (name == "size") {
      if (closing) {
        if (sizes.size() > 1) sizes.pop_back();
      } else {
        float s = sizes.back();
        std::string_view v = Unquote(value);
        // A percentage is of the enclosing size, so nested ones multiply: 150% inside 20 is 30,
        // and 50% inside that is 15.
        if (!v.empty() && v.back() == '%') {
          float pct = 0;
          if (std::from_chars(v.data(), v.data() + v.size() - 1, pct).ec == std::errc())
            s = sizes.back() * pct / 100.f;
        } else {
          if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
          float px = 0;
          if (std::from_chars(v.data(), v.data() + v.size(), px).ec == std::errc() && px > 0)
            s = px;
        }
        // Pushed even when the value could not be read, to keep opening and closing tags paired.
        sizes.push_back(s);
      }
    } else if (name == "alpha") {
      const std::string_view v = Unquote(value);
      if (closing) {
        alpha.reset();
      } else if (v.size() == 3 && v[0] == '#') {
        // "#80" is 128 / 255, about 0.5, times the base alpha. It replaces the colour's own alpha
        // until reset, and does not nest.
        if (const auto a = Hex(v.substr(1))) alpha = *a / 255.f * base.a;
      }
    }
  }
  return runs;
}

}  // namespace engine
