#!/usr/bin/env python3
"""Writes the page pictures (IMG_*) and the wizard step pictures of resources/pictures.

They all show the same ink-jet printer, seen from the front, with the part that the page or
step is about: the lid opening, the head lock lever, a head or cartridge going out or in, a
close-up of the nozzles. Run it after changing a part here and commit the .svg files it writes;
the icons (46 x 38) are drawn by hand and are not touched.

    python3 resources/pictures/make_pictures.py

All pictures are 330 x 180. The printer fills the left part (x 20..210), the right part holds
the new part, a close-up or the printed result, and step pictures have a row of dots at the
bottom right, the current step filled, so that no digits are needed.
"""

import math
import os

WIDTH, HEIGHT = 330, 180

# The palette of all pictures, see README.md.
DARK = "#263238"
WHITE = "#FFFFFF"
LIGHT = "#ECEFF1"
GREY = "#B0BEC5"
SLATE = "#607D8B"
BLUE = "#1E88E5"
PALE_BLUE = "#90CAF9"
ORANGE = "#FB8C00"
RED = "#E53935"
GREEN = "#43A047"
INK = {"C": "#00ACC1", "M": "#D81B60", "Y": "#FDD835", "K": DARK}

HERE = os.path.dirname(os.path.abspath(__file__))


def n(v):
    """A coordinate as short text."""
    return f"{v:.1f}".rstrip("0").rstrip(".")


def pts(points):
    return " L".join(f"{n(x)},{n(y)}" for x, y in points)


# ---------------------------------------------------------------------------------------------
# Basic shapes

def rect(x, y, w, h, fill, rx=0, stroke=None, width=None):
    extra = f' rx="{n(rx)}"' if rx else ""
    if stroke:
        extra += f' stroke="{stroke}"'
    if width is not None:
        extra += f' stroke-width="{n(width)}"'
    return [f'<rect x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{extra} fill="{fill}"/>']


