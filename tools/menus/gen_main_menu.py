#!/usr/bin/env python3
"""Writes the main-menu scene and the level-card template (assets/scenes/MainMenu.json,
assets/Prefabs/UI/LevelCard.json). The layout is plain rectangles on a 1920x1080 canvas; the
window draws them and automation scripts tap them by path. Run it after changing the layout."""
import json
import os

import onboarding_content

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
WHITE = (1, 1, 1, 1)


def rect(x=0, y=0, w=200, h=80):
    return {"type": "RectTransform", "anchoredPosition": {"x": x, "y": y},
            "sizeDelta": {"x": w, "y": h}}


def left_pinned(w, h):
    # A scroll view's content that grows to the right from the view's left edge.
    return {"type": "RectTransform", "anchorMin": {"x": 0, "y": 0.5}, "anchorMax": {"x": 0, "y": 0.5},
            "pivot": {"x": 0, "y": 0.5}, "anchoredPosition": {"x": 0, "y": 0},
            "sizeDelta": {"x": w, "y": h}}


def colour(c):
    return {"r": c[0], "g": c[1], "b": c[2], "a": c[3]}


def obj(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(name, value, x=0, y=0, w=500, h=60, size=36, active=True):
    return obj(name, [rect(x, y, w, h), {"type": "Text", "text": value, "fontSize": size,
                                         "raycastTarget": False}], active=active)


def image(name, x=0, y=0, w=200, h=80, col=WHITE, fill=None, children=None, active=True,
          hits=False):
    img = {"type": "Image", "color": colour(col), "raycastTarget": hits}
    if fill is not None:
        img["fillAmount"] = fill
    return obj(name, [rect(x, y, w, h), img], children, active)


def call(target, component, method, argument=None):
    listener = {"target": target, "component": component, "method": method}
    if argument is not None:
        listener["argument"] = argument
    return listener


def button(name, label, x, y, w=320, h=90, on_click=(), col=(0.2, 0.3, 0.7, 1), extra=(),
           children=(), active=True):
    comps = [rect(x, y, w, h), {"type": "Image", "color": colour(col)},
             {"type": "Button", "onClick": list(on_click)}] + list(extra)
    kids = [text("Label", label, 0, 0, w, h, 32)] + list(children)
    return obj(name, comps, kids, active)


def panel(name, comps=(), children=(), active=False, col=(0.05, 0.05, 0.1, 0.9)):
    return obj(name, [rect(0, 0, 1920, 1080), {"type": "Image", "color": colour(col)}]
               + list(comps), list(children), active)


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
        text("Coins", "0", -700, 470, 300, 60),
        text("Gems", "0", -350, 470, 300, 60),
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
        bars.append(text(s + "Label", s.upper(), 350, y + 30, 300, 40, 26))
        bars.append(text(s, "0", 780, y + 30, 120, 40, 26))
        bars.append(image(s + "Current", 560, y, 500, 24, (0.9, 0.9, 0.9, 1), fill=0))
        bars.append(image(s + "New", 560, y, 500, 24, (0.2, 0.8, 0.3, 1), fill=0))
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
        "GemsBuySprite": "ui/btn_gems", "CoinsBuySprite": "ui/btn_coins", "GemSprite": "ui/gem",
        "CoinSprite": "ui/coin", "SelectSprite": "ui/btn_select", "SelectedSprite": "ui/btn_selected",
        "IncreasedStatsSprite": "ui/bar_up", "DecreasedStatsSprite": "ui/bar_down",
        "SelectedTextColour": colour((0.2, 1, 0.2, 1)), "SelectTextColour": colour(WHITE),
        "Lock": g + "Lock", "CarBuyIndication": g + "BuyHint", "ArrowButtons": g + "Arrows",
    }
    return panel("GaragePanel", [garage], [
        text("CarName", "", 0, 420, 800, 90, 64),
        text("Rank", "0", -700, 300, 200, 60),
        image("RankBar", -700, 250, 300, 20, (1, 0.8, 0, 1), fill=0),
        obj("Arrows", [rect(0, 0, 1920, 200)], [
            button("LeftBtn", "<", -850, 0, 120, 120),
            button("RightBtn", ">", 850, 0, 120, 120)]),
        button("BackBtn", "BACK", -780, -450, 240, 80),
        button("NextBtn", "Select", 600, -300, 380, 100, children=[
            image("Currency", -140, 0, 60, 60, (1, 0.85, 0.1, 1)),
            obj("TextCentre", [rect(0, 0, 10, 10)]), obj("TextBesideIcon", [rect(30, 0, 10, 10)])]),
        button("AdsNextBtn", "WATCH AD", 600, -300, 380, 100, active=False, children=[
            text("Quantity", "0/0", 0, -70, 200, 40, 28)]),
        button("TuningBtn", "TUNING", 150, -450, 260, 80),
        button("PaintBtn", "PAINT", 450, -450, 260, 80),
        image("Lock", 0, 150, 120, 120, (0.3, 0.3, 0.3, 1), active=False),
        text("BuyHint", "A NEW CAR IS WITHIN REACH", 0, -200, 800, 50, 28, active=False),
    ] + bars)


