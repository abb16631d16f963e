"""The pieces of a UI object in a scene file, shared by the menu generators: a rectangle placed on
the 1920x1080 reference canvas, a colour, and an object with its components and children."""


def rect(x=0, y=0, w=200, h=80):
    return {"type": "RectTransform", "anchoredPosition": {"x": x, "y": y},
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
