#pragma once
// One music track of the menu or gameplay list. A menu track is loaded on demand from
// "Sounds/MainMenu/" + `ClipName`; a gameplay track is held in `SoundClip`. `Volume` is the
// track's own level, multiplied by the player's music volume.

#include <string>

#include "platform/assets/fields.h"
#include "platform/audio/audio_field_codecs.h"
#include "presentation/sound_enums.h"

class BackgroundSound {
 public:
  BgType Type = BgType::MainMenuBg;
  std::string ClipName;
  float Volume = 1;
  engine::AudioClipPtr SoundClip;
  RECORD_FIELDS(Type, ClipName, Volume, SoundClip)
};
