"""Music room: the seven toy instruments, their keys and icons."""

import math

from .art import kind
from .svg import INK, circle, col, ellipse, fmt, gloss, group, path, poly, rect, text, rounded_star

RAINBOW = ["red", "orange", "lemon", "green", "sky", "blue", "purple", "pink", "teal", "coral"]
SW = 8


@kind("xylo_step")
def xylo_step(s, x, y, w, h, color="red", **_):
    s.add(rect(x + 6, y + 14, w - 12, h - 22, h * 0.4, col(color, 2), INK, SW))
    s.add(rect(x + 6, y + 6, w - 12, h - 22, h * 0.4, s.fill3(color), INK, SW))
    s.add(rect(x + 40, y + 16, w - 80, 14, 7, "#ffffff", opacity=0.55))
    for px in (x + 46, x + w - 46):
        s.add(circle(px, y + h / 2 - 4, 12, "#ffffff", INK, 5))


@kind("drum")
def drum(s, x, y, w, h, color="red", style="drum", **_):
    cx = x + w / 2
    if style == "cymbal":
        s.add(path(f"M{fmt(cx)},{fmt(y + h * 0.55)} L{fmt(cx)},{fmt(y + h - 8)}", None, INK, 14),
              path(f"M{fmt(cx)},{fmt(y + h * 0.55)} L{fmt(cx)},{fmt(y + h - 8)}", None, col("grey"), 6))
        s.add(ellipse(cx, y + h * 0.42, w / 2 - 8, h * 0.2, s.fill3("gold"), INK, SW))
        s.add(ellipse(cx, y + h * 0.42, w * 0.12, h * 0.05, col("gold", 2), INK, 4))
        for k in (0.2, 0.32):
            s.add(ellipse(cx, y + h * 0.42, w * k, h * k * 0.4, None, col("gold", 0), 4, opacity=0.9))
        return
    if style == "pad":
        s.add(rect(x + 16, y + h * 0.24, w - 32, h * 0.62, 30, col(color, 2), INK, SW))
        s.add(rect(x + 16, y + h * 0.18, w - 32, h * 0.6, 30, s.fill3(color), INK, SW))
        s.add(rect(x + 40, y + h * 0.26, w - 80, h * 0.44, 20, "#ffffff", INK, 5, opacity=0.6))
        return
    top, rx, ry = y + h * 0.34, w / 2 - 10, h * 0.2
    body_h = h * 0.36
    s.add(path(f"M{fmt(cx - rx)},{fmt(top)} L{fmt(cx - rx)},{fmt(top + body_h)} A{fmt(rx)},{fmt(ry)} 0 0 0 "
               f"{fmt(cx + rx)},{fmt(top + body_h)} L{fmt(cx + rx)},{fmt(top)} Z", s.fill3(color), INK, SW))
    for k in range(5):
        px = cx - rx + (k + 0.5) * 2 * rx / 5
        s.add(path(f"M{fmt(px)},{fmt(top + 10)} L{fmt(px + rx * 0.2)},{fmt(top + body_h + ry * 0.6)}", None, "#ffffff",
                   5, opacity=0.75))
    s.add(ellipse(cx, top, rx, ry, s.lin([(0, "#ffffff"), (1, col("cream"))]), INK, SW))
    s.add(ellipse(cx, top, rx * 0.8, ry * 0.72, None, col("grey"), 4, opacity=0.6))
    s.add(ellipse(cx - rx * 0.3, top - ry * 0.3, rx * 0.3, ry * 0.22, "#ffffff", opacity=0.8))


@kind("ring_bell")
def ring_bell(s, x, y, w, h, color="red", **_):
    cx = x + w / 2
    s.add(path(f"M{fmt(cx)},{fmt(y + 4)} L{fmt(cx)},{fmt(y + h * 0.3)}", None, INK, 14),
          path(f"M{fmt(cx)},{fmt(y + 4)} L{fmt(cx)},{fmt(y + h * 0.3)}", None, col("grey"), 6))
    r = min(w / 2 - 8, h * 0.36)
    cy = y + h * 0.62
    s.add(circle(cx, cy, r, s.fill3(color), INK, SW))
    s.add(circle(cx, cy, r * 0.45, "#ffffff", INK, 5))
    s.add(gloss(cx - r * 0.3, cy - r * 0.6, r * 0.3, r * 0.14, 0.6))


