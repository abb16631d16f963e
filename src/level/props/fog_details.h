#pragma once
// One fog setting a tunnel fades between (colour, mode, linear distances, density).

#include "data/game_enum.h"
#include "platform/assets/fields.h"
#include "platform/core/color.h"

GAME_ENUM(FogType, Linear, Exponential, ExponentialSquared)

struct FogDetails {
  engine::Color FogColor = engine::Color::White();
  FogType Mode = FogType::ExponentialSquared;
  float StartDistance = 0.f;
  float EndDistance = 300.f;
  float Density = 0.01f;
  RECORD_FIELDS(FogColor, Mode, StartDistance, EndDistance, Density)
};
