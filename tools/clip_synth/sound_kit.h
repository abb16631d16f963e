#pragma once
// Building blocks shared by the clip recipes: blips, bells, noise bursts, sweeps, knocks,
// whooshes and engine loops.

#include <initializer_list>
#include <utility>

#include "wave.h"

namespace clip_synth {

// A tone struck and left to decay.
Wave Blip(float hz, float seconds, Shape shape, float tau, float duty = 0.5f);
// Notes one after another: (MIDI note, seconds), each a short decaying tone.
Wave Melody(std::initializer_list<std::pair<float, float>> notes, Shape shape, float tau,
            float duty = 0.5f);
// A metallic ping: a few inharmonic partials with their own decays.
Wave Bell(float hz, float seconds, float tau);
// Filtered noise with a struck envelope (hp_hz 0: no high-pass).
Wave Burst(Noise& noise, float seconds, float lp_hz, float hp_hz, float tau);
// A tone sliding exponentially from f0 to f1.
Wave Sweep(float seconds, float f0, float f1, Shape shape, float duty = 0.5f);
// A low hit: a sine dropping from f0 to f1 with a decay.
Wave Thump(float seconds, float f0, float f1, float tau);
// A wooden or plastic knock: a noise tick through a narrow resonance.
Wave Knock(Noise& noise, float hz, float tau, float q = 12);
// Air rushing past: band-passed noise that rises from f0 to f1 and falls back, swelling and
// fading over `seconds`.
Wave Whoosh(Noise& noise, float seconds, float f0, float f1, float q = 2.5f);
// An engine note at `base_hz` (firing pulses with a half-rate lope and combustion noise),
// `bright_hz` its tone, `grit` its distortion; a seamless loop of `seconds`. For a clean loop
// base_hz x seconds must be a whole number of cycles (even Hz for half a second).
Wave EngineLoop(Noise& noise, float base_hz, float bright_hz, float grit, float seconds = 0.5f);
// Filtered noise as a seamless loop.
Wave NoiseLoop(Noise& noise, float seconds, float lp_hz, float hp_hz, float q = 0.707f);

}  // namespace clip_synth
