/*
 * Maps an AudioEvent kind to a fixed text name, and a value that matches no enumerator to "?".
 */
#include "platform/audio/audio_event.h"

namespace engine {

const char* AudioEventKindName(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play:
      return "play";
    case AudioEvent::Kind::OneShot:
      return "oneShot";
    case AudioEvent::Kind::Stop:
      return "stop";
    case AudioEvent::Kind::Pause:
      return "pause";
    case AudioEvent::Kind::UnPause:
      return "unpause";
  }
  return "?";
}

}  // namespace engine
