// The vehicle's own audio (engine layers, wind, brakes, nitro, turbo, crashes, gear shifts,
// skids, indicator, siren) and the endless racer's sounds. Engine loops are half a second with
// a whole number of cycles, so the game can bend their pitch with the revs and they stay
// seamless.

#include <cmath>
#include <numbers>

#include "clip_catalog.h"
#include "sound_kit.h"

namespace clip_synth {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Off-throttle: the same note, duller and burbling (8 Hz: four burbles a loop).
Wave EngineOff(Noise& n, float base_hz, float bright_hz) {
  Wave w = EngineLoop(n, base_hz, bright_hz * 0.5f, 1.2f);
  Envelope(w, [](float t) { return 0.75f + 0.25f * std::sin(2 * kPi * 8 * t); });
  return w;
}

Wave Reverse(Noise& n) {
  // Reverse gear whine over a low engine note.
  Wave w = SteadyLoop(0.5f, [](float s) {
    Wave whine = Tone(s, 620, Shape::Sine);
    Mix(whine, Tone(s, 1240, Shape::Sine), 0.3f);
    return whine;
  });
  Mix(w, EngineLoop(n, 50, 900, 1.5f), 0.5f);
  return w;
}

Wave Brake(Noise& n) {
  // Brake pads: a rough grinding hiss with a faint squeal (loop).
  Wave w = NoiseLoop(n, 0.5f, 2500, 300, 0.8f);
  Wave squeal = SteadyLoop(0.5f, [](float s) { return Tone(s, 2800, Shape::Sine); });
  Mix(w, squeal, 0.08f);
  return w;
}

Wave Nitro(Noise& n) {
  // Nitrous burning: a hard roaring hiss with a low rumble (loop).
  Wave w = NoiseLoop(n, 1.f, 5000, 400);
  Wave roar = NoiseLoop(n, 1.f, 350, 0, 1.2f);
  Normalize(roar, 1);
  Normalize(w, 1);
  Mix(w, roar, 0.7f);
  Drive(w, 1.4f);
  return w;
}

Wave Blowout(Noise& n, float pitch) {
  // Pressure let off: "pssht" with a pop.
  Wave w = n.White(0.45f);
  BandPass(
      w, [pitch](float t) { return pitch * (4000.f - 3000.f * t / 0.45f); }, 1.5f);
  Envelope(w, [](float t) { return Hit(t, 0.12f, 0.004f); });
  Mix(w, Thump(0.1f, 300, 120, 0.02f), 0.5f);
  return w;
}

Wave Turbo(Noise&) {
  // Turbo spooling: a high whistle with flutter (loop).
  return SteadyLoop(0.5f, [](float s) {
    Wave w = Tone(
        s, [](float t) { return 3000.f + 40.f * std::sin(2 * kPi * 8 * t); }, Shape::Sine);
    Mix(w, Tone(s, 4500, Shape::Sine), 0.2f);
    return w;
  });
}

Wave Crash(Noise& n, float weight) {
  // Metal on metal: a heavy hit, crunching noise, and clanking debris.
  Wave w = Thump(0.7f, 120 * weight, 45 * weight, 0.15f);
  Mix(w, Burst(n, 0.6f, 6000, 200, 0.12f), 0.9f);
  for (int i = 0; i < 5; ++i)
    Mix(w, Bell(n.Range(600, 1800) * weight, 0.25f, 0.05f), 0.25f, 0.05f + n.Range(0, 0.35f));
  Drive(w, 2.f);
  w.resize(SamplesFor(0.65f), 0.f);
  FadeEnds(w, 0, 0.08f);
  return w;
}

Wave GearShift(Noise& n, float hz) {
  // A gearbox clunk: a short low knock with a metallic click.
  Wave w = Thump(0.2f, hz * 2, hz, 0.035f);
  Mix(w, Knock(n, hz * 9, 0.01f, 6), 0.5f, 0.01f);
  Mix(w, Burst(n, 0.03f, 4000, 800, 0.006f), 0.3f);
  return w;
}

Wave EngineStart(Noise& n) {
  // Starter motor cranking three times, then the engine catches and settles to idle.
  Wave w;
  for (int i = 0; i < 3; ++i) {
    Wave crank = Tone(0.14f, 22, Shape::Saw);
    Mix(crank, Tone(0.14f, 180, Shape::Square, 0.3f), 0.2f);
    LowPass(crank, 900);
    Envelope(crank, [](float t) { return Adsr(t, 0.14f, 0.01f, 0.05f, 0.8f, 0.04f); });
    Mix(w, crank, 0.7f, 0.15f * i);
  }
  Wave caught = Tone(
      0.8f, [](float t) { return 36.f + 60.f * std::exp(-t / 0.15f); }, Shape::Saw);
  Mix(caught,
      Tone(
          0.8f, [](float t) { return 18.f + 30.f * std::exp(-t / 0.15f); }, Shape::Square, 0.3f),
      0.5f);
  LowPass(
      caught, [](float t) { return 600.f + 1500.f * std::exp(-t / 0.2f); }, 1.1f);
  Drive(caught, 2.f);
  Envelope(caught, [](float t) { return Adsr(t, 0.8f, 0.02f, 0.1f, 0.8f, 0.3f); });
  Mix(w, caught, 1, 0.45f);
  return w;
}

Wave Skid(Noise& n) {
  // A tyre skidding on tarmac: a rough, lower screech than the drift squeal (loop).
  Wave w = n.White(1.2f);
  BandPass(
      w, [](float t) { return 950.f + 80.f * std::sin(2 * kPi * 4 * t); }, 3);
  Wave rub = n.White(1.2f);
  LowPass(rub, 600);
  Mix(w, rub, 0.3f);
  return MakeLoop(w, 1.f, 0.2f);
}

Wave Indicator(Noise& n) {
  // Indicator relay: tick and tock, 0.8 s per cycle (loop).
  Wave w = Silence(0.8f);
  Mix(w, Knock(n, 1800, 0.006f, 8), 1, 0);
  Mix(w, Knock(n, 1400, 0.006f, 8), 0.8f, 0.4f);
  return w;
}

Wave Siren(Noise&) {
  // A police wail, one rise and fall per 1.6 s (loop).
  return SteadyLoop(1.6f, [](float s) {
    Wave w = Tone(
        s, [](float t) { return 950.f + 450.f * std::sin(2 * kPi * t / 1.6f - kPi / 2); },
        Shape::Square, 0.4f);
    LowPass(w, 3000);
    return w;
  });
}

Wave Explosion(Noise& n) {
  // A blast: a deep boom and a rolling roar with debris.
  Wave w = Thump(1.1f, 80, 30, 0.35f);
  Wave roar = n.White(1.1f);
  LowPass(roar, [](float t) { return 3000.f * std::exp(-t / 0.25f) + 300.f; });
  Envelope(roar, [](float t) { return Hit(t, 0.3f, 0.003f); });
  Mix(w, roar, 0.9f);
  for (int i = 0; i < 6; ++i)
    Mix(w, Knock(n, n.Range(400, 1200), 0.015f, 3), 0.3f, 0.15f + n.Range(0, 0.6f));
  Drive(w, 2.5f);
  return w;
}

Wave TurretFire(Noise& n) {
  // A tank cannon: a sharp crack and a booming tail.
  Wave w = Burst(n, 0.05f, 9000, 1000, 0.008f);
  Mix(w, Thump(0.45f, 140, 40, 0.12f), 1);
  Mix(w, Burst(n, 0.45f, 900, 0, 0.12f), 0.6f);
  Drive(w, 2.f);
  return w;
}

Wave TankLand(Noise& n) {
  // Tons of steel landing: a very low thud and a clank of tracks.
  Wave w = Thump(0.6f, 70, 28, 0.18f);
  Mix(w, Burst(n, 0.3f, 1500, 80, 0.07f), 0.6f);
  Mix(w, Bell(420, 0.4f, 0.1f), 0.2f, 0.03f);
  Drive(w, 1.8f);
  return w;
}

}  // namespace

