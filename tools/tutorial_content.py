"""The gameplay tutorial's lessons on its controls canvas: the TutorialManager with one record
per lesson (the highlighted button, the slowed clock, a hint box, a ring and a hand) and the
objects those records show. gen_vehicle_content.py adds them to the tutorial canvas."""

# Lesson record -> (button, clock while it shows, hint, hint box position).
LESSONS = [
    ("ThrottleButtonTutorialElement", "GasButton", 0.0, "Hold the pedal to warm up your tyres!",
     (-420, 300)),
    ("LeftButtonTutorialElement", "LeftButton", 0.2, "Tap LEFT to steer left", (420, 300)),
    ("RightButtonTutorialElement", "RightButton", 0.2, "Tap RIGHT to steer right", (420, 300)),
    # The nitro hints stand as low as the others: higher up the banner's strip covered them.
    ("NitroButtonTutorialElement", "NOSButton", 0.3, "Tap NITRO for a burst of speed",
     (-420, 300)),
    ("DoubleNitroButtonTutorialElement", "NOSButton", 0.3, "Tap NITRO again for double nitro!",
     (-420, 300)),
]


def _vec(x, y):
    return {"x": x, "y": y}


def _rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": _vec(*anchor), "anchorMax": _vec(*anchor),
            "anchoredPosition": _vec(*pos), "sizeDelta": _vec(*size)}


def _colour(r, g, b, a):
    return {"r": r, "g": g, "b": b, "a": a}


def _lesson_objects(record, button_anchor, button_pos, hint, hint_pos):
    """Hidden until the lesson shows: the ring around the button, the hand pointing at it and
    the hint box (filled from the left while the hint types)."""
    return {"name": record, "components": [_rect((0.5, 0.5), (0, 0), (1920, 1080))], "children": [
        {"name": "Ring", "active": False, "components": [
            _rect(button_anchor, button_pos, (260, 260)),
            {"type": "Image", "sprite": "TimerRing", "color": _colour(1, 0.85, 0.1, 1),
             "imageType": 3, "fillMethod": 4, "raycastTarget": False}]},
        {"name": "Hand", "active": False, "components": [
            _rect(button_anchor, (button_pos[0] + 70, button_pos[1] + 90), (120, 120)),
            {"type": "Image", "sprite": "TutorialHand", "color": _colour(1, 1, 1, 1),
             "raycastTarget": False}]},
        {"name": "Hint", "active": False, "components": [
            _rect((0.5, 0.5), hint_pos, (820, 120)),
            {"type": "Image", "sprite": "MiddlePanel", "color": _colour(0.16, 0.2, 0.34, 1),
             "imageType": 3, "fillMethod": 0, "raycastTarget": False}], "children": [
            {"name": "Text", "components": [
                _rect((0.5, 0.5), (0, 0), (780, 100)),
                {"type": "Text", "text": hint, "fontSize": 40, "raycastTarget": False}]}]},
    ]}


def lessons(root, buttons):
    """The lesson objects and the TutorialManager component for the canvas `root`; `buttons`
    maps a button name to its (anchor, position)."""
    children, manager = [], {"type": "TutorialManager"}
    for name, field in [("GasButton", "ThrottleButton"), ("RightButton", "RightButton"),
                        ("LeftButton", "LeftButton"), ("BrakeButton", "BrakeButton"),
                        ("DriftButton", "DriftButton"), ("NOSButton", "NosButton")]:
        if name in buttons:
            manager[field] = root + "/" + name
    for record, button, clock, hint, hint_pos in LESSONS:
        anchor, pos = buttons[button]
        base = root + "/Lessons/" + record + "/"
        manager[record] = {"Btn": root + "/" + button, "TimeScaleValue": clock,
                           "ContainerImg": base + "Hint", "Txt": base + "Hint/Text",
                           "CircleImg": base + "Ring", "HandImg": base + "Hand"}
        children.append(_lesson_objects(record, anchor, pos, hint, hint_pos))
    manager["ThrottleButtonTutorialElement"]["AdditionalBtnsForTapping"] = [root + "/DummyGasButton"]
    group = {"name": "Lessons", "components": [_rect((0.5, 0.5), (0, 0), (1920, 1080))],
             "children": children}
    return group, manager
