#!/usr/bin/env python3
"""Writes the endless racer's content: the "Endless" scene, its traffic, coin and car-model
templates and its mixer. Run from the repository root: python3 tools/gen_endless.py"""

import json
import os

import car_models

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
LANES_X = [-4.5, -1.5, 1.5, 4.5]
START_LANE = 1
PATCH_LENGTH = 100
PATCHES = 4
SHELLS = 6
MIXER = "Audio/EndlessMixer"


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def material(color):
    return {"shader": "Standard", "colors": {"_Color": color}}


def box(name, position, scale, color, extra=None):
    obj = {"name": name, "position": position, "scale": scale,
           "components": [{"type": "MeshFilter", "sharedMesh": "Cube"},
                          {"type": "MeshRenderer", "sharedMaterials": [material(color)]}]}
    if extra:
        obj.update(extra)
    return obj


def car_model(name, shape_name):
    """A car model standing on the ground at its origin: the body of the car shape (tools/car_models.py)
    and wheels lying on their axles. A front wheel steers and turns its first child; a rear one
    turns itself."""
    body, lamps, wheels, shape = car_models.vehicle_tree(shape_name, lift=-car_models.GROUND_Y)
    body["name"] = "Body"
    body["components"].append({"type": "BoxCollider", "center": {"x": 0, "y": 0.27, "z": 0},
                               "size": {"x": 1.8, "y": 0.8, "z": 4.0}})
    children = [body, lamps]
    for wname, position in wheels:
        tyre = car_models.wheel_model(wname, position, shape.rim)
        if wname in ("WheelFL", "WheelFR"):
            tyre["name"] = "Tyre"
            del tyre["position"]
            children.append({"name": wname, "position": [round(p, 3) + 0.0 for p in position],
                             "children": [tyre]})
        else:
            children.append(tyre)
    return {"object": {
        "name": name,
        "components": [{"type": "PoliceCarModelSiren",
                        "FrontWheels": [name + "/WheelFL", name + "/WheelFR"],
                        "RearWheels": [name + "/WheelRL", name + "/WheelRR"]}],
        "children": children}}


def tank_wheel(name, position):
    """A tank's steering wheel: it turns its first child, the tyre on its axle."""
    tyre = car_models.wheel_model("Tyre", (0.0, 0.0, 0.0), "#3A4119")
    del tyre["position"]
    tyre["scale"] = [1.2, 1.15, 1.15]
    return {"name": name, "position": position, "children": [tyre]}


def traffic_car(name, speed, size, color):
    body, lamps, wheels, shape = car_models.vehicle_tree(name, lift=-car_models.GROUND_Y)
    return {"object": {
        "name": name, "tag": "Hurdle",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "isTrigger": True, "center": {"x": 0, "y": size[1] / 2, "z": 0},
             "size": {"x": size[0], "y": size[1], "z": size[2]}},
            {"type": "EndlessRacer::BouncyTrafficCar", "Speed": speed, "triggerCollider": name}],
        "children": [body, lamps] + [car_models.wheel_model(w, p, shape.rim) for w, p in wheels]}}


def coin():
    return {"object": {
        "name": "Coin", "tag": "Coin",
        "components": [
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
            {"type": "BoxCollider", "isTrigger": True, "size": {"x": 1.2, "y": 1.2, "z": 1.2}}],
        "children": [{"name": "Face", "components": [
            {"type": "MeshFilter", "sharedMesh": car_models.COIN_MESH},
            {"type": "MeshRenderer", "sharedMaterials": [
                {"shader": "Standard", "keywords": ["_EMISSION"],
                 "colors": {"_Color": "#FFC623", "_EmissionColor": "#5A3C00"}}]}]}]}}


def effect(name, clip):
    return {"name": name, "components": [
        {"type": "ParticleSystem", "main": {"playOnAwake": False, "loop": False, "duration": 1}},
        {"type": "AudioSource", "clip": clip, "playOnAwake": False,
         "outputAudioMixerGroup": {"mixer": MIXER, "group": "Misc"}}]}