def circle(cx, cy, r, fill, stroke=None, width=None):
    extra = f' stroke="{stroke}"' if stroke else ""
    if width is not None:
        extra += f' stroke-width="{n(width)}"'
    return [f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{extra} fill="{fill}"/>']


def polygon(points, fill, stroke=None):
    extra = f' stroke="{stroke}"' if stroke else ""
    return [f'<path{extra} fill="{fill}" d="M{pts(points)} Z"/>']


def line(points, stroke, width, cap=None, dash=None):
    extra = f' stroke-linecap="{cap}"' if cap else ""
    if dash:
        extra += f' stroke-dasharray="{dash}"'
    return [f'<path stroke="{stroke}" stroke-width="{n(width)}"{extra} d="M{pts(points)}"/>']


def group(transform, items):
    return [f'<g transform="{transform}">'] + ["  " + i for i in items] + ["</g>"]


def arrow(x0, y0, x1, y1, fill=BLUE, shaft=8, head=20, head_width=22):
    """A flat arrow from (x0, y0) to its tip at (x1, y1)."""
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    px, py = -uy, ux
    bx, by = x1 - ux * head, y1 - uy * head
    s, hw = shaft / 2, head_width / 2
    return polygon([
        (x0 + px * s, y0 + py * s), (bx + px * s, by + py * s), (bx + px * hw, by + py * hw),
        (x1, y1),
        (bx - px * hw, by - py * hw), (bx - px * s, by - py * s), (x0 - px * s, y0 - py * s),
    ], fill)


def double_arrow(x0, y0, x1, y1, fill=ORANGE, shaft=6, head=14, head_width=16):
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    return (arrow(mx, my, x0, y0, fill, shaft, head, head_width)
            + arrow(mx, my, x1, y1, fill, shaft, head, head_width))


def arc_arrow(cx, cy, r, a0, a1, fill=BLUE, width=8, head=16, head_width=20):
    """A flat arrow along a circle from angle a0 to a1 (degrees; 0 is right, 90 down),
    clockwise when a1 > a0."""
    sign = 1 if a1 > a0 else -1
    head_angle = math.degrees(head / r)
    a_end = a1 - sign * head_angle

    def at(a, radius):
        return cx + radius * math.cos(math.radians(a)), cy + radius * math.sin(math.radians(a))

    ro, ri = r + width / 2, r - width / 2
    large = 1 if abs(a_end - a0) > 180 else 0
    sweep_out = 1 if sign > 0 else 0
    sweep_back = 1 - sweep_out
    o0, o1 = at(a0, ro), at(a_end, ro)
    i0, i1 = at(a0, ri), at(a_end, ri)
    h_out, h_in = at(a_end, r + head_width / 2), at(a_end, r - head_width / 2)
    tip = at(a1, r)
    d = (f"M{n(o0[0])},{n(o0[1])} A{n(ro)},{n(ro)} 0 {large} {sweep_out} {n(o1[0])},{n(o1[1])} "
         f"L{pts([h_out, tip, h_in, i1])} "
         f"A{n(ri)},{n(ri)} 0 {large} {sweep_back} {n(i0[0])},{n(i0[1])} Z")
    return [f'<path fill="{fill}" d="{d}"/>']


def drop(x, y, r, fill=PALE_BLUE):
    """A drop whose round bottom is centred at (x, y)."""
    t = y - 2.2 * r
    return [f'<path fill="{fill}" d="M{n(x)},{n(t)} C{n(x - 0.3 * r)},{n(t + 0.9 * r)} '
            f'{n(x - r)},{n(y - 0.7 * r)} {n(x - r)},{n(y)} A{n(r)},{n(r)} 0 0 0 {n(x + r)},{n(y)} '
            f'C{n(x + r)},{n(y - 0.7 * r)} {n(x + 0.3 * r)},{n(t + 0.9 * r)} {n(x)},{n(t)} Z"/>']


def sparkle(cx, cy, r, fill=BLUE):
    k = r * 0.22
    return [f'<path fill="{fill}" stroke="{fill}" stroke-width="1" d="M{n(cx)},{n(cy - r)} '
            f'Q{n(cx + k)},{n(cy - k)} {n(cx + r)},{n(cy)} Q{n(cx + k)},{n(cy + k)} {n(cx)},{n(cy + r)} '
            f'Q{n(cx - k)},{n(cy + k)} {n(cx - r)},{n(cy)} Q{n(cx - k)},{n(cy - k)} {n(cx)},{n(cy - r)} Z"/>']


def tick_badge(cx, cy, r=12):
    return circle(cx, cy, r, GREEN) + line(
        [(cx - r * 0.45, cy), (cx - r * 0.1, cy + r * 0.35), (cx + r * 0.45, cy - r * 0.3)],
        WHITE, 3.5)


# ---------------------------------------------------------------------------------------------
# The printer

CARRIAGE_W = 70
CARRIAGE_PARK = 126   # left edge of the carriage at rest, at the right
CARRIAGE_CENTRE = 80  # where parts are changed
CARRIAGE_LEFT = 34
HEAD_Y = 74           # top of the seated head


def lid_open_shape():
    """The lid swung up and back, its inside facing us."""
    return polygon([(28, 82), (42, 22), (188, 22), (202, 82)], GREY) + rect(40, 16, 150, 8, LIGHT, rx=3)


def bay_cover_open_shape():
    return polygon([(156, 82), (162, 36), (198, 36), (204, 82)], GREY) + rect(160, 31, 40, 7, LIGHT, rx=3)


def rear_feeder():
    """The paper support behind the lid with a sheet in it."""
    return rect(74, 40, 82, 26, WHITE) + polygon([(66, 60), (164, 60), (160, 70), (70, 70)], GREY)


def printer_body(power_hint=False):
    items = []
    items += rect(34, 150, 22, 8, DARK, rx=2) + rect(174, 150, 22, 8, DARK, rx=2)
    items += rect(20, 78, 190, 76, LIGHT, rx=8)
    # output slot and the sheet lying on the tray
    items += rect(72, 120, 112, 6, DARK, rx=2)
    # power button and lamp
    if power_hint:
        items += circle(42, 134, 13, "none", stroke=ORANGE, width=3)
    items += circle(42, 134, 7.5, WHITE)
    items += line([(42, 129.5), (42, 134)], BLUE, 2)
    items += [f'<path stroke="{BLUE}" stroke-width="2" d="M39.3,131 A4,4 0 1 0 44.7,131"/>']
    items += circle(58, 134, 3, GREEN)
    return items


def output_sheet(pattern=None):
    items = polygon([(78, 124), (178, 124), (186, 150), (70, 150)], WHITE)
    if pattern == "check":
        for i, c in enumerate("CMYK"):
            x0 = 90 + i * 22
            for j in range(3):
                items += line([(x0 + j * 3, 130 + j * 5), (x0 + j * 3, 134 + j * 5)], INK[c], 2, cap="butt")
    elif pattern == "lines":
        items += line([(88, 132), (160, 132)], SLATE, 2.5) + line([(86, 140), (150, 140)], SLATE, 2.5)
    return items


def cavity(rail_hint=False):
    items = rect(30, 80, 170, 40, SLATE)
    items += rect(30, 88, 170, 5, GREY, stroke=ORANGE if rail_hint else None,
                  width=3 if rail_hint else None)
    return items


def cartridge(x, y, colour, w=12, h=24):
    items = rect(x, y, w, h, INK[colour], rx=1.5)
    items += rect(x, y + h * 0.35, w, h * 0.25, WHITE)
    return items


def head_module(x, y, carts="CMYK", cart_lift=None, hint=False):
    """The print head with its cartridges; (x, y) is the head's top left. cart_lift maps a
    cartridge letter to how far it is lifted (None: all seated; a missing letter: seated)."""
    cart_lift = cart_lift or {}
    items = []
    for i, c in enumerate("CMYK"):
        if c not in carts:
            continue
        items += cartridge(x + 5 + i * 13, y - 22 - cart_lift.get(c, 0), c)
    items += rect(x, y, 60, 30, SLATE, rx=3, stroke=ORANGE if hint else None, width=3 if hint else None)
    for i in range(4):
        items += rect(x + 8 + i * 13, y + 4, 6, 4, DARK)
    items += rect(x + 6, y + 30, 48, 4, DARK)
    return items


def carriage_frame(cx):
    return rect(cx, 82, CARRIAGE_W, 26, LIGHT, rx=3)


def lever(cx, state, hint=False):
    """The head lock lever at the carriage's right: lying flat when locked, raised when open."""
    colour = ORANGE if hint else GREY
    px, py = cx + CARRIAGE_W - 2, 86
    angle = 0 if state == "locked" else -65
    return group(f"rotate({angle} {n(px)} {n(py)})", rect(px - 3, py - 4, 22, 8, colour, rx=4))


def printer(lid="closed", carriage=CARRIAGE_PARK, head="in", carts="CMYK", cart_lift=None,
            lever_state="locked", lever_hint=False, head_lift=0, power_hint=False, rail_hint=False,
            output=None, bay=None):
    """The whole printer. head: "in" (seated), "lifted" (raised by head_lift), "none" (taken
    away; the empty carriage shows). output: what the sheet on the tray shows (see
    output_sheet). bay: None for the cartridge-on-head models, or the arguments of ink_bay for
    the models whose ink boxes stand in a bay at the right."""
    items = rear_feeder()
    if lid == "open":
        items += lid_open_shape()
    if bay and bay.get("opened"):
        items += bay_cover_open_shape()
    items += printer_body(power_hint)
    items += output_sheet(output)
    if lid == "open":
        items += cavity(rail_hint)
        items += carriage_frame(carriage)
        if head == "in":
            items += head_module(carriage + 5, HEAD_Y, carts, cart_lift)
        else:
            items += rect(carriage + 6, 84, CARRIAGE_W - 12, 20, DARK, rx=2)
        items += lever(carriage, lever_state, lever_hint)
        if head == "lifted":
            items += head_module(carriage + 5, HEAD_Y - head_lift, carts, cart_lift, hint=True)
    else:
        items += rect(26, 62, 178 if not bay else 124, 18, LIGHT, rx=5)
        items += rect(100, 74, 30, 4, GREY, rx=2)
    if bay:
        items += ink_bay(**bay)
    return items


def ink_bay(opened=False, boxes="CMYK", lift=None, latch="locked", latch_hint=False):
    """The ink box bay at the printer's right, under its own cover; the boxes stand in it under
    a latch. lift maps a box letter to how far it is lifted out."""
    lift = lift or {}
    items = []
    if not opened:
        items += rect(154, 62, 50, 18, LIGHT, rx=5)
        items += rect(170, 74, 18, 4, GREY, rx=2)
        return items
    items += rect(154, 80, 50, 40, SLATE)
    wide = len(boxes) == 1

    def box(i, c):
        x = 162 if wide else 158 + i * 11
        w = 34 if wide else 9
        up = lift.get(c, 0)
        return (rect(x, 58 - up, w, 58, INK[c], rx=2, stroke=ORANGE if up else None, width=3 if up else None)
                + rect(x, 70 - up, w, 10, WHITE))

    for i, c in enumerate(boxes):
        if not lift.get(c):
            items += box(i, c)
    angle = 0 if latch == "locked" else -70
    items += group(f"rotate({angle} 156 54)", rect(154, 50, 50, 8, ORANGE if latch_hint else GREY, rx=4))
    for i, c in enumerate(boxes):
        if lift.get(c):
            items += box(i, c)
    return items


def lid_arrow(direction):
    """A curved arrow at the printer's right: the front edge of a cover going up and back to
    open, forward and down to close."""
    return (arc_arrow(214, 84, 34, 32, -84, width=8, head=14, head_width=20) if direction == "open"
            else arc_arrow(214, 84, 34, -84, 32, width=8, head=14, head_width=20))


def step_dots(step, total):
    items = []
    gap = 11 if total <= 8 else 9
    x0 = 275 - gap * (total - 1) / 2
    for i in range(total):
        x = x0 + i * gap
        if i + 1 == step:
            items += circle(x, 168, 4.5, BLUE)
        else:
            items += circle(x, 168, 3, WHITE, width=1.5)
    return items


# ---------------------------------------------------------------------------------------------
# What the right part shows

def new_head(cap_coming_off=False):
    """A new print head at the right, sparkling; or its orange nozzle cap being pulled off."""
    items = head_module(250, 62, carts="")
    items += sparkle(316, 50, 9) + sparkle(246, 112, 6)
    if cap_coming_off:
        items += rect(252, 116, 56, 9, ORANGE, rx=2)
        items += arrow(318, 94, 318, 134, shaft=6, head=12, head_width=16)
    return items


def new_cartridge(colour="C", shake=False):
    items = cartridge(262, 40, colour, w=26, h=60)
    items += rect(268, 100, 14, 6, DARK)
    items += sparkle(306, 40, 9)
    if shake:
        for s in (-1, 1):
            items += [f'<path stroke="{BLUE}" stroke-width="4" d="M{n(275 + s * 24)},58 '
                      f'Q{n(275 + s * 32)},70 {n(275 + s * 24)},82"/>']
            items += [f'<path stroke="{BLUE}" stroke-width="4" d="M{n(275 + s * 31)},54 '
                      f'Q{n(275 + s * 40)},70 {n(275 + s * 31)},86"/>']
    return items


def new_box(colour="C", wide=False):
    w = 40 if wide else 20
    x = 275 - w / 2
    items = rect(x, 34, w, 80, INK[colour], rx=2) + rect(x, 50, w, 14, WHITE)
    items += sparkle(310, 34, 9)
    return items


def bubble(items, cx=272, cy=76, r=50, towards=(172, 100)):
    """A round close-up with a thin line to the part it enlarges."""
    tx, ty = towards
    d = math.hypot(cx - tx, cy - ty)
    ex, ey = cx + (tx - cx) * r / d, cy + (ty - cy) * r / d
    return line([(tx, ty), (ex, ey)], DARK, 2, dash="4 3") + circle(cx, cy, r, WHITE) + items


def nozzle_closeup(drops="P", arrow_round=False):
    items = rect(232, 44, 80, 14, SLATE) + rect(240, 58, 64, 6, DARK)
    items += [f'<circle cx="{n(246 + i * 8)}" cy="61" r="1.5" fill="{WHITE}" stroke="none"/>' for i in range(8)]
    colours = {"P": [PALE_BLUE] * 4, "K": [DARK] * 4, "CMYK": [INK[c] for c in "CMYK"]}[drops]
    for i, c in enumerate(colours):
        items += drop(252 + i * 14, 84 + (i % 2) * 10, 5, fill=c)
    if arrow_round:
        items += arc_arrow(272, 112, 11, -200, 60, fill=ORANGE, width=5, head=9, head_width=12)
    else:
        items += sparkle(300, 110, 9)
    return items


def rod_closeup():
    items = rect(226, 70, 92, 14, GREY, rx=7)
    items += polygon([(268, 56), (298, 52), (304, 100), (274, 104)], PALE_BLUE)
    items += line([(272, 66), (298, 62)], BLUE, 2) + line([(276, 92), (302, 88)], BLUE, 2)
    items += double_arrow(236, 108, 306, 108)
    items += sparkle(244, 54, 8)
    return items


def sheet(x=238, y=14, w=78, h=140):
    return rect(x, y, w, h, WHITE)


def check_page(grid=False):
    items = sheet()
    for i, c in enumerate("CMYK"):
        x0 = 248 + i * 17
        if grid:
            for row in range(2):
                for j in range(4):
                    items += line([(x0 + j * 3, 30 + row * 54 + j * 10), (x0 + j * 3, 38 + row * 54 + j * 10)],
                                  INK[c], 2.5, cap="butt")
        else:
            for j in range(5):
                items += line([(x0 + j * 3, 28 + j * 20), (x0 + j * 3, 44 + j * 20)], INK[c], 2.5, cap="butt")
    return items


def alignment_page():
    items = sheet()
    for row, shift in ((0, 0), (1, 4)):
        for i, c in enumerate("CMYK"):
            for j in range(2):
                x = 249 + i * 17 + j * 6 + shift
                items += line([(x, 26 + row * 46), (x, 64 + row * 46)], INK[c], 3, cap="butt")
    items += double_arrow(252, 136, 302, 136)
    return items


def vertical_page():
    items = sheet(w=60)
    for i, c in enumerate("CMK"):
        items += line([(246, 36 + i * 34), (290, 36 + i * 34)], INK[c], 8, cap="butt")
    items += double_arrow(312, 30, 312, 126)
    return items


def feed_page():
    items = rect(236, 14, 22, 140, INK["Y"])
    items += [f'<path d="M{pts([(236, y), (248 if k % 2 == 0 else 243, y)])}"/>'
              for k, y in enumerate(range(24, 150, 10))]
    items += rect(264, 14, 40, 100, WHITE)
    items += line([(272, 32), (296, 32)], SLATE, 3) + line([(272, 44), (296, 44)], SLATE, 3)
    items += line([(272, 56), (288, 56)], SLATE, 3)
    items += arrow(284, 118, 284, 152, shaft=8, head=14, head_width=20)
    return items


def dry_page():
    items = sheet(x=232, w=56, h=120, y=24)
    for i, c in enumerate("CMK"):
        items += line([(242, 46 + i * 22), (278, 46 + i * 22)], INK[c], 6)
    items += polygon([(294, 40), (322, 40), (308, 84), (322, 128), (294, 128), (308, 84)], WHITE)
    items += polygon([(299, 52), (317, 52), (308, 78)], ORANGE)
    items += polygon([(297, 124), (308, 100), (319, 124)], ORANGE)
    items += line([(292, 38), (324, 38)], DARK, 3) + line([(292, 130), (324, 130)], DARK, 3)
    return items


def clock_page():
    items = rect(234, 30, 66, 66, WHITE, rx=4)
    items += [f'<path fill="{RED}" d="M234,48 L234,34 Q234,30 238,30 L296,30 Q300,30 300,34 L300,48 Z"/>']
    items += line([(248, 24), (248, 36)], DARK, 3) + line([(286, 24), (286, 36)], DARK, 3)
    for row in range(2):
        for col in range(3 - row):
            items += rect(242 + col * 18, 56 + row * 16, 12, 8, SLATE)
    items += circle(292, 112, 26, WHITE)
    items += line([(292, 112), (292, 96)], DARK, 3) + line([(292, 112), (303, 119)], DARK, 3)
    return items


def chip_page():
    items = []
    for i in range(5):
        x = 248 + i * 12
        items += line([(x, 36), (x, 46)], DARK, 3) + line([(x, 104), (x, 114)], DARK, 3)
    for i in range(4):
        y = 56 + i * 13
        items += line([(226, y), (236, y)], DARK, 3) + line([(308, y), (318, y)], DARK, 3)
    items += rect(236, 46, 72, 58, SLATE, rx=4) + circle(247, 57, 4, LIGHT)
    items += tick_badge(300, 116, 16)
    return items


# ---------------------------------------------------------------------------------------------
# The pictures

def write(name, comment, items):
    body = "\n".join("    " + i for i in items)
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
            f'viewBox="0 0 {WIDTH} {HEIGHT}">\n'
            f"  <!-- {comment} -->\n"
            f"  <!-- Written by make_pictures.py: change the script, not this file. -->\n"
            f'  <g fill="none" stroke="{DARK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">\n'
            f"{body}\n"
            f"  </g>\n</svg>\n")
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(text)


