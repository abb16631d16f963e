#!/usr/bin/env python3
"""Generates the vehicle module's content: the settings asset, one drivable car template per car
of assets/ScriptableObject/CarData.json (with its start and end cut-scene cameras), the start
cut-scene timeline they share, the road-traffic vehicles, the contact particles, the cars' effects
(particles, tail lamps, light trails, the route line) and the on-screen controls canvases.
Run from the repository root: python3 tools/gen_vehicle_content.py"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tutorial_content  # noqa: E402

from car_models import CARS, GROUND_Y, car_tree, vehicle_tree, wheel_model

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")


def write(rel, doc):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def vec(x, y, z=None):
    return {"x": x, "y": y} if z is None else {"x": x, "y": y, "z": z}


def settings():
    clip = "Sounds/Car/"
    write("VXT Assets/VXT_Settings.json", {
        "mobileControllerEnabled": True,
        "mobileController": 0,
        "gyroSensitivity": 2.5,
        "UIButtonSensitivity": 3.0,
        "UIButtonGravity": 5.0,
        "autoReset": True,
        "debugMode": False,
        "useTelemetry": False,
        "audioMixer": "",
        "NOSClip": clip + "Nitro",
        "blowoutClip": [clip + "NitroBlowout1", clip + "NitroBlowout2"],
        "crashClips": [clip + "Crash1", clip + "Crash2", clip + "Crash3"],
        "gearShiftingClips": [clip + "GearShift1", clip + "GearShift2"],
        "turboClip": clip + "Turbo",
        "windClip": clip + "Wind",
        "brakeClip": clip + "Brake",
        "reversingClip": clip + "Reverse",
        "skidClip": clip + "Skid",
        "maxCrashSoundVolume": 1.0,
        "maxGearShiftingSoundVolume": 0.25,
        "maxWindSoundVolume": 0.1,
        "maxBrakeSoundVolume": 0.1,
        "contactParticles": "VXT Assets/ContactSparkle",
        "scratchParticles": "VXT Assets/ScratchSparkle",
        "groundMaterials": [
            {"groundMaterial": "Asphalt", "forwardStiffness": 1.5, "sidewaysStiffness": 1.2,
             "slip": 0.25, "damp": 1.0},
            {"groundMaterial": "Grass", "forwardStiffness": 0.7, "sidewaysStiffness": 0.6,
             "slip": 0.35, "damp": 3.0},
            {"groundMaterial": "Dirt", "forwardStiffness": 0.8, "sidewaysStiffness": 0.7,
             "slip": 0.3, "damp": 2.0},
            {"groundMaterial": "Sand", "forwardStiffness": 0.6, "sidewaysStiffness": 0.55,
             "slip": 0.4, "damp": 5.0},
            {"groundMaterial": "Snow", "forwardStiffness": 0.5, "sidewaysStiffness": 0.45,
             "slip": 0.4, "damp": 2.0},
        ],
        "behaviorTypes": [
            {"behaviorName": "Racing", "applyExternalWheelFrictions": False,
             "applyRelativeTorque": False, "driftSidewaysStiffness": 1.0},
            {"behaviorName": "Drift", "applyExternalWheelFrictions": True,
             "applyRelativeTorque": True, "driftSidewaysStiffness": 0.7},
        ],
        "behaviorSelectedIndex": -1,
    })
    sparkle = lambda name, color: {"object": {
        "name": name, "active": True,
        "components": [{"type": "ParticleSystem",
                        "main": {"loop": False, "duration": 0.3, "startLifetime": 0.4,
                                 "startSpeed": 4.0, "startSize": 0.1,
                                 "startColor": color},
                        "emission": {"enabled": True, "rateOverTime": 0.0,
                                     "bursts": [{"time": 0.0, "count": 12}]}}]}}
    write("VXT Assets/ContactSparkle.json",
          sparkle("ContactSparkle", {"r": 1.0, "g": 0.8, "b": 0.3, "a": 1.0}))
    write("VXT Assets/ScratchSparkle.json",
          sparkle("ScratchSparkle", {"r": 1.0, "g": 0.6, "b": 0.2, "a": 1.0}))


# Wheels in the order FL, FR, RL, RR.
WHEELS = [("FL", -0.8, 1.35, True), ("FR", 0.8, 1.35, True),
          ("RL", -0.8, -1.3, False), ("RR", 0.8, -1.3, False)]
RADIUS = 0.35
FINAL_RATIO = 3.23


def gears(top):
    # Only three gears drive (the third carries the car to its top speed); the last three are
    # the gearbox's display steps on the way up.
    rpm_per_kmh = FINAL_RATIO * 60.0 / (3.6 * 2 * 3.14159265 * RADIUS)
    # Tyres slip about a tenth under full drive: the third gear keeps that much rev in hand.
    r2 = 6300.0 / (rpm_per_kmh * top * 1.15)
    ratios = [r2 * 1.45 * 1.45, r2 * 1.45, r2, r2 * 0.85, r2 * 0.75, r2 * 0.65]
    tops = [int(7000.0 / (rpm_per_kmh * r)) for r in ratios[:2]] + [int(top)] * 4
    targets = [int(tops[0] * 0.7), int(tops[1] * 0.75), int(top * 0.6), int(top * 0.72),
               int(top * 0.85), int(top + 50)]
    return [{"maxRatio": round(r, 3), "maxSpeed": s, "targetSpeedForNextGear": t}
            for r, s, t in zip(ratios, tops, targets)]


def car(c, index):
    name = c["name"]
    top = float(c["TopSpeed"])
    mass = 1150 + 30 * index
    torque = round(220 + 2.2 * c["Acceleration"], 1)
    wheels = []
    for wname, x, z, front in WHEELS:
        wheels.append({
            "name": wname, "position": [x, 0.0, z],
            "components": [
                {"type": "WheelCollider", "radius": RADIUS, "suspensionDistance": 0.25,
                 "suspensionSpring": {"spring": 50000.0, "damper": 4500.0,
                                      "targetPosition": 0.5},
                 "mass": 20.0, "wheelDampingRate": 1.0},
                {"type": "VXT_WheelCollider", "wheelModel": name + "/Model/" + wname + "Model",
                 "canSteer": front, "canBrake": True, "canHandbrake": not front,
                 "brakingMultiplier": 1.0 if front else 0.6, "wheelWidth": 0.25},
            ]})
    return {"object": {
        "name": name, "tag": "Player",
        "components": [
            {"type": "Rigidbody", "mass": float(mass), "angularDrag": 0.05,
             "maxAngularVelocity": 7.0},
            {"type": "BoxCollider", "center": vec(0.0, 0.35, 0.0), "size": vec(1.8, 0.5, 4.2)},
            {"type": "VXT_CarControllerV3",
             "maxspeed": top, "originalMaxSpeed": top,
             "maxEngineTorque": torque, "maxEngineTorqueAtRPM": 5500.0,
             "minEngineRPM": 800.0, "maxEngineRPM": 7000.0,
             "gears": gears(top), "totalGears": 6,
             "useNOS": True, "NoS": 100.0, "OrignalNos": 100.0, "BoostVersion": 1.0,
             "COM": name + "/COM", "steerAngle": 40.0, "finalRatio": FINAL_RATIO,
             "antiRollVertical": 0.0, "COMAssister": 1, "wheelTypeChoise": 1,
             "audioType": 0,
             "engineClips": {
                 "engineClipHigh": "Sounds/Car/EngineHigh", "engineClipMed": "Sounds/Car/EngineMedium",
                 "engineClipLow": "Sounds/Car/EngineLow", "engineClipIdle": "Sounds/Car/EngineIdle",
                 "engineClipHighOff": "Sounds/Car/EngineHighOff",
                 "engineClipMedOff": "Sounds/Car/EngineMediumOff",
                 "engineClipLowOff": "Sounds/Car/EngineLowOff",
                 "engineStartClip": "Sounds/Car/EngineStart"}},
            {"type": "CarProperties", "ForwardRaycast": name + "/ForwardRaycast",
             "CarBody": name + "/Model/Body", "Cutscenes": name + "/CutScenes",
             "PoliceSirenObj": name + "/Siren", "CarIndicator": name + "/Indicator",
             "ArrowPath": name + "/GuideArrow", "_NavMeshPath": name + "/RouteLine"},
            particles_manager(name),
        ],
        "children": [
            # The player's checkpoint progress rides on the car's first child; opponents drop it.
            {"name": "Model", "components": [{"type": "FakeDrift"}],
             "children": with_lamps(
                 car_tree(name, [(w[0], w[1], w[2]) for w in WHEELS]))},
            {"name": "COM", "position": [0.0, 0.0, 0.0]},
            {"name": "Wheels", "children": wheels},
            # The wrong-way ray starts just ahead of the nose and looks along the car.
            {"name": "ForwardRaycast", "position": [0.0, 0.5, NOSE + 0.1]},
            cutscenes(name),
            siren(CARS[name], name),
            indicator(),
            guide_arrow(CARS[name]),
            effects(name),
            route_line(),
        ]}}


def lamp(name, x, colour):
    return {"name": name, "position": [x, 0.0, 0.0], "scale": [0.5, 0.14, 0.22],
            "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                           {"type": "MeshRenderer", "sharedMaterials": [
                               {"shader": "Standard",
                                "colors": {"_Color": colour, "_EmissionColor": colour},
                                "keywords": ["_EMISSION"]}]}]}


SIREN_LAMP = "Materials/Police/SirenLamp"


def siren_lamp_material():
    """The beacon between the light bar's lamps, whose glow the siren turns red and blue."""
    return {"shader": "Standard", "colors": {"_Color": "#FFFFFF", "_EmissionColor": "#FF1E1E"},
            "keywords": ["_EMISSION"]}