MODES = ["TimeTrail", "Racing", "Elimination", "Chase", "Stunts", "Arena", "AirBorne", "Endless"]
MODE_VALUES = {m: i for i, m in enumerate(MODES)}


def mode_panel():
    m = "Canvas/ModePanel/"
    buttons, counters = [], []
    shown = ["Racing", "TimeTrail", "Elimination", "Chase", "Stunts", "Arena", "AirBorne", "Endless"]
    for i, mode in enumerate(shown):
        x = -780 + (i % 4) * 520
        y = 200 - (i // 4) * 330
        path = m + "Scroll/Content/" + mode
        lock = {"type": "ModeLockModel", "ModeType": MODE_VALUES[mode],
                "LockButtton": path + "/Lock", "LockDescription": path + "/LockDesc",
                "AdButton": path + "/AdBadge", "Footer": path + "/Footer",
                "FooterText": path + "/Footer/FooterText"}
        click = [call(path, "ModeLockModel", "SelectMode", MODE_VALUES[mode])]
        buttons.append(button(mode, mode.upper(), x, y, 460, 280, on_click=click, extra=[lock],
                              children=[
                                  image("Lock", 0, 0, 460, 280, (0, 0, 0, 0.6), active=False),
                                  text("LockDesc", "", 0, -60, 440, 50, 24, active=False),
                                  image("AdBadge", 180, 100, 80, 60, (1, 0.6, 0, 1), active=False),
                                  image("Footer", 0, -120, 460, 40, WHITE, children=[
                                      text("FooterText", "0/0", 0, 0, 440, 40, 24)])]))
    texts = [""] * len(MODES)
    for mode in MODES:
        texts[MODE_VALUES[mode]] = m + "Scroll/Content/" + mode + "/Footer/FooterText"
    selection = {"type": "ModeSelection",
                 "ModesButtons": [m + "Scroll/Content/" + b for b in shown],
                 "NormalModeLevelsTxt": texts, "Scrollbar": m + "Scroll", "NextBtn": m + "NextBtn"}
    return panel("ModePanel", [selection], [
        text("Title", "SELECT MODE", 0, 460, 800, 90, 56),
        obj("Scroll", [rect(0, 0, 1920, 800), {"type": "ScrollRect", "content": m + "Scroll/Content",
                                                "vertical": False}],
            [obj("Content", [rect(0, 0, 2200, 800)], buttons)]),
        button("NextBtn", "NEXT", 700, -450, 300, 80, active=False),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "ModeSelection")]),
    ])


