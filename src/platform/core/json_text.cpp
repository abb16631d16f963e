#include "platform/core/json_text.h"

#include <vector>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// Tracks the key path while the parser runs, to say where a syntax error is.
class PathTracker {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(number_integer_t) { return Value(); }
  bool number_unsigned(number_unsigned_t) { return Value(); }
  bool number_float(number_float_t, const string_t&) { return Value(); }
  bool string(string_t&) { return Value(); }
  bool binary(binary_t&) { return Value(); }
  bool start_object(std::size_t) {
    frames_.push_back({false, 0, {}, false});
    return true;
  }
  bool key(string_t& k) {
    frames_.back().key = k;
    frames_.back().key_open = true;
    return true;
  }
  bool end_object() { return End(); }
  bool start_array(std::size_t) {
    frames_.push_back({true, 0, {}, false});
    return true;
  }
  bool end_array() { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  // "in Levels[2].Name" while a value is open, "after Levels[2].Name" right after one ended
  // (the text there is what the parser choked on); empty at the top.
  std::string Where() const {
    std::string path;
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) Append(path, frames_[i], false);
    if (frames_.empty()) return {};
    const Frame& last = frames_.back();
    bool after = last.array ? last.count > 0 : !last.key_open && !last.key.empty();
    if (last.array ? last.count > 0 : !last.key.empty()) Append(path, last, after);
    if (path.empty()) return {};
    constexpr std::size_t kMaxPath = 200;
    if (path.size() > kMaxPath) {
      std::size_t cut = path.find_first_of(".[", path.size() - kMaxPath);
      if (cut == std::string::npos) cut = path.size() - kMaxPath;
      path = "..." + path.substr(cut);
    }
    return (after ? "after " : "in ") + path;
  }

 private:
  struct Frame {
    bool array;
    std::size_t count;  // finished elements of an array
    std::string key;    // last key of an object
    bool key_open;      // its value has not ended yet
  };

  static void Append(std::string& path, const Frame& f, bool finished) {
    if (f.array) {
      path += '[' + std::to_string(finished ? f.count - 1 : f.count) + ']';
    } else {
      if (!path.empty()) path += '.';
      path += f.key;
    }
  }

  bool Value() {
    if (frames_.empty()) return true;
    Frame& f = frames_.back();
    if (f.array)
      ++f.count;
    else
      f.key_open = false;
    return true;
  }
  bool End() {
    frames_.pop_back();
    return Value();
  }

  std::vector<Frame> frames_;
};

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, column 2: what";
// keep "what" and give our own position.
std::string ParseErrorReason(const char* what) {
  std::string_view text(what);
  std::size_t at = text.find("parse error");
  if (at != std::string_view::npos) {
    std::size_t colon = text.find(": ", at);
    if (colon != std::string_view::npos) return std::string(text.substr(colon + 2));
  }
  return std::string(text);
}

}  // namespace

TextPosition PositionOfByte(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  TextPosition pos;
  for (std::size_t i = 0; i < offset; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++pos.line;
      pos.column = 1;
    } else if ((c & 0xC0) != 0x80) {  // continuation bytes belong to the previous character
      ++pos.column;
    }
  }
  return pos;
}

std::optional<Json> ParseJsonText(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    if (error) {
      // e.byte counts from 1 and points at the last character read.
      TextPosition pos = PositionOfByte(text, e.byte > 0 ? e.byte - 1 : 0);
      std::string where;
      try {
        PathTracker tracker;
        Json::sax_parse(text.begin(), text.end(), &tracker);
        where = tracker.Where();
      } catch (const std::exception&) {
      }
      *error = "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
      if (!where.empty()) *error += ", " + where;
      *error += ": " + ParseErrorReason(e.what());
    }
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

}  // namespace engine