C = CARRIAGE_CENTRE
LIFT = 46                             # how far a head is lifted out
LEVER_PIVOT = (C + CARRIAGE_W - 2, 86)


def lift_arrow():
    return arrow(C - 16, 104, C - 16, 34)


def cartridge_arrow(colour):
    """An arrow beside the carriage, on the side of the cartridge lifted out."""
    x = C - 16 if "CMYK".index(colour) < 2 else C + CARRIAGE_W + 12
    return arrow(x, 78, x, 28, shaft=6, head=12, head_width=16)


def lever_arrow(direction):
    px, py = LEVER_PIVOT
    return (arc_arrow(px, py, 32, 10, -62, width=7, head=12, head_width=16) if direction == "up"
            else arc_arrow(px, py, 32, -62, 8, width=7, head=12, head_width=16))


def carriage_arrow():
    """The carriage travelling from its rest at the right to the middle."""
    return arrow(C + CARRIAGE_W + 46, 112, C + CARRIAGE_W + 6, 112, shaft=6, head=12, head_width=16)


def bay_scene(kind, black):
    boxes = "K" if black else "CMYK"
    box = boxes[0]
    scenes = {
        "open": ("The ink box cover opens.",
                 printer(bay=dict(opened=True, boxes=boxes)) + lid_arrow("open")),
        "unlatch": ("The latch over the ink boxes is raised.",
                    printer(bay=dict(opened=True, boxes=boxes, latch="open", latch_hint=True))
                    + arc_arrow(156, 54, 40, -10, -60, width=7, head=12, head_width=16)),
        "lift": ("The old ink box is lifted out.",
                 printer(bay=dict(opened=True, boxes=boxes, latch="open", lift={box: 34}))
                 + arrow(222, 70, 222, 22)),
        "insert": ("The new ink box goes in.",
                   printer(bay=dict(opened=True, boxes=boxes.replace(box, ""), latch="open"))
                   + new_box(box, wide=black) + arrow(252, 90, 212, 90, shaft=6, head=12, head_width=16)),
        "close": ("The latch goes down and the cover closes.",
                  printer(bay=dict(opened=True, boxes=boxes, latch="locked", latch_hint=True))
                  + lid_arrow("close")),
    }
    return scenes[kind]


