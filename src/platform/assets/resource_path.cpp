/*
 * Turns resource names into file paths under a configurable root folder and loads JSON from files.
 * A name first passes checks on its letters alone and is joined to the root; ResolveResource then
 * also follows links and compares the canonical result with the canonical root. Refused names are
 * logged and come back as nullopt, while LoadJsonFile reports through its error string and does no
 * path checks itself. The root override is the one piece of shared state, kept behind a mutex.
 */
#include "platform/assets/resource_path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/core/json_text.h"
#include "platform/core/log.h"

#ifndef STUNTCAR_ASSETS_DIR
#define STUNTCAR_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// Built on first use, so code that runs during static initialization elsewhere can already ask for
// the root.
std::mutex& RootMutex() {
  static std::mutex mutex;
  return mutex;
}

fs::path& RootOverride() {
  static fs::path root;
  return root;
}

bool IsControl(char c) {
  // Without the cast, a UTF-8 byte such as 0xC3 would be negative where char is signed and count
  // as below 0x20.
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool HasControl(std::string_view s) {
  for (char c : s)
    if (IsControl(c)) return true;
  return false;
}

// Shows control characters as \xNN so a hostile name cannot break the log line.
std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (IsControl(c)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

// Why `resource` is not a plain relative path, or nullptr.
const char* LexicalProblem(std::string_view resource) {
  if (resource.empty()) return "it is empty";
  if (HasControl(resource)) return "it contains a control character";
  if (resource.find('\\') != std::string_view::npos) return "it contains a backslash";
  if (resource.front() == '/') return "it is absolute";
  // Walks the segments between slashes: "a/b" gives "a", then "b". "a/" leaves an empty last
  // segment, so a trailing slash is refused like "a//b".
  std::size_t start = 0;
  while (true) {
    std::size_t end = resource.find('/', start);
    std::string_view segment = resource.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty()) return "it has an empty segment";
    if (segment == "." || segment == "..") return "it has a \".\" or \"..\" segment";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return nullptr;
}

fs::path WithoutTrailingSeparator(fs::path p) {
  // "assets/" ends in an empty path element that IsInside would try to match; its parent path is
  // "assets". A bare "/" has no relative part and is kept.
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

// Both paths weakly canonical.
bool IsInside(const fs::path& root, const fs::path& p) {
  // Compares whole path elements, so a root of /x/assets does not accept /x/assets2/file, as a
  // plain string prefix would.
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q)
    if (q == p.end() || *r != *q) return false;
  // The path must go on past the root: the root folder itself does not count as inside.
  return q != p.end();
}

}  // namespace

fs::path AssetsRoot() {
  {
    std::lock_guard lock(RootMutex());
    // The copy is made while the lock is held; an empty override falls through to the environment.
    if (!RootOverride().empty()) return RootOverride();
  }
  const char* env = std::getenv("STUNTCAR_ASSETS");
  // A variable set to the empty string counts as not set.
  if (env && *env) return fs::path(env);
  return fs::path(STUNTCAR_ASSETS_DIR);
}

void SetAssetsRoot(const fs::path& root) {
  std::lock_guard lock(RootMutex());
  RootOverride() = root;
}

namespace {

std::optional<fs::path> Rejected(std::string_view resource, const char* why) {
  Log::Errorf("Rejected resource path \"{}\": {}", Printable(resource), why);
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> ResourceFile(std::string_view resource, std::string_view extension) {
  if (const char* problem = LexicalProblem(resource)) return Rejected(resource, problem);
  // The extension joins the name after the name was checked, so a separator in it would add a
  // segment nobody looked at.
  if (HasControl(extension) || extension.find_first_of("/\\") != std::string_view::npos)
    return Rejected(resource, "its extension is not a plain suffix");
  std::string file(resource);
  // "json" and ".json" name the same file; an empty extension leaves the name as it is.
  if (!extension.empty() && extension.front() != '.') file += '.';
  file += extension;
  return AssetsRoot() / fs::path(file);
}

std::optional<fs::path> ResolveResource(std::string_view resource, std::string_view extension) {
  std::optional<fs::path> path = ResourceFile(resource, extension);
  if (!path) return std::nullopt;
  const fs::path root = AssetsRoot();
  std::error_code ec;
  // weakly_canonical accepts a path whose last parts do not exist, so a missing file gets past
  // here and fails only when opened.
  fs::path canonical_root = WithoutTrailingSeparator(fs::weakly_canonical(root, ec));
  if (ec) return Rejected(resource, "the assets folder cannot be resolved");
  fs::path canonical_path = fs::weakly_canonical(*path, ec);
  if (ec) return Rejected(resource, "it cannot be resolved");
  if (!IsInside(canonical_root, canonical_path))
    return Rejected(resource, "it resolves outside the assets folder");
  // Returns the path as joined to the root, not the canonical one, which serves the check alone.
  return path;
}

bool IsSafeName(std::string_view name) {
  if (name.empty() || name == "." || HasControl(name)) return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  // Refuses ".." anywhere in the name, so "a..b" fails as well.
  return name.find("..") == std::string_view::npos;
}

std::optional<nlohmann::ordered_json> LoadJsonFile(const fs::path& file, std::string* error) {
  auto fail = [&](const std::string& message) -> std::optional<nlohmann::ordered_json> {
    if (error) *error = message;
    return std::nullopt;
  };
  std::error_code ec;
  // Opening a folder for reading can succeed on POSIX and fail only at the first read, so it is
  // caught here. For a missing file this is false and fopen reports the reason.
  if (fs::is_directory(file, ec)) return fail("cannot read " + file.string() + ": it is a folder");

  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return fail("cannot open " + file.string() + ": " + std::strerror(errno));
  std::string text;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  // fread returns 0 both at the end and on an error; ferror tells them apart and has to be asked
  // before the stream is closed.
  bool read_failed = std::ferror(f) != 0;
  std::fclose(f);
  if (read_failed) return fail("cannot read " + file.string());

  std::string parse_error;
  std::optional<nlohmann::ordered_json> json = ParseJsonText(text, &parse_error);
  if (!json) return fail(file.string() + ": " + parse_error);
  return json;
}

}  // namespace engine
