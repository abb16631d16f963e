/*
 * Turns script text into numbered lines of words. LoadScript reads a bounded block from disk and
 * hands it to ParseScript, which cuts it at newlines, checks each line's size and bytes, and has
 * SplitScriptLine produce the words. The first error stops the work and travels back as nullopt:
 * the splitter gives the reason, ParseScript puts file and line before it, and LoadScript passes
 * it on.
 */
#include "app/script_parser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace stuntcar {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::vector<std::string>> SplitScriptLine(std::string_view line, std::string* error) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    while (i < n && (IsBlank(line[i]) || line[i] == '\r')) ++i;
    // `#` counts only where a word would start, so `a#b` stays one word while `a #b` ends after
    // `a`.
    if (i >= n || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        const char c = line[i];
        // The lookahead bound keeps a backslash in last position literal; `\"` adds a quote
        // without closing the word, and `C:\dir` keeps its backslash.
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[i + 1];
          i += 2;
        } else if (c == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += c;
          ++i;
        }
      }
      if (!closed) {
        if (error) *error = "unterminated quote";
        return std::nullopt;
      }
      if (i < n && !IsBlank(line[i]) && line[i] != '\r') {
        if (error) *error = "a quoted word must end at a space";
        return std::nullopt;
      }
    } else {
      while (i < n && !IsBlank(line[i]) && line[i] != '\r') {
        if (line[i] == '"') {
          if (error) *error = "a quote inside a word (quote the whole word)";
          return std::nullopt;
        }
        word += line[i++];
      }
    }
    // Reached for `""` too, so an empty quoted word still takes its argument position.
    words.push_back(std::move(word));
  }
  return words;
}

std::optional<Script> ParseScript(std::string_view text, const std::string& file,
                                  std::string* error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  Script script;
  script.file = file;
  int number = 0;
  // The number test gives an empty text one pass, ending as a script with no lines; `a\n` also
  // takes one pass, since nothing is left after its newline.
  while (!text.empty() || number == 0) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (raw.size() > kMaxScriptLineBytes) {
      if (error)
        *error = file + ":" + std::to_string(number) + ": the line is longer than " +
                 std::to_string(kMaxScriptLineBytes) + " bytes";
      return std::nullopt;
    }
    if (raw.find('\0') != std::string_view::npos) {
      if (error) *error = file + ":" + std::to_string(number) + ": a NUL byte (not a text file?)";
      return std::nullopt;
    }
    std::string why;
    std::optional<std::vector<std::string>> words = SplitScriptLine(raw, &why);
    if (!words) {
      if (error) *error = file + ":" + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
    if (words->empty()) continue;
    // Only the ends are trimmed: the CR of a CRLF ending goes, but a trailing comment stays in the
    // text.
    std::string_view shown = Trim(raw);
    ScriptLine line;
    line.number = number;
    line.text = std::string(shown);
    line.args.words = std::move(*words);
    script.lines.push_back(std::move(line));
  }
  return script;
}

std::optional<Script> LoadScript(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    if (error) *error = "cannot read script " + file.string() + ": it is a folder";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read script " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // A bounded read: a device or a runaway file is refused at the limit, not read to its end.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets eof and fail, which is the normal case, so only bad counts
  // as an error; gcount then gives the real length.
  if (in.bad()) {
    if (error) *error = "cannot read script " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    const auto line = 1 + std::count(text.begin(), text.begin() + kMaxScriptBytes, '\n');
    if (error)
      *error = file.string() + ":" + std::to_string(line) + ": the script is longer than " +
               std::to_string(kMaxScriptBytes) + " bytes (1 MiB)";
    return std::nullopt;
  }
  return ParseScript(text, file.string(), error);
}

}  // namespace stuntcar