@kind("trumpet_bell")
def trumpet_bell(s, x, y, w, h, **_):
    cx, cy = x + w / 2, y + h / 2
    s.add(path(f"M{fmt(x + 10)},{fmt(cy - 40)} L{fmt(x + w - 60)},{fmt(y + 20)} L{fmt(x + w - 60)},{fmt(y + h - 20)} "
               f"L{fmt(x + 10)},{fmt(cy + 40)} Z", s.fill3("gold"), INK, SW))
    s.add(ellipse(x + w - 60, cy, 44, h / 2 - 22, s.lin([(0, col("orange")), (1, col("gold", 2))]), INK, SW))
    s.add(ellipse(x + w - 60, cy, 22, h / 2 - 60, col("brown", 2), opacity=0.6))
    s.add(path(f"M{fmt(x + 40)},{fmt(cy - 30)} L{fmt(x + w - 90)},{fmt(y + 50)}", None, "#ffffff", 10, opacity=0.6))


@kind("key_button")
def key_button(s, x, y, w, h, color="red", **_):
    r = min(w, h) / 2 - 6
    cx, cy = x + w / 2, y + h / 2
    s.add(circle(cx, cy + 5, r, col(color, 2), INK, SW), circle(cx, cy, r, s.fill3(color), INK, SW))
    s.add(circle(cx, cy, r * 0.5, col(color, 0), None), gloss(cx - r * 0.2, cy - r * 0.5, r * 0.4, r * 0.18, 0.7))


@kind("instrument_icon")
def instrument_icon(s, x, y, w, h, which=1, **_):
    from .art import round_button
    colours = {1: "red", 2: "gold", 3: "sky", 4: "purple", 5: "orange", 6: "green", 7: "pink"}
    round_button(s, x, y, w, h, color=colours[which])
    cx, cy = x + w / 2, y + h / 2
    sc = min(w, h) / 160.0
    g = []
    if which == 1:
        for k, c in enumerate(["red", "orange", "lemon", "green"]):
            g.append(rect(-44 + k * 6, -40 + k * 22, 88 - k * 12, 18, 8, s.fill3(c), INK, 4))
    elif which == 2:
        g += [path("M-36,44 L-36,-36 Q0,-60 40,-30 L-20,44 Z", s.fill3("gold"), INK, 5)]
        g += [path(f"M{-24 + k * 12},{-36 + k * 2} L{-24 + k * 12},{36 - k * 10}", None, INK, 3) for k in range(4)]
    elif which == 3:
        g += [ellipse(0, -10, 44, 16, "#ffffff", INK, 5),
              path("M-44,-10 L-44,26 A44,16 0 0 0 44,26 L44,-10", s.fill3("red"), INK, 5),
              ellipse(0, -10, 44, 16, "#ffffff", INK, 5)]
    elif which == 4:
        for k, c in enumerate(["red", "lemon", "green", "sky", "purple"]):
            g.append(circle(-44 + k * 22, 10 + abs(k - 2) * -6, 12, s.fill3(c), INK, 4))
        g.append(path("M-56,-6 Q0,30 56,-6", None, INK, 6))
    elif which == 5:
        g += [path("M-40,30 L20,-10", None, INK, 22), path("M-40,30 L20,-10", None, col("gold"), 14),
              path("M10,-26 L48,-48 L48,20 L10,0 Z", s.fill3("gold"), INK, 5)]
    elif which == 6:
        g += [path("M10,-54 L0,0", None, INK, 16), path("M10,-54 L0,0", None, col("brown"), 8),
              ellipse(-6, 20, 30, 30, s.fill3("orange"), INK, 5), circle(-6, 18, 9, "#5b3a2a")]
    else:
        g += [path("M-46,-40 L46,40", None, INK, 26), path("M-46,-40 L46,40", None, col("sky"), 18),
              circle(-14, -12, 4, INK), circle(4, 4, 4, INK), circle(22, 20, 4, INK)]
    s.add(group(g, transform=f"translate({fmt(cx)},{fmt(cy)}) scale({fmt(sc)})"))


@kind("music_note")
def music_note(s, x, y, w, h, color="pink", double=False, **_):
    sc = min(w, h) / 100.0
    if double:
        g = [path("M30,74 L30,24 L76,14 L76,64", None, INK, 12), path("M30,74 L30,24 L76,14 L76,64", None, col(color), 6),
             path("M30,26 L76,16 L76,30 L30,40 Z", col(color), INK, 4),
             ellipse(22, 76, 14, 11, s.fill3(color), INK, 5), ellipse(68, 66, 14, 11, s.fill3(color), INK, 5)]
    else:
        g = [path("M58,74 L58,14 Q80,22 82,42", None, INK, 12), path("M58,74 L58,14 Q80,22 82,42", None, col(color), 6),
             ellipse(46, 76, 18, 14, s.fill3(color), INK, 5)]
    s.add(group(g, transform=f"translate({fmt(x + (w - 100 * sc) / 2)},{fmt(y + (h - 100 * sc) / 2)}) scale({fmt(sc)})"))


