// The music: one menu track and four gameplay tracks, each a seamless eight-bar chip-tune loop of
// 15 to 17 seconds.

#include "clip_catalog.h"
#include "composer.h"

namespace clip_synth {
namespace {

// The style is captured by value because the returned function outlives the local styles in
// MusicClips; nothing is composed until the clip's make is called.
std::function<Wave(Noise&)> Track(MusicStyle style) {
  return [style](Noise& n) {
    ChipSong song = Compose(style, n);
    // The drum seed depends only on the root note, not on how much noise Compose has drawn. Two
    // tracks with the same root would get the same drum seed.
    return RenderSong(song, SeedOf("drums") ^ static_cast<std::uint64_t>(style.root));
  };
}

}  // namespace

std::vector<ClipSpec> MusicClips() {
  MusicStyle menu;
  // Eight bars of four beats at 120 BPM last 32 x 0.5 = 16 seconds; at 128 BPM they last 15.
  menu.bpm = 120;
  menu.root = 60;  // C major, I-vi-IV-V
  // Chords are scale degrees counted from zero, so 0, 5, 3, 4 reads I, vi, IV, V.
  menu.progression = {0, 5, 3, 4};
  menu.busy = 0;
  menu.lead_duty = 0.25f;

  MusicStyle one;
  one.bpm = 128;
  one.root = 57;  // A minor, i-VI-III-VII
  one.minor = true;
  // Degrees are taken in the minor scale here, so 5 is the major chord VI, not vi as in the menu
  // track.
  one.progression = {0, 5, 2, 6};
  one.four_on_the_floor = true;
  one.driving_bass = true;
  one.busy = 2;

  MusicStyle two;
  two.bpm = 124;
  two.root = 64;  // E minor, i-iv-v-i
  two.minor = true;
  two.progression = {0, 3, 4, 0};
  two.busy = 1;
  two.lead_duty = 0.25f;

  MusicStyle three;
  three.bpm = 124;
  three.root = 62;  // D major, I-V-vi-IV
  three.progression = {0, 4, 5, 3};
  three.driving_bass = true;
  three.busy = 1;

  MusicStyle four;
  four.bpm = 126;
  four.root = 55;  // G minor, i-VII-VI-v
  four.minor = true;
  four.progression = {0, 6, 5, 4};
  four.four_on_the_floor = true;
  four.busy = 2;
  four.lead_duty = 0.125f;

  // Paths carry no extension, as main appends ".wav"; the true flag keeps main from trimming the
  // loop.
  return {
      {"Sounds/MainMenu/MenuTheme", "menu music: easy C-major chip tune, 120 BPM, looping", true,
       0.75f, Track(menu)},
      {"Sounds/GamePlay/GamePlay1", "gameplay music: driving A-minor chip tune, 128 BPM, looping",
       true, 0.75f, Track(one)},
      {"Sounds/GamePlay/GamePlay2", "gameplay music: E-minor chip tune, 124 BPM, looping", true,
       0.75f, Track(two)},
      {"Sounds/GamePlay/GamePlay3", "gameplay music: bright D-major chip tune, 124 BPM, looping",
       true, 0.75f, Track(three)},
      {"Sounds/GamePlay/GamePlay4",
       "gameplay music: G-minor chip tune, 126 BPM, looping "
       "(the gameplay tutorial's track when listed fourth)",
       true, 0.75f, Track(four)},
  };
}

}  // namespace clip_synth