def scene(kind, model="head"):
    """One step of a change: its description and the items to draw. model: "head" (cartridges
    sit on the head), "bay" or "bay_black" (ink boxes stand in a bay at the right)."""
    if model != "head":
        return bay_scene(kind, black=model == "bay_black")
    all_carts_up = dict(C=26, M=26, Y=26, K=26)
    scenes = {
        "power": ("The printer is switched on at its power button.", printer(power_hint=True)),
        "open": ("The lid opens.", printer(lid="open") + lid_arrow("open")),
        "open_move": ("The lid opens and the carriage comes to the middle.",
                      printer(lid="open", carriage=C) + lid_arrow("open") + carriage_arrow()),
        "move": ("The carriage comes to the middle.", printer(lid="open", carriage=C) + carriage_arrow()),
        "carts_out": ("The cartridges are taken out of the head.",
                      printer(lid="open", carriage=C, cart_lift=all_carts_up) + arrow(C - 16, 70, C - 16, 24)),
        "unlock": ("The head lever is raised.",
                   printer(lid="open", carriage=C, lever_state="open", lever_hint=True) + lever_arrow("up")),
        "unlock_lift": ("The head lever is raised and the old head lifted out.",
                        printer(lid="open", carriage=C, lever_state="open", lever_hint=True,
                                head="lifted", head_lift=LIFT) + lift_arrow()),
        "lift": ("The old head is lifted out.",
                 printer(lid="open", carriage=C, lever_state="open", head="lifted", head_lift=LIFT)
                 + lift_arrow()),
        "lift_bare": ("The old head, without its cartridges, is lifted out.",
                      printer(lid="open", carriage=C, carts="", lever_state="open", head="lifted",
                              head_lift=LIFT) + lift_arrow()),
        "cap": ("The cap comes off the new head's nozzles.",
                printer(lid="open", carriage=C, head="none", lever_state="open")
                + new_head(cap_coming_off=True)),
        "insert": ("The new head goes into the carriage.",
                   printer(lid="open", carriage=C, head="none", lever_state="open")
                   + new_head() + arrow(244, 78, C + CARRIAGE_W - 10, 78)),
        "lock": ("The head lever goes down.",
                 printer(lid="open", carriage=C, lever_state="locked", lever_hint=True) + lever_arrow("down")),
        "carts_in": ("The cartridges go back into the head.",
                     printer(lid="open", carriage=C, cart_lift=all_carts_up) + arrow(C - 16, 24, C - 16, 70)),
        "lock_close": ("The head lever goes down and the lid closes.",
                       printer(lid="open", carriage=C, lever_state="locked", lever_hint=True)
                       + lid_arrow("close")),
        "close": ("The lid closes.", printer(lid="open", carriage=C) + lid_arrow("close")),
        # the black cartridge on the head
        "cart_out": ("The old cartridge is lifted out.",
                     printer(lid="open", carriage=C, cart_lift=dict(K=30)) + cartridge_arrow("K")),
        "cart_shake": ("The new cartridge is shaken gently.",
                       printer(lid="open", carriage=C, carts="CMY") + new_cartridge("K", shake=True)),
        "cart_in": ("The new cartridge goes in.",
                    printer(lid="open", carriage=C, carts="CMY") + new_cartridge("K")
                    + arrow(254, 66, C + 64, 66, shaft=6, head=14, head_width=18)),
    }
    return scenes[kind]