def pack(name):
    return {"particleSystem": "Effects/" + name, "soundSource": "Effects/" + name}


def fill_parent():
    return {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
            "sizeDelta": {"x": 0, "y": 0}}


def rect(x=0.0, y=0.0, w=200, h=100, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": {"x": anchor[0], "y": anchor[1]},
            "anchorMax": {"x": anchor[0], "y": anchor[1]},
            "anchoredPosition": {"x": x, "y": y}, "sizeDelta": {"x": w, "y": h}}


def image(alpha=0.55, grey=0.05):
    return {"type": "Image", "color": {"r": grey, "g": grey, "b": grey, "a": alpha}}


def text(name, value, r, size=48):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size}]}


def call(target, component, method):
    return {"target": target, "component": component, "method": method}


# The menu's button blue: the screens' buttons read as buttons on their dark shade (the HUD's
# translucent grey did not).
BUTTON = {"type": "Image", "color": {"r": 0.2, "g": 0.3, "b": 0.7, "a": 1}}


def button(name, r, listeners, look=None):
    return {"name": name, "components": [r, dict(look or image()),
                                         {"type": "Button", "onClick": listeners}],
            "children": [text("Label", name.replace("Btn", ""), rect(w=200, h=80), 36)]}


def lane_button(name, r, press, release):
    inputs = "Player"
    return {"name": name, "children": [text("Arrow", "<" if "Left" in name else ">", rect(w=200, h=200), 120)],
            "components": [
        r, image(),
        {"type": "PointerEvents", "triggers": [
            {"kind": 0, "listeners": [call(inputs, "EndlessRacer::PlayerKeyboardInput", press)]},
            {"kind": 1, "listeners": [call(inputs, "EndlessRacer::PlayerKeyboardInput", release)]}]}]}


def slider(name, r, method):
    label = text("Label", name.replace("Slider", ""), rect(-420, 0, 240, 60), 36)
    return {"name": name, "children": [label], "components": [
        r, image(),
        {"type": "Slider", "value": 1,
         "onValueChanged": [call("EndlessCanvas/PauseScreen", "EndlessRacer::PauseScreen", method)]}]}


