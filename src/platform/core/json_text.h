#pragma once
// Parsing JSON text without exceptions. Errors give the line and column (1-based; columns count
// UTF-8 characters) and, where the text got far enough, the key path, e.g.
// "line 3, column 14, in Levels[1].Prize: syntax error while parsing value - invalid literal"
// ("after Levels[1].Prize" when the bad text follows a complete value).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view text, std::string* error);

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};
// Position of the byte at `offset` (0-based; clamped to the end of the text).
TextPosition PositionOfByte(std::string_view text, std::size_t offset);

}  // namespace engine
