#pragma once
// What a source was told to do, as the recording backend and the run journal see it.

#include <cstdint>
#include <string>

namespace engine {

struct AudioEvent {
  enum class Kind { Play, OneShot, Stop, Pause, UnPause };
  Kind kind = Kind::Play;
  long long frame = 0;
  double time = 0;      // game time
  double realtime = 0;  // unscaled time
  std::uint64_t source_id = 0;
  std::string source;  // object path of the source
  std::string clip;    // resource path, or the clip's name for clips made in code
  float volume = 1;    // the source's volume; for a one-shot, times its scale
  float scale = 1;     // the one-shot's volume scale (1 for Play)
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  std::string group;  // mixer group path, empty when the source has none
};

const char* AudioEventKindName(AudioEvent::Kind kind);

}  // namespace engine
