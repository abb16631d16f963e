#!/usr/bin/env python3
"""Writes the main-menu scene and the level-card template (assets/scenes/MainMenu.json,
assets/Prefabs/UI/LevelCard.json). The layout is plain rectangles on a 1920x1080 canvas; the
window draws them and automation scripts tap them by path. Run it after changing the layout."""
import json
import os

import onboarding_content
from ui_json import colour, obj, rect

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WHITE = (1, 1, 1, 1)
CLEAR = (0, 0, 0, 0)


def car_data():
    with open(os.path.join(ROOT, "assets", "ScriptableObject", "CarData.json")) as f:
        return json.load(f)


def booster_data():
    with open(os.path.join(ROOT, "assets", "ScriptableObject", "BoostersData.json")) as f:
        return json.load(f)["_BoosterData"]


def left_pinned(w, h):
    # A scroll view's content that grows to the right from the view's left edge.
    return {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0.5}, "anchorMax": {"x": 0, "y": 0.5},
            "pivot": {"x": 0, "y": 0.5}, "anchoredPosition": {"x": 0, "y": 0},
            "sizeDelta": {"x": w, "y": h}}


def text(name, value, x=0, y=0, w=500, h=60, size=36, active=True):
    return obj(name, [rect(x, y, w, h), {"type": "Text", "text": value, "fontSize": size,
                                         "raycastTarget": False}], active=active)


def image(name, x=0, y=0, w=200, h=80, col=WHITE, fill=None, children=None, active=True,
          hits=False, sprite=None):
    img = {"type": "Image", "color": colour(col), "raycastTarget": hits}
    if sprite:
        img["sprite"] = sprite
    if fill is not None:
        # A bar: only `fillAmount` of it is drawn, from the left.
        img["imageType"] = 3
        img["fillAmount"] = fill
    return obj(name, [rect(x, y, w, h), img], children, active)


def call(target, component, method, argument=None):
    listener = {"target": target, "component": component, "method": method}
    if argument is not None:
        listener["argument"] = argument
    return listener


def button(name, label, x, y, w=320, h=90, on_click=(), col=(0.2, 0.3, 0.7, 1), extra=(),
           children=(), active=True, under=()):
    # `under`: children drawn before the label (a lock's shade), so the label stays readable.
    comps = [rect(x, y, w, h), {"type": "Image", "color": colour(col)},
             {"type": "Button", "onClick": list(on_click)}] + list(extra)
    kids = list(under) + [text("Label", label, 0, 0, w, h, 32)] + list(children)
    return obj(name, comps, kids, active)


def fill_parent():
    return {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1},
            "sizeDelta": {"x": 0, "y": 0}}


# Panels that hide the garage behind them are opaque; the others let the car show through.
OPAQUE = (0.05, 0.05, 0.1, 1)


def panel(name, comps=(), children=(), active=False, col=(0.05, 0.05, 0.1, 0.9), hits=True):
    # Fills the canvas, which expands to keep the 1920x1080 layout whole on any screen shape: the
    # content stays centred and the background reaches every edge.
    return obj(name, [fill_parent(), {"type": "Image", "color": colour(col), "raycastTarget": hits}]
               + list(comps), list(children), active)


def see_through(name, comps=(), children=(), active=False):
    # A panel in front of the showroom: no backdrop, so the car on its stand shows and a drag
    # between the panel's widgets turns it.
    return panel(name, comps, children, active, col=CLEAR, hits=False)


UI = "Canvas/UIManager"


def nav(method, name):
    return call(UI, "UIManager", method, name)


def main_menu_panel():
    return panel("MainMenuPanel", active=True, children=[
        text("Title", "STUNT CAR", 0, 380, 1000, 140, 96),
        button("PlayBtn", "PLAY", 0, 120, on_click=[nav("OpenPanel", "Garage")]),
        button("GarageBtn", "GARAGE", 0, 0, on_click=[nav("OpenPanel", "GarageFromMainMenuButton")]),
        button("SettingsBtn", "SETTINGS", 0, -120, on_click=[nav("OpenPanel", "Settings")]),
        button("ExitBtn", "EXIT", 0, -240, on_click=[nav("OpenPanel", "ExitPanel")]),
        # The balances, each beside its icon (bare numbers did not say what they count).
        image("CoinsIcon", -830, 470, 56, 56, sprite="Coin"),
        text("Coins", "0", -715, 470, 160, 60),
        image("GemsIcon", -560, 470, 56, 56, sprite="Gem"),
        text("Gems", "0", -445, 470, 160, 60),
        obj("Hints", [rect(0, -420, 1200, 80), {"type": "HintManager",
                                               "hintText": "Canvas/MainMenuPanel/Hints/HintText",
                                               "hints": ["Nitro gives a burst of speed: save it for the straights.",
                                                         "Jump over ramps to earn an air bonus.",
                                                         "Upgrade your car in the garage to win harder races.",
                                                         "Drive through checkpoints in order to count your laps."]}],
            [text("HintText", "", 0, 0, 1200, 80, 30)]),
    ])


