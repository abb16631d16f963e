"""The main menu's onboarding content: the story narration (its canvas and three narrations), the
guided main-menu lessons (one highlight per lesson: a ring cutting a hole in a dark overlay, a
typed hint and a hand) and the reward fly effect with its icon templates. gen_main_menu.py places
these in the MainMenu scene."""

from ui_json import colour, obj, rect

FULL = (1920, 1080)
NARRATION = "Narration"
NC = "NarrationCanvas/"
TUTORIAL = "MainMenuTutorial"
TC = "MainMenuTutorial/"
REWARDS = "RewardEffect"


def _image(name, x, y, w, h, col, sprite=None, hits=False, extra=(), children=None, active=True):
    img = {"type": "Image", "color": colour(col), "raycastTarget": hits}
    if sprite:
        img["sprite"] = sprite
    return obj(name, [rect(x, y, w, h), img] + list(extra), children, active)


def _text(name, value, x, y, w, h, size, align=4):
    return obj(name, [rect(x, y, w, h), {"type": "Text", "text": value, "fontSize": size,
                                          "alignment": align, "raycastTarget": False}])


def _button(name, label, x, y, w, h, on_click, col=(0.95, 0.6, 0.1, 1), active=True):
    return obj(name, [rect(x, y, w, h), {"type": "Image", "color": colour(col), "sprite": "RewardButton"},
                       {"type": "Button", "onClick": on_click}],
                [_text("Label", label, 0, 0, w, h, 34)], active)


def _call(target, component, method):
    return {"target": target, "component": component, "method": method}


def _step(message="", kind=0, next_state=0, input_type=0, tutorial=0, reward=0, quantity=0):
    return {"Message": message, "Type": kind, "NextState": next_state, "_Input": input_type,
            "_Tutorial": tutorial, "Reward": reward, "RewardQuantity": quantity}


# Enumerations as stored.
MESSAGE, INPUT, LESSON = 0, 1, 2
SHOW, CLOSE = 0, 1
NAME = 1
GEMS = 2
LESSONS = ["None", "CarBuy", "CarSelect", "Tuning", "AccelerationUpgrade", "TopSpeedUpgrade",
           "HandlingUpgrade", "NitroUpgrade", "PlayButton", "Modes", "LevelSelection"]
LESSON_OF = {name: i for i, name in enumerate(LESSONS)}


def _lesson(name):
    return _step(kind=LESSON, tutorial=LESSON_OF[name])


# The first visit: a name, a welcome gift, the first car.
FIRST = [
    _step("Hi! I'm <color=#FFE900>Mia</color>, your crew chief. Welcome to the stunt arena!"),
    _step("Before we hit the road: what should we call you?"),
    _step(kind=INPUT, input_type=NAME),
    _step("Great to have you on the team, $NAME! Here is a little welcome gift."),
    _step(reward=GEMS, quantity=5),
    _step("Every driver needs a car. Let's pick yours!"),
    _lesson("PlayButton"),
    _step("This one is within your budget. Buy it!"),
    _lesson("CarBuy"),
    _step("Nice ride, $NAME! Select it and let's race."),
    _lesson("CarSelect"),
]
# After the first races: tuning.
SECOND = [
    _step("Welcome back, $NAME! Let's make your car faster. The first upgrades are on us."),
    _lesson("Tuning"),
    _lesson("AccelerationUpgrade"),
    _lesson("TopSpeedUpgrade"),
    _step("Much better! Select your car and show them what it can do."),
    _lesson("CarSelect"),
]
# Later: the other modes.
THIRD = [
    _step("You're a natural, $NAME. Time to race against the clock!"),
    _lesson("Modes"),
    _lesson("LevelSelection"),
    _step("Press PLAY when you are ready. Good luck!", next_state=CLOSE),
]
NARRATIONS = [FIRST, SECOND, THIRD]


def narration_root():
    """The narration's manager and its narrations; the canvas is a root of its own so the
    manager keeps running while the canvas is hidden for a lesson."""
    ui = {"_Canvas": "NarrationCanvas", "_Overlay": NC + "Overlay", "_GirlImg": NC + "Girl",
          "_MessageBox": NC + "MessageBox", "_InputBox": NC + "InputBox",
          "_InputPanel": NC + "InputBox/Panel", "_OKBtnObj": NC + "InputBox/Panel/OKBtn",
          "InputField": NC + "InputBox/Panel/NameField",
          "MessageText": NC + "MessageBox/MessageText", "MessageBoxImg": NC + "MessageBox",
          "OkButton": NC + "InputBox/Panel/OKBtn", "ProceedButton": NC + "ProceedBtn",
          "FadeImg": NC + "Fade"}
    models = [{"name": "Narration%d" % (i + 1),
               "components": [{"type": "NarrationModel", "Narrations": steps}]}
              for i, steps in enumerate(NARRATIONS)]
    manager = {"type": "NarrationManager", "UIElements": ui, "_MainMenuTutorial": TUTORIAL,
               "Narrations": [NARRATION + "/" + m["name"] for m in models]}
    return {"name": NARRATION, "components": [manager], "children": models}


