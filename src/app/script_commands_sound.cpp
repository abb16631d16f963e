// await-sound CLIP [TIMEOUT=10]: waits until a source plays a clip whose resource path ends with
// CLIP ("WindSound", "Effects/Springjump"), counted from the line's start; the recording audio of
// a headless run sees every play.

#include <string>

#include <fmt/format.h>

#include "app/value_text.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/recording_audio.h"
#include "platform/automation/script_command.h"
#include "platform/core/world.h"

namespace stuntcar {
namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

engine::ScriptStatus AwaitSound(const engine::ScriptArgs& a, engine::ScriptContext& ctx) {
  if (a.size() < 2 || a.size() > 3) return engine::ScriptStatus::Fail("usage: await-sound CLIP [TIMEOUT]");
  double timeout = 10;
  if (a.size() == 3) {
    std::optional<double> t = ParseNonNegative(a[2]);
    if (!t) return engine::ScriptStatus::Fail("'" + a[2] + "' is not a timeout in seconds >= 0");
    timeout = *t;
  }
  engine::AudioSystem* audio = engine::AudioSystem::Current();
  engine::RecordingAudio* record = audio ? audio->FindBackend<engine::RecordingAudio>() : nullptr;
  if (!record) return engine::ScriptStatus::Fail("await-sound: no recording audio in this run");
  std::string last;
  for (const engine::AudioEvent& e : record->Plays()) {
    if (e.frame < ctx.line_start_frame) continue;
    last = e.clip;
    if (EndsWith(e.clip, a[1])) return engine::ScriptStatus::Done();
  }
  const double waited = ctx.world.clock().unscaledTime() - ctx.line_start_real_time;
  if (waited + 1e-6 >= timeout)
    return engine::ScriptStatus::Fail(
        fmt::format("no clip \"{}\" played within {} s (the last: \"{}\")", a[1], timeout, last));
  return engine::ScriptStatus::Pending();
}

REGISTER_SCRIPT_COMMAND("await-sound", "await-sound CLIP [TIMEOUT=10]", AwaitSound)

}  // namespace
}  // namespace stuntcar