@kind("stage")
def stage(s, x, y, w, h, **_):
    """Music room backdrop: curtains, spotlights and a wooden stage floor. In a full-bleed picture
    the floor goes on down and sideways, the curtains fold on outwards, the valance runs on and a
    dark red header sits above it."""
    x0, y0, x1, y1 = s.reach(x, y, w, h)
    bleed = (x0, y0, x1, y1) != (x, y, x + w, y + h)
    stroke = None if bleed else INK     # the outline along the picture's edges would be a seam
    s.add(rect(x, y, w, h, 0, s.lin([(0, col("night", 1)), (0.6, col("purple", 1)), (1, col("pink", 1))])))
    for k in range(5):
        cx = x + w * (0.1 + k * 0.2)
        s.add(poly([(cx, y + 80), (cx - 120, y + h * 0.8), (cx + 120, y + h * 0.8)], "#ffffff", None, None,
                   opacity=0.07))
    from .art import twinkle
    for k in range(18):
        s.add(twinkle(x + (k * 137) % w, y + 160 + (k * 89) % int(h * 0.45), 6 + k % 4 * 3, "#ffffff", 0.6))
    floor_y = y + h * 0.8
    wood = [(0, col("orange", 1)), (1, col("brown", 1))]
    s.add(rect(x, floor_y, w, h - (floor_y - y), 0, s.lin(wood), stroke, 6))
    if bleed:
        if x0 < x:
            s.add(rect(x0, floor_y, x - x0, h - (floor_y - y), 0, s.lin(wood)))
        if x1 > x + w:
            s.add(rect(x + w, floor_y, x1 - x - w, h - (floor_y - y), 0, s.lin(wood)))
        if y1 > y + h:
            s.add(rect(x0, y + h, x1 - x0, y1 - y - h, 0, col("brown", 1)))
        s.add(path(f"M{fmt(x0)},{fmt(floor_y)} L{fmt(x1)},{fmt(floor_y)}", None, INK, 6))
    k = 1
    while floor_y + k * 42 < (y1 if bleed else y + h) and (bleed or k < 6):
        s.add(path(f"M{fmt(x0)},{fmt(floor_y + k * 42)} L{fmt(x1)},{fmt(floor_y + k * 42)}", None, col("brown", 2), 3))
        k += 1
    for side in (-1, 1):
        bx = x if side < 0 else x + w
        cur = (f"M{fmt(bx)},{fmt(y)} L{fmt(bx - side * 150)},{fmt(y)} Q{fmt(bx - side * 90)},{fmt(y + h * 0.4)} "
               f"{fmt(bx - side * 120)},{fmt(floor_y)} L{fmt(bx)},{fmt(floor_y)}")
        s.add(path(cur + " Z", s.lin([(0, col("red", 1)), (1, col("red", 2))], 0, 0, 1, 0), stroke, 7))
        if bleed:
            s.add(path(cur, None, INK, 7))
        for k in range(1, 4):
            px = bx - side * 36 * k
            s.add(path(f"M{fmt(px)},{fmt(y + 10)} Q{fmt(px + side * 10)},{fmt(y + h * 0.4)} {fmt(px)},{fmt(floor_y - 10)}",
                       None, col("red", 2), 5))
        if bleed and (x0 < x if side < 0 else x1 > x + w):
            # the curtain folds on outwards: its shading mirrored at the edge, and more folds
            ox = bx - 150 if side < 0 else bx
            # left of the left edge dark to light, right of the right edge the same: both mirror the curtain
            s.add(rect(ox, y, 150, floor_y - y, 0, s.lin([(0, col("red", 2)), (1, col("red", 1))], 0, 0, 1, 0)))
            for k in range(1, 4):
                px = bx + side * 36 * k
                s.add(path(f"M{fmt(px)},{fmt(y + 10)} Q{fmt(px - side * 10)},{fmt(y + h * 0.4)} {fmt(px)},{fmt(floor_y - 10)}",
                           None, col("red", 2), 5))
            s.add(path(f"M{fmt(ox)},{fmt(floor_y)} L{fmt(ox + 150)},{fmt(floor_y)}", None, INK, 7))
    if y0 < y:
        s.add(rect(x0, y0, x1 - x0, y - y0, 0, s.lin([(0, col("red", 2)), (1, col("red", 1))])))
        s.add(path(f"M{fmt(x0)},{fmt(y - 36)} L{fmt(x1)},{fmt(y - 36)}", None, col("gold"), 10))
    sc = w / 6      # the valance's scallops, from the right edge leftwards
    k_lo = -math.ceil((x1 + 10 - x - w) / sc) if bleed else 0   # its ends and their outline off the picture
    k_hi = 5 + (math.ceil((x + 10 - x0) / sc) if bleed else 0)
    xr, xl = x + w - k_lo * sc, x + w - (k_hi + 1) * sc
    val = (f"M{fmt(xl)},{fmt(y)} L{fmt(xr)},{fmt(y)} L{fmt(xr)},{fmt(y + 90)} "
           + " ".join(f"Q{fmt(x + w - (k + 0.5) * sc)},{fmt(y + 150)} {fmt(x + w - (k + 1) * sc)},{fmt(y + 90)}"
                      for k in range(k_lo, k_hi + 1)) + " Z")
    s.add(path(val, s.fill3("red"), INK, 7))
    s.add(path(f"M{fmt(x0 if bleed else x)},{fmt(y + 40)} L{fmt(x1 if bleed else x + w)},{fmt(y + 40)}", None,
               col("gold"), 10))