WIZARDS = {
    "CHANGEHEAD": ("head", ["open", "move", "unlock", "lift", "insert"]),
    "CHANGEHEADA": ("head", ["open_move", "unlock_lift", "insert", "lock_close"]),
    "CHANGEHEADB": ("head", ["open", "move", "carts_out", "unlock", "lift_bare", "cap", "insert", "lock",
                             "carts_in", "close"]),
    "CHANGEHEADC": ("head", ["unlock_lift"]),
    "CHANGEHEADD": ("head", ["open_move", "unlock", "lift", "cap", "insert"]),
    "CHANGEHEAD_TR3": ("head", ["power", "open", "move", "unlock", "lift", "cap", "insert", "lock", "close"]),
    "CHANGEHEAD_TR4": ("head", ["open_move", "unlock_lift", "insert", "lock_close"]),
    "CHANGEBOX": ("head", ["open_move", "cart_out", "cart_shake", "cart_in", "close"]),
    "CHANGEBOXA": ("head", ["cart_out"]),
    "CHANGEBOXB": ("head", ["cart_in"]),
    "CHANGEBOXD": ("head", ["cart_shake"]),
    "CHANGEBOXC": ("bay", ["open", "unlatch", "lift", "insert", "close"]),
    "CHANGEBOXC_B": ("bay_black", ["open", "unlatch", "lift", "insert", "close"]),
}


