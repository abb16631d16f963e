#!/usr/bin/env python3
"""Car models: low-poly meshes for the twelve player cars, the road traffic and the endless
racer's traffic, and the model object trees the car templates (and the showroom) carry.

Each car is a set of flat-shaded meshes written as mesh files under assets/Meshes/Cars/<Car>/:
  Body        the painted shell: lower body with bonnet, wheel arches and boot, the roof and the
              window pillars (and a wing on the cars that have one)
  Glass       the cabin's windows
  Trim        bumpers, grille, sills (and a pickup's bed floor)
  HeadLights  the two lamps at the nose
  TailLights  the two lamps at the tail
The wheels share Meshes/Cars/Wheel/Tyre and Meshes/Cars/Wheel/Rim: a tyre lying on its axle (the
x axis) and a five-spoke rim, so a turning wheel shows it turns.

Space: the car's own, +z ahead, +y up, +x to the right; the wheel centres are at y = WHEEL_Y, the
ground at GROUND_Y. Cars differ in silhouette (overhangs, bonnet and boot heights, cabin place,
length and rake, roof height, width, ride height, wing), not only in colour.

Other tools import this module: car_tree(name) is the "Model" object of a player car's template,
vehicle_tree(...) the model of a traffic vehicle. Run alone (python3 tools/car_models.py) it
writes the mesh files; --check compares them with what is committed."""

import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
MESH_FOLDER = "Meshes/Cars"
COIN_MESH = "Meshes/Endless/Coin"

RADIUS = 0.35  # the wheel colliders' radius
WHEEL_Y = -0.08  # wheel centres at rest, in the car's space
GROUND_Y = WHEEL_Y - RADIUS
TYRE_WIDTH = 0.26


# --- mesh building ---------------------------------------------------------------------------