def siren(shape, name):
    """The police light bar on the roof: the chase levels switch it on for the player's car, and
    its siren sounds from the game's start to the level's end."""
    top = round(GROUND_Y + shape.roof_h + 0.11, 3)
    middle = round((shape.roof_front + shape.roof_rear) / 2, 3)
    beacon = {"name": "Beacon", "position": [0.0, 0.04, 0.0], "scale": [0.16, 0.2, 0.16],
              "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                             {"type": "MeshRenderer", "sharedMaterials": [SIREN_LAMP]}]}
    return {"name": "Siren", "active": False, "position": [0.0, top, middle],
            "components": [
                {"type": "AudioSource", "clip": "Sounds/Car/PoliceSiren", "loop": True,
                 "playOnAwake": False, "volume": 0.5},
                {"type": "PoliceSiren", "SirenAudio": name + "/Siren", "SirenVolume": 0.5,
                 "sirenMaterial": SIREN_LAMP,
                 "emissionColors": [{"r": 1.0, "g": 0.12, "b": 0.12, "a": 1.0},
                                    {"r": 0.12, "g": 0.36, "b": 1.0, "a": 1.0}],
                 "colorChangeInterval": 0.5}],
            "children": [lamp("Red", -0.28, "#FF1E1E"), lamp("Blue", 0.28, "#1E5BFF"), beacon]}


def guide_arrow(shape):
    """The arrow over the car that points the way to the next stunt spot (stunt levels)."""
    top = round(GROUND_Y + shape.roof_h + 0.45, 3)
    paint = {"shader": "Standard", "colors": {"_Color": "#2EE05A", "_EmissionColor": "#1FA84F"},
             "keywords": ["_EMISSION"]}
    return {"name": "GuideArrow", "active": False, "position": [0.0, top, 0.0],
            "components": [{"type": "ArrowPath"}],
            "children": [
                {"name": "Shaft", "position": [0.0, 0.0, -0.25], "scale": [0.2, 0.18, 0.8],
                 "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                                {"type": "MeshRenderer", "sharedMaterials": [paint]}]},
                {"name": "Head", "position": [0.0, 0.0, 0.35], "rotation": [0.0, 45.0, 0.0],
                 "scale": [0.5, 0.18, 0.5],
                 "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                                {"type": "MeshRenderer", "sharedMaterials": [paint]}]}]}


def indicator():
    """The marker over a fleeing car in chase levels, hidden once the car is wrecked."""
    return {"name": "Indicator", "active": False, "position": [0.0, 3.2, 0.0],
            "rotation": [45.0, 0.0, 45.0], "scale": [0.6, 0.6, 0.6],
            "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                           {"type": "MeshRenderer", "sharedMaterials": [
                               {"shader": "Standard",
                                "colors": {"_Color": "#FF3B30", "_EmissionColor": "#FF3B30"},
                                "keywords": ["_EMISSION"]}]}]}


def colour(r, g, b, a=1.0):
    return {"r": r, "g": g, "b": b, "a": a}


def particles(name, position, colour_, *, rate=0.0, burst=0, loop=True, lifetime=0.5, speed=3.0,
              size=0.3, angle=25.0, rotation=(0.0, 0.0, 0.0), active=False, fade=None,
              children=None, maximum=200):
    """A particle system object; `fade` is the colour it fades to over a particle's life."""
    system = {"type": "ParticleSystem",
              "main": {"loop": loop, "duration": 1.0 if loop else 0.4, "startLifetime": lifetime,
                       "startSpeed": speed, "startSize": size, "startColor": colour_,
                       "playOnAwake": False, "maxParticles": maximum},
              "emission": {"enabled": True, "rateOverTime": rate,
                           "bursts": [{"time": 0.0, "count": burst}] if burst else []},
              "shape": {"angle": angle}}
    if fade:
        system["colorOverLifetime"] = {"enabled": True, "color": {
            "mode": "Blend",
            "colorKeys": [{"color": colour(1.0, 1.0, 1.0), "time": 0.0},
                          {"color": fade, "time": 1.0}],
            "alphaKeys": [{"alpha": 1.0, "time": 0.0}, {"alpha": 0.0, "time": 1.0}]}}
    obj = {"name": name, "active": active, "position": list(position),
           "rotation": list(rotation), "components": [system]}
    if children:
        obj["children"] = children
    return obj


# The car's effects, under its "Effects" child: behind the car is -z, the exhausts sit low at
# the tail, the lamps above them.
BACK = (0.0, 180.0, 0.0)
EXHAUSTS = [(-0.45, 0.3, -2.15), (0.45, 0.3, -2.15)]
FLAME = colour(1.0, 0.55, 0.1)


def effects(name):
    tail_y, tail_z = 0.62, -2.13
    return {"name": "Effects", "children": [
        particles("NitroFlameL", EXHAUSTS[0], FLAME, rate=120.0, lifetime=0.1, speed=5.0,
                  size=0.22, angle=8.0, rotation=BACK, fade=colour(1.0, 0.2, 0.0)),
        particles("NitroFlameR", EXHAUSTS[1], FLAME, rate=120.0, lifetime=0.1, speed=5.0,
                  size=0.22, angle=8.0, rotation=BACK, fade=colour(1.0, 0.2, 0.0)),
        particles("DriftSmokeL", (-0.8, 0.15, -1.3), colour(0.85, 0.85, 0.85, 0.35), rate=30.0,
                  lifetime=0.6, speed=1.5, size=0.45, angle=40.0, rotation=BACK,
                  fade=colour(0.7, 0.7, 0.7)),
        particles("DriftSmokeR", (0.8, 0.15, -1.3), colour(0.85, 0.85, 0.85, 0.35), rate=30.0,
                  lifetime=0.6, speed=1.5, size=0.45, angle=40.0, rotation=BACK,
                  fade=colour(0.7, 0.7, 0.7)),
        particles("Debris", (0.0, 0.5, 2.1), colour(0.6, 0.6, 0.6), burst=24, loop=False,
                  lifetime=0.9, speed=5.0, size=0.15, angle=70.0, fade=colour(0.4, 0.4, 0.4)),
        particles("Collectibles", (0.0, 0.8, 0.0), colour(1.0, 1.0, 1.0), burst=16, loop=False,
                  lifetime=0.6, speed=4.0, size=0.25, angle=90.0, rotation=(-90.0, 0.0, 0.0),
                  fade=colour(1.0, 1.0, 1.0), children=[
                      particles("Ring", (0.0, 0.0, 0.0), colour(0.0, 0.6, 1.0), burst=20,
                                loop=False, lifetime=0.5, speed=5.0, size=0.2, angle=90.0,
                                active=True, fade=colour(1.0, 1.0, 1.0)),
                      particles("Sparks", (0.0, 0.0, 0.0), colour(0.0, 0.6, 1.0), burst=12,
                                loop=False, lifetime=0.7, speed=3.0, size=0.12, angle=30.0,
                                active=True, fade=colour(1.0, 1.0, 1.0))]),
        particles("Coins", (0.0, 0.8, 0.0), colour(1.0, 0.85, 0.2), burst=18, loop=False,
                  lifetime=0.6, speed=4.0, size=0.22, angle=60.0, rotation=(-90.0, 0.0, 0.0),
                  fade=colour(1.0, 1.0, 1.0)),
        particles("FuelFlame", EXHAUSTS[0], FLAME, burst=30, loop=False, lifetime=0.3,
                  speed=6.0, size=0.4, angle=12.0, rotation=BACK, fade=colour(0.3, 0.3, 0.3)),
        # A pale cloud that thins to grey as it spreads round the car.
        particles("ResetPuff", (0.0, 0.5, 0.0), colour(0.95, 0.95, 0.95, 0.55), burst=40,
                  loop=False, lifetime=0.8, speed=4.0, size=1.5, angle=90.0,
                  rotation=(-90.0, 0.0, 0.0), fade=colour(0.6, 0.6, 0.62)),
        particles("StuntPass", (0.0, 1.0, 0.0), colour(1.0, 0.9, 0.3), burst=40, loop=False,
                  lifetime=0.8, speed=6.0, size=0.25, angle=80.0, rotation=(-90.0, 0.0, 0.0),
                  fade=colour(1.0, 0.6, 0.1)),
        particles("PortalOut", (0.0, 0.6, 0.0), colour(0.6, 0.3, 1.0), burst=40, loop=False,
                  lifetime=0.8, speed=5.0, size=0.3, angle=90.0, fade=colour(1.0, 1.0, 1.0), children=[
                      {"name": "Glow", "children": [
                          particles("Core", (0.0, 0.0, 0.0), colour(1.0, 1.0, 1.0), burst=20,
                                    loop=False, lifetime=0.5, speed=2.0, size=0.5, angle=90.0,
                                    active=True, fade=colour(1.0, 1.0, 1.0))]}]),
        particles("Water", (0.0, 0.1, -1.3), colour(0.6, 0.8, 1.0, 0.8), rate=60.0,
                  lifetime=0.6, speed=4.0, size=0.3, angle=35.0, rotation=(-60.0, 180.0, 0.0)),
        particles("Mud", (0.0, 0.1, -1.3), colour(0.35, 0.25, 0.15, 0.9), rate=60.0,
                  lifetime=0.6, speed=4.0, size=0.3, angle=35.0, rotation=(-60.0, 180.0, 0.0)),
        particles("StoneDebris", (0.0, 0.0, 0.0), colour(0.55, 0.5, 0.45), burst=30, loop=False,
                  lifetime=1.0, speed=6.0, size=0.3, angle=70.0, rotation=(-90.0, 0.0, 0.0),
                  fade=colour(0.5, 0.5, 0.5)),
        {"name": "CamDriftEnd", "active": False, "children": [
            particles("Smoke", (0.0, 0.15, -1.3), colour(0.85, 0.85, 0.85, 0.7), rate=45.0,
                      lifetime=1.2, speed=1.2, size=1.2, angle=50.0, rotation=BACK, active=True,
                      fade=colour(0.7, 0.7, 0.7))]},
        # The light trails behind the tail lamps (the model's TailLights).
        {"name": "LightTrailL", "position": [-0.6, tail_y, tail_z], "components": [trail()]},
        {"name": "LightTrailR", "position": [0.6, tail_y, tail_z], "components": [trail()]},
    ]}


def with_lamps(model):
    """The model's lamp anchors get their lights. Head lamps: warm white spots tipped a little
    down, reaching the road 20 to 40 m ahead, strong under a night sky and faint by day (HeadLamp
    picks the strength from the scene's light). Brake lamps: red point lights, off until the
    brakes (or nitro, or a drift) light them."""
    for part in model:
        if part["name"] != "Lights":
            continue
        for anchor in part.get("children", []):
            if anchor["name"].startswith("HeadLight"):
                anchor["rotation"] = [HEAD_LAMP_TILT, 0.0, 0.0]
                anchor["components"] = [
                    {"type": "Light", "lightType": "Spot", "color": colour(1.0, 0.93, 0.8),
                     "intensity": HEAD_LAMP_DAY, "range": 50.0, "spotAngle": 50.0},
                    {"type": "HeadLamp", "nightIntensity": HEAD_LAMP_NIGHT,
                     "dayIntensity": HEAD_LAMP_DAY}]
            elif anchor["name"].startswith("BrakeLight"):
                anchor["components"] = [{"type": "Light", "enabled": False, "lightType": "Point",
                                         "color": colour(1.0, 0.1, 0.05), "intensity": 1.6,
                                         "range": 4.0}]
    return model


# Degrees the head lamps look down, and their strength at night and by day.
HEAD_LAMP_TILT = 3.0
HEAD_LAMP_NIGHT = 2.8
HEAD_LAMP_DAY = 0.25


def trail():
    return {"type": "TrailRenderer", "sharedMaterials": ["Materials/Effects/LightTrail"],
            "time": 0.0, "emitting": True, "minVertexDistance": 0.3, "startWidth": 0.12,
            "endWidth": 0.0}


def particles_manager(name):
    fx = name + "/Effects/"
    return {"type": "ParticlesManager",
            "NitroParticles": [fx + "NitroFlameL", fx + "NitroFlameR"],
            "DriftParticles": [fx + "DriftSmokeL", fx + "DriftSmokeR"],
            "NitroParticlesForChange": [
                {"Type": 1, "Particle": fx + "NitroFlameL", "IsStartColourHasToBeChanged": True,
                 "IsColourOverLifeTimeHasToBeChanged": True},
                {"Type": 1, "Particle": fx + "NitroFlameR", "IsStartColourHasToBeChanged": True,
                 "IsColourOverLifeTimeHasToBeChanged": True}],
            "DebrisParticle": fx + "Debris", "CollectiblesParticle": fx + "Collectibles",
            "CoinParticle": fx + "Coins", "CarFireFuelParticle": fx + "FuelFlame",
            "DestructableParticles": [fx + "StoneDebris"],
            "NormalNitroSprite": "NOSButton", "Nitrov1Sprite": "NOSButtonBlue",
            "Nitrov2Sprite": "NOSButtonRed", "CarResetParticles": fx + "ResetPuff",
            "CamDriftEndParticles": fx + "CamDriftEnd", "WaterParticles": [fx + "Water"],
            "MudParticles": [fx + "Mud"], "StuntPassParticle": fx + "StuntPass",
            "PortalOutParticle": fx + "PortalOut",
            "BlueNitroColour": colour(0.0, 0.6, 1.0), "OrangeNitroColour": colour(1.0, 0.55, 0.0)}


def route_line():
    """The route guide line: laid on the ground along the navigation mesh ahead of the car, its
    arrows scrolling toward the goal. Off until the start cut-scene ends."""
    return {"name": "RouteLine", "active": False, "components": [
        {"type": "LineRenderer", "sharedMaterials": ["Materials/Effects/RouteLine"],
         "useWorldSpace": True, "startWidth": 1.2, "endWidth": 1.2, "textureMode": "Tile"},
        {"type": "NavmeshPathDraw", "recalculatePath": True, "recalculationTime": 0.1,
         "groundLayers": 1}]}


def showroom_model(template):
    """The showroom's model of a car: the drivable template's looks (its "Model" child, body
    first) without its game components, so the stand shows the car the level drives."""
    model = next(ch for ch in template["object"]["children"] if ch["name"] == "Model")
    return {"object": {"name": template["object"]["name"], "children": model["children"]}}


# Half the body's length: the nose is this far ahead of the car's origin.
NOSE = 2.1
START_CUT = "Timelines/Cars/StartCutScene"
# The shots of the start cut-scene, in order: (name, start, end, [(time, position, look at)],
# field of view at the start and the end). Positions are in the car's space (+z ahead).
SHOTS = [
    ("FrontSweep", 0.0, 1.4, [(0.0, (-3.2, 0.9, 5.6), (0.0, 0.6, 0.0)),
                              (1.4, (2.9, 1.1, 5.0), (0.0, 0.6, 0.3))], 38.0, 44.0),
    ("RearWheel", 1.4, 2.8, [(1.4, (2.7, 0.5, -2.4), (0.8, 0.35, -1.3)),
                             (2.8, (2.3, 0.7, -3.7), (0.6, 0.4, -1.0))], 50.0, 46.0),
    ("PullBack", 2.8, 4.3, [(2.8, (0.0, 4.2, -13.0), (0.0, 0.8, 2.0)),
                            (4.3, (0.0, 2.3, -7.0), (0.0, 1.0, 3.0))], 55.0, 45.0),
]
# The start burnout, and the end signal that hands the camera back (before the last shot ends).
WHEELS_AT = 1.5
HAND_BACK_AT = 4.2
# The level-end camera: ahead and to the right of the car, looking back at it.
END_CAM = ((4.5, 1.5, 7.5), (0.0, 0.6, 0.0))


def look(position, target):
    """Euler degrees (pitch, yaw, 0) that turn +z from `position` toward `target`."""
    dx, dy, dz = (t - p for p, t in zip(position, target))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0.0]


def cutscenes(car_name):
    """The car's cut-scene cameras: the start cut-scene (its shots seat the main camera in turn
    while the shared timeline moves them) and the level-end camera with its letterbox."""
    root = car_name + "/CutScenes"
    start = root + "/StartCut"
    shots = [{"name": name, "active": False, "position": list(keys[0][1]),
              "rotation": look(keys[0][1], keys[0][2]),
              "components": [{"type": "Camera", "enabled": False, "fieldOfView": fov0},
                             {"type": "VxtCamSwitch", "_CamModel": start}]}
             for name, _, _, keys, fov0, _ in SHOTS]
    position, target = END_CAM
    return {"name": "CutScenes", "components": [
        {"type": "CamEffects", "CutScenesCamera": [
            {"ModeType": 1, "StartingCam": start, "EndingCam": root + "/EndCam"}]}],
        "children": [
            {"name": "StartCut", "active": False, "components": [
                {"type": "IntroCamModel"},
                {"type": "PlayableDirector", "playableAsset": START_CUT, "playOnAwake": True,
                 "bindings": [{"track": n + t, "path": n} for n, *_ in SHOTS
                              for t in ("", "Path", "Fov")]}],
             "children": shots},
            {"name": "EndCam", "active": False, "position": list(position),
             "rotation": look(position, target), "children": [
                 {"name": "Rig", "children": [
                     {"name": "Camera", "components": [
                         {"type": "Camera", "fieldOfView": 50.0, "depth": 2.0},
                         {"type": "LetterBoxEffectSimpleCam"}]}]}]}]}


def start_cut_timeline():
    tracks = []
    for name, start, end, keys, fov0, fov1 in SHOTS:
        tracks.append({"name": name, "type": "Activation",
                       "clips": [{"start": start, "end": end}], "postPlayback": "Inactive"})
        tracks.append({"name": name + "Path", "type": "Transform", "space": "Local",
                       "interpolation": "Smooth",
                       "keys": [{"time": t, "position": vec(*p), "rotation": vec(*look(p, at))}
                                for t, p, at in keys]})
        tracks.append({"name": name + "Fov", "type": "Float", "component": "Camera",
                       "field": "fieldOfView",
                       "keys": [{"time": start, "value": fov0}, {"time": end, "value": fov1}]})
    tracks.append({"name": "Hooks", "type": "Signal", "signals": [
        {"time": WHEELS_AT, "hook": "StartWheelsRotation"},
        {"time": HAND_BACK_AT, "hook": "StopCarCam"}]})
    return {"duration": SHOTS[-1][2], "tracks": tracks}


TRAFFIC_FOLDER = "Cars/Traffic"
# Road traffic: (name, length, width, height, body colour, cabin colour, km/h range).
TRAFFIC = [
    ("Sedan", 4.4, 1.8, 1.4, "#2F6FB5", "#1C2A38", (45, 70)),
    ("Van", 5.0, 2.0, 2.1, "#E6E6E0", "#2A3440", (35, 55)),
    ("Pickup", 4.9, 1.9, 1.6, "#B53A2F", "#202428", (40, 65)),
]


def paint(colour):
    return {"shader": "Standard", "colors": {"_Color": colour}}


def traffic_vehicle(name, length, width, height, body, cabin, speeds):
    """A road-traffic vehicle: a kinematic box the traffic moves along its lanes (the player's
    car bumps into it), with its car model (tools/car_models.py) standing on the ground at its
    origin."""
    model, lamps, wheels, _ = vehicle_tree(name, lift=-GROUND_Y)
    return {"object": {
        "name": name,
        "components": [
            {"type": "Rigidbody", "mass": 1500.0, "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "center": vec(0.0, height / 2 + 0.15, 0.0),
             "size": vec(width, height - 0.3, length)},
            {"type": "RoadTrafficCar", "minPossibleSpeed": speeds[0],
             "maxPossibleSpeed": speeds[1], "length": length,
             # A ram by a car at 100 km/h or more throws it 8 m/s away and 4 m/s up.
             "collisionForce": -600000.0, "UpwardcollisionForce": 300000.0},
        ],
        "children": [model, lamps] + [wheel_model(w, p, "#C0C0C0") for w, p in wheels]}}


def traffic_templates():
    """The templates the environments' road traffic is made from (resource paths)."""
    return [TRAFFIC_FOLDER + "/" + t[0] for t in TRAFFIC]


def rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": vec(*anchor), "anchorMax": vec(*anchor),
            "anchoredPosition": vec(*pos), "sizeDelta": vec(*size)}