def canvas():
    ui = "EndlessCanvas"
    manager = "EndlessRacer::EndlessUIManager"
    gameplay = {"name": "GamePlayScreen", "active": False, "components": [
        {"type": "EndlessRacer::GamePlayScreen",
         "CoinsText": ui + "/GamePlayScreen/CoinsBar/CoinsText",
         "DistanceText": ui + "/GamePlayScreen/DistanceBar/DistanceText",
         "DistanceBar": ui + "/GamePlayScreen/DistanceBar",
         "CoinsBar": ui + "/GamePlayScreen/CoinsBar",
         "ControlBtnLeft": ui + "/GamePlayScreen/ControlBtnLeft",
         "ControlBtnRight": ui + "/GamePlayScreen/ControlBtnRight"}],
        "children": [
            {"name": "DistanceBar", "components": [rect(750, 480, 360, 90), image()],
             "children": [text("DistanceText", "0.00 km", rect(w=340, h=80))]},
            {"name": "CoinsBar", "components": [rect(750, 380, 360, 90), image()],
             "children": [text("CoinsText", "0", rect(w=340, h=80))]},
            lane_button("ControlBtnLeft", rect(-760, -380, 300, 260), "OnLeftKeyPressed",
                        "OnLeftKeyReleased"),
            lane_button("ControlBtnRight", rect(760, -380, 300, 260), "OnRightKeyPressed",
                        "OnRightKeyReleased"),
            button("PauseBtn", rect(-850, 480, 120, 100), [call(ui, manager, "ShowPauseScreen")])]}
    pause_type = "EndlessRacer::PauseScreen"
    pause = {"name": "PauseScreen", "active": False, "components": [
        fill_parent(), image(alpha=0.9),
        {"type": pause_type, "BGSlider": ui + "/PauseScreen/MusicSlider",
         "SoundSlider": ui + "/PauseScreen/SoundSlider"}],
        "children": [
            slider("MusicSlider", rect(0, 250, 600, 60), "OnMusicValChanged"),
            slider("SoundSlider", rect(0, 150, 600, 60), "OnSoundValChanged"),
            button("ResumeBtn", rect(0, 0, 400, 110), [call(ui + "/PauseScreen", pause_type, "OnResumePressed")], look=BUTTON),
            button("RetryBtn", rect(0, -140, 400, 110), [call(ui + "/PauseScreen", pause_type, "OnRetryButtonPressed")], look=BUTTON),
            button("QuitBtn", rect(0, -280, 400, 110), [call(ui + "/PauseScreen", pause_type, "OnQuitBtnPressed")], look=BUTTON)]}
    over_type = "EndlessRacer::GameOverScreen"
    over = {"name": "GameOverScreen", "active": False, "components": [
        fill_parent(), image(alpha=0.9),
        {"type": over_type, "distanceTravelledText": ui + "/GameOverScreen/DistanceText"}],
        "children": [
            text("Title", "GAME OVER", rect(0, 300, 800, 140), 96),
            text("DistanceText", "0.00 km", rect(0, 120, 600, 100), 72),
            button("HomeBtn", rect(-450, -250, 360, 120), [call(ui + "/GameOverScreen", over_type, "HomeBtnClicked")], look=BUTTON),
            button("ReplayBtn", rect(0, -250, 360, 120), [call(ui + "/GameOverScreen", over_type, "ReplayClicked")], look=BUTTON),
            button("NextBtn", rect(450, -250, 360, 120), [call(ui + "/GameOverScreen", over_type, "NextBtnClicked")], look=BUTTON)]}
    countdown = {"name": "CountDownPanel", "active": False, "components": [rect(w=1920, h=1080)],
                 "children": [text("CountDownText", "", rect(0, 0, 600, 300), 160)]}
    return {"name": ui, "components": [
        # Expands so the 1920x1080 layout stays whole on phones and tablets.
        {"type": "Canvas", "sortingOrder": 10, "screenMatchMode": 1},
        {"type": manager, "completionUI": ui + "/GameOverScreen",
         "gameplayControls": ui + "/GamePlayScreen", "pauseScreen": ui + "/PauseScreen",
         "CountDownPanel": ui + "/CountDownPanel",
         "CountDownText": ui + "/CountDownPanel/CountDownText",
         "CountDownSound": "Sounds/Endless/CountDown",
         "CountDownEndSound": "Sounds/Endless/CountDownEnd"}],
        "children": [gameplay, pause, over, countdown]}