def level_selection_panel():
    p = "Canvas/LevelSelectionPanel/"
    manager = {"type": "NewLevelSelectionManager", "LevelCardPrefab": "Prefabs/UI/LevelCard",
               "LevelCardParent": p + "Scroll/Content", "Scrollbar": p + "Scroll",
               "NextButton": p + "NextBtn", "CurrentStarsCountTxt": p + "Stars",
               "NormalLevelSprite": "ui/card", "PlayedLevelSprite": "ui/card_played"}
    return panel("LevelSelectionPanel", [manager], [
        text("Title", "SELECT LEVEL", 0, 460, 800, 90, 56),
        text("Stars", "0", 780, 460, 200, 60),
        obj("Scroll", [rect(0, 0, 1800, 500), {"type": "ScrollRect", "content": p + "Scroll/Content",
                                                "vertical": False}],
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
               "MapsSprites": ["maps/beach", "maps/winter", "maps/desert", "maps/nightbeach",
                               "maps/stunt", "maps/airborne", "maps/endless"],
               "MapImg": p + "Map", "NextButton": p + "PlayBtn", "BackButton": p + "BackBtn"}
    return panel("LevelInfo", [manager], [
        text("Title", "", 0, 440, 900, 90, 56),
        text("Laps", "", -500, 300, 500, 60),
        text("Racers", "", -500, 220, 500, 60),
        text("Car", "", -500, 140, 500, 60),
        text("Objective1", "", -300, 0, 1000, 60, 30),
        text("Objective2", "", -300, -80, 1000, 60, 30),
        text("Objective3", "", -300, -160, 1000, 60, 30),
        image("Map", 600, 100, 500, 500, (0.4, 0.6, 0.4, 1)),
        button("PlayBtn", "PLAY", 700, -420, 320, 100,
               on_click=[call(p[:-1], "LevelInfoManager", "StartLoading")]),
        button("BackBtn", "BACK", -780, -450, 240, 80, on_click=[nav("ClosePanel", "LevelInfo")]),
    ])


def loading_panel():
    return panel("Loading", [], [
        text("Label", "LOADING...", 0, 60, 600, 80, 48),
        image("Bar", 0, -60, 1000, 40, (0.2, 0.2, 0.2, 1), children=[
            image("Fill", 0, 0, 1000, 40, (0.2, 0.8, 0.3, 1), fill=0)]),
    ], col=(0, 0, 0, 1))


CONTROLS = ["TILETOSTEER", "TILTANDICONS", "ONSCREENCONTROLS", "TAPTOSTEER"]


def settings_panel():
    # A template: its paths start at its own root. The main menu and the levels' pause panel
    # both use it.
    s = "SettingsPanel/"
    sections = ["Resume", "Restart", "Option", "Race"]
    options = ["Sound", "Control", "PrivacyPolicy"]
    controls = [obj(c, [rect(-450 + i * 300, -20, 260, 200)], [
        text("Name", c, 0, 70, 260, 40, 22),
        image("Chosen", 0, 0, 80, 80, (0.2, 1, 0.2, 1), active=False),
        button("Button", "USE", 0, -70, 200, 60)]) for i, c in enumerate(CONTROLS)]

    def slider(name, y):
        return obj(name, [rect(0, y, 800, 40), {"type": "Image", "color": colour((0.3, 0.3, 0.3, 1))},
                          {"type": "Slider", "value": 1}], [text("Label", name.upper(), -560, 0, 300, 40, 28)])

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

    def tab_button(name, x):
        return button(name, name.upper(), x, 430, 300, 90, children=[
            image("Selected", 0, -50, 300, 8, (1, 0.92, 0.02, 1), active=False)])

    option_tabs = obj("Tabs", [rect(0, 300, 1200, 80)], [
        button(n, "", -400 + i * 400, 0, 360, 80, children=[]) for i, n in enumerate(options)])
    # The option buttons' first child is their label; it takes the taps while the unchosen
    # buttons' own images are switched off.
    for b in option_tabs["children"]:
        b["children"][0]["components"][1]["text"] = b["name"].upper()
        b["children"][0]["components"][1]["raycastTarget"] = True
    return panel("SettingsPanel", [manager], [
        obj("Tabs", [rect(0, 0, 1920, 200)], [tab_button(n, -600 + i * 400) for i, n in enumerate(sections)]),
        obj("Sections", [rect(0, 0, 1920, 1080)], [
            obj("Resume", [rect(0, 0, 10, 10)], active=False),
            obj("Restart", [rect(0, -100, 1200, 600)], [
                button("RestartBtn", "RESTART", 0, 0, 360, 100)], active=False),
            obj("Option", [rect(0, 0, 1920, 1080)], [
                option_tabs,
                obj("Sound", [rect(0, 0, 1200, 500)], [slider("SoundSlider", 80), slider("MusicSlider", -40)],
                    active=False),
                obj("Control", [rect(0, 0, 1400, 500)], controls + [slider("Sensitivity", -200)]),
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
                                            {"type": "EconomyManager"}]},
        {"name": "MenuCamera", "position": [0, 1.6, -6], "components": [{"type": "Camera"}]},
        {"name": "CameraStations", "children": [
            {"name": "Normal", "position": [0, 1.6, -6]},
            {"name": "Tuning", "position": [2.5, 1.2, -4]},
            {"name": "Paint", "position": [-2.5, 1.4, -4]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "UIManager", "components": [manager]},
            main_menu_panel(), garage_panel(), mode_panel(), level_selection_panel(),
            level_info_panel(), loading_panel(),
            {"template": "Prefabs/UI/SettingsPanel", "name": "SettingsPanel", "active": False,
             "children": [button("CloseBtn", "X", 860, 470, 100, 100,
                                 on_click=[nav("ClosePanel", "Settings")])]},
            exit_panel()]},
    ] + onboarding_content.scene_objects()}


def level_card():
    return {"object": obj("LevelCard", [
        rect(0, 0, 220, 300), {"type": "Image", "color": colour((0.25, 0.3, 0.6, 1)), "sprite": "ui/card"},
        {"type": "Button", "onClick": [{"target": "LevelCard", "component": "LevelCard",
                                        "method": "SelectLevel"}]},
        {"type": "LevelCard", "Lock": "LevelCard/Lock", "ShinyObj": "LevelCard/Shiny",
         "HighlightedLevel": "LevelCard/Highlight", "Footer": "LevelCard/Footer",
         "BoundaryEffect": "LevelCard/Boundary", "RAD_Banner": "LevelCard/AdBanner",
         "RAD_LockDesc": "LevelCard/AdDesc", "LevelNumberText": "LevelCard/Number",
         "FooterLockedColour": colour((0.4, 0.4, 0.4, 1))}], [
        text("Number", "01", 0, 40, 200, 80, 56),
        image("Lock", 0, 40, 100, 100, (0.2, 0.2, 0.2, 1), active=False),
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