_ = (text, poly)


# ---------------------------------------------------------------- instruments drawn whole
#
# An instrument whose parts must meet (the guitar's strings, hole and bridge; the harp's wires and frame;
# the flute's pipe and holes) is one drawing in the room's design units, y up, laid out at the places the
# game puts its parts. Each picture is the window of that drawing that its part covers on screen: the
# part's place, its size in pixels and the scale the game shows it at.

class _Pen:
    """Path data in design units (y up) for the SVG page (y down)."""

    def __init__(self):
        self.d = []

    def _p(self, *xy):
        return " ".join(f"{fmt(xy[i])},{fmt(-xy[i + 1])}" for i in range(0, len(xy), 2))

    def M(self, x, y):
        self.d.append("M" + self._p(x, y))
        return self

    def L(self, x, y):
        self.d.append("L" + self._p(x, y))
        return self

    def Q(self, cx, cy, x, y):
        self.d.append("Q" + self._p(cx, cy, x, y))
        return self

    def C(self, c1x, c1y, c2x, c2y, x, y):
        self.d.append("C" + self._p(c1x, c1y, c2x, c2y, x, y))
        return self

    def Z(self):
        self.d.append("Z")
        return self

    def __str__(self):
        return " ".join(self.d)


def _window(s, x, y, w, h, at, scale, parts):
    """Draw design-space parts into the picture box as the game shows a part placed at `at` at `scale`."""
    t = (f"translate({x + w / 2:.6g},{y + h / 2:.6g}) scale({1 / scale:.8g})"   # exact: parts must meet
         f" translate({-at[0]:.6g},{at[1]:.6g})")
    s.add(group(parts, transform=t))


def _disc(x, y, r, fill, stroke=None, sw=None, opacity=None):
    return circle(x, -y, r, fill, stroke, sw, opacity)


def _seats(points, r, fill):
    """The dark rings that keys placed at these points sit in."""
    return [_disc(x, y - 2.5, r, fill, INK, 3) for x, y in points]


def _box(x0, y0, x1, y1, r, fill, stroke=None, sw=None, opacity=None):
    """A rounded rectangle by its design-space corners."""
    return rect(x0, -y1, x1 - x0, y1 - y0, r, fill, stroke, sw, opacity)


# The guitar, where the game puts it on a screen of the design's shape (parts shown at 0.6).
GUITAR = {
    "body": (325.12, 360.61),
    "oval": (327.68, 281.25),
    "bridge": (322.56, 19.28),
    "strings": [(374.61, 145.57), (338.77, 142.16), (305.49, 137.04), (273.07, 133.62)],
    "loops": [(322.56, 402.42), (322.56, 481.78), (322.56, 550.49)],
    "pegs": [(318.29, 738.64), (296.11, 703.65), (273.07, 668.66)],
}
GUITAR_NECK_X = 323          # the neck's middle, under the strings and the loop buttons
GUITAR_STRING_ENDS = (19, 356)   # the bridge's pins and the bar below the first loop button
GUITAR_HOLE = (323, 281.25, 58, 50)


