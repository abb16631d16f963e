#!/usr/bin/env python3
"""Generates the game's authored data assets under assets/ScriptableObject/.

Run from the repository root:  python3 tools/gen_content.py
The output is committed; edit this file (not the JSON) and run it again. The rules the output must
keep are in assets/README.md and are checked when the game loads the files.
"""

import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ScriptableObject")

# Enumerations (values as the game stores them).
MODE = ["TimeTrail", "Racing", "Elimination", "Chase", "Stunts", "Arena", "AirBorne", "Endless",
        "FreeRoam", "Tutorial"]
ENV = {"Beach": 0, "Winter": 1, "Desert": 2, "NightBeach": 3, "Stunt": 4, "AirBorne": 5,
       "Endless": 6}
PURCHASE = {"Ad": 0, "Gems": 1, "Coins": 2, "Money": 3}
LAP_TYPE = {"Finite": 0, "Infinite": 1, "IgnoreLaps": 2}
TIME_TYPE = {"Fixed": 0, "Interval": 1, "None": 2}
LAP_LENGTH = ["Full", "Small1", "Small2", "Small3", "Small4", "Small5", "Medium1", "Medium2",
              "Medium3", "Medium4", "Medium5", "High1", "High2", "High3", "High4", "High5",
              "Small6", "None"]
DIFF = {"Easy": 0, "Medium": 1, "Hard": 2, "Pro": 3, "SuperEasy": 4, "UltraEasy": 5}
# Weakest first.
DIFF_RANK = ["UltraEasy", "SuperEasy", "Easy", "Medium", "Hard", "Pro"]
BOOSTER = {"NitroStarter": 0, "Avoidance": 1, "DoubleCredits": 2, "ExtraTank": 3}
ORIGNAL = 9


def colour(r, g, b, a=1.0):
    return {"r": round(r, 4), "g": round(g, 4), "b": round(b, 4), "a": round(a, 4)}