def garage_panel():
    g = "Canvas/GaragePanel/"
    bars = []
    stats = ["Acceleration", "TopSpeed", "Handling", "Nitro"]
    for i, s in enumerate(stats):
        y = 200 - i * 90
        bars.append(text(s + "Label", s.upper(), 330, y + 30, 300, 40, 26))
        bars.append(text(s, "0", 680, y + 30, 120, 40, 26))
        bars.append(image(s + "Track", 500, y, 420, 24, (0.22, 0.24, 0.3, 1)))
        bars.append(image(s + "Current", 500, y, 420, 24, (0.9, 0.9, 0.9, 1), fill=0))
        bars.append(image(s + "New", 500, y, 420, 24, (0.2, 0.8, 0.3, 1), fill=0))
    garage = {
        "type": "GarageManager",
        "CarName": g + "CarName", "Acceleration": g + "Acceleration", "TopSpeed": g + "TopSpeed",
        "Handling": g + "Handling", "Nitro": g + "Nitro", "RankText": g + "Rank",
        "RankImage": g + "RankBar",
        "LeftBtn": g + "Arrows/LeftBtn", "RightBtn": g + "Arrows/RightBtn",
        "BackButton": g + "BackBtn", "NextButton": g + "NextBtn", "TuningBtn": g + "TuningBtn",
        "PaintBtn": g + "PaintBtn", "AdsNextButton": g + "AdsNextBtn",
        "AdsQuantity": g + "AdsNextBtn/Quantity",
        "CurrentEquippedCarBar": [g + s + "Current" for s in stats],
        "NewEquippedCarBar": [g + s + "New" for s in stats],
        "CurrencyImg": g + "NextBtn/Currency", "SelectButtonImg": g + "NextBtn",
        "CurrencyTxt": g + "NextBtn/Label",
        "WithoutCurrencyIconTextPosition": g + "NextBtn/TextCentre",
        "WithCurrencyIconTextPosition": g + "NextBtn/TextBesideIcon",
        "GemsBuySprite": "btn_gems", "CoinsBuySprite": "btn_coins", "GemSprite": "gem",
        "CoinSprite": "coin", "SelectSprite": "btn_select", "SelectedSprite": "btn_selected",
        "IncreasedStatsSprite": "bar_up", "DecreasedStatsSprite": "bar_down",
        "SelectedTextColour": colour((0.2, 1, 0.2, 1)), "SelectTextColour": colour(WHITE),
        "Lock": g + "Lock", "CarBuyIndication": g + "BuyHint", "ArrowButtons": g + "Arrows",
    }
    return see_through("GaragePanel", [garage], [
        text("CarName", "", 0, 420, 800, 90, 64),
        text("RankLabel", "RANK", -700, 350, 200, 40, 28),
        text("Rank", "0", -700, 300, 200, 60),
        # The rank bar's track, so a short fill reads as a bar and not as a stray square.
        image("RankTrack", -700, 250, 300, 20, (0.22, 0.24, 0.3, 1)),
        image("RankBar", -700, 250, 300, 20, (1, 0.8, 0, 1), fill=0),
        obj("Arrows", [rect(0, 0, 1920, 200)], [
            button("LeftBtn", "<", -850, 0, 120, 120),
            button("RightBtn", ">", 850, 0, 120, 120)]),
        button("BackBtn", "BACK", -780, -450, 240, 80),
        button("NextBtn", "Select", 600, -300, 380, 100, col=WHITE, children=[
            image("Currency", -140, 0, 60, 60, sprite="coin"),
            obj("TextCentre", [rect(0, 0, 10, 10)]), obj("TextBesideIcon", [rect(30, 0, 10, 10)])]),
        button("AdsNextBtn", "WATCH AD", 600, -300, 380, 100, active=False, children=[
            text("Quantity", "0/0", 0, -70, 200, 40, 28)]),
        # Clear of the bottom banner, in the middle of the screen's lower edge.
        button("TuningBtn", "TUNING", 480, -450, 260, 80, on_click=[nav("OpenPanel", "Tuning")]),
        button("PaintBtn", "PAINT", 780, -450, 260, 80, on_click=[nav("OpenPanel", "Paint")]),
        image("Lock", 0, 150, 120, 120, active=False, sprite="Lock"),
        text("BuyHint", "A NEW CAR IS WITHIN REACH", 0, 340, 800, 50, 28, active=False),
    ] + bars)