def _guitar(s, part, string=1, frame=0):
    nx = GUITAR_NECK_X
    ink = 5
    if part == "string":
        sx = GUITAR["strings"][string - 1][0]
        y0, y1 = GUITAR_STRING_ENDS
        pen = _Pen().M(sx, y0)
        if frame == 0:
            pen.L(sx, y1)
        else:
            amp = 3.6 if frame == 1 else -3.6
            n = 6
            for k in range(n):
                ya, yb = y0 + (y1 - y0) * (k + 0.5) / n, y0 + (y1 - y0) * (k + 1) / n
                pen.Q(sx + amp * (1 if k % 2 == 0 else -1), ya, sx, yb)
        return [path(str(pen), None, INK, 6.5), path(str(pen), None, col("lemon", 0), 3)]
    hx, hy, hrx, hry = GUITAR_HOLE
    hole = [ellipse(hx, -hy, hrx + 6, hry + 6, s.fill3("peach"), INK, ink),
            ellipse(hx, -hy, hrx, hry, "#5b3a2a", INK, ink),
            ellipse(hx, -hy, hrx + 3, hry + 3, None, col("gold"), 3),
            ellipse(hx - hrx * 0.35, -hy - hry * 0.45, hrx * 0.3, hry * 0.16, "#ffffff", opacity=0.12)]
    if part == "oval":
        # over the strings: the hole's rim again, open where the strings cross it, so they show whole
        # (band edges on whole pixels of the picture: a soft edge over the same hole would show as a line)
        ax = GUITAR["oval"][0]

        def on_pixel(v):
            return f"{ax + 0.6 * round((v - ax) / 0.6):.6g}"
        bands = "".join(f"M{on_pixel(sx - 7)},{fmt(-hy - hry - 20)} H{on_pixel(sx + 7)} "
                        f"v{fmt(2 * hry + 40)} H{on_pixel(sx - 7)} Z " for sx, _y in GUITAR["strings"])
        outer = f"M{fmt(hx - hrx - 20)},{fmt(-hy - hry - 20)} h{fmt(2 * hrx + 40)} v{fmt(2 * hry + 40)} " \
                f"h{fmt(-2 * hrx - 40)} Z "
        clip = s.clip(f'<path d="{outer}{bands}" clip-rule="evenodd"/>')
        return [group(hole, clip=clip)]
    if part == "bridge":
        y0 = GUITAR_STRING_ENDS[0]
        out = [_box(nx - 70, y0 - 18, nx + 70, y0 + 18, 14, s.fill3("brown"), INK, ink),
               _box(nx - 58, y0 + 8, nx + 58, y0 + 13, 2.5, col("cream"), INK, 2.5)]
        for sx, _y in GUITAR["strings"]:
            out.append(_disc(sx, y0 - 3, 5, "#ffffff", INK, 2.5))
        return out
    # the body: both bouts, the neck with its frets, the headstock, the hole under the strings and the
    # bar the strings end on
    out = []
    body = (_Pen().M(nx, -42)
            .C(nx + 120, -42, nx + 168, 30, nx + 160, 100)
            .C(nx + 152, 170, nx + 100, 196, nx + 104, 236)
            .C(nx + 108, 268, nx + 138, 300, nx + 128, 346)
            .C(nx + 118, 392, nx + 60, 402, nx, 402)
            .C(nx - 60, 402, nx - 118, 392, nx - 128, 346)
            .C(nx - 138, 300, nx - 108, 268, nx - 104, 236)
            .C(nx - 100, 196, nx - 152, 170, nx - 160, 100)
            .C(nx - 168, 30, nx - 120, -42, nx, -42).Z())
    out.append(path(str(body), s.fill3("orange"), INK, ink + 1))
    out.append(path(str(_Pen().M(nx - 128, 150).Q(nx - 140, 90, nx - 104, 40)), None, "#ffffff", 9,
                    opacity=0.45))
    out.append(path(str(_Pen().M(nx - 112, 320).Q(nx - 118, 290, nx - 96, 262)), None, "#ffffff", 7,
                    opacity=0.4))
    out += hole
    # neck and headstock
    out.append(_box(nx - 58, 372, nx + 58, 650, 14, s.fill3("brown"), INK, ink))
    for fy in (442, 519, 594):
        out.append(path(str(_Pen().M(nx - 56, fy).L(nx + 56, fy)), None, col("grey", 0), 4))
    out.append(path(str(_Pen().M(nx - 66, 636).C(nx - 86, 690, nx - 82, 760, nx - 50, 778)
                        .L(nx + 50, 778).C(nx + 82, 760, nx + 86, 690, nx + 66, 636).Z()),
                    s.fill3("red"), INK, ink))
    out.append(_box(nx - 62, 632, nx + 62, 648, 6, col("cream"), INK, 3))
    for px, py in GUITAR["pegs"]:
        out.append(_disc(px, py, 22, col("red", 2), INK, 3))
    out.append(path(rounded_star(nx + 38, -716, 22, 10), s.fill3("lemon"), INK, 3.5))
    # the bar the strings end on, just below the first loop button
    y1 = GUITAR_STRING_ENDS[1]
    out.append(_box(nx - 64, y1 - 7, nx + 64, y1 + 7, 6, s.fill3("cream"), INK, 3.5))
    return out


@kind("guitar_part")
def guitar_part(s, x, y, w, h, part="body", string=1, frame=0, **_):
    at = GUITAR["strings"][string - 1] if part == "string" else GUITAR[part]
    _window(s, x, y, w, h, at, 0.6, _guitar(s, part, string, frame))


# The harp, playing positions (body at 0.7, wires at 0.6). The wires hang between the neck and the
# soundboard; the body is drawn over their ends.
HARP = {
    "body": (325.12, 430.61),
    "wires": [(189.44, 394.53), (243.2, 406.72), (298.67, 416.96), (353.28, 438.29), (404.48, 434.88),
              (459.95, 436.58)],
}
HARP_PILLAR_X = 108
HARP_KNEE = (480, 530, 408)      # where the neck leaves its curve, and the soundboard's top end


