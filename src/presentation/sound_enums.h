#pragma once
// The sound service's enumerations. `SoundNames` values index the sound table and are authored in
// scene files (sound props name any entry), so never reorder them.

#include "data/game_enum.h"

GAME_ENUM(SoundNames, Click, MainMenuBg, GamePlayBg, CountDownTimer, PaintSound, CarTuningUpgrade,
          CarEngineSound, ClickClose, OnGameStart, OnItemPurchase, ClockTicking, ToastGood,
          ToastBad, LevelComplete, LevelFailure, PropsHitCollisionSound, NitroDoubleBoosterStart,
          DriftingSound, NitroCollectiblePickup, BeachEnvCutSceneAmbiance,
          DesertEnvCutSceneAmbiance, WinterEnvCutSceneAmbiance, Whoosh, StarSound, CarThrottleSound,
          LevelFailureNew, TypeWritingSound, CarChangeSound, CarSpawnSound, CarBurnOutSound,
          CarIdleEngineSound, FlameThrowerSound, CountDownTimer3, CountDownTimer2, CountDownTimer1,
          NarrationWritingSound, GirlAppearingSound, CashMovement, ConfettiSound,
          LevelEndCutsceneSound, WaterSplashSound, MudParticle, StoneBreakingParticle,
          AirHitImpactSound, BowlingPin, PoolBalls, CoinPickup, PortalEngine, Springjump, WindSound)

// The number of entries in the sound table.
inline constexpr int kSoundNamesCount = 50;

// Which of the service's four sources a sound plays on.
GAME_ENUM(SoundType, BackGround, Effect, UISource, Collision)

// Which music list is in use.
GAME_ENUM(BgType, MainMenuBg, GamePlayBg)
