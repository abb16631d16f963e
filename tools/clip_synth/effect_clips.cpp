// The sound table: one clip per SoundNames entry except the two music ids, which the music lists
// serve. Files are named after the entries so the table maps one to one.

#include <cmath>
#include <numbers>

#include "clip_catalog.h"
#include "sound_kit.h"

namespace clip_synth {
namespace {

// Computes the sound table's clips from tones, noise and the kit's ready-made hits. A maker
// usually generates a raw wave, filters it, shapes its level with an envelope and mixes in further
// layers, each with a gain and a start time in seconds. EffectClips ties the makers to path, loop
// flag and peak without running them. Random values come from the noise passed in, so adding or
// moving a draw alters the sounds drawn after it. In looping clips the modulation rates are whole
// numbers of cycles per loop, so a change of rate or length must keep that.
constexpr float kPi = std::numbers::pi_v<float>;

Wave Click(Noise& n) {
  Wave w = Blip(1800, 0.03f, Shape::Sine, 0.006f);
  Mix(w, Burst(n, 0.01f, 9000, 2000, 0.0015f), 0.5f);
  FadeEnds(w, 0, 0.005f);
  return w;
}

Wave ClickClose(Noise& n) {
  Wave w = Tone(
      0.045f, [](float t) { return 1100.f - 9000.f * t; }, Shape::Sine);
  Envelope(w, [](float t) { return Hit(t, 0.009f); });
  Mix(w, Burst(n, 0.01f, 6000, 1000, 0.0015f), 0.4f);
  FadeEnds(w, 0, 0.005f);
  return w;
}

Wave CountdownBeep(float hz, float seconds) {
  Wave w = Tone(seconds, hz, Shape::Square, 0.5f);
  // A square wave with a duty of one half has odd harmonics only; the sine an octave up adds the
  // missing second one.
  Mix(w, Tone(seconds, hz * 2, Shape::Sine), 0.3f);
  LowPass(w, 3500);
  Envelope(w, [seconds](float t) { return Adsr(t, seconds, 0.004f, 0.05f, 0.7f, 0.04f); });
  return w;
}

Wave PaintSound(Noise& n) {
  // A spray can: bright hiss with the nozzle's flutter; the flutter rates fit the loop.
  Wave w = n.White(1.25f);
  BandPass(w, 5200, 0.9f);
  Mix(
      w,
      [&] {
        Wave hi = n.White(1.25f);
        HighPass(hi, 8000);
        return hi;
      }(),
      0.4f);
  // The level moves between 0.6 and 1. Six and eleven cycles both end where they began after 1 s;
  // a rate such as 6.5 would jump at the seam.
  Envelope(w, [](float t) {
    return 0.8f + 0.12f * std::sin(2 * kPi * 6 * t) + 0.08f * std::sin(2 * kPi * 11 * t);
  });
  return MakeLoop(w, 1.f, 0.25f);
}

Wave CarTuningUpgrade(Noise& n) {
  // A ratchet turning, then a rising "power up" arpeggio.
  Wave w;
  // The knocks land 35 ms apart, the last at 0.105 s, just ahead of the melody at 0.15 s. Mixing
  // into the empty wave lets it grow as layers arrive.
  for (int i = 0; i < 4; ++i) Mix(w, Knock(n, 2400, 0.006f, 6), 0.8f, 0.035f * i);
  Mix(w, Melody({{72, 0.07f}, {76, 0.07f}, {79, 0.07f}, {84, 0.2f}}, Shape::Square, 0.07f, 0.25f),
      0.6f, 0.15f);
  LowPass(w, 6000);
  return w;
}

// The length must be above zero, since the curves divide by it. The pitch climbs along a quarter
// sine to to_hz at 55% of the time, then drops back to 65% of the range: from 45 to 120 Hz it
// peaks at 120 and ends at 93.75.
Wave EngineRev(Noise& n, float seconds, float from_hz, float to_hz) {
  // An engine note swept with the revs, rising then settling.
  Wave w = Tone(
      seconds,
      [=](float t) {
        const float x = t / seconds;
        const float rise =
            x < 0.55f ? std::sin(0.5f * kPi * x / 0.55f) : 1.f - 0.35f * (x - 0.55f) / 0.45f;
        return from_hz + (to_hz - from_hz) * rise;
      },
      Shape::Saw);
  // The same curve at half the frequency, so this layer stays an octave below. A change to one
  // curve has to be made in both, or the layers drift apart.
  Wave sub = Tone(
      seconds,
      [=](float t) {
        const float x = t / seconds;
        const float rise =
            x < 0.55f ? std::sin(0.5f * kPi * x / 0.55f) : 1.f - 0.35f * (x - 0.55f) / 0.45f;
        return 0.5f * (from_hz + (to_hz - from_hz) * rise);
      },
      Shape::Square, 0.3f);
  Mix(w, sub, 0.5f);
  Mix(
      w,
      [&] {
        Wave r = n.White(seconds);
        LowPass(r, 1500);
        return r;
      }(),
      0.3f);
  // The cutoff follows the revs loosely: 900 Hz at both ends and 3400 Hz in the middle.
  LowPass(
      w, [=](float t) { return 900.f + 2500.f * std::sin(kPi * std::min(1.f, t / seconds)); },
      1.2f);
  Drive(w, 2.f);
  // Applied after Drive, so the fade in and out keeps the shape given here.
  Envelope(w, [seconds](float t) { return Adsr(t, seconds, 0.05f, 0.2f, 0.85f, 0.25f); });
  return w;
}

Wave OnGameStart(Noise& n) {
  // A bright "go!" stab: a major chord with a rush of air under it.
  Wave w;
  for (float midi : {72.f, 76.f, 79.f, 84.f})
    Mix(w, Blip(NoteHz(midi), 0.8f, Shape::Saw, 0.22f), 0.25f);
  // Filtered before the rush of air goes in, so only the chord is dulled.
  LowPass(w, 5000);
  Mix(w, Whoosh(n, 0.6f, 600, 4000), 0.6f);
  return w;
}

Wave OnItemPurchase(Noise& n) {
  // A till: the drawer's "ka" and two bright bell tones.
  Wave w = Burst(n, 0.06f, 5000, 800, 0.012f);
  Mix(w, Bell(NoteHz(88), 0.6f, 0.25f), 0.7f, 0.05f);
  Mix(w, Bell(NoteHz(93), 0.55f, 0.3f), 0.7f, 0.14f);
  return w;
}

Wave ClockTicking(Noise& n) {
  // Tick at 0, tock at 0.5 s: a one-second loop.
  Wave w = Silence(1.f);
  Mix(w, Knock(n, 3200, 0.008f, 10), 1.f, 0.f);
  Mix(w, Knock(n, 2300, 0.01f, 10), 0.85f, 0.5f);
  return w;
}

Wave ToastGood(Noise&) {
  // Five semitones up; ToastBad falls by the same interval in a much lower register.
  return Melody({{88, 0.09f}, {93, 0.3f}}, Shape::Sine, 0.12f);
}

Wave ToastBad(Noise&) {
  Wave w = Melody({{58, 0.15f}, {53, 0.3f}}, Shape::Square, 0.14f, 0.5f);
  LowPass(w, 1800);
  return w;
}

Wave LevelComplete(Noise& n) {
  // A fanfare: arpeggio up to a held major chord, with a cymbal.
  Wave w = Melody({{67, 0.12f}, {72, 0.12f}, {76, 0.12f}, {79, 0.12f}}, Shape::Square, 0.1f, 0.25f);
  for (float midi : {72.f, 76.f, 79.f, 84.f}) {
    Wave note = Tone(1.1f, NoteHz(midi), Shape::Square, 0.25f);
    Envelope(note, [](float t) { return Adsr(t, 1.1f, 0.01f, 0.2f, 0.6f, 0.5f); });
    Mix(w, note, 0.3f, 0.5f);
  }
  LowPass(w, 5000);
  Mix(w, Burst(n, 1.2f, 0, 5000, 0.35f), 0.1f, 0.5f);
  return w;
}

Wave LevelFailure(Noise&) {
  // Three falling notes and a low, sagging last one.
  Wave w = Melody({{67, 0.25f}, {66, 0.25f}, {65, 0.25f}}, Shape::Square, 0.15f, 0.5f);
  // The semitone descent 67, 66, 65 ends here on 64, which sinks by a further 4.2% over its 0.7 s.
  Wave last = Tone(
      0.7f, [](float t) { return NoteHz(64) * (1.f - 0.06f * t); }, Shape::Square, 0.5f);
  Envelope(last, [](float t) {
    return Adsr(t, 0.7f, 0.01f, 0.1f, 0.8f, 0.3f) * (1.f + 0.3f * std::sin(2 * kPi * 6 * t));
  });
  // 0.75 s is the sum of the three notes before it.
  Mix(w, last, 0.9f, 0.75f);
  LowPass(w, 2200);
  return w;
}

Wave LevelFailureNew(Noise&) {
  // "Wah wah": two muted low notes opening and closing.
  Wave w;
  const float notes[] = {55, 54, 52};
  // Three notes start 0.3 s apart, and the last is held for 0.55 s. Each one's filter opens from
  // 300 to 1700 Hz and closes again over its own length, which gives the vowel.
  for (int i = 0; i < 3; ++i) {
    const float len = i == 2 ? 0.55f : 0.3f;
    Wave v = Tone(len, NoteHz(notes[i]), Shape::Saw);
    LowPass(
        v, [len](float t) { return 300.f + 1400.f * std::sin(kPi * std::min(1.f, t / len)); }, 2.f);
    Envelope(v, [len](float t) { return Adsr(t, len, 0.02f, 0.05f, 0.9f, 0.1f); });
    Mix(w, v, 1, 0.3f * i);
  }
  return w;
}

Wave PropsHit(Noise& n) {
  Wave w = Thump(0.35f, 160, 70, 0.09f);
  Mix(w, Burst(n, 0.2f, 2500, 200, 0.035f), 0.6f);
  return w;
}

Wave NitroDoubleBoosterStart(Noise& n) {
  // Ignition "fwoom" with a rising whine.
  Wave w = Whoosh(n, 0.9f, 300, 3000, 1.5f);
  Wave whine = Sweep(0.9f, 400, 1600, Shape::Saw);
  LowPass(whine, 3000);
  Envelope(whine, [](float t) { return Adsr(t, 0.9f, 0.1f, 0.2f, 0.7f, 0.3f); });
  Mix(w, whine, 0.35f);
  Mix(w, Thump(0.4f, 120, 50, 0.12f), 0.7f);
  return w;
}

Wave DriftingSound(Noise& n) {
  // Tyres squealing: a wavering tone in a narrow band of screech noise (loop).
  Wave w = n.White(1.2f);
  BandPass(
      w, [](float t) { return 1350.f + 120.f * std::sin(2 * kPi * 3 * t); }, 6);
  // The tone moves between 1240 and 1360 Hz, inside the 1230 to 1470 Hz that the band's centre
  // covers. It is mixed in before MakeLoop, so noise and tone are joined together.
  Wave squeal = Tone(
      1.2f, [](float t) { return 1300.f + 60.f * std::sin(2 * kPi * 5 * t); }, Shape::Triangle);
  Mix(w, squeal, 0.08f);
  return MakeLoop(w, 1.f, 0.2f);
}

Wave NitroPickup(Noise& n) {
  Wave w = Sweep(0.35f, 500, 2500, Shape::Square, 0.25f);
  Envelope(w, [](float t) { return Hit(t, 0.12f, 0.005f); });
  LowPass(w, 6000);
  // The sparkles climb in minor thirds, 96, 99, 102 and 105, at 70 ms intervals.
  for (int i = 0; i < 4; ++i)
    Mix(w, Bell(NoteHz(96 + 3 * i), 0.25f, 0.08f), 0.2f, 0.08f + 0.07f * i);
  Mix(w, Burst(n, 0.3f, 0, 6000, 0.08f), 0.15f);
  return w;
}

Wave Surf(Noise& n, float seconds) {
  // Waves: low, slow swells of noise breaking twice.
  Wave w = n.White(seconds);
  // The sine is zero at 0 and 1.1 s and peaks at 0.55 and 1.65 s, which makes two swells in 1.8 s.
  // It is negative after 1.1 s, so the exponents here and in the envelope must stay even whole
  // numbers: an odd one would turn the swell negative and a fractional one would give NaN.
  LowPass(w, [](float t) { return 500.f + 900.f * std::pow(std::sin(kPi * t / 1.1f), 4.f); });
  Envelope(w, [seconds](float t) {
    return (0.35f + 0.65f * std::pow(std::sin(kPi * t / 1.1f), 2.f)) *
           Adsr(t, seconds, 0.2f, 0.1f, 1, 0.4f);
  });
  return w;
}

Wave BeachAmbience(Noise& n) {
  Wave w = Surf(n, 1.8f);
  // A gull in the distance: two falling cries.
  for (float at : {0.5f, 0.85f}) {
    Wave cry = Tone(
        0.22f, [](float t) { return 1900.f - 2500.f * t; }, Shape::Triangle);
    Envelope(cry, [](float t) { return Adsr(t, 0.22f, 0.02f, 0.05f, 0.7f, 0.1f); });
    Mix(w, cry, 0.08f, at);
  }
  return w;
}

Wave DesertAmbience(Noise& n) {
  // Dry wind moaning in a slowly moving band, with sand hiss.
  Wave w = n.White(1.8f);
  // The centre swings around 420 Hz by 180 Hz. At 0.4 Hz the clip holds less than one full swing,
  // so the movement does not repeat; this clip is not a loop and needs no whole cycles.
  BandPass(
      w, [](float t) { return 420.f + 180.f * std::sin(2 * kPi * 0.4f * t); }, 5);
  Wave hiss = n.White(1.8f);
  HighPass(hiss, 4000);
  Mix(w, hiss, 0.06f);
  Envelope(w, [](float t) {
    return Adsr(t, 1.8f, 0.4f, 0.1f, 1, 0.5f) * (0.7f + 0.3f * std::sin(2 * kPi * 0.5f * t));
  });
  return w;
}

Wave WinterAmbience(Noise& n) {
  // A thin cold wind and the odd ice-crystal twinkle.
  Wave w = n.White(1.8f);
  BandPass(
      w, [](float t) { return 900.f + 500.f * std::sin(2 * kPi * 0.35f * t); }, 7);
  Envelope(w, [](float t) { return Adsr(t, 1.8f, 0.4f, 0.1f, 1, 0.5f); });
  // Pairs of start time and MIDI note. The last begins 50 ms before the wind ends and rings on
  // after it.
  const float twinkles[][2] = {{0.3f, 101}, {0.9f, 98}, {1.4f, 103}, {1.75f, 99}};
  for (const auto& tw : twinkles) Mix(w, Bell(NoteHz(tw[1]), 0.3f, 0.1f), 0.06f, tw[0]);
  return w;
}

Wave StarSound(Noise& n) {
  Wave w = Bell(NoteHz(96), 0.5f, 0.25f);
  // A fifth above the first bell and 40 ms later, so the two are heard as one ping with a bright
  // edge.
  Mix(w, Bell(NoteHz(103), 0.4f, 0.18f), 0.5f, 0.04f);
  Mix(w, Burst(n, 0.3f, 0, 7000, 0.06f), 0.1f);
  return w;
}

Wave TypeWriting(Noise& n) {
  // Four keys struck and a carriage bell-less thunk.
  Wave w;
  const float at[] = {0.f, 0.11f, 0.19f, 0.31f};
  for (float a : at) {
    // A fresh pitch for each key keeps the strokes from sounding like one repeated sample.
    Mix(w, Knock(n, n.Range(1800, 2600), 0.008f, 5), 0.9f, a);
    Mix(w, Burst(n, 0.02f, 6000, 2500, 0.003f), 0.5f, a);
  }
  // Fixes the length at 0.45 s whatever the last stroke's tail needs, cutting or padding with
  // silence.
  w.resize(SamplesFor(0.45f), 0.f);
  return w;
}

Wave CarChange(Noise& n) {
  // A turntable sliding round, then a clunk as it locks.
  Wave slide = n.White(0.3f);
  BandPass(
      slide, [](float t) { return 800.f + 2000.f * t; }, 2);
  Envelope(slide, [](float t) { return Adsr(t, 0.3f, 0.05f, 0.1f, 0.8f, 0.1f); });
  // The lock lands 20 ms before the slide ends, so there is no gap between movement and stop.
  Mix(slide, Thump(0.15f, 200, 90, 0.04f), 0.8f, 0.28f);
  Mix(slide, Knock(n, 700, 0.02f, 4), 0.6f, 0.28f);
  return slide;
}

Wave CarSpawn(Noise& n) {
  // A teleport "pop": a fast upward sweep and a sparkle.
  Wave w = Sweep(0.3f, 200, 2000, Shape::Sine);
  // The sweep is in its release from about 0.2 s, where the burst comes in, and the bells follow
  // from 0.25 s.
  Envelope(w, [](float t) { return Adsr(t, 0.3f, 0.01f, 0.05f, 0.8f, 0.1f); });
  Mix(w, Burst(n, 0.35f, 0, 5000, 0.08f), 0.25f, 0.2f);
  for (int i = 0; i < 3; ++i)
    Mix(w, Bell(NoteHz(100 + 2 * i), 0.2f, 0.06f), 0.15f, 0.25f + 0.05f * i);
  return w;
}

Wave BurnOut(Noise& n) {
  // High revs over a screeching tyre (loop).
  Wave engine = EngineLoop(n, 120, 2600, 2.5f, 1.f);
  Wave screech = n.White(1.2f);
  BandPass(
      screech, [](float t) { return 1500.f + 150.f * std::sin(2 * kPi * 7 * t); }, 4);
  // Brings the screech to a known peak first, so the 0.55 below sets its share however much the
  // narrow band removed.
  Normalize(screech, 1);
  Mix(engine, MakeLoop(screech, 1.f, 0.2f), 0.55f);
  return engine;
}

Wave FlameThrower(Noise& n) {
  // A roaring gust of burning gas with crackles.
  Wave w = n.White(0.8f);
  LowPass(w, 1200, 0.9f);
  Envelope(w, [](float t) { return Adsr(t, 0.8f, 0.06f, 0.2f, 0.7f, 0.35f); });
  // The start times are random but end at 0.7 s, so each 20 ms crackle stays inside the 0.8 s
  // roar. Drive then works on the roar and crackles together.
  for (int i = 0; i < 8; ++i)
    Mix(w, Burst(n, 0.02f, 8000, 2000, 0.003f), 0.35f, n.Range(0.05f, 0.7f));
  Drive(w, 1.5f);
  return w;
}

Wave NarrationWriting(Noise& n) {
  // Soft keyboard clicks at an easy, uneven pace (loop).
  Wave w = Silence(1.f);
  // The gaps vary from 0.09 to 0.15 s. The pause from the last click to the loop's end is 0.14 s,
  // so the repeat does not stand out.
  const float at[] = {0.f, 0.13f, 0.24f, 0.39f, 0.5f, 0.62f, 0.77f, 0.86f};
  for (float a : at) Mix(w, Knock(n, n.Range(2500, 3300), 0.005f, 6), n.Range(0.5f, 0.8f), a);
  return w;
}

Wave GirlAppearing(Noise& n) {
  // A magical shimmer sliding up.
  Wave w;
  // Whole-tone steps from 84 to 96: one octave in 0.3 s, with each bell still ringing as the next
  // begins.
  for (int i = 0; i < 7; ++i) Mix(w, Bell(NoteHz(84 + 2 * i), 0.35f, 0.12f), 0.3f, 0.05f * i);
  Mix(w, Whoosh(n, 0.5f, 2000, 7000, 3), 0.2f);
  return w;
}

Wave CashMovement(Noise& n) {
  // Coins clinking as they pour.
  Wave w;
  // The random delay of up to 20 ms is shorter than the 60 ms spacing, so the coins stay in order
  // and only the rhythm loosens.
  for (int i = 0; i < 9; ++i)
    Mix(w, Bell(n.Range(2600, 4200), 0.15f, 0.06f), n.Range(0.3f, 0.6f),
        0.06f * i + n.Range(0, 0.02f));
  return w;
}

Wave Confetti(Noise& n) {
  // A party popper: pop, then paper rustle and a sparkle.
  Wave w = Thump(0.12f, 400, 150, 0.03f);
  Mix(w, Burst(n, 0.05f, 7000, 500, 0.01f), 0.9f);
  Wave rustle = n.White(0.6f);
  HighPass(rustle, 3000);
  Envelope(rustle, [](float t) { return 0.3f * Hit(t, 0.2f, 0.03f); });
  Mix(w, rustle, 1, 0.05f);
  // Starts after the pop, at 0.1 s, and climbs in minor thirds over the rustle.
  for (int i = 0; i < 4; ++i)
    Mix(w, Bell(NoteHz(98 + 3 * i), 0.2f, 0.07f), 0.15f, 0.1f + 0.08f * i);
  return w;
}

Wave LevelEndCutscene(Noise& n) {
  // A cinematic hit: low boom and a rising chord swell.
  Wave w = Thump(1.3f, 90, 40, 0.45f);
  Mix(w, Burst(n, 0.4f, 1500, 0, 0.1f), 0.5f);
  for (float midi : {48.f, 55.f, 60.f, 64.f}) {
    Wave pad = Tone(1.3f, NoteHz(midi), Shape::Saw);
    // The cutoff rises from 400 to 2480 Hz over the 1.3 s while the envelope takes 0.6 s to open,
    // so the chord grows both louder and brighter behind the boom.
    LowPass(pad, [](float t) { return 400.f + 1600.f * t; });
    Envelope(pad, [](float t) { return Adsr(t, 1.3f, 0.6f, 0.1f, 1, 0.4f); });
    Mix(w, pad, 0.12f);
  }
  return w;
}

Wave WaterSplash(Noise& n) {
  // A splash: a noisy burst falling in pitch and a few droplets.
  Wave w = n.White(0.6f);
  // The centre falls from 2900 Hz to about 1320 Hz after 0.25 s. The added 400 Hz is the floor it
  // settles towards.
  BandPass(
      w, [](float t) { return 2500.f * std::exp(-t / 0.25f) + 400.f; }, 1.2f);
  Envelope(w, [](float t) { return Hit(t, 0.15f, 0.005f); });
  for (int i = 0; i < 4; ++i) {
    // The start pitch is drawn once, as the lambda is created. A draw inside its body would pick a
    // new pitch on each evaluation and turn the drop into noise.
    Wave drop = Tone(
        0.05f, [f = n.Range(900, 1600)](float t) { return f + 8000.f * t; }, Shape::Sine);
    Envelope(drop, [](float t) { return Hit(t, 0.012f); });
    Mix(w, drop, 0.3f, n.Range(0.15f, 0.5f));
  }
  return w;
}

Wave Mud(Noise& n) {
  // A squelch: low, gurgling noise with a wobble.
  Wave w = n.White(0.45f);
  // The centre swings from 50 to 550 Hz nine times a second. The swing has to stay smaller than
  // the 300 Hz middle, or the frequency would go negative.
  BandPass(
      w, [](float t) { return 300.f + 250.f * std::sin(2 * kPi * 9 * t); }, 3);
  Envelope(w, [](float t) { return Adsr(t, 0.45f, 0.02f, 0.1f, 0.7f, 0.2f); });
  Mix(w, Thump(0.2f, 120, 60, 0.06f), 0.4f);
  return w;
}

Wave StoneBreaking(Noise& n) {
  // Rock cracking, then rubble falling.
  Wave w = Burst(n, 0.15f, 5000, 300, 0.03f);
  Mix(w, Thump(0.3f, 140, 60, 0.08f), 0.7f);
  // The pieces fall at random from 0.1 to 0.6 s, after the crack has had its moment.
  for (int i = 0; i < 7; ++i)
    Mix(w, Knock(n, n.Range(500, 1400), 0.012f, 3), n.Range(0.3f, 0.6f), 0.1f + n.Range(0, 0.5f));
  return w;
}

Wave AirHitImpact(Noise& n) {
  // The car landing hard: a heavy thump, suspension clunk and crunch.
  Wave w = Thump(0.5f, 110, 45, 0.13f);
  Mix(w, Burst(n, 0.25f, 3000, 150, 0.05f), 0.6f);
  // The clunk comes 20 ms after the thump, so it reads as a second part of the landing instead of
  // blending into it.
  Mix(w, Knock(n, 450, 0.03f, 3), 0.5f, 0.02f);
  Drive(w, 1.5f);
  return w;
}

Wave BowlingPin(Noise& n) {
  // Wooden pins knocking together.
  Wave w;
  const float hits[][2] = {{0.f, 1050}, {0.05f, 1300}, {0.11f, 900}, {0.19f, 1200}, {0.3f, 1000}};
  // Later pins are quieter: the one at 0.3 s has a gain of 0.55. A hit placed after about 0.67 s
  // would get a negative gain.
  for (const auto& h : hits) Mix(w, Knock(n, h[1], 0.035f, 18), 1.f - 1.5f * h[0], h[0]);
  return w;
}

Wave PoolBalls(Noise& n) {
  // Hard resin balls clicking.
  Wave w;
  for (float at : {0.f, 0.09f, 0.16f}) Mix(w, Knock(n, n.Range(3000, 3800), 0.006f, 20), 1, at);
  // Holds the clip to 0.35 s, leaving 0.19 s after the last click starts.
  w.resize(SamplesFor(0.35f), 0.f);
  return w;
}

Wave CoinPickup(Noise&) {
  // The classic coin: a quick B then a held E.
  Wave w = Melody({{83, 0.06f}, {88, 0.22f}}, Shape::Square, 0.09f, 0.5f);
  LowPass(w, 7000);
  return w;
}

Wave PortalEngine(Noise& n) {
  // A humming sci-fi field: two detuned tones beating at 2 Hz and a slow shimmer (loop).
  Wave w = SteadyLoop(1.f, [](float s) {
    Wave a = Tone(s, 110, Shape::Saw);
    Mix(a, Tone(s, 112, Shape::Saw), 0.8f);
    Mix(a, Tone(s, 330, Shape::Sine), 0.3f);
    LowPass(
        a, [](float t) { return 900.f + 500.f * std::sin(2 * kPi * t); }, 2.f);
    return a;
  });
  // Made as a loop of the same one second, so hum and air repeat together.
  Wave air = NoiseLoop(n, 1.f, 3000, 800);
  Mix(w, air, 0.15f);
  return w;
}

Wave Springjump(Noise&) {
  // "Boing": a sine bouncing up in pitch with a fading wobble.
  Wave w = Tone(
      0.5f,
      [](float t) {
        // Three parts: a base of 180 Hz, a steady rise of 500 Hz a second, and an 18 Hz wobble
        // that starts at 120 Hz and is down to about 10 Hz by the end.
        return 180.f + 500.f * t + 120.f * std::exp(-t / 0.2f) * std::sin(2 * kPi * 18 * t);
      },
      Shape::Triangle);
  Envelope(w, [](float t) { return Hit(t, 0.16f, 0.005f); });
  return w;
}

Wave WindSound(Noise& n) {
  // A strong gust of a fan: air rising and falling.
  return Whoosh(n, 1.f, 250, 1500, 1.8f);
}

}  // namespace

// Fields follow the order of ClipSpec: path, description, loop, peak, maker. Makers that take only
// the noise are stored directly, and those needing more arguments are wrapped in a lambda.
// Loudness between clips is set by the peak given here, so makers need not keep their sums below
// 1. The loop flag must agree with how the maker builds its ends: a maker that fades out leaves a
// gap at each repeat.
std::vector<ClipSpec> EffectClips() {
  const std::string d = "Sounds/Effects/";
  return {
      {d + "Click", "button click: a short bright tick", false, 0.6f, Click},
      {d + "CountDownTimer", "countdown beep (not played by name)", false, 0.6f,
       [](Noise&) { return CountdownBeep(880, 0.25f); }},
      {d + "PaintSound", "spray-paint hiss, looping", true, 0.5f, PaintSound},
      {d + "CarTuningUpgrade", "ratchet clicks and a rising power-up arpeggio", false, 0.7f,
       CarTuningUpgrade},
      {d + "CarEngineSound", "engine revving up and settling (not played by name)", false, 0.75f,
       [](Noise& n) { return EngineRev(n, 1.f, 45, 120); }},
      {d + "ClickClose", "panel close: a lower, falling click", false, 0.6f, ClickClose},
      {d + "OnGameStart", "\"go\": a bright major chord stab with a rush of air", false, 0.8f,
       OnGameStart},
      {d + "OnItemPurchase", "cash till: drawer clunk and two bell tones", false, 0.75f,
       OnItemPurchase},
      {d + "ClockTicking", "clock ticking, tick at 0 s and tock at 0.5 s, looping", true, 0.7f,
       ClockTicking},
      {d + "ToastGood", "positive chime, two rising notes", false, 0.65f, ToastGood},
      {d + "ToastBad", "negative buzz, two falling notes", false, 0.6f, ToastBad},
      {d + "LevelComplete", "victory fanfare: arpeggio into a held chord with a cymbal", false,
       0.8f, LevelComplete},
      {d + "LevelFailure", "failure: three falling notes and a sagging last one", false, 0.75f,
       LevelFailure},
      {d + "PropsHitCollisionSound", "thud of a prop being hit (not played by name)", false, 0.8f,
       PropsHit},
      {d + "NitroDoubleBoosterStart", "nitro ignition: whoosh, rising whine and thump", false,
       0.85f, NitroDoubleBoosterStart},
      {d + "DriftingSound", "tyres squealing in a drift, looping", true, 0.6f, DriftingSound},
      {d + "NitroCollectiblePickup", "nitro pickup: rising sweep with sparkles", false, 0.7f,
       NitroPickup},
      {d + "BeachEnvCutSceneAmbiance", "beach: surf swells and a distant gull", false, 0.55f,
       BeachAmbience},
      {d + "DesertEnvCutSceneAmbiance", "desert: dry moaning wind and sand hiss", false, 0.55f,
       DesertAmbience},
      {d + "WinterEnvCutSceneAmbiance", "winter: thin cold wind and ice twinkles", false, 0.55f,
       WinterAmbience},
      {d + "Whoosh", "whoosh of a row flying in", false, 0.7f,
       [](Noise& n) { return Whoosh(n, 0.45f, 500, 3500); }},
      {d + "StarSound", "star: a bright bell ping", false, 0.7f, StarSound},
      {d + "CarThrottleSound", "throttle blip: engine revving", false, 0.75f,
       [](Noise& n) { return EngineRev(n, 1.f, 60, 150); }},
      {d + "LevelFailureNew", "failed screen: muted \"wah wah wah\"", false, 0.75f,
       LevelFailureNew},
      {d + "TypeWritingSound", "a few typewriter keys", false, 0.6f, TypeWriting},
      {d + "CarChangeSound", "turntable slide and lock clunk", false, 0.7f, CarChange},
      {d + "CarSpawnSound", "teleport pop with sparkle (not played by name)", false, 0.7f,
       CarSpawn},
      {d + "CarBurnOutSound", "burnout: high revs over a screeching tyre, looping", true, 0.7f,
       BurnOut},
      {d + "CarIdleEngineSound", "engine idling, looping", true, 0.7f,
       [](Noise& n) { return EngineLoop(n, 36, 700, 1.8f); }},
      {d + "FlameThrowerSound", "roaring burst of flame with crackles", false, 0.75f, FlameThrower},
      {d + "CountDownTimer3", "countdown beep for 3 (not played by name)", false, 0.6f,
       [](Noise&) { return CountdownBeep(NoteHz(72), 0.25f); }},
      {d + "CountDownTimer2", "countdown beep for 2 (not played by name)", false, 0.6f,
       [](Noise&) { return CountdownBeep(NoteHz(74), 0.25f); }},
      {d + "CountDownTimer1", "countdown beep for 1 (not played by name)", false, 0.6f,
       [](Noise&) { return CountdownBeep(NoteHz(76), 0.25f); }},
      {d + "NarrationWritingSound", "soft keyboard typing, looping", true, 0.5f, NarrationWriting},
      {d + "GirlAppearingSound", "magical shimmer sliding up", false, 0.6f, GirlAppearing},
      {d + "CashMovement", "coins clinking as they pour", false, 0.6f, CashMovement},
      {d + "ConfettiSound", "party popper: pop, paper rustle, sparkle", false, 0.75f, Confetti},
      {d + "LevelEndCutsceneSound", "cinematic boom with a rising chord swell", false, 0.8f,
       LevelEndCutscene},
      {d + "WaterSplashSound", "splash into water with droplets", false, 0.75f, WaterSplash},
      {d + "MudParticle", "squelch into mud", false, 0.75f, Mud},
      {d + "StoneBreakingParticle", "rock cracking and rubble falling", false, 0.8f, StoneBreaking},
      {d + "AirHitImpactSound", "hard landing: heavy thump and crunch", false, 0.9f, AirHitImpact},
      {d + "BowlingPin", "wooden pins knocking together", false, 0.75f, BowlingPin},
      {d + "PoolBalls", "pool balls clicking (not played by name)", false, 0.7f, PoolBalls},
      {d + "CoinPickup", "coin pickup: a quick two-note blip", false, 0.55f, CoinPickup},
      {d + "PortalEngine", "portal hum: beating detuned tones, looping", true, 0.6f, PortalEngine},
      {d + "Springjump", "spring pad: \"boing\"", false, 0.7f, Springjump},
      {d + "WindSound", "fan jump: a strong gust of air", false, 0.7f, WindSound},
  };
}

}  // namespace clip_synth