MODES = ["TimeTrail", "Racing", "Elimination", "Chase", "Stunts", "Arena", "AirBorne", "Endless"]
MODE_VALUES = {m: i for i, m in enumerate(MODES)}


def mode_panel():
    m = "Canvas/ModePanel/"
    buttons, counters = [], []
    shown = ["Racing", "TimeTrail", "Elimination", "Chase", "Stunts", "Arena", "AirBorne", "Endless"]
    for i, mode in enumerate(shown):
        x = -690 + (i % 4) * 460
        y = 190 - (i // 4) * 320
        path = m + "Scroll/Content/" + mode
        lock = {"type": "ModeLockModel", "ModeType": MODE_VALUES[mode],
                "LockButtton": path + "/Lock", "LockDescription": path + "/LockDesc",
                "AdButton": path + "/AdBadge", "Footer": path + "/Footer",
                "FooterText": path + "/Footer/FooterText"}
        click = [call(path, "ModeLockModel", "SelectMode", MODE_VALUES[mode])]
        buttons.append(button(mode, mode.upper(), x, y, 420, 270, on_click=click, extra=[lock],
                              under=[image("Lock", 0, 0, 420, 270, (0, 0, 0, 0.6), active=False,
                                           children=[image("Icon", 0, 75, 64, 64,
                                                           sprite="Lock")])],
                              children=[
                                  text("LockDesc", "", 0, -60, 400, 50, 24, active=False),
                                  image("AdBadge", 160, 95, 64, 64, active=False, sprite="btn_ad"),
                                  image("Footer", 0, -115, 420, 40, WHITE, children=[
                                      text("FooterText", "0/0", 0, 0, 400, 40, 24)])]))
    texts = [""] * len(MODES)
    for mode in MODES:
        texts[MODE_VALUES[mode]] = m + "Scroll/Content/" + mode + "/Footer/FooterText"
    selection = {"type": "ModeSelection",
                 "ModesButtons": [m + "Scroll/Content/" + b for b in shown],
                 "NormalModeLevelsTxt": texts, "Scrollbar": m + "Scroll", "NextBtn": m + "NextBtn"}
    return panel("ModePanel", [selection], col=OPAQUE, children=[
        text("Title", "SELECT MODE", 0, 460, 800, 90, 56),
        obj("Scroll", [rect(0, 0, 1900, 800), {"type": "ScrollRect", "content": m + "Scroll/Content",
                                                "vertical": False}, {"type": "Mask"}],
            [obj("Content", [rect(0, 0, 1900, 800)], buttons)]),
        button("NextBtn", "NEXT", 700, -450, 300, 80, active=False),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "ModeSelection")]),
    ])


def level_selection_panel():
    p = "Canvas/LevelSelectionPanel/"
    manager = {"type": "NewLevelSelectionManager", "LevelCardPrefab": "Prefabs/UI/LevelCard",
               "LevelCardParent": p + "Scroll/Content", "Scrollbar": p + "Scroll",
               "NextButton": p + "NextBtn", "CurrentStarsCountTxt": p + "Stars",
               "NormalLevelSprite": "card", "PlayedLevelSprite": "card_played"}
    return panel("LevelSelectionPanel", [manager], col=OPAQUE, children=[
        text("Title", "SELECT LEVEL", 0, 460, 800, 90, 56),
        text("Stars", "0", 780, 460, 200, 60),
        # The cards past the view's edge are clipped until scrolled in.
        obj("Scroll", [rect(0, 0, 1800, 500), {"type": "ScrollRect", "content": p + "Scroll/Content",
                                                "vertical": False}, {"type": "Mask"}],
            [obj("Content", [left_pinned(1800, 500),
                             {"type": "LayoutGroup", "kind": 0, "spacing": {"x": 24, "y": 0},
                              "childAlignment": 3, "fitContent": True}])]),
        button("NextBtn", "NEXT", 700, -450, 300, 80, active=False),
        button("BackBtn", "BACK", -780, -450, 240, 80,
               on_click=[nav("ClosePanel", "LevelSelection")]),
    ])