def player():
    lanes = ["Lanes/Lane%d" % i for i in range(len(LANES_X))]
    shells = ["Shells/Shell%d" % i for i in range(SHELLS)]
    hull = {"name": "Hull", "children": [
        box("Body", [0, 0.8, 0], [2.4, 1.2, 4.2], "#4B5320"),
        box("Turret", [0, 1.7, 0.2], [1.2, 0.7, 1.6], "#3A4119",
            {"children": [box("Barrel", [0, 0, 1.6], [0.25, 0.25, 2.4], "#2A3010")]}),
        {"name": "FirePosition", "position": [0, 1.7, 3]}]}
    tank = {"name": "Tank", "active": False, "children": [
        hull, tank_wheel("TyreFL", [-1.2, 0.4, 1.4]), tank_wheel("TyreFR", [1.2, 0.4, 1.4])]}
    car = {"name": "CarModel", "components": [
        {"type": "UiAnimator", "clips": [{"name": "Crash", "trigger": "crash", "duration": 0.5}]}],
        "children": [{"name": "CarHolder"}]}
    return {"name": "Player", "tag": "Player", "position": [LANES_X[START_LANE], 1.1, 0],
            "components": [
                {"type": "CharacterController", "height": 2, "radius": 0.9},
                {"type": "EndlessRacer::Movements", "lanes": lanes, "_currentLane": START_LANE,
                 "_CarBody": "Player/CarModel/CarHolder", "TankBody": "Player/Tank/Hull",
                 "TankFrontTyres": ["Player/Tank/TyreFL", "Player/Tank/TyreFR"],
                 "ShiftSpeed": 8, "fwdSpeedIncreaser": 2, "ForwardMoveSpeed": 2,
                 "ForwardShiftSpeed": 10},
                {"type": "EndlessRacer::PlayerKeyboardInput"},
                {"type": "AudioSource", "playOnAwake": False, "loop": True,
                 "outputAudioMixerGroup": {"mixer": MIXER, "group": "Misc"}},
                {"type": "EndlessRacer::PlayerController", "inputs": "Player", "movements": "Player",
                 "Tank": "Player/Tank", "CarModel": "Player/CarModel",
                 "CarHolder": "Player/CarModel/CarHolder",
                 "FirePosition": "Player/Tank/Hull/FirePosition", "FirePower": 40,
                 "TankProjectile": shells, "TankTurret": "Player/Tank/Hull/Turret",
                 "CoinPickUpEffects": [pack("CoinPickup")], "turretFireEffect": pack("TurretFire"),
                 "tankCrashEffect": pack("TankCrash"), "carCrashEffect": pack("CarCrash"),
                 "tankLandEffect": pack("TankLand"), "carAnim": "Player/CarModel",
                 "carSoundSource": "Player", "carEngineSound": "Sounds/Endless/CarEngine",
                 "tankEngineSound": "Sounds/Endless/TankEngine", "carEngineVolume": 0.6,
                 "tankeEngineVolume": 0.8}],
            "children": [car, tank]}


def patch_children(index):
    """One stretch of road: asphalt, dashed lines between the lanes, solid edge lines, red and
    white kerbs, grass verges and a row of trees and lamp posts on each side (placed the same way
    on every patch, so the patches join whichever order they come round in)."""
    half = PATCH_LENGTH / 2
    out = [box("Surface", [0, -0.1, half], [14, 0.2, PATCH_LENGTH], "#46474D"),
           box("EdgeL", [-7.2, 0.2, half], [0.4, 0.6, PATCH_LENGTH], "#D0D0D0"),
           box("EdgeR", [7.2, 0.2, half], [0.4, 0.6, PATCH_LENGTH], "#D0D0D0"),
           box("VergeL", [-27, -0.15, half], [40, 0.1, PATCH_LENGTH], "#4C7F3A"),
           box("VergeR", [27, -0.15, half], [40, 0.1, PATCH_LENGTH], "#4C7F3A")]
    for side, x in (("L", -6.55), ("R", 6.55)):
        out.append(box("Line" + side, [x, 0.005, half], [0.18, 0.01, PATCH_LENGTH], "#F2F2F2"))
    dashes = 10
    for lane in range(len(LANES_X) - 1):
        x = (LANES_X[lane] + LANES_X[lane + 1]) / 2
        for k in range(dashes):
            z = (k + 0.5) * PATCH_LENGTH / dashes
            out.append(box("Dash%d_%d" % (lane, k), [x, 0.005, z], [0.16, 0.01, 4], "#F2F2F2"))
    for k in range(5):
        z = k * PATCH_LENGTH / 5
        colour = "#D23A2E" if k % 2 == 0 else "#F4F4F4"
        for side, x in (("L", -7.6), ("R", 7.6)):
            out.append(box("Kerb%s%d" % (side, k), [x, 0.05, z + 10], [0.6, 0.1, 20], colour))
    for k in range(4):
        z = (k + 0.5) * PATCH_LENGTH / 4
        for side, x in (("L", -1), ("R", 1)):
            tx = x * (13 + 4 * ((k + index) % 3))
            out.append(box("Trunk%s%d" % (side, k), [tx, 1.5, z], [0.5, 3, 0.5], "#6B4A2E"))
            out.append(box("Crown%s%d" % (side, k), [tx, 4, z], [3, 3, 3], "#2F7A3A"))
            out.append(box("Post%s%d" % (side, k), [x * 8.6, 2.5, z + 12], [0.2, 5, 0.2],
                           "#8A8F96"))
    return out


