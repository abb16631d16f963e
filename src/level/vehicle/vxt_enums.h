#pragma once
// The vehicle module's enumerations, with their enumerator names for logs and assets.

#include "data/game_enum.h"

GAME_ENUM(MobileController, TouchScreen, Gyro, SteeringWheel, Joystick, GyroAndAutoThrottle)
GAME_ENUM(WheelType, FWD, RWD, AWD, BIASED)
GAME_ENUM(AudioType, OneSource, TwoSource, ThreeSource, Off)
GAME_ENUM(LightType, HeadLight, BrakeLight, ReverseLight, Indicator, ParkLight, HighBeamHeadLight,
          External, Nitro)
GAME_ENUM(VibrationType, None, Light, Medium, Hard)
GAME_ENUM(DisplayType, Full, Customization, TopButtonsOnly, Off)