def _harp_board(x):
    """The soundboard's middle line, from the base up to the neck's far end."""
    return 194.5 + 0.616 * (x - 189.44)


def _harp_neck(x):
    """The neck's middle line over the wires: a curve through the points that centre each wire
    between neck and soundboard where the game puts it."""
    return 532.06 + 0.5507 * x - 0.0012821 * x * x


def _harp_wire_ends(k):
    """Bottom and top of wire k, both tucked under the frame."""
    x, y = HARP["wires"][k - 1]
    half = (_harp_neck(x) - _harp_board(x)) / 2 + 6
    return y - half, y + half


def _harp(s, part, wire=1, color="pink"):
    if part == "wire":
        x, _y = HARP["wires"][wire - 1]
        y0, y1 = _harp_wire_ends(wire)
        d = str(_Pen().M(x, y0).L(x, y1))
        return [path(d, None, INK, 9), path(d, None, col(color), 5),
                path(d, None, "#ffffff", 1.5, opacity=0.6)]
    px = HARP_PILLAR_X
    kx, bx, by = HARP_KNEE
    x0 = px
    x1 = kx
    slope0 = 0.5507 - 2 * 0.0012821 * x0
    neck = (_Pen().M(x0, _harp_neck(x0))
            .Q((x0 + x1) / 2, _harp_neck(x0) + slope0 * (x1 - x0) / 2, x1, _harp_neck(x1))
            .C(x1 + 30, _harp_neck(x1) - 20.4, bx + 8, by + 34, bx, by))
    board = _Pen().M(150, _harp_board(150)).L(bx, _harp_board(bx))
    out = []
    # soundboard first, then pillar and neck over its ends, then the base
    out += [path(str(board), None, INK, 46), path(str(board), None, col("peach"), 36),
            path(str(board), None, col("peach", 0), 8, opacity=0.8)]
    for k in range(1, 7):
        x, _y = HARP["wires"][k - 1]
        out.append(_disc(x, _harp_board(x), 5, col("brown", 2), INK, 2))
    pillar = _Pen().M(px, 150).L(px, _harp_neck(px))
    out += [path(str(pillar), None, INK, 42), path(str(pillar), None, col("gold"), 32),
            path(str(_Pen().M(px - 7, 160).L(px - 7, _harp_neck(px) - 10)), None, col("gold", 0), 7,
                 opacity=0.8)]
    out += [path(str(neck), None, INK, 44), path(str(neck), None, col("gold"), 34),
            path(str(neck), None, col("gold", 0), 8, opacity=0.8)]
    for k in range(1, 7):
        x, _y = HARP["wires"][k - 1]
        out.append(_disc(x, _harp_neck(x), 6, s.fill3("lemon"), INK, 2.5))
    out.append(_box(86, 124, 300, 166, 20, s.fill3("gold"), INK, 5))
    out.append(path(rounded_star(px, -(_harp_neck(px) + 22), 30, 13), s.fill3("pink"), INK, 5))
    out.append(path(rounded_star(bx, -by, 22, 10), s.fill3("pink"), INK, 4))
    return out


@kind("harp_part")
def harp_part(s, x, y, w, h, part="body", wire=1, color="pink", **_):
    if part == "wire":
        _window(s, x, y, w, h, HARP["wires"][wire - 1], 0.6, _harp(s, part, wire, color))
    else:
        _window(s, x, y, w, h, HARP["body"], 0.7, _harp(s, part))


# The flute, playing positions (base at 0.5, holes at 0.6 down to 0.5): a pipe along the line of its six
# holes, from the mouthpiece (where the game throws its notes) to the foot past the last hole.
FLUTE = {
    "base": (325.12, 360.61),
    "holes": [(264.53, 448.5), (297.81, 388.77), (330.24, 327.33), (362.67, 270.16), (392.53, 212.98),
              (419.84, 161.78)],
}
FLUTE_AXIS = ((344.6, 301.59), (0.47634, -0.87926))   # a point on the holes' line and its direction
FLUTE_ENDS = (-322, 206)                                # along the axis: mouthpiece end, foot end