def level_info_panel():
    p = "Canvas/LevelInfo/"
    manager = {"type": "LevelInfoManager", "Title": p + "Title", "LapsTxt": p + "Laps",
               "OpponentsTxt": p + "Racers", "CarNameTxt": p + "Car",
               "LevelInfoDescriptions": [p + "Objective1", p + "Objective2", p + "Objective3"],
               "MapsSprites": ["map_beach", "map_winter", "map_desert", "map_nightbeach",
                               "map_stunt", "map_airborne", "map_endless"],
               "MapImg": p + "Map", "NextButton": p + "PlayBtn", "BackButton": p + "BackBtn"}
    return panel("LevelInfo", [manager], col=OPAQUE, children=[
        text("Title", "", 0, 440, 900, 90, 56),
        text("Laps", "", -500, 300, 500, 60),
        text("Racers", "", -500, 220, 500, 60),
        text("Car", "", -500, 140, 500, 60),
        text("Objective1", "", -300, 0, 1000, 60, 30),
        text("Objective2", "", -300, -80, 1000, 60, 30),
        text("Objective3", "", -300, -160, 1000, 60, 30),
        image("Map", 600, 100, 500, 500),
        button("PlayBtn", "PLAY", 700, -420, 320, 100,
               on_click=[call(p[:-1], "LevelInfoManager", "StartLoading")]),
        # Above the play button, clear of the bottom banner.
        button("BoostersBtn", "Boosters", 700, -290, 320, 100,
               on_click=[nav("OpenPanel", "Boosters")]),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "LevelInfo")]),
    ])


def loading_panel():
    return panel("Loading", [], [
        text("Label", "LOADING...", 0, 60, 600, 80, 48),
        image("Bar", 0, -60, 1000, 40, (0.2, 0.2, 0.2, 1), children=[
            image("Fill", 0, 0, 1000, 40, (0.2, 0.8, 0.3, 1), fill=0)]),
    ], col=(0, 0, 0, 1))


TUNE_ROWS = ["Acceleration", "TopSpeed", "Handling", "Nitro"]


def tuning_panel():
    t = "Canvas/TuningPanel/"
    rows, records = [], []
    for i, attribute in enumerate(TUNE_ROWS):
        r = t + "Rows/" + attribute + "/"
        y = 150 - i * 110
        rows.append(obj(attribute, [rect(560, y, 700, 100)], [
            text("Description", attribute.upper(), -200, 25, 300, 40, 26),
            image("Track", -120, -20, 420, 22, (0.22, 0.24, 0.3, 1)),
            # The level after the next upgrade shows as a pale extension of the level now.
            image("CurrentPower", -120, -20, 420, 22, (0.75, 0.95, 0.75, 0.7), fill=0),
            image("UpdatedPower", -120, -20, 420, 22, (0.2, 0.8, 0.3, 1), fill=0),
            # The price text takes the taps too: at the maximum the button's own image is off.
            obj("TuneBtn", [rect(240, 0, 200, 80), {"type": "Image", "color": colour((0.2, 0.3, 0.7, 1))},
                            {"type": "Button"}], [
                image("Coin", -70, 0, 40, 40, (1, 0.85, 0.1, 1)),
                obj("Price", [rect(20, 0, 150, 80), {"type": "Text", "text": "", "fontSize": 30,
                                                      "raycastTarget": True}])]),
        ]))
        records.append({"AttributeType": i, "Description": attribute,
                        "DescriptionTxt": r + "Description", "CurrentPower": r + "CurrentPower",
                        "UpdatedPower": r + "UpdatedPower", "PurchaseImg": r + "TuneBtn",
                        "CurrencyIcon": r + "TuneBtn/Coin", "PriceTxt": r + "TuneBtn/Price",
                        "TuneButton": r + "TuneBtn"})
    manager = {"type": "TuningManager", "TuningAttributes": records,
               "_Garage": "Canvas/GaragePanel", "ShowRoomManager": "ShowRoom",
               "NormalBuyColour": colour(WHITE), "MaxBuyColour": colour((1, 0.8, 0, 1))}
    return see_through("TuningPanel", [manager], [
        text("Title", "TUNING", 560, 330, 700, 90, 56),
        obj("Rows", [rect(0, 0, 1920, 1080)], rows),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "Tuning")]),
    ])


def paint_panel():
    p = "Canvas/PaintPanel/"
    paints = car_data()["_PaintsData"]
    names = ["LightBlue", "Pink", "Orange", "Yellow", "Purple", "Red", "LightGreen", "Gray",
             "DarkBlue", "Orignal"]
    buttons = []
    for i, name in enumerate(names):
        c = paints[i]["PaintColour"]
        x = -640 + (i % 5) * 320
        y = -140 - (i // 5) * 170
        # The first child is the chosen mark.
        buttons.append(obj(name, [rect(x, y, 120, 120),
                                  {"type": "Image", "color": colour((c["r"], c["g"], c["b"], 1))},
                                  {"type": "Button"}], [
            image("Chosen", 0, -85, 100, 12, WHITE, active=False),
            text("Label", "ORIGINAL" if name == "Orignal" else "", 0, 0, 120, 40, 20)]))
    manager = {"type": "PaintManager", "GarageManagerReference": "Canvas/GaragePanel",
               "PaintButtons": [p + "Paints/" + n for n in names], "CarName": p + "CarName"}
    return see_through("PaintPanel", [manager], [
        text("Title", "PAINT", 0, 440, 700, 90, 56),
        text("CarName", "", 0, 360, 800, 70, 40),
        obj("Paints", [rect(0, 0, 1920, 1080)], buttons),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "Paint")]),
    ])