def narration_canvas():
    manager = NARRATION
    proceed = [_call(manager, "NarrationManager", "Proceed")]
    field = {"type": "InputField", "characterLimit": 24,
             "textComponent": NC + "InputBox/Panel/NameField/Text",
             "placeholder": NC + "InputBox/Panel/NameField/Placeholder",
             "onSelect": [_call(manager, "NarrationManager", "ClearInputBox")]}
    return obj("NarrationCanvas", [{"type": "Canvas", "sortingOrder": 50, "screenMatchMode": 1}], [
        _image("Fade", 0, 0, FULL[0], FULL[1], (0, 0, 0, 0)),
        _image("Overlay", 0, 0, FULL[0], FULL[1], (0, 0, 0, 0), hits=True),
        _image("Girl", -690, -150, 420, 660, (1, 1, 1, 1), sprite="Narrator", active=False),
        _image("MessageBox", 170, -330, 1360, 250, (0.16, 0.2, 0.34, 1), sprite="MiddlePanel",
               extra=[], children=[_text("MessageText", "", 0, 10, 1260, 200, 40, align=3)],
               active=False),
        _button("ProceedBtn", "NEXT", 710, -490, 260, 80, proceed, active=False),
        obj("InputBox", [rect(0, 40, 960, 460)], [
            _image("Panel", 0, 0, 960, 460, (0.16, 0.2, 0.34, 1), sprite="MiddlePanel", children=[
                _text("Title", "WHAT'S YOUR NAME?", 0, 140, 880, 80, 48),
                obj("NameField", [rect(0, 10, 760, 100),
                                   {"type": "Image", "color": colour((1, 1, 1, 1))}, field], [
                    obj("Text", [rect(0, 0, 720, 90), {"type": "Text", "text": "", "fontSize": 44,
                                                          "color": colour((0.1, 0.1, 0.1, 1)),
                                                          "richText": False,
                                                          "raycastTarget": False}]),
                    obj("Placeholder", [rect(0, 0, 720, 90),
                                         {"type": "Text", "text": "Your name", "fontSize": 44,
                                          "color": colour((0.5, 0.5, 0.5, 1)),
                                          "raycastTarget": False}])]),
                _button("OKBtn", "OK", 0, -140, 300, 100, [], col=(0.2, 0.7, 0.3, 1),
                        active=False)])], active=False),
    ], active=False)


# The tuning panel's upgrade buttons, by row, once the panel has them.
TUNING_ROWS = {row: "Canvas/TuningPanel/Rows/%s/TuneBtn" % row
               for row in ["Acceleration", "TopSpeed", "Handling", "Nitro"]}

# Lesson name -> (record field, button path, hint). The level-card lesson's button is the first
# card, found when it shows.
LESSON_RECORDS = [
    ("PlayButtonTutorialElement", "Canvas/MainMenuPanel/PlayBtn", "Tap PLAY"),
    ("GarageTutorialElement", "Canvas/GaragePanel/NextBtn", "Buy this car"),
    ("CarSelectTutorialElement", "Canvas/GaragePanel/NextBtn", "Select your car"),
    ("TuningTutorialElement", "Canvas/GaragePanel/TuningBtn", "Open TUNING"),
    ("AccelerationUpgradeElement", TUNING_ROWS.get("Acceleration"),
     "Upgrade the acceleration"),
    ("MaxSpeedUpgradeElement", TUNING_ROWS.get("TopSpeed"), "Upgrade the top speed"),
    ("HandlingUpgradeElement", TUNING_ROWS.get("Handling"), "Upgrade the handling"),
    ("NitroUpgradeElement", TUNING_ROWS.get("Nitro"), "Upgrade the nitro"),
    ("ModeSelectionTutorialElement", "Canvas/ModePanel/Scroll/Content/TimeTrail",
     "Choose TIME TRIAL"),
    ("LevelSelectTutorialElement", None, "Choose the first level"),
]