class Mesh:
    """Triangles with flat normals; every face gets its own corners."""

    def __init__(self):
        self.v, self.n, self.i = [], [], []

    def face(self, points, outward_from=None):
        """A convex planar polygon. The normal points away from `outward_from` when given."""
        pts = [tuple(p) for p in points]
        # Drop repeated corners (a section that shrinks to an edge).
        clean = []
        for p in pts:
            if not clean or _dist(p, clean[-1]) > 1e-6:
                clean.append(p)
        if len(clean) > 2 and _dist(clean[0], clean[-1]) < 1e-6:
            clean.pop()
        if len(clean) < 3:
            return
        normal = (0.0, 0.0, 0.0)
        for k in range(1, len(clean) - 1):
            normal = _add(normal, _cross(_sub(clean[k], clean[0]), _sub(clean[k + 1], clean[0])))
        length = math.sqrt(_dot(normal, normal))
        if length < 1e-9:
            return
        normal = _scale(normal, 1.0 / length)
        if outward_from is not None:
            centre = _scale(_sum(clean), 1.0 / len(clean))
            if _dot(normal, _sub(centre, outward_from)) < 0:
                clean.reverse()
                normal = _scale(normal, -1.0)
        base = len(self.v)
        for p in clean:
            self.v.append(p)
            self.n.append(normal)
        for k in range(1, len(clean) - 1):
            self.i += [base, base + k, base + k + 1]

    def box(self, lo, hi):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        c = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
        corners = lambda xs, ys, zs: [(x, y, z) for x in xs for y in ys for z in zs]
        for face in ([(x0, y0, z0), (x0, y1, z0), (x0, y1, z1), (x0, y0, z1)],
                     [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
                     [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
                     [(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)],
                     [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)],
                     [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]):
            self.face(face, c)
        del corners

    def beam(self, p0, p1, thickness, up=(0.0, 1.0, 0.0)):
        """A square bar from p0 to p1."""
        d = _sub(p1, p0)
        side = _cross(d, up)
        if _dot(side, side) < 1e-9:
            side = _cross(d, (1.0, 0.0, 0.0))
        side = _scale(side, thickness / 2 / math.sqrt(_dot(side, side)))
        other = _cross(side, d)
        other = _scale(other, thickness / 2 / math.sqrt(_dot(other, other)))
        ring = lambda p: [_add(_add(p, side), other), _add(_sub(p, side), other),
                          _sub(_sub(p, side), other), _sub(_add(p, side), other)]
        a, b = ring(p0), ring(p1)
        c = _scale(_add(p0, p1), 0.5)
        for k in range(4):
            self.face([a[k], a[(k + 1) % 4], b[(k + 1) % 4], b[k]], c)
        self.face(a, c)
        self.face(b, c)

    def loft(self, sections, centre):
        """Closed tube through same-sized polygon rings (one per station), capped at both ends."""
        for a, b in zip(sections, sections[1:]):
            n = len(a)
            for k in range(n):
                self.face([a[k], a[(k + 1) % n], b[(k + 1) % n], b[k]], _local_centre(a, b, centre))
        self.face(sections[0], centre)
        self.face(sections[-1], centre)

    def json(self, name):
        r = lambda x: round(x, 4) + 0.0
        return {"name": name,
                "vertices": [r(c) for p in self.v for c in p],
                "normals": [r(c) for p in self.n for c in p],
                "indices": list(self.i)}


def _local_centre(a, b, centre):
    # Outward for the side faces: away from the ring's own middle at that station (the body is
    # convex across, not along its length).
    mid = _scale(_add(_sum(a), _sum(b)), 1.0 / (len(a) + len(b)))
    return (mid[0] * 0.0 + centre[0], mid[1], mid[2])


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def _scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _sum(points):
    s = (0.0, 0.0, 0.0)
    for p in points:
        s = _add(s, p)
    return s


def _dist(a, b):
    d = _sub(a, b)
    return math.sqrt(_dot(d, d))


def profile(keys):
    """A piecewise-linear function of z through (z, value) keys."""
    keys = sorted(keys)

    def at(z):
        if z <= keys[0][0]:
            return keys[0][1]
        for (z0, v0), (z1, v1) in zip(keys, keys[1:]):
            if z <= z1:
                t = 0.0 if z1 - z0 < 1e-9 else (z - z0) / (z1 - z0)
                return v0 + (v1 - v0) * t
        return keys[-1][1]
    return at


# --- car shapes ------------------------------------------------------------------------------

class Shape:
    """What tells a car apart. Lengths in metres; heights above the ground; z along the car
    (the front axle at front_axle, the rear one at rear_axle)."""

    def __init__(self, nose, tail, half_width, clearance, nose_h, cowl_h, deck_h, tail_h,
                 windshield, roof_front, roof_rear, rear_glass, roof_h, roof_half_width,
                 paint, trim="#1E2226", rim="#B8BEC6", wing=False, bed=False, front_axle=1.35,
                 rear_axle=-1.3, wheel_x=0.8):
        self.__dict__.update(locals())
        del self.__dict__["self"]


def _arch_keys(axle, clearance):
    """Bottom-of-body keys around one axle: a polygonal arch just clear of the tyre."""
    r = RADIUS + 0.07
    keys = []
    for deg in (-78, -50, -20, 20, 50, 78):
        a = math.radians(deg)
        keys.append((axle + r * math.sin(a), RADIUS + r * math.cos(a)))
    lo = keys[0][0] - 0.01, clearance
    hi = keys[-1][0] + 0.01, clearance
    return [lo] + keys + [hi]


def _section(half_width, bottom, top, roundness=0.09):
    c = min(roundness, (top - bottom) / 3, half_width / 3)
    return [(-half_width, bottom + c), (-half_width, top - c), (-half_width + c, top),
            (half_width - c, top), (half_width, top - c), (half_width, bottom + c),
            (half_width - c, bottom), (-half_width + c, bottom)]


def car_meshes(s):
    """The five meshes of a car shape."""
    g = GROUND_Y
    top = profile([(s.tail, s.tail_h), (s.rear_glass, s.deck_h), (s.windshield, s.cowl_h),
                   (s.nose - 0.25, s.nose_h + 0.04), (s.nose, s.nose_h)])
    bottom_keys = [(s.tail, s.clearance + 0.12), (s.tail + 0.25, s.clearance),
                   (s.nose - 0.25, s.clearance), (s.nose, s.clearance + 0.14)]
    arches = _arch_keys(s.front_axle, s.clearance) + _arch_keys(s.rear_axle, s.clearance)
    arch_span = [(min(k[0] for k in a), max(k[0] for k in a))
                 for a in (_arch_keys(s.front_axle, 0), _arch_keys(s.rear_axle, 0))]
    bottom_keys = [k for k in bottom_keys
                   if not any(lo <= k[0] <= hi for lo, hi in arch_span)] + arches
    bottom = profile(bottom_keys)
    width = profile([(s.tail, s.half_width * 0.93), (s.tail + 0.35, s.half_width),
                     (s.nose - 0.5, s.half_width), (s.nose, s.half_width * 0.86)])
    stations = sorted({round(z, 4) for z in
                       [k[0] for k in bottom_keys] + [s.tail, s.rear_glass, s.windshield,
                                                      s.nose - 0.25, s.nose, s.tail + 0.25,
                                                      s.tail + 0.35, s.nose - 0.5]
                       if s.tail <= z <= s.nose})
    centre = (0.0, g + (s.clearance + s.cowl_h) / 2, (s.nose + s.tail) / 2)

    body = Mesh()
    rings = []
    for z in stations:
        b, t = bottom(z), top(z)
        t = max(t, b + 0.08)
        rings.append([(x, g + y, z) for x, y in _section(width(z), b, t)])
    body.loft(rings, centre)

    # The cabin: glass from the belt up to the roof line, narrowing toward the roof.
    cabin_top = profile([(s.rear_glass, s.deck_h), (s.roof_rear, s.roof_h),
                         (s.roof_front, s.roof_h), (s.windshield, s.cowl_h)])
    glass = Mesh()
    cabin_stations = [s.rear_glass, s.roof_rear, s.roof_front, s.windshield]
    cabin_rings = []
    for z in cabin_stations:
        belt = top(z) - 0.05
        hi = max(cabin_top(z), belt + 0.05)
        t = 0.0 if hi - belt < 1e-6 else min(1.0, (hi - top(z)) / max(s.roof_h - top(z), 1e-6))
        w_lo = width(z) - 0.05
        w_hi = w_lo + (s.roof_half_width - w_lo) * max(t, 0.0)
        cabin_rings.append([(-w_lo, g + belt, z), (-w_hi, g + hi, z), (w_hi, g + hi, z),
                            (w_lo, g + belt, z)])
    glass.loft(cabin_rings, (0.0, g + (s.cowl_h + s.roof_h) / 2, (s.roof_front + s.roof_rear) / 2))

    # The roof, a thin painted slab, and the pillars along the glass's edges.
    rw = s.roof_half_width + 0.015
    body.box((-rw, g + s.roof_h - 0.005, s.roof_rear - 0.04), (rw, g + s.roof_h + 0.045,
                                                               s.roof_front + 0.04))
    for side in (-1, 1):
        for (za, ya), (zb, yb) in (((s.windshield, s.cowl_h), (s.roof_front, s.roof_h)),
                                   ((s.rear_glass, s.deck_h), (s.roof_rear, s.roof_h))):
            wa, wb = width(za) - 0.05, s.roof_half_width
            body.beam((side * wa, g + ya - 0.02, za), (side * wb, g + yb + 0.02, zb), 0.07)
        if s.roof_front - s.roof_rear > 1.0:  # a middle pillar between the side windows
            zm = (s.roof_front + s.roof_rear) / 2
            wm = width(zm) - 0.05
            body.beam((side * (wm + 0.005), g + top(zm) - 0.03, zm),
                      (side * (s.roof_half_width + 0.005), g + s.roof_h, zm), 0.07)
    if s.wing:
        zw = s.tail + 0.22
        yw = top(zw) + 0.28
        for side in (-0.55, 0.55):
            body.beam((side * s.half_width, g + top(zw) - 0.02, zw),
                      (side * s.half_width, g + yw, zw - 0.05), 0.06)
        body.box((-s.half_width * 0.98, g + yw, zw - 0.2), (s.half_width * 0.98, g + yw + 0.05,
                                                             zw + 0.12))

    trim = Mesh()
    hw = s.half_width
    # Bumpers, a little wider than the body at its ends, low at nose and tail.
    trim.box((-width(s.nose) - 0.02, g + s.clearance + 0.02, s.nose - 0.12),
             (width(s.nose) + 0.02, g + s.clearance + 0.24, s.nose + 0.06))
    trim.box((-width(s.tail) - 0.02, g + s.clearance + 0.05, s.tail - 0.06),
             (width(s.tail) + 0.02, g + s.clearance + 0.27, s.tail + 0.12))
    # The grille between the lamps.
    grille_top = min(s.nose_h - 0.06, s.clearance + 0.45)
    trim.box((-hw * 0.45, g + s.clearance + 0.26, s.nose - 0.02),
             (hw * 0.45, g + grille_top, s.nose + 0.012))
    # Sills between the arches.
    z0, z1 = arch_span[1][1] + 0.02, arch_span[0][0] - 0.02
    for side in (-1, 1):
        x = side * (width((z0 + z1) / 2) + 0.005)
        trim.box((min(x, x + side * 0.03), g + s.clearance, z0),
                 (max(x, x + side * 0.03), g + s.clearance + 0.1, z1))
    if s.bed:  # an open load bed: a dark floor set into the deck behind the cabin
        trim.box((-hw + 0.1, g + s.deck_h - 0.06, s.tail + 0.12),
                 (hw - 0.1, g + s.deck_h + 0.005, s.rear_glass - 0.12))

    heads, tails = Mesh(), Mesh()
    lamp_y = min(s.nose_h - 0.08, s.clearance + 0.5)
    tail_y = min(s.tail_h - 0.08, s.clearance + 0.55)
    for side in (-1, 1):
        xi, xo = side * hw * 0.5, side * (width(s.nose) - 0.04)
        heads.box((min(xi, xo), g + lamp_y - 0.09, s.nose - 0.05),
                  (max(xi, xo), g + lamp_y + 0.03, s.nose + 0.015))
        xi, xo = side * hw * 0.45, side * (width(s.tail) - 0.03)
        tails.box((min(xi, xo), g + tail_y - 0.1, s.tail - 0.015),
                  (max(xi, xo), g + tail_y + 0.03, s.tail + 0.05))
    lights = {"head": (hw * 0.7, g + lamp_y - 0.03, s.nose + 0.02),
              "tail": (hw * 0.7, g + tail_y - 0.035, s.tail - 0.02)}
    return {"Body": body, "Glass": glass, "Trim": trim, "HeadLights": heads,
            "TailLights": tails}, lights


def tyre_mesh(segments=16):
    m = Mesh()
    half = TYRE_WIDTH / 2
    ring = lambda x, r: [(x, r * math.cos(2 * math.pi * k / segments),
                          r * math.sin(2 * math.pi * k / segments)) for k in range(segments)]
    outer_l, outer_r = ring(-half, RADIUS), ring(half, RADIUS)
    inner_l, inner_r = ring(-half, RADIUS * 0.68), ring(half, RADIUS * 0.68)
    for k in range(segments):
        j = (k + 1) % segments
        m.face([outer_l[k], outer_l[j], outer_r[j], outer_r[k]], (0.0, 0.0, 0.0))
        # The side walls are rings; the rim fills the middle.
        m.face([outer_l[k], outer_l[j], inner_l[j], inner_l[k]], (1.0, 0.0, 0.0))
        m.face([outer_r[k], outer_r[j], inner_r[j], inner_r[k]], (-1.0, 0.0, 0.0))
    return m


def rim_mesh(segments=12, spokes=5):
    """A dished disc with raised spokes and a hub, both faces, so it reads from either side."""
    m = Mesh()
    half = TYRE_WIDTH / 2 - 0.02
    r = RADIUS * 0.69
    for side in (-1, 1):
        x = side * half
        disc = [(x, r * math.cos(2 * math.pi * k / segments),
                 r * math.sin(2 * math.pi * k / segments)) for k in range(segments)]
        m.face(disc, (-side * 1.0, 0.0, 0.0))
        for k in range(spokes):
            a = 2 * math.pi * k / spokes
            tip = (x + side * 0.025, r * 0.9 * math.cos(a), r * 0.9 * math.sin(a))
            m.beam((x + side * 0.025, 0.0, 0.0), tip, 0.055, up=(1.0, 0.0, 0.0))
        m.box((min(x, x + side * 0.05), -0.05, -0.05), (max(x, x + side * 0.05), 0.05, 0.05))
    return m


# The twelve cars, in the car data's order. Heights above the ground.
CARS = {
    # A tiny city car: short overhangs, upright hatch, tall roof, narrow.
    "Pipsqueak": Shape(nose=1.85, tail=-1.65, half_width=0.86, clearance=0.2, nose_h=0.72,
                       cowl_h=0.86, deck_h=0.92, tail_h=0.95, windshield=0.95, roof_front=0.45,
                       roof_rear=-1.45, rear_glass=-1.62, roof_h=1.55, roof_half_width=0.72,
                       paint="#F2C230", rim="#E8E8E8"),
    # A dune buggy on stilts: high ride, stubby nose, short open-backed cabin, roof bar look.
    "DuneHopper": Shape(nose=1.95, tail=-1.75, half_width=0.9, clearance=0.42, nose_h=0.88,
                        cowl_h=0.98, deck_h=1.02, tail_h=1.0, windshield=0.7, roof_front=0.3,
                        roof_rear=-0.95, rear_glass=-1.25, roof_h=1.62, roof_half_width=0.78,
                        paint="#E07B28", trim="#2B2B2B", rim="#3A3A3A"),
    # A hot hatch with a roof spoiler feel: hatch to the tail, wing on the tailgate.
    "Sparktail": Shape(nose=2.05, tail=-1.8, half_width=0.9, clearance=0.16, nose_h=0.7,
                       cowl_h=0.86, deck_h=0.9, tail_h=0.92, windshield=0.85, roof_front=0.25,
                       roof_rear=-1.35, rear_glass=-1.72, roof_h=1.42, roof_half_width=0.74,
                       paint="#D4262C", wing=True),
    # A roadster: long bonnet, cabin far back and low, short tail.
    "RoadWasp": Shape(nose=2.25, tail=-1.9, half_width=0.89, clearance=0.13, nose_h=0.62,
                      cowl_h=0.8, deck_h=0.82, tail_h=0.84, windshield=0.15, roof_front=-0.3,
                      roof_rear=-0.85, rear_glass=-1.15, roof_h=1.15, roof_half_width=0.7,
                      paint="#9BD22E", trim="#151515", rim="#222222"),
    # A muscle car: wide, long flat bonnet, fastback roof into a short deck.
    "IronMantis": Shape(nose=2.35, tail=-2.15, half_width=0.98, clearance=0.15, nose_h=0.78,
                        cowl_h=0.86, deck_h=0.88, tail_h=0.9, windshield=0.55, roof_front=0.0,
                        roof_rear=-0.85, rear_glass=-1.75, roof_h=1.3, roof_half_width=0.8,
                        paint="#2E6B3A", rim="#C9C9C9"),
    # A rally estate: long roof to the tail, tall, a square back.
    "Gravelback": Shape(nose=2.1, tail=-2.1, half_width=0.91, clearance=0.24, nose_h=0.76,
                        cowl_h=0.9, deck_h=0.96, tail_h=0.98, windshield=0.85, roof_front=0.3,
                        roof_rear=-1.85, rear_glass=-2.05, roof_h=1.5, roof_half_width=0.78,
                        paint="#2F62C8", trim="#F0F0F0", rim="#F0F0F0"),
    # A grand tourer: long, low, gently sloping roof and a long boot.
    "NightOwl": Shape(nose=2.4, tail=-2.3, half_width=0.94, clearance=0.13, nose_h=0.66,
                      cowl_h=0.82, deck_h=0.86, tail_h=0.88, windshield=0.45, roof_front=-0.05,
                      roof_rear=-0.75, rear_glass=-1.5, roof_h=1.24, roof_half_width=0.74,
                      paint="#3B2E5A", rim="#D8C27A"),
    # An off-road wagon: tall, boxy, high ride, near-vertical back.
    "Stormcrest": Shape(nose=2.05, tail=-2.05, half_width=0.97, clearance=0.34, nose_h=0.98,
                        cowl_h=1.06, deck_h=1.1, tail_h=1.12, windshield=0.8, roof_front=0.35,
                        roof_rear=-1.85, rear_glass=-2.0, roof_h=1.82, roof_half_width=0.88,
                        paint="#8FA3B5", trim="#2A2F35", rim="#4A4F55"),
    # A compact drift coupe: notchback, short boot, mid-height roof.
    "Driftling": Shape(nose=2.05, tail=-1.95, half_width=0.9, clearance=0.14, nose_h=0.68,
                       cowl_h=0.84, deck_h=0.88, tail_h=0.9, windshield=0.6, roof_front=0.05,
                       roof_rear=-0.95, rear_glass=-1.45, roof_h=1.3, roof_half_width=0.74,
                       paint="#F4F4F0", trim="#C8202A", rim="#C8202A"),
    # A supercar: cabin forward, low, wide, a tall wing over the engine deck.
    "Blazewing": Shape(nose=2.2, tail=-2.1, half_width=0.99, clearance=0.11, nose_h=0.55,
                       cowl_h=0.72, deck_h=0.9, tail_h=0.88, windshield=0.9, roof_front=0.35,
                       roof_rear=-0.35, rear_glass=-1.2, roof_h=1.13, roof_half_width=0.7,
                       paint="#FF7A1A", rim="#2A2A2A", wing=True),
    # A pickup: tall cab straight up from the bonnet, an open bed behind it.
    "Thunderhoof": Shape(nose=2.3, tail=-2.35, half_width=0.98, clearance=0.32, nose_h=1.0,
                         cowl_h=1.06, deck_h=1.08, tail_h=1.1, windshield=0.85, roof_front=0.55,
                         roof_rear=-0.45, rear_glass=-0.55, roof_h=1.78, roof_half_width=0.86,
                         paint="#8E2A22", trim="#1A1A1A", rim="#BFBFBF", bed=True),
    # A hypercar wedge: pointed low nose, tiny bubble cabin, long tail with a wing.
    "Nebulon": Shape(nose=2.45, tail=-2.2, half_width=1.0, clearance=0.1, nose_h=0.42,
                     cowl_h=0.66, deck_h=0.84, tail_h=0.86, windshield=0.75, roof_front=0.2,
                     roof_rear=-0.4, rear_glass=-1.35, roof_h=1.05, roof_half_width=0.62,
                     paint="#1FC8D8", trim="#0E1A24", rim="#0E1A24", wing=True),
}

# Road traffic and the endless racer's traffic: everyday shapes in plain colours. The vehicles'
# own axles and wheel track are given: they are not on wheel colliders.
TRAFFIC_SHAPES = {
    "Sedan": Shape(nose=2.2, tail=-2.2, half_width=0.9, clearance=0.18, nose_h=0.78,
                   cowl_h=0.9, deck_h=0.94, tail_h=0.96, windshield=0.75, roof_front=0.2,
                   roof_rear=-0.95, rear_glass=-1.5, roof_h=1.42, roof_half_width=0.74,
                   paint="#2F6FB5", front_axle=1.4, rear_axle=-1.4, wheel_x=0.78),
    "Van": Shape(nose=2.5, tail=-2.5, half_width=1.0, clearance=0.24, nose_h=0.95,
                 cowl_h=1.1, deck_h=2.04, tail_h=2.04, windshield=1.95, roof_front=1.25,
                 roof_rear=0.55, rear_glass=0.45, roof_h=2.1, roof_half_width=0.96,
                 paint="#E6E6E0", trim="#2A3440", front_axle=1.75, rear_axle=-1.6, wheel_x=0.86),
    "Pickup": Shape(nose=2.45, tail=-2.45, half_width=0.95, clearance=0.3, nose_h=1.0,
                    cowl_h=1.05, deck_h=1.08, tail_h=1.1, windshield=1.0, roof_front=0.7,
                    roof_rear=-0.3, rear_glass=-0.4, roof_h=1.75, roof_half_width=0.84,
                    paint="#B53A2F", trim="#202428", bed=True, front_axle=1.6, rear_axle=-1.55,
                    wheel_x=0.82),
    "Truck": Shape(nose=3.5, tail=-3.5, half_width=1.15, clearance=0.3, nose_h=1.2,
                   cowl_h=1.3, deck_h=2.95, tail_h=2.95, windshield=3.2, roof_front=2.9,
                   roof_rear=2.1, rear_glass=2.0, roof_h=2.5, roof_half_width=1.08,
                   paint="#C03030", trim="#2A2A2A", front_axle=2.6, rear_axle=-2.4,
                   wheel_x=0.95),
}

LIGHTS = {"HeadLights": "#FFF6D8", "TailLights": "#D0161C"}
# The head lamps' faces glow warm white, so a lamp reads as lit by night (its spot light lights
# the road; see gen_vehicle_content.with_lamps).
HEAD_LAMP_GLOW = "#E6D8B0"
GLASS = "#1B2A3A"


def mesh_path(model, part):
    return MESH_FOLDER + "/" + model + "/" + part


def material(colour, emission=None, smooth=None):
    m = {"shader": "Standard", "colors": {"_Color": colour}}
    if emission:
        m["colors"]["_EmissionColor"] = emission
        m["keywords"] = ["_EMISSION"]
    return m


def _renderer(mesh, materials):
    return [{"type": "MeshFilter", "sharedMesh": mesh},
            {"type": "MeshRenderer", "sharedMaterials": materials}]


def _part(model, part, materials, extra=None):
    obj = {"name": part, "components": _renderer(mesh_path(model, part), materials)}
    if extra:
        obj["children"] = extra
    return obj


def body_parts(model, shape, lights):
    """The body object (named "Body", its paint in material slots 0 and 2, the slots the car data's
    BodyMaterialsIndex names) with the glass, trim and lamps as its children, and the lamp
    anchors: empty objects where the head and brake lights sit, facing the way they shine."""
    paint = material(shape.paint)
    trim = material(shape.trim)
    body = _part(model, "Body", [paint, trim, material(shape.paint), trim], [
        _part(model, "Glass", [material(GLASS)]),
        _part(model, "Trim", [trim]),
        _part(model, "HeadLights", [material(LIGHTS["HeadLights"], HEAD_LAMP_GLOW)]),
        _part(model, "TailLights", [material(LIGHTS["TailLights"], "#3A0000")]),
    ])
    hx, hy, hz = lights["head"]
    tx, ty, tz = lights["tail"]
    r = lambda v: round(v, 3) + 0.0
    anchors = {"name": "Lights", "children": [
        {"name": "HeadLightL", "position": [r(-hx), r(hy), r(hz)]},
        {"name": "HeadLightR", "position": [r(hx), r(hy), r(hz)]},
        {"name": "BrakeLightL", "position": [r(-tx), r(ty), r(tz)], "rotation": [0.0, 180.0, 0.0]},
        {"name": "BrakeLightR", "position": [r(tx), r(ty), r(tz)], "rotation": [0.0, 180.0, 0.0]},
    ]}
    return body, anchors


def wheel_model(name, position, rim_colour, extra_components=None):
    """A wheel lying on its axle: the tyre with its rim as a child, centred on `position`."""
    rim = {"name": "Rim", "components": _renderer(MESH_FOLDER + "/Wheel/Rim",
                                                  [material(rim_colour)])}
    obj = {"name": name, "position": [round(p, 3) + 0.0 for p in position],
           "components": _renderer(MESH_FOLDER + "/Wheel/Tyre", [material("#1A1A1A")]),
           "children": [rim]}
    if extra_components:
        obj["components"] += extra_components
    return obj


def car_tree(name, wheels):
    """The "Model" children of a player car: body with its parts, lamp anchors and the four wheel
    models, named <wheel>Model (FLModel ...), at the wheel colliders' places."""
    shape = CARS[name]
    _, lights = car_meshes(shape)
    body, anchors = body_parts(name, shape, lights)
    return [body, anchors] + [wheel_model(w + "Model", (x, 0.0, z), shape.rim)
                              for w, x, z in wheels]


def vehicle_tree(name, wheel_names=("WheelFL", "WheelFR", "WheelRL", "WheelRR"), lift=0.0):
    """A traffic vehicle's body and lamp anchors and its wheels (FL, FR, RL, RR) with their
    centres, `lift` raising everything so the ground is at the vehicle's origin when
    lift = -GROUND_Y."""
    shape = TRAFFIC_SHAPES.get(name) or CARS[name]
    _, lights = car_meshes(shape)
    body, anchors = body_parts(name, shape, lights)
    wheels = []
    for w, sx, z in zip(wheel_names, (-1, 1, -1, 1),
                        (shape.front_axle, shape.front_axle, shape.rear_axle, shape.rear_axle)):
        wheels.append((w, (sx * shape.wheel_x, WHEEL_Y + lift, z)))
    for part in (body, anchors):
        if lift:
            part["position"] = [0.0, round(lift, 3) + 0.0, 0.0]
    return body, anchors, wheels, shape


def coin_mesh(segments=20):
    """A gold coin standing on its edge, facing along z: a rim ring and a raised face."""
    m = Mesh()
    r, face_r, half, face_half = 0.45, 0.34, 0.05, 0.075
    ring = lambda r_, z: [(r_ * math.cos(2 * math.pi * k / segments),
                           r_ * math.sin(2 * math.pi * k / segments), z) for k in range(segments)]
    back, front = ring(r, -half), ring(r, half)
    for k in range(segments):
        j = (k + 1) % segments
        m.face([back[k], back[j], front[j], front[k]], (0.0, 0.0, 0.0))
    for z, faces in ((half, 1.0), (-half, -1.0)):
        m.face(ring(r, z), (0.0, 0.0, -faces))
        # The raised middle and a bar across it, so the coin reads as a coin, not a disc.
        lo, hi = ring(face_r, z), ring(face_r, z + faces * (face_half - half))
        for k in range(segments):
            j = (k + 1) % segments
            m.face([lo[k], lo[j], hi[j], hi[k]], (0.0, 0.0, z))
        m.face(hi, (0.0, 0.0, -faces))
        zz = z + faces * (face_half - half)
        m.box((-0.06, -0.2, min(zz, zz + faces * 0.02)), (0.06, 0.2, max(zz, zz + faces * 0.02)))
    return m


def all_meshes():
    out = {}
    for name, shape in list(CARS.items()) + list(TRAFFIC_SHAPES.items()):
        meshes, _ = car_meshes(shape)
        for part, mesh in meshes.items():
            out[mesh_path(name, part)] = mesh.json(part)
    out[MESH_FOLDER + "/Wheel/Tyre"] = tyre_mesh().json("Tyre")
    out[MESH_FOLDER + "/Wheel/Rim"] = rim_mesh().json("Rim")
    out[COIN_MESH] = coin_mesh().json("Coin")
    return out


def _text(doc):
    return json.dumps(doc, separators=(",", ":")) + "\n"


def main(argv):
    check = "--check" in argv
    bad = []
    for rel, doc in all_meshes().items():
        path = os.path.join(ASSETS, rel + ".json")
        text = _text(doc)
        if check:
            try:
                with open(path) as f:
                    same = f.read() == text
            except OSError:
                same = False
            if not same:
                bad.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    if bad:
        print("car meshes differ from what tools/car_models.py makes: " + ", ".join(bad) +
              "\nrun python3 tools/car_models.py and commit the result", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
