#pragma once
// The fixed frame time of headless runs: what makes a script and a seed repeat exactly.

namespace stuntcar {

inline constexpr int kFramesPerSecond = 60;
inline constexpr float kFrameSeconds = 1.f / kFramesPerSecond;

}  // namespace stuntcar
