#pragma once
// Physics layers the track tool puts track pieces on, which the drivers' rays treat apart.

// Barriers along raised road edges and the sheer sides beneath them. Cars bounce off them; the
// opponents' obstacle rays look past them (a barrier beside the road is no car to steer round,
// and steering from it makes a driver weave down every walled stretch).
inline constexpr int kBarrierLayer = 9;
