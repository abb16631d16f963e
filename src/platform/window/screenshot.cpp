/*
 * Carries one screenshot request at a time from the script command to the window's renderer and
 * the answer back, through a single state guarded by a mutex. Request stores the path and discards
 * an old answer; Complete clears the path and stores the new one, which TakeResult hands out once.
 * RunScreenshot asks on its first call and polls on later ones. WritePng encodes the pixels and
 * leaves the request state alone.
 */
#include "platform/window/screenshot.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <mutex>

// Third-party code: its warnings are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/automation/script_command.h"

namespace engine {
namespace {

// A set `wanted` means a picture is still owed. In `result`, nullopt means no answer yet, while an
// empty string means success, so the two must not be confused.
struct State {
  std::mutex mutex;
  bool open = false;
  std::optional<std::filesystem::path> wanted;
  std::optional<std::string> result;
};

State& S() {
  static State s;
  return s;
}

bool EndsWithPng(const std::string& name) {
  // Asks for at least one character before the extension: "a.png" passes, ".png" does not.
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

}  // namespace

void Screenshots::SetWindowOpen(bool open) {
  std::lock_guard lock(S().mutex);
  S().open = open;
  // Answers the outstanding request with an error, so the waiting command fails instead of
  // reporting success.
  if (!open && S().wanted) {
    S().wanted.reset();
    S().result = "the window closed before the frame was drawn";
  }
}

bool Screenshots::WindowOpen() {
  std::lock_guard lock(S().mutex);
  return S().open;
}

void Screenshots::Request(std::filesystem::path file) {
  std::lock_guard lock(S().mutex);
  S().wanted = std::move(file);
  S().result.reset();
}

std::optional<std::filesystem::path> Screenshots::Wanted() {
  std::lock_guard lock(S().mutex);
  return S().wanted;
}

void Screenshots::Complete(std::string error) {
  std::lock_guard lock(S().mutex);
  S().wanted.reset();
  S().result = std::move(error);
}

std::optional<std::string> Screenshots::TakeResult() {
  std::lock_guard lock(S().mutex);
  std::optional<std::string> r = std::move(S().result);
  // A moved-from optional still holds a value; without the reset the next call could return an
  // empty string, which reads as success.
  S().result.reset();
  return r;
}

void Screenshots::Reset() {
  std::lock_guard lock(S().mutex);
  S().wanted.reset();
  S().result.reset();
}

bool Screenshots::WritePng(const std::filesystem::path& file, int width, int height,
                           const std::vector<unsigned char>& rgba, std::string* error) {
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    *error = "screenshot " + file.string() + ": no picture to write";
    return false;
  }
  std::error_code ec;
  // A failure here does not stop the attempt; its reason is added to the message if the write
  // fails too.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // PNG rows run top-down.
  stbi_flip_vertically_on_write(1);
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
    *error = "screenshot " + file.string() + " could not be written" +
             (ec ? " (" + ec.message() + ")" : "");
    return false;
  }
  return true;
}

namespace {

// Headless the command still takes the frame a window would take to draw the picture, so a script
// gives the same event log in both kinds of run.
ScriptStatus RunScreenshot(const ScriptArgs& a, ScriptContext& ctx) {
  const std::string& file = a[1];
  if (ctx.calls == 0) {
    if (!EndsWithPng(file)) return ScriptStatus::Fail("a screenshot is a .png file, not " + file);
    if (Screenshots::WindowOpen())
      Screenshots::Request(file);
    else
      std::cerr << "screenshot " << file << ": no window in this run; skipped\n";
    return ScriptStatus::Pending();
  }
  if (!Screenshots::WindowOpen() && !Screenshots::Wanted()) {
    // Headless, or the window went away: an answer may still be waiting.
    std::optional<std::string> r = Screenshots::TakeResult();
    return r && !r->empty() ? ScriptStatus::Fail(*r) : ScriptStatus::Done();
  }
  // The window is open or a request is outstanding: wait until the renderer has answered.
  if (std::optional<std::string> r = Screenshots::TakeResult())
    return r->empty() ? ScriptStatus::Done() : ScriptStatus::Fail(*r);
  return ScriptStatus::Pending();
}

}  // namespace

REGISTER_SCRIPT_COMMAND("screenshot", "screenshot FILE", RunScreenshot)

}  // namespace engine