def hex_colour(h, a=1.0):
    return colour(int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


# ---------------------------------------------------------------- cars

# name, purchase, price, top speed, acceleration, handling, nitro, paintable slots,
# camera (height, distance, start height, start distance)
CARS = [
    ("Pipsqueak", "Coins", 0, 165, 52, 55, 40, [0], (0.0, 0.0, 0.0, 0.0)),
    ("DuneHopper", "Coins", 2500, 175, 56, 58, 45, [0], (0.2, 0.3, 0.2, 0.3)),
    ("Sparktail", "Ad", 3, 182, 60, 62, 48, [0, 2], (0.0, 0.2, 0.0, 0.2)),
    ("RoadWasp", "Coins", 6000, 190, 63, 60, 52, [0], (-0.1, 0.0, -0.1, 0.0)),
    ("IronMantis", "Gems", 40, 198, 66, 64, 55, [0, 1], (0.3, 0.5, 0.3, 0.5)),
    ("Gravelback", "Coins", 12000, 205, 70, 66, 60, [0], (0.5, 0.8, 0.5, 0.8)),
    ("NightOwl", "Ad", 5, 212, 73, 70, 64, [0, 3], (0.0, 0.3, 0.0, 0.3)),
    ("Stormcrest", "Coins", 20000, 220, 76, 72, 68, [0], (0.2, 0.4, 0.2, 0.4)),
    # Index 8 is the tutorial car and the editor test car.
    ("Driftling", "Coins", 9000, 200, 68, 78, 62, [0], (0.0, 0.1, 0.0, 0.1)),
    ("Blazewing", "Gems", 120, 235, 82, 76, 75, [0, 2], (0.1, 0.4, 0.1, 0.4)),
    ("Thunderhoof", "Coins", 35000, 245, 86, 74, 80, [0, 1], (0.6, 1.0, 0.6, 1.0)),
    ("Nebulon", "Money", 499, 260, 90, 82, 88, [0], (0.2, 0.5, 0.2, 0.5)),
]

PAINTS = [  # in Paints order
    hex_colour("5fc8f5"),  # LightBlue
    hex_colour("f572c6"),  # Pink
    hex_colour("f5941f"),  # Orange
    hex_colour("f5e02b"),  # Yellow
    hex_colour("8f4fd6"),  # Purple
    hex_colour("e0262b"),  # Red
    hex_colour("8ee85c"),  # LightGreen
    hex_colour("8a8d91"),  # Gray
    hex_colour("1f3c9e"),  # DarkBlue
    colour(1, 1, 1),       # Orignal: the template's own colours
]


def car_record(name, purchase, price, top, acc, han, nitro, slots, cam, unlocked=False):
    return {
        "name": name,
        "PurchaseType": PURCHASE[purchase],
        "IsUnlocked": unlocked,
        "Model": 0,
        "Price": price,
        "TopSpeed": top,
        "Acceleration": acc,
        "Handling": han,
        "Nitro": nitro,
        "CurrentPaint": ORIGNAL,
        "BodyMaterialsIndex": slots,
        "CarTuningAttributes": {"Speed": 0, "Acceleration": 0, "Nitro": 0, "Handling": 0},
        "_CamProperties": {
            "HeightAdjustmentFactor": cam[0],
            "DistanceAdjustmentFactor": cam[1],
            "StartingHeightAdjustmentFactor": cam[2],
            "StartingDistanceAdjustmentFactor": cam[3],
        },
    }


def car_data():
    cars = [car_record(*c, unlocked=(i == 0)) for i, c in enumerate(CARS)]
    no_cam = (0, 0, 0, 0)
    return {
        "CarPrefabPath": "Cars/PlayerCars",
        "ModelPrefabPath": "Cars/ShowroomCars",
        "VXTThingsPrefabPath": "UI/VXT_Things",
        "VXTThingsStuntsPrefabPath": "UI/VXT_ThingsStunts",
        "TutorialVXTThingsPrefabPath": "UI/VXT_ThingsTutorial",
        "CarsData": cars,
        "_PaintsData": [{"PaintType": i, "PaintColour": c} for i, c in enumerate(PAINTS)],
        # Maxima of the bars: the best car fully tuned (3 steps x 5 points) still fits.
        "HighestCarAttributes": car_record("Highest", "Coins", 0, 300, 110, 110, 110, [], no_cam),
        "BaseCarAttributes": car_record("Base", "Coins", 0, 150, 50, 50, 40, [], no_cam),
        "DriftCarAttributes": {"MinimumDriftAngle": 15, "MaximumDriftAngle": 45,
                               "RotationDampingWhileDrift": 3},
    }


# ---------------------------------------------------------------- levels

RACE_ENVS = ["Desert", "Beach", "Winter", "NightBeach"]
LAP_VARIANTS = ["Small1", "Small2", "Medium1", "Small3", "Medium2", "High1", "Medium3", "High2",
                "Full", "Medium4", "High3", "Small4", "High4", "Medium5", "High5"]


def level(env, *, unlocked=False, stars_needed=0, lap_length="Full", prize=0, lap_type="Finite",
          laps=-1, level_index=0, time_type="Fixed", duration=-1, opponents=(), stunts=(),
          player_moving=False, ai_moving=False, advance=False, ai_restore=True):
    return {
        "Environment": ENV[env],
        "IsUnlocked": unlocked,
        "IsRadUnlocked": False,
        "CompletedStarsCount": 0,
        "StarsNeededToUnlock": stars_needed,
        "StartingPointPrefabIndex": 0,
        "LapLength": LAP_LENGTH.index(lap_length),
        "StartLevelWithPlayerCarinMotion": player_moving,
        "StartLevelWithAICarinMotion": ai_moving,
        "AdvanceTheAiCarsStartingPosition": advance,
        "Prize": prize,
        "AllowAIHealthRestoreafterwreckages": ai_restore,
        "Stunts": list(stunts),
        "LapData": {"_LapType": LAP_TYPE[lap_type], "TotalLaps": laps},
        "LevelIndex": level_index,
        "TimerData": {"_TimeType": TIME_TYPE[time_type], "TimeDuration": duration},
        "AIData": {
            "OpponentStartingIndexOfWayPoint": 0,
            "OpponentEndingIndexOfWayPoint": 68,
            "AICARS": [{"Difficulty": DIFF[d]} for d in opponents],
        },
    }


def opponents(count, progress):
    """`count` opponents whose difficulty rises with progress (0 first level, 1 last level)."""
    top = min(len(DIFF_RANK) - 1, int(progress * (len(DIFF_RANK) - 1) + 0.5))
    out = []
    for k in range(count):
        # The field spreads two steps below the strongest car.
        out.append(DIFF_RANK[max(0, top - (count - 1 - k) * 2 // max(1, count - 1))])
    return out


def time_trail_levels():
    out = []
    for i in range(10):
        laps = 1 + i // 4
        # Less spare time as the levels go on: 40 % of the par time at first, 15 % at the end.
        par = 50 * laps
        spare = 0.4 - 0.25 * i / 9
        out.append(level(RACE_ENVS[i % 4], unlocked=(i == 0), stars_needed=2 * i,
                         lap_length=LAP_VARIANTS[i], prize=400 + 100 * i, lap_type="Finite",
                         laps=laps, time_type="Fixed", duration=int(par * (1 + spare))))
    return out


def racing_levels():
    out = []
    for i in range(15):
        p = i / 14
        out.append(level(RACE_ENVS[i % 4], unlocked=(i == 0), stars_needed=2 * i,
                         lap_length=LAP_VARIANTS[i], prize=500 + 150 * i, lap_type="Finite",
                         laps=2 if i < 8 else 3, time_type="None",
                         opponents=opponents(4 if i < 6 else 5, p)))
    return out


def elimination_levels():
    out = []
    for i in range(15):
        p = i / 14
        out.append(level(RACE_ENVS[(i + 1) % 4], unlocked=(i == 0), stars_needed=2 * i,
                         lap_length=LAP_VARIANTS[(i + 3) % 15], prize=600 + 150 * i,
                         lap_type="Infinite", laps=-1, time_type="Interval",
                         duration=45 - i,  # each interval ends with one elimination
                         opponents=opponents(3 if i < 5 else (4 if i < 10 else 5), p)))
    return out


def chase_levels():
    out = []
    for i in range(15):
        p = i / 14
        out.append(level(RACE_ENVS[(i + 2) % 4], unlocked=(i == 0), stars_needed=2 * i,
                         prize=700 + 150 * i, lap_type="IgnoreLaps", laps=-1,
                         level_index=i + 1, time_type="Fixed", duration=90 - 2 * i,
                         opponents=opponents(2 if i < 5 else (3 if i < 10 else 4), p),
                         player_moving=True, ai_moving=True, advance=True, ai_restore=False))
    return out


def stunts_levels():
    spots = [[0, 1, 2], [1, 3, 0, 4], [2, 5, 3, 1], [4, 6, 0, 2, 5], [7, 3, 6, 1, 4],
             [5, 7, 2, 6, 0, 3]]
    out = []
    for i, s in enumerate(spots):
        out.append(level("Stunt", unlocked=(i == 0), stars_needed=2 * i, prize=800 + 200 * i,
                         lap_type="IgnoreLaps", laps=1, level_index=i + 1, time_type="Fixed",
                         duration=40 + 15 * len(s) - 4 * i, stunts=s))
    return out


def airborne_levels():
    return [level("AirBorne", unlocked=(i == 0), stars_needed=2 * i, prize=900 + 200 * i,
                  lap_type="IgnoreLaps", laps=1, level_index=i + 1, time_type="None")
            for i in range(5)]


def mode(name, levels, traffic=0, number_based=False, custom=False, checkpoint_reset=True,
         ignore_countdown=False, canvas=0):
    return {
        "ModeName": name,
        "LevelsData": levels,
        "NumberOfTrafficVehicles": traffic,
        "IsLevelNumberBased": number_based,
        "ApplyCarCustomProperties": custom,
        "IsCheckPointBasedReset": checkpoint_reset,
        "IgnoreCountDownCutscene": ignore_countdown,
        "_CanvasType": canvas,
    }


def modes_data():
    arena = [level("Stunt", unlocked=True, prize=1500, lap_type="IgnoreLaps", laps=1,
                   level_index=16, time_type="None")]
    endless = [level("Endless", unlocked=True, prize=0, lap_type="IgnoreLaps", laps=1,
                     time_type="None")]
    free_roam = [level("Desert", unlocked=True, prize=0, lap_type="IgnoreLaps", laps=1,
                       time_type="None")]
    return {"_ModesData": [
        mode("Time Trial", time_trail_levels(), traffic=6),
        mode("Racing", racing_levels(), traffic=5),
        mode("Elimination", elimination_levels(), traffic=4),
        mode("Chase", chase_levels(), traffic=8, number_based=True, ignore_countdown=True),
        mode("Stunts", stunts_levels(), number_based=True, custom=True, canvas=1),
        mode("Arena", arena, number_based=True, custom=True, ignore_countdown=True, canvas=1),
        mode("Air Borne", airborne_levels(), number_based=True, custom=True, canvas=1),
        mode("Endless", endless, checkpoint_reset=False, ignore_countdown=True),
        mode("Free Roam", free_roam, checkpoint_reset=False),
        mode("Tutorial", [], checkpoint_reset=False),
    ]}


def tutorial_level():
    return {"TutorialData": level("Desert", unlocked=True, prize=500, lap_type="Finite", laps=1,
                                  time_type="None")}


# ---------------------------------------------------------------- environments

def environment(name, scene, route, emission, speed_lines, overview_start, traffic_min,
                tyres=False):
    return {
        "EnvironmentName": name,
        "SceneName": scene,
        "CardsPath": "UI/LevelCards/" + scene,
        "EnvironmentWaypointsPath": "Waypoints/" + scene,
        "EnvironmentStartingPointPath": "Levels/" + scene + "/",
        "WayPointsData": "Waypoints/" + scene,
        "TrafficVehicleMinDistanceFromPlayer": traffic_min,
        "TrafficVehicleDestroyDistanceFromPlayer": 250,
        # See-through, so the road and its markings show under the guide line ahead of the car.
        "NavMeshPathDrawColour": dict(route, a=0.55),
        "_EmissionNavMeshPathDrawColour": emission,
        "SpeedLinesColour": speed_lines,
        "TimeLineStartingTime": overview_start,
        "SetTyresLayer": tyres,
    }


def environment_data():
    envs = [
        environment("Beach", "Beach", hex_colour("2bd9f5"), colour(0.3, 1.4, 1.6),
                    [hex_colour("bff4ff", 0.8)], 0.0, 70),
        environment("Winter", "Winter", hex_colour("7fb3ff"), colour(0.8, 1.2, 2.0),
                    [hex_colour("e6f0ff", 0.8)], 0.5, 80),
        environment("Desert", "Desert", hex_colour("ffb02e"), colour(2.0, 1.2, 0.3),
                    [hex_colour("ffe3b0", 0.8)], 0.0, 70),
        environment("Night Beach", "NightBeach", hex_colour("b45cff"), colour(1.6, 0.6, 2.4),
                    [hex_colour("d9b3ff", 0.8)], 1.0, 90, tyres=True),
        environment("Stunt", "Stunt", hex_colour("5cff7a"), colour(0.6, 2.2, 0.8),
                    [hex_colour("c9ffd4", 0.8)], 0.0, 0),
        environment("Air Borne", "AirBorne", hex_colour("ff5c8a"), colour(2.2, 0.6, 1.0),
                    [hex_colour("ffc9d9", 0.8)], 0.0, 0),
        environment("Endless", "Endless", hex_colour("ffffff"), colour(1, 1, 1), [], 0.0, 0),
    ]
    return {"_EnvironmentsData": envs, "TutorialWayPointsData": "Waypoints/Tutorial",
            "TyreLayer": 9}


# ---------------------------------------------------------------- AI physics

def car_attributes(ratios, speeds, targets, torque, steer):
    rows = {  # factor, top speed, nitro while the player is this or better placed
        "Easy": (0.85, 150, 1), "Medium": (0.95, 175, 1), "Hard": (1.05, 200, 2),
        "Pro": (1.15, 225, 3), "SuperEasy": (0.75, 130, 0), "UltraEasy": (0.65, 110, 0),
    }
    by_value = sorted(rows.items(), key=lambda kv: DIFF[kv[0]])
    return {"Attributes": {
        "Difficulty": [{"Difficulty": DIFF[name], "Difficultyfactor": f, "MaxSpeed": s,
                        "_NitroStartAtPlayerPosition": n, "ForceFulLose": False}
                       for name, (f, s, n) in by_value],
        "GearData": [{"maxRatio": r, "maxSpeed": s, "targetSpeedForNextGear": t}
                     for r, s, t in zip(ratios, speeds, targets)],
        "gearShiftUpRPM": 6500, "gearShiftDownRPM": 3500, "engineTorqueCurve": [],
        "autoGenerateEngineRPMCurve": True, "maxEngineTorque": torque,
        "maxEngineTorqueAtRPM": 5500, "minEngineRPM": 800, "maxEngineRPM": 7000,
        "engineRPM": 0, "engineRPMRaw": 0, "engineInertia": 0.15, "useRevLimiter": True,
        "useExhaustFlame": True, "RunEngineAtAwake": True, "engineRunning": False,
        "brakeTorque": 2000, "downForce": 25, "speed": 0, "maxspeed": 240,
        "MaxSteerAngle": steer, "RaycastAngle": 30, "RaycastLength": 15, "Health": 30,
    }}


def ai_data():
    # Six gears, as every car has: the template's gears replace the car's own one for one.
    return car_attributes([3.2, 2.3, 1.7, 1.3, 1.0, 0.85], [50, 90, 130, 170, 220, 240],
                          [40, 80, 120, 160, 200, 0], 300, 35)


def custom_car_properties():
    # Stiffer gearing for stunt, arena and air-borne tracks.
    return car_attributes([3.6, 2.6, 2.0, 1.6, 1.3, 1.1], [45, 85, 125, 165, 210, 230],
                          [40, 80, 120, 160, 200, 0], 340, 38)


# ---------------------------------------------------------------- boosters, configuration

def boosters_data():
    def b(kind, purchase, price, duration, title, text):
        return {"Type": BOOSTER[kind], "PurchasingType": PURCHASE[purchase],
                "PurchasePrice": price, "IsActive": False, "Duration": duration,
                "RemainingTime": 0, "BoosterTitle": title, "BoosterDescription": text}
    return {"_BoosterData": [
        b("NitroStarter", "Coins", 1500, 600, "Nitro Starter", "Start every level with nitro ready."),
        b("Avoidance", "Ad", 2, 300, "Avoidance", "Traffic keeps out of your way."),
        b("DoubleCredits", "Gems", 25, 900, "Double Credits", "Every win pays twice the coins."),
        b("ExtraTank", "Coins", 2000, 600, "Extra Tank", "Twice the nitro in your tank."),
    ]}


def game_data():
    # The record's built-in values, authored explicitly so the file shows every setting.
    keys = {
        "DefaultSenstivity": 2.5, "DefaultCoins": 10000, "DefaultGems": 0,
        "MaxTuningUpgrades": 3, "IsEconomyTesting": False, "IsEditerCarTesting": False,
        "IsEditerModesUnlockTesting": False, "IsRestartButtonClicked": False,
        "EnvironmentKey": "Environment", "ControlsKey": "Controls", "DefaultControls": 3,
        "IsHomeButtonClicked": False, "SelectedCarKey": "Car", "SelectedLevelKey": "Level",
        "SelectedModeKey": "Mode", "SensitivityKey": "Sensitivity", "CoinsKey": "Coins",
        "GemKey": "Gems", "SoundVolumeKey": "Sound", "MusicVolumeKey": "Music",
        "BoosterKey": "Booster", "GamePlayTutorialKey": "Tutorial",
        "MainMenuTutorialKey": "MainMenuTutorial", "TutorialKey": "OverallTutorial",
        "NameKey": "Name", "LevelsPlayedKey": "LevelsPlayed", "LevelsWonKey": "LevelsWon",
        "CarTunedKey": "CarTuning", "FirstPositionPrize": 1, "SecondPositionPrize": 0.4,
        "ThirdPositionPrize": 0.2, "NosRegenreationDelay": 50, "NosConsumionFactor": 0.5,
        "CarsScriptableObjectPrefKey": "CarsData", "LevelsScriptableObjectPrefKey": "LevelsData",
        "TuningUpgradePointsPerUpgrade": 5, "NosCollectableAmount": 12,
        "CarAdsWatchKey": "AdsWatched", "BoosterAdsWatchKey": "BoosterAdsWatched",
        "TrafficStartingLevel": 3, "MinimapCameraFOV": 237, "TutorialCar": 8,
        "EditerTestingCar": 8, "ShwTuningLevelsPlayedCount": 3,
    }
    return {"_GameData": keys}


FILES = {
    "CarData.json": car_data,
    "ModesData.json": modes_data,
    "LevelData.json": tutorial_level,
    "EnvironmentData.json": environment_data,
    "AIData.json": ai_data,
    "CustomCarProperties.json": custom_car_properties,
    "BoostersData.json": boosters_data,
    "GameData.json": game_data,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in FILES.items():
        path = os.path.join(OUT, name)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(make(), f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote", os.path.relpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main())
