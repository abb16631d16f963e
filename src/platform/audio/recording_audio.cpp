/*
 * A backend that makes no sound: it keeps a bounded history of audio events, writes the plays and
 * one-shots to the journal, and counts the voices submitted each frame. The query methods search
 * that history for plays, with an empty source name matching every source.
 */
#include "platform/audio/recording_audio.h"

#include <cmath>

#include "platform/core/journal.h"

namespace engine {
namespace {

bool IsPlay(const AudioEvent& e) {
  return e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::OneShot;
}

// Volumes rounded so journal lines do not depend on float noise in printing.
double Round4(float v) {
  return std::round(static_cast<double>(v) * 1e4) / 1e4;
}

}  // namespace

void RecordingAudio::OnEvent(const AudioEvent& event) {
  // Dropping the older half at once makes room for many events, instead of shifting the whole
  // vector for each new one.
  if (events_.size() >= kMaxEvents)
    events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
  events_.push_back(event);
  if (!IsPlay(event)) return;
  nlohmann::ordered_json fields;
  fields["event"] = AudioEventKindName(event.kind);
  fields["source"] = event.source;
  fields["clip"] = event.clip;
  fields["volume"] = Round4(event.volume);
  fields["pitch"] = Round4(event.pitch);
  fields["loop"] = event.loop;
  if (event.mute) fields["mute"] = true;
  if (!event.group.empty()) fields["group"] = event.group;
  Journal::Record("audio", fields);
}

void RecordingAudio::Submit(std::span<const VoiceState> voices) {
  // Paused voices are submitted too, so they are included in this count.
  sounding_ = voices.size();
}

std::vector<AudioEvent> RecordingAudio::Plays(std::string_view source) const {
  std::vector<AudioEvent> out;
  for (const AudioEvent& e : events_)
    if (IsPlay(e) && (source.empty() || e.source == source)) out.push_back(e);
  return out;
}

const AudioEvent* RecordingAudio::LastPlay(std::string_view source) const {
  // Searches from the newest event back. The returned pointer refers into the history, so it can
  // dangle after the next event or Clear.
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (IsPlay(*it) && (source.empty() || it->source == source)) return &*it;
  return nullptr;
}

void RecordingAudio::Clear() {
  events_.clear();
  sounding_ = 0;
}

}  // namespace engine