def booster_panel():
    b = "Canvas/BoosterPanel/"
    cards = []
    # Each card's picture: the blue nitro button for the starter nitro, the wheel for avoidance,
    # a coin for the doubled prize, the red nitro button for the bigger tank.
    pictures = {"NitroStarter": "NOSButtonBlue", "Avoidance": "SteeringWheel",
                "DoubleCredits": "Coin", "ExtraTank": "NOSButtonRed"}
    for i, booster in enumerate(booster_data()):
        name = ["NitroStarter", "Avoidance", "DoubleCredits", "ExtraTank"][booster["Type"]]
        c = b + "Cards/" + name + "/"
        card = {"type": "BoosterCard", "Type": booster["Type"], "Price": c + "BuyBtn/Price",
                "RemainingTime": c + "RemainingTime", "Title": c + "Title",
                "DescriptionTxt": c + "Description", "BuyIcon": c + "BuyBtn/Icon",
                "Icon": c + "Icon"}
        x = -660 + i * 440
        cards.append(obj(name, [rect(x, 40, 400, 560),
                                {"type": "Image", "color": colour((0.15, 0.2, 0.45, 1)),
                                 "sprite": "booster_card"}, card], [
            image("Icon", 0, 160, 160, 160, sprite=pictures[name]),
            text("Description", "", 0, 40, 380, 60, 32),
            text("Title", "", 0, -40, 380, 90, 22),
            text("RemainingTime", "", 0, -120, 380, 60, 26, active=False),
            obj("BuyBtn", [rect(0, -200, 300, 90), {"type": "Image", "color": colour((0.2, 0.6, 0.3, 1))},
                           {"type": "Button", "onClick": [call(c[:-1], "BoosterCard", "PurchaseBooster")]}], [
                image("Icon", -110, 0, 50, 50),
                obj("Price", [rect(30, 0, 220, 90), {"type": "Text", "text": "", "fontSize": 28,
                                                      "raycastTarget": True}])]),
        ]))
    names = [o["name"] for o in cards]
    manager = {"type": "BoosterSelection", "BoostersCards": [b + "Cards/" + n for n in names],
               "BuySprites": ["btn_ad", "Gem", "Coin"],
               "SelectedBooster": "booster_card_on", "NotSelectedBooster": "booster_card"}
    # Opaque: the level selection behind it showed through the cards.
    return panel("BoosterPanel", [manager], col=OPAQUE, children=[
        text("Title", "BOOSTERS", 0, 440, 800, 90, 56),
        obj("Cards", [rect(0, 0, 1920, 1080)], cards),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "Boosters")]),
    ])