def _lesson_objects(field, hint):
    """A lesson's ring (a mask whose child, the overlay, is drawn only outside it), hint box and
    hand, all hidden until the lesson shows."""
    ring = obj("Ring", [rect(0, 0, 300, 300),
                         {"type": "Image", "color": colour((1, 0.85, 0.1, 1)), "sprite": "TimerRing",
                          "imageType": 3, "fillMethod": 4, "raycastTarget": False},
                         {"type": "Mask", "showMaskGraphic": True}], [
        obj("Overlay", [rect(0, 0, 6000, 6000),
                         {"type": "Image", "color": colour((0, 0, 0, 0.65)), "cutout": True,
                          "raycastTarget": True}])], active=False)
    box = _image("Hint", 0, 380, 900, 120, (0.16, 0.2, 0.34, 1), sprite="MiddlePanel",
                 extra=[], children=[_text("Text", hint, 0, 0, 860, 100, 42)], active=False)
    box["components"][1].update({"imageType": 3, "fillMethod": 0})
    hand = _image("Hand", 0, 0, 130, 130, (1, 1, 1, 1), sprite="TutorialHand", active=False)
    return obj(field, [rect(0, 0, FULL[0], FULL[1])], [ring, box, hand])


def tutorial_root():
    manager = {"type": "MainMenuTutorialManager",
               "ModeSelectionScrollBar": "Canvas/ModePanel/Scroll",
               "LevelSelectionScrollBar": "Canvas/LevelSelectionPanel/Scroll"}
    children = []
    for field, btn, hint in LESSON_RECORDS:
        base = TC + field + "/"
        record = {"CircleImg": base + "Ring", "ContainerImg": base + "Hint", "Txt": base + "Hint/Text",
                  "HandImg": base + "Hand"}
        if btn:
            record["Btn"] = btn
        manager[field] = record
        children.append(_lesson_objects(field, hint))
    return obj(TUTORIAL, [{"type": "Canvas", "sortingOrder": 40, "screenMatchMode": 1}, manager], children)


def reward_effect():
    """The fly effect: gems and coins burst from the middle of the screen to the menu's
    counters."""
    items = [{"itemPrefab": "Prefabs/UI/GemIcon", "startPoint": REWARDS + "/Start",
              "targetPoint": "Canvas/MainMenuPanel/Gems", "itemType": 1},
             {"itemPrefab": "Prefabs/UI/CoinIcon", "startPoint": REWARDS + "/Start",
              "targetPoint": "Canvas/MainMenuPanel/Coins", "itemType": 5},
             {"itemPrefab": "Prefabs/UI/CoinIcon", "startPoint": REWARDS + "/Start",
              "targetPoint": "Canvas/MainMenuPanel/Coins", "itemType": 2}]
    return obj(REWARDS, [{"type": "Canvas", "sortingOrder": 60, "screenMatchMode": 1},
                          {"type": "CoinMoveEffect", "moveAbleItems": items,
                           "parent": REWARDS + "/Icons"}],
                [obj("Start", [rect(0, 0, 10, 10)]), obj("Icons", [rect(0, 0, FULL[0], FULL[1])])])


def icon(name, sprite):
    return {"object": obj(name, [rect(0, 0, 64, 64),
                                  {"type": "Image", "color": colour((1, 1, 1, 1)), "sprite": sprite,
                                   "raycastTarget": False},
                                  {"type": "EffectItem", "moveSpeed": 7}], active=False)}


def flying_coin():
    curve = {"keys": [{"x": 0, "y": 0}, {"x": 0.5, "y": 0.35}, {"x": 1, "y": 1}]}
    fast = {"keys": [{"x": 0, "y": 0}, {"x": 0.5, "y": 0.7}, {"x": 1, "y": 1}]}
    return {"object": obj("FlyingCoin", [rect(0, 0, 90, 90),
                                          {"type": "Image", "color": colour((1, 1, 1, 1)),
                                           "sprite": "Coin", "raycastTarget": False},
                                          {"type": "RectTranslate", "coinsLbl": "FlyingCoin/Label",
                                           "extreme1": curve, "extreme2": fast,
                                           "movementSpeed": 1.2}],
                           [_text("Label", "0", 0, -60, 200, 50, 32)])}


def scene_objects():
    return [narration_root(), narration_canvas(), tutorial_root(), reward_effect()]


def templates():
    return {"assets/Prefabs/UI/GemIcon.json": icon("GemIcon", "Gem"),
            "assets/Prefabs/UI/CoinIcon.json": icon("CoinIcon", "Coin"),
            "assets/FlyingCoin.json": flying_coin()}
