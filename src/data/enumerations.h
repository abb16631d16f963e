/*
 * Gives the game's named integer values one definition, through a macro whose name tables the
 * asset checks and preference keys also use. Names count up from 0 unless a value is written out:
 * RewardsType starts at -1, so its CarUnlock is 0. Renaming matters as well as reordering, since a
 * booster's preference key contains its type name. A new AIDifficulty or BoosterType value makes
 * the matching asset list one record longer, or its validation fails.
 */
#pragma once
// Enumerations shared across the game. Their integer values are stored in saves and authored
// in the data assets, so never reorder them.

#include "data/game_enum.h"

// The same name can have different numbers in two enums: AirBorne is 6 here but 5 in
// EnvironmentType, so a stored mode must not be read as an environment. Order does not imply rank
// either: in AIDifficulty, SuperEasy (4) and UltraEasy (5) come after Pro (3).
GAME_ENUM(Mode, TimeTrail, Racing, Elimination, Chase, Stunts, Arena, AirBorne, Endless, FreeRoam,
          Tutorial)
GAME_ENUM(EnvironmentType, Beach, Winter, Desert, NightBeach, Stunt, AirBorne, Endless)
GAME_ENUM(TutorialState, GamePlayTutorial, Narration1, RaceLevel1, Narration2, RaceLevel2,
          Narration3, TimeTrailLevel1, Completed)
GAME_ENUM(GameState, CUTSCENE, RUNNING, PAUSED, COMPLETED, FAILED)
GAME_ENUM(LevelState, Ongoing, Failed, Completed, Tie)
GAME_ENUM(Controls, TILETOSTEER, TILTANDICONS, ONSCREENCONTROLS, TAPTOSTEER)
GAME_ENUM(LapType, Finite, Infinite, IgnoreLaps)
GAME_ENUM(TimeType, Fixed, Interval, None)
GAME_ENUM(LapLength, Full, Small1, Small2, Small3, Small4, Small5, Medium1, Medium2, Medium3,
          Medium4, Medium5, High1, High2, High3, High4, High5, Small6, None)
GAME_ENUM(PurchaseType, Ad, Gems, Coins, Money)
GAME_ENUM(Paints, LightBlue, Pink, Orange, Yellow, Purple, Red, LightGreen, Gray, DarkBlue, Orignal)
GAME_ENUM(BoosterType, NitroStarter, Avoidance, DoubleCredits, ExtraTank)
GAME_ENUM(CollectibleType, BlueNitro, OrangeNitro, Coin, Star)
GAME_ENUM(RewardsType, None = -1, CarUnlock, BoosterUnlock, DoublePrize, ModeUnlock, Revive,
          LevelUnlock)
GAME_ENUM(PanelType, Store, MainMenu, Settings, LevelSelection, Garage, LevelInfo, Loading, Paint,
          Boosters, CoinsStore, GemsStore, Tuning, ModeSelection, GarageFromMainMenuButton,
          PrivacyPolicy, Terms, ExitPanel)
GAME_ENUM(ToastType, Good, Bad, Neutral)
GAME_ENUM(TuneAttributes, Acceleration, TopSpeed, Handling, Nitro)
GAME_ENUM(RoadType, Road, None, Dirt, Snow, WinterRoad)
GAME_ENUM(ScriptAbleObjectDataType, CarsData, LevelsData)
GAME_ENUM(AIDifficulty, Easy, Medium, Hard, Pro, SuperEasy, UltraEasy)
GAME_ENUM(ZRAdsType, None, BannerAd, InterstitialAd, RewardedInterstitialAd, RewardedVideoAd,
          AppOpenAd, LoadingInterstitialAd, FallbackInterstitialAd)
// Layout of a level-number-based mode: "Level3" names the layout template.
GAME_ENUM(Level, None, Level1, Level2, Level3, Level4, Level5, Level6, Level7, Level8, Level9,
          Level10, Level11, Level12, Level13, Level14, Level15, Arena)
GAME_ENUM(StuntTypes, Type1, Type2, Type3, Type4, Type5, Type6, Type7, Type8)
GAME_ENUM(CanvasType, Normal, Stunts)
GAME_ENUM(PublisherStoreType, Playstore, HuaweiStore, AppleAppStore, AmazonStore)
// Event arguments only.
GAME_ENUM(ButtonType, None, Nitro)
GAME_ENUM(ParticleType, None, Nitro, Drift)