def _flute(s):
    (cx, cy), (dx, dy) = FLUTE_AXIS
    u0, u1 = FLUTE_ENDS
    half = 34
    pipe = [
        rect(u0 + 8, -half, u1 - u0 - 16, 2 * half, 16, s.lin([(0, col("sky", 0)), (0.45, col("sky", 1)),
                                                                (1, col("sky", 1))]), INK, 5),
        path(f"M{fmt(u0 + 40)},{fmt(-half + 12)} L{fmt(u1 - 40)},{fmt(-half + 12)}", None, "#ffffff", 7,
             opacity=0.6),
        # the crown on the mouthpiece end, the joints and the foot
        rect(u0, -half - 4, 30, 2 * half + 8, 14, s.fill3("pink"), INK, 5),
        rect(-222, -half - 3, 16, 2 * half + 6, 6, s.fill3("pink"), INK, 4),
        rect(186, -half - 3, 20, 2 * half + 6, 8, s.fill3("pink"), INK, 4),
        # the lip plate and its blow hole
        ellipse(-272, -2, 26, 20, s.fill3("cream"), INK, 4),
        ellipse(-272, -2, 11, 7, col("sky", 2), INK, 3),
    ]
    angle = math.degrees(math.atan2(-dy, dx))
    out = [group(pipe, transform=f"translate({fmt(cx)},{fmt(-cy)}) rotate({fmt(angle)})")]
    return out + _seats(FLUTE["holes"], 27, col("sky", 2))


@kind("flute_part")
def flute_part(s, x, y, w, h, **_):
    _window(s, x, y, w, h, FLUTE["base"], 0.5, _flute(s))


# The ring xylophone (belts at 0.6, rings at 0.55): a rail on two stands, the rings hanging from it by
# their strings; the back belt is the rail and its stands, the front belt the rail's front face that the
# game draws over the rings' tops.
BELL_RAIL = {
    "back": (325.12, 430.61),
    "front": (325.12, 371),
    "rings": [(57.17, 400), (126.29, 390), (197.12, 380), (272.21, 370), (356.69, 370), (436.91, 380),
              (516.27, 390), (588.8, 400)],
}
BELL_FLOOR = 232     # the stage floor's edge, where the stands stand


def _rail_y(x):
    """Height of the rail where the rings' strings end: 50 above each ring's place."""
    return 420 + 0.000424 * (x - 323) ** 2


def _rail(x0, x1, dy):
    """The rail's line from x0 to x1, dy above that height: the parabola as one quadratic piece."""
    slope0 = 2 * 0.000424 * (x0 - 323)
    return str(_Pen().M(x0, _rail_y(x0) + dy)
               .Q((x0 + x1) / 2, _rail_y(x0) + dy + slope0 * (x1 - x0) / 2, x1, _rail_y(x1) + dy))


def _bell_rail(s, part):
    x0, x1 = 14, 636
    if part == "front":
        d = _rail(x0, x1, -4)
        out = [path(d, None, INK, 30), path(d, None, col("purple"), 21),
               path(d, None, "#ffffff", 4, opacity=0.5, stroke_dasharray="14 22")]
        for x, _y in BELL_RAIL["rings"]:
            out.append(_disc(x, _rail_y(x) - 4, 7, s.fill3("gold"), INK, 3))
        return out
    out = []
    for sx in (x0 + 16, x1 - 16):
        top = _rail_y(sx) + 8
        out.append(path(str(_Pen().M(sx, top).L(sx, BELL_FLOOR + 14)), None, INK, 24))
        out.append(path(str(_Pen().M(sx, top).L(sx, BELL_FLOOR + 14)), None, col("lilac", 2), 15))
        out.append(_box(sx - 26, BELL_FLOOR - 4, sx + 26, BELL_FLOOR + 18, 10, s.fill3("purple"), INK, 4))
    d = _rail(x0, x1, 8)
    out += [path(d, None, INK, 40), path(d, None, col("lilac"), 31),
            path(d, None, col("lilac", 0), 6, opacity=0.7)]
    for sx in (x0, x1):
        out.append(_disc(sx, _rail_y(sx) + 8, 20, s.fill3("purple"), INK, 4))
    return out


@kind("bell_rail")
def bell_rail(s, x, y, w, h, part="back", **_):
    _window(s, x, y, w, h, BELL_RAIL[part], 0.6, _bell_rail(s, part))


# The standing xylophone (all at 0.6): seven bars at x 332, y 665 down to 155, and the frame under them,
# its two rails right under the bars' pins.
XYLO = {"body": (310, 350.61), "bar_x": 332, "bars": [665 - 85 * k for k in range(7)],
        "half": [(820 - 37 * k) * 0.3 - 27.6 for k in range(7)]}   # bar half-length to its pins


def _xylo_rail_x(y, side):
    """The rail's x at height y: through the pins of the top bar and of the bottom bar."""
    ys, hs = XYLO["bars"], XYLO["half"]
    t = (y - ys[0]) / (ys[-1] - ys[0])
    return XYLO["bar_x"] + side * (hs[0] + (hs[-1] - hs[0]) * t)