def image(r=1.0, g=1.0, b=1.0, a=0.6, sprite=""):
    return {"type": "Image", "sprite": sprite, "color": {"r": r, "g": g, "b": b, "a": a}}


def button(name, anchor, pos, size, **fields):
    controller = {"type": "VXT_UIController"}
    controller.update(fields)
    return {"name": name, "components": [rect(anchor, pos, size), image(sprite=name),
                                         controller]}


def canvas(root, stunts=False, tutorial=False):
    """One controls canvas. Buttons sit in the lower corners; the steering wheel and the stick
    take the lower left; the brake button moves onto the left button's place in tilt schemes."""
    left, right = (0.0, 0.0), (1.0, 0.0)
    nitro = dict(IsToogle=True, IgnoreButtonUp=True, IsDoubleTapAllowed=True,
                 ButtonVersionThreshold=2, BtnType=1, Vibration=2)
    children = [
        # The pedal's shadow, under it (a plain square drawn over it hid the pedal's face).
        {"name": "DummyGasButton", "components": [rect(right, (-132, 162), (180, 220)),
                                                   dict(image(0.0, 0.0, 0.0, 0.3,
                                                              sprite="GasButton"),
                                                        raycastTarget=False)]},
        button("GasButton", right, (-140, 170), (180, 220), IgnoreSenstivity=True, Vibration=1),
        button("BrakeButton", right, (-360, 140), (160, 160), IgnoreSenstivity=True,
               Vibration=1),
        button("LeftButton", left, (140, 150), (170, 170)),
        button("RightButton", left, (340, 150), (170, 170)),
        button("NOSButton", right, (-170, 420), (150, 150), **nitro),
        button("NOSButtonSteeringWheel", right, (-400, 360), (130, 130), **nitro),
        {"name": "TiltIndication", "active": False,
         "components": [rect((0.5, 0.0), (0, 120), (260, 80)),
                        dict(image(a=0.4, sprite="TiltIndication"), raycastTarget=False)]},
        {"name": "SteeringWheel", "active": False,
         "components": [rect(left, (260, 260), (360, 360)), image(sprite="SteeringWheel"),
                        {"type": "CanvasGroup"}, {"type": "VXT_UISteeringWheelController"}]},
        {"name": "Joystick", "active": False,
         "components": [rect(left, (260, 240), (300, 300)), image(a=0.3, sprite="JoystickBg"),
                        {"type": "VXT_UIJoystick",
                         "backgroundSprite": root + "/Joystick",
                         "handleSprite": root + "/Joystick/Handle"}],
         "children": [{"name": "Handle",
                       "components": [rect((0.5, 0.5), (0, 0), (120, 120)),
                                      dict(image(sprite="JoystickHandle"),
                                           raycastTarget=False)]}]},
    ]
    if not stunts:
        children.insert(5, button("HandbrakeButton", right, (-560, 140), (150, 150),
                                  IgnoreSenstivity=True, Vibration=1))
    refs = {name: root + "/" + path for name, path in [
        ("gasButton", "GasButton"), ("brakeButton", "BrakeButton"), ("leftButton", "LeftButton"),
        ("rightButton", "RightButton"), ("NOSButton", "NOSButton"),
        ("NOSButtonSteeringWheel", "NOSButtonSteeringWheel"),
        ("DummygasButton", "DummyGasButton"), ("TiltIndication", "TiltIndication"),
        ("steeringWheel", "SteeringWheel"), ("joystick", "Joystick")]}
    refs["handbrakeButton"] = None if stunts else root + "/HandbrakeButton"
    mobile = {"type": "VXT_MobileButtons"}
    mobile.update(refs)
    components = [{"type": "Canvas", "sortingOrder": 5 if tutorial else 1},
                  {"type": "RectTransform", "anchorMin": vec(0.0, 0.0),
                   "anchorMax": vec(1.0, 1.0), "sizeDelta": vec(0.0, 0.0)},
                  mobile]
    if tutorial:
        placed = {}
        for child in children:
            r = child["components"][0]
            placed[child["name"]] = ((r["anchorMin"]["x"], r["anchorMin"]["y"]),
                                     (r["anchoredPosition"]["x"], r["anchoredPosition"]["y"]))
        group, manager = tutorial_content.lessons(root, placed)
        children.append(group)
        components.append(manager)
    return {"object": {"name": root, "components": components, "children": children}}


def main():
    settings()
    with open(os.path.join(ASSETS, "ScriptableObject", "CarData.json")) as f:
        data = json.load(f)
    folder = data["CarPrefabPath"]
    for i, c in enumerate(data["CarsData"]):
        template = car(c, i)
        write(folder + "/" + c["name"] + ".json", template)
        write(data["ModelPrefabPath"] + "/" + c["name"] + ".json", showroom_model(template))
    write(SIREN_LAMP + ".json", siren_lamp_material())
    write(START_CUT + ".json", start_cut_timeline())
    for t in TRAFFIC:
        write(TRAFFIC_FOLDER + "/" + t[0] + ".json", traffic_vehicle(*t))
    write(data["VXTThingsPrefabPath"] + ".json", canvas("VXT_Things"))
    write(data["VXTThingsStuntsPrefabPath"] + ".json", canvas("VXT_ThingsStunts", stunts=True))
    write(data["TutorialVXTThingsPrefabPath"] + ".json",
          canvas("VXT_ThingsTutorial", tutorial=True))


if __name__ == "__main__":
    main()