def scene():
    patches = [{"name": "Patch%d" % i, "position": [0, 0, i * PATCH_LENGTH],
                "children": patch_children(i)} for i in range(PATCHES)]
    shell = lambda i: {"name": "Shell%d" % i, "active": False, "components": [
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "isKinematic": True},
        {"type": "SphereCollider", "radius": 0.4},
        {"type": "TrailRenderer", "time": 0.3, "emitting": False},
        {"type": "EndlessRacer::Projectile"},
        {"type": "MeshFilter", "sharedMesh": "Sphere"},
        {"type": "MeshRenderer", "sharedMaterials": [material("#FFB000")]}]}
    effects = ["CoinPickup", "TurretFire", "TankCrash", "CarCrash", "TankLand", "Explosion",
               "BonusCollect"]
    clips = {"CoinPickup": "Sounds/Endless/CountDown", "TurretFire": "Sounds/Endless/TurretFire",
             "TankCrash": "Sounds/Endless/Explosion", "CarCrash": "Sounds/Endless/Explosion",
             "TankLand": "Sounds/Endless/TankLand", "Explosion": "Sounds/Endless/Explosion",
             "BonusCollect": "Sounds/Endless/TankLand"}
    objects = [
        # A second data store (the start-up's survives loads) destroys its whole object, so the
        # haptics service sits on its own.
        {"name": "Managers", "components": [{"type": "ScriptableobjectManager"},
                                             {"type": "EconomyManager"}]},
        {"name": "VibrationManager", "components": [{"type": "VibrationManager"}]},
        # The game's sound service; when one came along from an earlier scene this copy removes
        # itself.
        {"template": "Templates/SoundManager"},
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"type": "Camera", "fieldOfView": 50, "farClipPlane": 1200},
            {"type": "PlayerCamera", "playerCar": "Player"}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "lightType": "Directional", "intensity": 1.1,
             "color": {"r": 1, "g": 0.96, "b": 0.88, "a": 1}}]},
        {"name": "Sky", "components": [
            {"type": "SceneRenderSettings", "ambientIntensity": 1.0, "fog": True,
             "ambientSkyColor": {"r": 0.62, "g": 0.74, "b": 0.9, "a": 1},
             "ambientEquatorColor": {"r": 0.55, "g": 0.6, "b": 0.62, "a": 1},
             "ambientGroundColor": {"r": 0.3, "g": 0.3, "b": 0.28, "a": 1},
             "fogColor": {"r": 0.55, "g": 0.62, "b": 0.7, "a": 1}, "fogMode": "Linear",
             "fogStartDistance": 150, "fogEndDistance": 900}]},
        {"name": "Lanes", "children": [{"name": "Lane%d" % i, "position": [x, 0, 0]}
                                       for i, x in enumerate(LANES_X)]},
        {"name": "Road", "components": [
            {"type": "EndlessRacer::EnvironmentManager",
             "environmentPatches": [{"PatchObject": "Road/Patch%d" % i, "Length": PATCH_LENGTH,
                                     "repeatCount": 1} for i in range(PATCHES)],
             "character": "Player", "changeThreshold": 50}],
         "children": patches},
        player(),
        {"name": "Shells", "children": [shell(i) for i in range(SHELLS)]},
        {"name": "Effects", "children": [effect(e, clips[e]) for e in effects]},
        {"name": "Traffic", "components": [
            {"type": "EndlessRacer::TrafficManager",
             "lines": ["Lanes/Lane%d" % i for i in range(len(LANES_X))],
             "ExplosionEffect": pack("Explosion"),
             "trafficCars": [{"trafficCar": "Endless/Traffic/Sedan", "frequence": 3},
                             {"trafficCar": "Endless/Traffic/Van", "frequence": 2},
                             {"trafficCar": "Endless/Traffic/Truck", "frequence": 2}],
             "TrafficLayer": 256}]},
        {"name": "Coins", "components": [
            {"type": "CoinSpawner", "CoinModel": "Endless/Coin", "coinsToGenerate": 20,
             "consectiveCoinsDistance": 6}]},
        {"name": "Bonuses", "components": [
            {"type": "BonusSpawnManager", "BonusesToSpawn": ["Bonuses/TankBonus"]}],
         "children": [{"name": "TankBonus", "tag": "Pickup", "active": False, "components": [
             {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
             {"type": "BoxCollider", "isTrigger": True, "size": {"x": 2, "y": 2, "z": 2}},
             {"type": "EndlessRacer::TankBonusItem", "BonusCollectionEffect": pack("BonusCollect"),
              "reference": "Main Camera"},
             {"type": "MeshFilter", "sharedMesh": "Cube"},
             {"type": "MeshRenderer", "sharedMaterials": [material("#30C050")]}]}]},
        {"name": "Sounds", "components": [
            {"type": "AudioSource", "playOnAwake": False,
             "outputAudioMixerGroup": {"mixer": MIXER, "group": "UI"}},
            {"type": "EndlessRacer::SoundsController", "masterMixer": MIXER,
             "trafficMixer": {"mixer": MIXER, "group": "Traffic"},
             "bgMixer": {"mixer": MIXER, "group": "BG"},
             "miscMixer": {"mixer": MIXER, "group": "Misc"},
             "UIMixer": {"mixer": MIXER, "group": "UI"}, "randomAudio": "Sounds"}],
         "children": [{"name": "Music", "components": [
             {"type": "AudioSource", "clip": "Sounds/GamePlay/GamePlay2", "loop": True,
              "volume": 0.5, "outputAudioMixerGroup": {"mixer": MIXER, "group": "BG"}}]}]},
        canvas()]
    return {"objects": objects}