def _xylo_frame(s):
    top, foot = 698, 24
    out = []
    for side in (-1, 1):
        xt, xb = _xylo_rail_x(top, side), _xylo_rail_x(foot, side)
        d = str(_Pen().M(xt, top).L(xb, foot))
        out += [path(d, None, INK, 27), path(d, None, col("brown"), 18),
                path(str(_Pen().M(xt - 4, top - 8).L(xb - 4, foot + 8)), None, col("brown", 0), 5, opacity=0.7)]
    xl, xr = _xylo_rail_x(52, -1), _xylo_rail_x(52, 1)
    out.append(_box(xl - 6, 40, xr + 6, 64, 12, s.fill3("brown"), INK, 5))
    for side in (-1, 1):
        out.append(_disc(_xylo_rail_x(top, side), top, 17, s.fill3("red"), INK, 5))
        out.append(_box(_xylo_rail_x(foot, side) - 26, foot - 16, _xylo_rail_x(foot, side) + 26, foot + 8, 10,
                        s.fill3("red"), INK, 5))
    return out


@kind("xylo_frame")
def xylo_frame(s, x, y, w, h, **_):
    _window(s, x, y, w, h, XYLO["body"], 0.6, _xylo_frame(s))


# The horn (trumpet: body and bell at 0.6, seven keys): a wide golden body under the two rows of keys,
# its bow curving round below and up into the bell the game puts beside it.
HORN = {
    "body": (280.75, 358.9),
    "bell": (445.44, 358.9),
    "keys": [(185.17, 283.81), (243.2, 331.6), (221.01, 396.45), (286.72, 424.61), (255.15, 486.05),
             (314.88, 519.33), (296.96, 578.21)],
}
HORN_AXIS = ((199, 250), (306, 600))    # the body's middle line, bottom to top
HORN_THROAT = (372, 359)                # inside the bell's narrow end


def _horn_body(s):
    (ax, ay), (bx, by) = HORN_AXIS
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    nx, ny = uy, -ux                     # to the right of the axis

    def half(t):                          # wide under the keys, narrower at the top
        return 64 if t <= 0.8 else 64 - 24 * (t - 0.8) / 0.2

    n = 24
    right = [(ax + ux * length * k / n + nx * half(k / n), ay + uy * length * k / n + ny * half(k / n))
             for k in range(n + 1)]
    left = [(ax + ux * length * k / n - nx * half(k / n), ay + uy * length * k / n - ny * half(k / n))
            for k in range(n, -1, -1)]
    pen = _Pen().M(*right[0])
    for p in right[1:]:
        pen.L(*p)
    def cap(cx, cy, r, fx, fy):
        """Half a circle from the right side to the left, round the end that faces (fx, fy)."""
        k = 0.5523 * r
        ex, ey = cx + fx * r, cy + fy * r
        pen.C(cx + nx * r * sgn + fx * k, cy + ny * r * sgn + fy * k, ex + nx * k * sgn, ey + ny * k * sgn, ex, ey)
        pen.C(ex - nx * k * sgn, ey - ny * k * sgn, cx - nx * r * sgn + fx * k, cy - ny * r * sgn + fy * k,
              cx - nx * r * sgn, cy - ny * r * sgn)

    sgn = 1
    cap(bx, by, half(1), ux, uy)
    for p in left[1:]:
        pen.L(*p)
    sgn = -1
    cap(ax, ay, half(0), -ux, -uy)
    pen.Z()
    tx, ty = HORN_THROAT
    bow = str(_Pen().M(ax + 16, ay - 30).C(ax + 26, 150, 320, 150, 332, 225).C(336, 300, 338, ty, tx, ty))
    out = [path(bow, None, INK, 50), path(bow, None, col("gold"), 40),
           path(bow, None, col("gold", 0), 8, opacity=0.7)]
    out.append(path(str(pen), s.fill3("gold"), INK, 5))
    out.append(path(str(_Pen().M(ax - nx * 44 + ux * 20, ay - ny * 44 + uy * 20)
                        .L(ax - nx * 44 + ux * length * 0.8, ay - ny * 44 + uy * length * 0.8)),
                    None, "#ffffff", 9, opacity=0.45))
    # the neck ring and the mouthpiece at the top
    rx, ry = bx + ux * 16, by + uy * 16      # in the top cap, above the last key
    ring = _Pen().M(rx - nx * 34, ry - ny * 34).L(rx + nx * 34, ry + ny * 34)
    out += [path(str(ring), None, INK, 14), path(str(ring), None, col("orange"), 8)]
    tip = str(_Pen().M(bx - 6, by + 30).L(bx - 24, by + 52))
    out += [path(tip, None, INK, 24), path(tip, None, col("grey"), 16)]
    return out + _seats(HORN["keys"], 31, col("gold", 2))


@kind("horn_body")
def horn_body(s, x, y, w, h, **_):
    _window(s, x, y, w, h, HORN["body"], 0.6, _horn_body(s))