def showroom():
    """The stand with one model per car (switched on by the showroom), its paint-burst and
    tuning particles, and the light the menu camera sees it by."""
    data = car_data()
    folder = data["ModelPrefabPath"]
    cars = data["CarsData"]
    models = [{"template": folder + "/" + c["name"], "name": c["name"], "active": False}
              for c in cars]

    def particles(name, col, loop=False, rate=0.0, burst=24, life=0.8, speed=2.0, pos=(0, 0, 0)):
        return {"name": name, "position": list(pos), "components": [{
            "type": "ParticleSystem",
            "main": {"loop": loop, "duration": 1.0, "startLifetime": life, "startSpeed": speed,
                     "startSize": 0.12, "startColor": colour(col), "playOnAwake": False},
            "emission": {"rateOverTime": rate, "bursts": [{"time": 0.0, "count": burst}]}}]}

    s = "ShowRoom/Stand/"
    bursts = ["ForwardParticle", "BackParticle", "TopParticle", "LeftParticle", "RightParticle"]
    places = {"Forward": ([0, 0.6, 2.6], [1, 1, 1]), "Back": ([0, 0.6, -2.6], [1, 1, 1]),
              "Top": ([0, 1.6, 0], [1, 1, 1]), "Left": ([-1.5, 0.6, 0], [1, 1, 1]),
              "Right": ([1.5, 0.6, 0], [1, 1, 1])}
    place = {k: {"Position": {"x": v[0][0], "y": v[0][1], "z": v[0][2]},
                 "Scale": {"x": v[1][0], "y": v[1][1], "z": v[1][2]}} for k, v in places.items()}
    manager = {"type": "ShowRoomCarManager",
               "AllCarsModels": [s + "Models/" + c["name"] for c in cars],
               "CarPosition": [{"x": 0, "y": 0.08, "z": 0} for _ in cars],
               "CarYAxisEffectAmount": 1.5, "colorChangeDuration": 1.0,
               "ForwardParticle": s + "ForwardParticle", "BackParticle": s + "BackParticle",
               "TopParticle": s + "TopParticle", "LeftParticle": s + "LeftParticle",
               "RightParticle": s + "RightParticle",
               "PaintParticles": [place for _ in cars],
               "PaintParticlesForColourChange": [s + b for b in bursts],
               "CarChangeParticles": [{"Particle": s + "ChangeParticle"}],
               "CarSpawnParticle": s + "SpawnParticle", "CarTuningParticles": s + "TuningParticles",
               "TuningParticleAnim": s + "TuningBurst"}
    return {"name": "ShowRoom", "components": [manager], "children": [
        {"name": "Light", "rotation": [50, 30, 0], "components": [
            {"type": "Light", "lightType": "Directional", "color": colour((1, 0.97, 0.9, 1)),
             "intensity": 1.0}]},
        {"name": "Floor", "position": [0, -0.02, 0], "scale": [4, 1, 4], "components": [
            {"type": "MeshFilter", "sharedMesh": "Plane"},
            {"type": "MeshRenderer", "sharedMaterials": [{"shader": "Standard",
                                                          "colors": {"_Color": "#20242e"}}]}]},
        {"name": "Stand", "components": [{"type": "CarRotation", "mainCamera": "MenuCamera"}],
         "children": [
             {"name": "Disc", "position": [0, 0.04, 0], "scale": [5.4, 0.04, 5.4], "components": [
                 {"type": "MeshFilter", "sharedMesh": "Cylinder"},
                 {"type": "MeshRenderer", "sharedMaterials": [{"shader": "Standard",
                                                               "colors": {"_Color": "#5a6070"}}]}]},
             {"name": "Models", "children": models},
             particles("ChangeParticle", (1, 1, 1, 0.8), pos=(0, 0.2, 0)),
             particles("SpawnParticle", (1, 1, 1, 0.8), burst=40, pos=(0, 0.1, 0)),
             particles("TuningBurst", (0.3, 0.9, 1, 1), burst=30, pos=(0, 0.3, 0)),
             {"name": "TuningParticles", "children": [
                 particles("Sparks", (1, 1, 1, 1), burst=30, speed=3.0, pos=(0, 0.5, 0))],
              "components": particles("TuningParticles", (1, 1, 1, 1), burst=20)["components"]},
         ] + [particles(b, (1, 1, 1, 0.2), burst=16) for b in bursts]},
    ]}


CONTROLS = ["TILETOSTEER", "TILTANDICONS", "ONSCREENCONTROLS", "TAPTOSTEER"]