def wizard_steps():
    for stem, (model, steps) in WIZARDS.items():
        for i, kind in enumerate(steps, start=1):
            comment, items = scene(kind, model)
            if len(steps) > 1:
                items = items + step_dots(i, len(steps))
                comment = f"Step {i} of {len(steps)}: {comment}"
            write(f"{stem}{i}", comment, items)


def head_page(**kw):
    return (printer(lid="open", carriage=C, lever_state="open", head="lifted", head_lift=LIFT, **kw)
            + lift_arrow() + new_head())


def cartridge_page(colour):
    return printer(lid="open", carriage=C, cart_lift={colour: 30}) + cartridge_arrow(colour) + new_cartridge(colour)


def bay_page(black=False):
    boxes = "K" if black else "CMYK"
    return (printer(bay=dict(opened=True, boxes=boxes, latch="open", lift={boxes[0]: 34}))
            + new_box(boxes[0], wide=black))


def cleaning_page(drops="P", deep=False):
    x = CARRIAGE_PARK + CARRIAGE_W / 2
    return (printer(lid="open", carriage=CARRIAGE_PARK)
            + drop(x - 14, 116, 3) + drop(x, 119, 3) + drop(x + 14, 116, 3)
            + bubble(nozzle_closeup(drops, arrow_round=deep), towards=(x + 24, 112)))


