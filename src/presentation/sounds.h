#pragma once
// One entry of the sound table. The table is read by position (entry i is the sound whose
// `SoundNames` value is i); `name` only labels the entry for whoever edits the table.

#include "platform/assets/fields.h"
#include "platform/audio/audio_field_codecs.h"
#include "presentation/sound_enums.h"

class Sounds {
 public:
  SoundNames name = SoundNames::Click;
  engine::AudioClipPtr clip;
  RECORD_FIELDS(name, clip)
};