def settings_panel():
    # A template: its paths start at its own root. The main menu and the levels' pause panel
    # both use it.
    s = "SettingsPanel/"
    sections = ["Resume", "Restart", "Option", "Race"]
    options = ["Sound", "Control", "PrivacyPolicy"]
    # Each scheme: its name, the chosen mark (its second child, which the panel switches), the
    # button and a picture of what the player does.
    pictures = ["SchemeTilt", "SchemeTiltIcons", "SchemeButtons", "SchemeTap"]
    # What the player reads for each scheme (the objects keep the schemes' own names).
    shown = {"TILETOSTEER": "TILT, AUTO GAS", "TILTANDICONS": "TILT + PEDALS",
             "ONSCREENCONTROLS": "STEERING WHEEL", "TAPTOSTEER": "TAP TO STEER"}
    controls = [obj(c, [rect(-450 + i * 300, -20, 260, 200)], [
        text("Name", shown[c], 0, 75, 260, 40, 22),
        image("Chosen", 0, -49, 150, 10, (0.2, 1, 0.2, 1), active=False),
        button("Button", "USE", 0, -75, 200, 50),
        image("Picture", 0, 5, 84, 84, sprite=pictures[i])]) for i, c in enumerate(CONTROLS)]

    def slider(name, y, page):
        path = s + "Sections/Option/" + page + "/" + name
        slider = {"type": "Slider", "value": 1, "fillRect": path + "/Fill",
                  "handleRect": path + "/Handle"}
        return obj(name, [rect(0, y, 800, 40), {"type": "Image", "color": colour((0.3, 0.3, 0.3, 1))},
                          slider], [
            # The slider stretches the fill from its start to the value and puts the handle there.
            obj("Fill", [fill_parent(), {"type": "Image", "color": colour(WHITE),
                                         "sprite": "SliderFill", "raycastTarget": False}]),
            image("Handle", 0, 0, 64, 64, sprite="SliderHandle"),
            text("Label", name.replace("Slider", "").upper(), -560, 0, 300, 40, 28)])

    manager = {"type": "SettingsManager",
               "PanelsTabs": [s + "Sections/" + n for n in sections],
               "PanelsBtns": [s + "Tabs/" + n for n in sections],
               "OptionTabs": [s + "Sections/Option/" + n for n in options],
               "OptionsBtns": [s + "Sections/Option/Tabs/" + n for n in options],
               "ControlsBtns": [s + "Sections/Option/Control/" + c for c in CONTROLS],
               "SoundSlider": s + "Sections/Option/Sound/SoundSlider",
               "MusicSlider": s + "Sections/Option/Sound/MusicSlider",
               "SenstivitySlider": s + "Sections/Option/Control/Sensitivity",
               "QuitButton": s + "Sections/Race/QuitBtn", "RestartButton": s + "Sections/Restart/RestartBtn",
               "ResumeButton": s + "Tabs/Resume", "NoButton": [s + "Sections/Race/NoBtn"],
               "WithdrawConsentButton": s + "Sections/Option/PrivacyPolicy/WithdrawConsent",
               "Panel": s + "Sections", "LoadingPanel": s + "Loading", "GameVersionTxt": s + "Version"}

    # The section tabs sit below the top banner's strip (the pause panel shows over a level, whose
    # banner is at the top).
    def tab_button(name, x):
        return button(name, name.upper(), x, 330, 300, 90, children=[
            image("Selected", 0, -50, 300, 8, (1, 0.92, 0.02, 1), active=False)])

    # A light strip under the option tabs: the unchosen tabs' dark violet labels read on it (on the
    # panel's dark shade they could not be read).
    option_tabs = obj("Tabs", [rect(0, 170, 1200, 80),
                               {"type": "Image", "color": colour((0.82, 0.84, 0.92, 1)),
                                "raycastTarget": False}], [
        button(n, "", -400 + i * 400, 0, 360, 80, children=[]) for i, n in enumerate(options)])
    # The option buttons' first child is their label; it takes the taps while the unchosen
    # buttons' own images are switched off.
    option_labels = {"Sound": "SOUND", "Control": "CONTROLS", "PrivacyPolicy": "PRIVACY"}
    for b in option_tabs["children"]:
        b["children"][0]["components"][1]["text"] = option_labels[b["name"]]
        b["children"][0]["components"][1]["raycastTarget"] = True
    return panel("SettingsPanel", [manager], [
        obj("Tabs", [rect(0, 0, 1920, 200)], [tab_button(n, -600 + i * 400) for i, n in enumerate(sections)]),
        obj("Sections", [rect(0, 0, 1920, 1080)], [
            obj("Resume", [rect(0, 0, 10, 10)], active=False),
            obj("Restart", [rect(0, -100, 1200, 600)], [
                button("RestartBtn", "RESTART", 0, 0, 360, 100)], active=False),
            obj("Option", [rect(0, 0, 1920, 1080)], [
                option_tabs,
                obj("Sound", [rect(0, 0, 1200, 500)], [slider("SoundSlider", 80, "Sound"), slider("MusicSlider", -40, "Sound")],
                    active=False),
                obj("Control", [rect(0, 0, 1400, 500)], controls + [slider("Sensitivity", -200, "Control")]),
                obj("PrivacyPolicy", [rect(0, 0, 1200, 500)], [
                    button("PrivacyBtn", "PRIVACY POLICY", 0, 60, 420, 90,
                           on_click=[call(s[:-1], "SettingsManager", "OpenPrivacyPanel")]),
                    # Bound by the settings panel to the start-up's consent pop-up.
                    button("WithdrawConsent", "WITHDRAW CONSENT", 0, -60, 420, 90)], active=False),
            ]),
            obj("Race", [rect(0, -100, 1200, 600)], [
                button("QuitBtn", "QUIT", -200, 0, 300, 100),
                button("NoBtn", "NO", 200, 0, 300, 100)], active=False),
        ]),
        text("Version", "", 780, -500, 300, 40, 22),
        obj("Loading", [rect(0, 0, 1920, 1080), {"type": "Image", "color": colour((0, 0, 0, 1))}],
            [text("Label", "LOADING...", 0, 0, 600, 80, 48)], active=False),
    ])


def exit_panel():
    return panel("ExitPanel", [], [
        text("Question", "LEAVE THE GAME?", 0, 120, 900, 90, 56),
        button("YesBtn", "YES", -220, -60, 300, 100, on_click=[call(UI, "UIManager", "ExitTheGame")]),
        button("NoBtn", "NO", 220, -60, 300, 100, on_click=[nav("ClosePanel", "ExitPanel")]),
    ])