def main():
    write("Audio/EndlessMixer.json", {
        "groups": [{"name": "Master"}, {"name": "BG", "parent": "Master"},
                   {"name": "Traffic", "parent": "Master"}, {"name": "Misc", "parent": "Master"},
                   {"name": "UI", "parent": "Master"}],
        "exposed": [{"name": "masterVolume", "group": "Master"},
                    {"name": "bgVolume", "group": "BG"}]})
    write("scenes/Endless.json", scene())
    write("Endless/Coin.json", coin())
    write("Endless/Traffic/Sedan.json", traffic_car("Sedan", 4, [1.8, 1.4, 4.2], "#2F6FD0"))
    write("Endless/Traffic/Van.json", traffic_car("Van", 3.5, [2.0, 2.2, 4.8], "#D0D0D0"))
    write("Endless/Traffic/Truck.json", traffic_car("Truck", 3, [2.4, 3.0, 7.0], "#C03030"))
    with open(os.path.join(ROOT, "ScriptableObject", "CarData.json")) as f:
        cars = [c["name"] for c in json.load(f)["CarsData"]]
    for name in cars:
        write("Cars/Endless Racing/PlayerCars/%s.json" % name, car_model(name, name))
    write("Cars/Endless Racing/PlayerCars/Default.json", car_model("Default", "Sedan"))
    build = os.path.join(ROOT, "scenes", "build.json")
    with open(build) as f:
        scenes = json.load(f)
    if "Endless" not in scenes:
        scenes.append("Endless")
        with open(build, "w") as f:
            json.dump(scenes, f)
            f.write("\n")


if __name__ == "__main__":
    main()