PAGES = {
    "IMG_CLEAN": ("Head cleaning: drops from the nozzles, seen close up.", lambda: cleaning_page()),
    "IMG_DEEPCLEAN": ("Thorough cleaning: the nozzles flushed again and again.", lambda: cleaning_page(deep=True)),
    "IMG_INK_DEEPCLEAN": ("Thorough cleaning: the nozzles flushed again and again.",
                          lambda: cleaning_page(deep=True)),
    "IMG_DEEPCLEAN_3C12_BG": ("Thorough cleaning of the black nozzles.",
                              lambda: cleaning_page("K", deep=True)),
    "IMG_DEEPCLEAN_3C12_KCMY": ("Thorough cleaning of the nozzles of every ink.",
                                lambda: cleaning_page("CMYK", deep=True)),
    "IMG_BEARING_CLEAN": ("Cleaning the carriage rod: the carriage moves aside and a cloth wipes the rod.",
                          lambda: printer(lid="open", carriage=CARRIAGE_LEFT, rail_hint=True)
                          + bubble(rod_closeup(), towards=(160, 90))),
    "IMG_HOLECHECK3C10": ("The nozzle check page: steps of short lines in every ink.",
                          lambda: printer(output="check") + check_page()),
    "IMG_HOLECHECK3C12": ("The nozzle check page: steps of short lines in every ink.",
                          lambda: printer(output="check") + check_page(grid=True)),
    "IMG_CHANGEHEAD": ("Replacing the print head.", lambda: head_page()),
    "IMG_CHANGEHEADA": ("Replacing the print head.", lambda: head_page()),
    "IMG_CHANGEHEADB": ("Replacing the print head, its cartridges taken out first.",
                        lambda: head_page(carts="")),
    "IMG_CHANGEHEADC": ("Replacing the print head.", lambda: head_page()),
    "IMG_CHANGEHEADD": ("Replacing the print head.", lambda: head_page()),
    "IMG_CHANGEHEAD_TR3": ("Replacing the print head.", lambda: head_page()),
    "IMG_CHANGEHEAD_TR4": ("Replacing the print head.", lambda: head_page()),
    "IMG_CHANGEBOX": ("Replacing an ink cartridge.", lambda: cartridge_page("K")),
    "IMG_CHANGEBOXA": ("Replacing an ink cartridge.", lambda: cartridge_page("C")),
    "IMG_CHANGEBOXB": ("Replacing the black ink cartridge.", lambda: cartridge_page("K")),
    "IMG_CHANGEBOXD": ("Replacing an ink cartridge.", lambda: cartridge_page("M")),
    "IMG_CHANGEBOXC": ("Replacing an ink box in the ink box bay.", lambda: bay_page()),
    "IMG_CHANGEBOXC_B": ("Replacing the black ink box in the ink box bay.", lambda: bay_page(black=True)),
    "IMG_ADJUST": ("Aligning the print head: lines of each ink printed in two passes.",
                   lambda: printer(output="lines") + alignment_page()),
    "IMG_HORIZONTAL": ("The vertical adjustment: bands of ink one above the other.",
                       lambda: printer(output="lines") + vertical_page()),
    "IMG_HORIZONTAL2": ("The vertical adjustment: bands of ink one above the other.",
                        lambda: printer(output="lines") + vertical_page()),
    "IMG_ET_FEEDPRECISION": ("Feed precision: how far the paper moves, against a ruler.",
                              lambda: printer(output="lines") + feed_page()),
    "IMG_DRY": ("Drying time: the printer waits before the sheet comes out.",
                lambda: printer(output="lines") + dry_page()),
    "IMG_TIMER": ("The printer's clock: its date and time.", lambda: printer() + clock_page()),
    "IMG_FIREWAREVERSION": ("The printer's firmware: its controller checked.", lambda: printer() + chip_page()),
}


def main():
    for name, (comment, make) in PAGES.items():
        write(name, comment, make())
    wizard_steps()


if __name__ == "__main__":
    main()