def scene():
    c = "Canvas/"
    manager = {"type": "UIManager",
               "SettingsPanel": c + "SettingsPanel", "MainMenuPanel": c + "MainMenuPanel",
               "LevelSelectionPanel": c + "LevelSelectionPanel", "GaragePanel": c + "GaragePanel",
               "LevelInfo": c + "LevelInfo", "Loading": c + "Loading", "ModePanel": c + "ModePanel",
               "PaintPanel": c + "PaintPanel", "TuningPanel": c + "TuningPanel",
               "BoosterPanel": c + "BoosterPanel", "_ShowRoomCarManager": "ShowRoom",
               "ExitPanel": c + "ExitPanel", "LoadingFillBar": c + "Loading/Bar/Fill",
               "CoinsText": [c + "MainMenuPanel/Coins"], "GemsText": [c + "MainMenuPanel/Gems"],
               "Camera": "MenuCamera", "NormalCameraPosition": "CameraStations/Normal",
               "TuningCameraPosition": "CameraStations/Tuning",
               "PaintCameraPosition": "CameraStations/Paint", "MainMenuInterections": "Canvas",
               "MainMenuTutorial": onboarding_content.TUTORIAL}
    return {"objects": [
        {"name": "EventManager", "components": [{"type": "EventManager"}]},
        # The start-up's managers survive loads; these serve a menu loaded on its own (tests) and
        # stand down when the start-up's exist.
        {"name": "Managers", "components": [{"type": "ScriptableobjectManager"},
                                            {"type": "EconomyManager"},
                                            {"type": "BoosterManager"}]},
        {"name": "MenuCamera", "position": [0, 2.6, -9.5], "rotation": [12, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 40, "clearFlags": "SolidColor",
                         "backgroundColor": colour((0.09, 0.1, 0.14, 1))}]},
        # The tuning view looks past the rows on the right, the paint view above the buttons.
        {"name": "CameraStations", "children": [
            {"name": "Normal", "position": [0, 2.6, -9.5]},
            {"name": "Tuning", "position": [3.4, 2.4, -9.5]},
            {"name": "Paint", "position": [0, 1.5, -9.5]}]},
        showroom(),
        {"name": "Canvas", "components": [{"type": "Canvas", "screenMatchMode": 1}], "children": [
            {"name": "UIManager", "components": [manager]},
            main_menu_panel(), garage_panel(), mode_panel(), level_selection_panel(),
            level_info_panel(), tuning_panel(), paint_panel(), booster_panel(), loading_panel(),
            {"template": "Prefabs/UI/SettingsPanel", "name": "SettingsPanel", "active": False,
             "children": [button("CloseBtn", "X", 860, 470, 100, 100,
                                 on_click=[nav("ClosePanel", "Settings")])]},
            exit_panel()]},
    ] + onboarding_content.scene_objects()}


def level_card():
    return {"object": obj("LevelCard", [
        rect(0, 0, 220, 300), {"type": "Image", "color": colour(WHITE), "sprite": "card"},
        {"type": "Button", "onClick": [{"target": "LevelCard", "component": "LevelCard",
                                        "method": "SelectLevel"}]},
        {"type": "LevelCard", "Lock": "LevelCard/Lock", "ShinyObj": "LevelCard/Shiny",
         "HighlightedLevel": "LevelCard/Highlight", "Footer": "LevelCard/Footer",
         "BoundaryEffect": "LevelCard/Boundary", "RAD_Banner": "LevelCard/AdBanner",
         "RAD_LockDesc": "LevelCard/AdDesc", "LevelNumberText": "LevelCard/Number",
         "FooterLockedColour": colour((0.4, 0.4, 0.4, 1))}], [
        text("Number", "01", 0, 40, 200, 80, 56),
        image("Lock", 0, -20, 64, 64, active=False, sprite="Lock"),
        image("Shiny", 0, 0, 220, 300, (1, 1, 1, 0.15), active=False),
        image("Highlight", 0, 0, 240, 320, (1, 0.9, 0, 0.4), active=False),
        image("Footer", 0, -120, 220, 50, (0.9, 0.6, 0.1, 1), active=False),
        image("Boundary", 0, 0, 240, 320, (1, 1, 1, 0.3), active=False),
        image("AdBanner", 0, -80, 200, 40, (1, 0.5, 0, 1), active=False),
        text("AdDesc", "WATCH AD TO UNLOCK", 0, -120, 210, 40, 18, active=False)])}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("assets/scenes/MainMenu.json", scene())
    write("assets/Prefabs/UI/LevelCard.json", level_card())
    write("assets/Prefabs/UI/SettingsPanel.json", {"object": settings_panel()})
    for path, template in onboarding_content.templates().items():
        write(path, template)