std::vector<ClipSpec> VehicleClips() {
  const std::string c = "Sounds/Car/";
  const std::string e = "Sounds/Endless/";
  return {
      {c + "EngineLow", "engine at low revs, on throttle, looping (pitch follows RPM)", true, 0.8f,
       [](Noise& n) { return EngineLoop(n, 50, 900, 2.f); }},
      {c + "EngineMedium", "engine at middle revs, on throttle, looping", true, 0.8f,
       [](Noise& n) { return EngineLoop(n, 74, 1500, 2.2f); }},
      {c + "EngineHigh", "engine at high revs, on throttle, looping", true, 0.8f,
       [](Noise& n) { return EngineLoop(n, 100, 2400, 2.5f); }},
      {c + "EngineLowOff", "engine at low revs, off throttle, looping", true, 0.7f,
       [](Noise& n) { return EngineOff(n, 50, 900); }},
      {c + "EngineMediumOff", "engine at middle revs, off throttle, looping", true, 0.7f,
       [](Noise& n) { return EngineOff(n, 74, 1500); }},
      {c + "EngineHighOff", "engine at high revs, off throttle, looping", true, 0.7f,
       [](Noise& n) { return EngineOff(n, 100, 2400); }},
      {c + "EngineIdle", "engine idling, looping", true, 0.7f,
       [](Noise& n) { return EngineLoop(n, 36, 700, 1.8f); }},
      {c + "EngineStart", "starter cranking, engine catching and settling", false, 0.8f,
       EngineStart},
      {c + "Reverse", "reverse gear whine, looping", true, 0.6f, Reverse},
      {c + "Wind", "wind rushing past, looping", true, 0.6f,
       [](Noise& n) { return NoiseLoop(n, 1.f, 1200, 150, 0.9f); }},
      {c + "Brake", "brake pads grinding, looping", true, 0.6f, Brake},
      {c + "Nitro", "nitrous burning: roaring hiss, looping", true, 0.75f, Nitro},
      {c + "NitroBlowout1", "nitro blow-off \"pssht\"", false, 0.75f,
       [](Noise& n) { return Blowout(n, 1.f); }},
      {c + "NitroBlowout2", "nitro blow-off, lower", false, 0.75f,
       [](Noise& n) { return Blowout(n, 0.75f); }},
      {c + "Turbo", "turbo whistle, looping", true, 0.5f, Turbo},
      {c + "Crash1", "crash: metal hit and debris", false, 0.9f,
       [](Noise& n) { return Crash(n, 1.f); }},
      {c + "Crash2", "crash: heavier metal hit", false, 0.9f,
       [](Noise& n) { return Crash(n, 0.8f); }},
      {c + "Crash3", "crash: lighter, clangier hit", false, 0.9f,
       [](Noise& n) { return Crash(n, 1.25f); }},
      {c + "GearShift1", "gear shift clunk", false, 0.75f,
       [](Noise& n) { return GearShift(n, 85); }},
      {c + "GearShift2", "gear shift clunk, lower", false, 0.75f,
       [](Noise& n) { return GearShift(n, 70); }},
      {c + "Skid", "tyre skidding on tarmac, looping", true, 0.6f, Skid},
      {c + "Indicator", "indicator relay tick-tock, looping", true, 0.5f, Indicator},
      {c + "PoliceSiren", "police siren wail, looping", true, 0.55f, Siren},
      {e + "CountDown", "countdown beep for 3, 2, 1", false, 0.6f,
       [](Noise&) {
         Wave w = Tone(0.3f, NoteHz(69), Shape::Square, 0.5f);
         LowPass(w, 3000);
         Envelope(w, [](float t) { return Adsr(t, 0.3f, 0.004f, 0.05f, 0.7f, 0.05f); });
         return w;
       }},
      {e + "CountDownEnd", "countdown \"GO\": a higher, longer beep", false, 0.65f,
       [](Noise&) {
         Wave w = Tone(0.6f, NoteHz(81), Shape::Square, 0.5f);
         Mix(w, Tone(0.6f, NoteHz(88), Shape::Square, 0.25f), 0.4f);
         LowPass(w, 4000);
         Envelope(w, [](float t) { return Adsr(t, 0.6f, 0.004f, 0.1f, 0.7f, 0.2f); });
         return w;
       }},
      {e + "CarEngine", "endless racer's car engine, looping", true, 0.7f,
       [](Noise& n) { return EngineLoop(n, 80, 1800, 2.2f); }},
      {e + "TankEngine", "tank's diesel engine: low and rough, looping", true, 0.75f,
       [](Noise& n) { return EngineLoop(n, 30, 600, 3.f); }},
      {e + "TrafficEngine", "traffic car engine, softer, looping", true, 0.6f,
       [](Noise& n) { return EngineLoop(n, 60, 1000, 1.5f); }},
      {e + "Explosion", "explosion: deep boom and rolling roar", false, 0.9f, Explosion},
      {e + "TurretFire", "tank cannon shot", false, 0.9f, TurretFire},
      {e + "TankLand", "tank landing: very low thud and clank", false, 0.9f, TankLand},
  };
}

}  // namespace clip_synth
