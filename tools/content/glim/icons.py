"""Button glyphs drawn in a 100 x 100 box: white shapes with the plum outline."""

from .svg import INK, circle, col, group, path, poly, rect, rounded_star, heart_path, fmt

W = "#ffffff"
SW = 7


def _speaker(fill):
    return path("M18,40 L34,40 L54,22 L54,78 L34,60 L18,60 Z", fill, INK, SW)


def speaker(fill=W, **_):
    return group([
        _speaker(fill),
        path("M64,36 Q74,50 64,64", None, INK, SW + 5),
        path("M64,36 Q74,50 64,64", None, fill, SW - 2),
        path("M72,26 Q90,50 72,74", None, INK, SW + 5),
        path("M72,26 Q90,50 72,74", None, fill, SW - 2),
    ])


def _slash():
    return group([path("M16,84 L84,16", None, INK, 17), path("M16,84 L84,16", None, col("red"), 9)])


def _cross_small(cx, cy, r):
    d = f"M{cx - r},{cy - r} L{cx + r},{cy + r} M{cx + r},{cy - r} L{cx - r},{cy + r}"
    return group([path(d, None, INK, 15), path(d, None, col("red"), 7)])


def speaker_off(fill=W, **_):
    return group([_speaker(fill), _cross_small(74, 50, 11)])


def _note(fill):
    return group([
        path("M36,70 L36,24 L76,14 L76,60", None, INK, SW + 6),
        path("M36,70 L36,24 L76,14 L76,60", None, fill, SW - 2),
        path("M36,26 L76,16 L76,30 L36,40 Z", fill, INK, 4),
        circle(27, 72, 12, fill, INK, SW - 1),
        circle(67, 62, 12, fill, INK, SW - 1),
    ])


def note(fill=W, **_):
    return _note(fill)


def note_off(fill=W, **_):
    return group([_note(fill), _slash()])


def gear(fill=W, **_):
    import math
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        a = math.radians(k * 360 / (teeth * 4) - 90)
        r = 40 if (k % 4) in (0, 1) else 30
        pts.append((50 + r * math.cos(a), 50 + r * math.sin(a)))
    return group([poly(pts, fill, INK, SW), circle(50, 50, 12, col("purple"), INK, SW - 1)])


def home(fill=W, **_):
    return group([
        path("M14,50 L50,18 L86,50 L76,50 L76,84 L24,84 L24,50 Z", fill, INK, SW),
        rect(42, 60, 16, 24, 4, col("orange"), INK, 5),
    ])


def grid(fill=W, **_):
    out = []
    for r in range(3):
        for c in range(3):
            out.append(rect(17 + c * 23, 17 + r * 23, 20, 20, 6, fill, INK, 5))
    return group(out)


def gamepad(fill=W, **_):
    return group([
        path("M20,36 Q50,28 80,36 Q94,40 92,62 Q90,80 76,76 Q66,72 62,64 L38,64 Q34,72 24,76 "
             "Q10,80 8,62 Q6,40 20,36 Z", fill, INK, SW),
        rect(22, 46, 20, 7, 2, INK), rect(28.5, 39.5, 7, 20, 2, INK),
        circle(66, 46, 5, col("red")), circle(76, 55, 5, col("blue")),
    ])


def play(fill=W, **_):
    return path("M34,20 Q30,18 30,24 L30,76 Q30,82 35,79 L80,54 Q85,50 80,46 Z", fill, INK, SW)


def replay(fill=W, **_):
    arc = "M74,40 A28,28 0 1 0 76,60"
    return group([
        path(arc, None, INK, SW + 9), path(arc, None, fill, SW + 1),
        poly([(62, 30), (90, 30), (80, 54)], fill, INK, 5),
    ])


def check(fill=W, **_):
    d = "M20,52 L42,74 L82,28"
    return group([path(d, None, INK, 24), path(d, None, fill, 12)])


def cross(fill=W, **_):
    d = "M26,26 L74,74 M74,26 L26,74"
    return group([path(d, None, INK, 24), path(d, None, fill, 12)])


def shield(fill=W, **_):
    d2 = "M36,52 L47,63 L66,40"
    return group([
        path("M50,12 L82,24 Q82,66 50,88 Q18,66 18,24 Z", fill, INK, SW),
        path(d2, None, col("teal", 2), 8),
    ])


def lock(fill=W, **_):
    return group([
        path("M34,46 L34,32 Q34,16 50,16 Q66,16 66,32 L66,46", None, INK, 15),
        path("M34,46 L34,32 Q34,16 50,16 Q66,16 66,32 L66,46", None, fill, 6),
        rect(22, 44, 56, 42, 10, fill, INK, SW),
        circle(50, 62, 6, INK), rect(47, 62, 6, 12, 2, INK),
    ])


def heart(fill=None, **_):
    return path(heart_path(50, 52, 34), fill or col("red"), INK, SW)


def star(fill=None, **_):
    return path(rounded_star(50, 53, 42, 20), fill or col("gold"), INK, SW)


def phone(fill=W, **_):
    d = ("M26,14 Q34,10 40,18 L48,32 Q50,38 44,42 L38,46 Q44,60 56,64 L60,58 Q64,52 70,55 "
         "L84,63 Q90,68 86,76 L80,84 Q72,92 58,86 Q28,72 16,44 Q10,28 20,18 Z")
    return path(d, fill, INK, SW)


def hangup(fill=W, **_):
    return group([phone(fill)], transform="rotate(135 50 50)")


def chat(fill=W, **_):
    return group([
        path("M50,16 C76,16 90,30 90,46 C90,64 72,76 50,76 C44,76 40,75 36,74 L16,86 L22,68 "
             "C14,62 10,54 10,46 C10,30 24,16 50,16 Z", fill, INK, SW),
        circle(32, 46, 6, INK), circle(50, 46, 6, INK), circle(68, 46, 6, INK),
    ])


def arrow_right(fill=W, **_):
    return path("M18,38 L52,38 L52,18 L86,50 L52,82 L52,62 L18,62 Z", fill, INK, SW)


def arrow_left(fill=W, **_):
    return group([arrow_right(fill)], transform="translate(100 0) scale(-1 1)")


def gift(fill=None, **_):
    body = col("red")
    return group([
        rect(16, 44, 68, 42, 6, body, INK, SW),
        rect(10, 30, 80, 18, 6, col("coral"), INK, SW),
        rect(44, 30, 12, 56, 0, col("gold"), INK, 4),
        path("M50,30 C36,8 18,18 30,28 Z", col("gold"), INK, 5),
        path("M50,30 C64,8 82,18 70,28 Z", col("gold"), INK, 5),
    ])


def question(fill=W, **_):
    return group([
        path("M32,34 Q32,14 50,14 Q70,14 70,32 Q70,44 56,50 Q50,54 50,62", None, INK, 22),
        path("M32,34 Q32,14 50,14 Q70,14 70,32 Q70,44 56,50 Q50,54 50,62", None, fill, 10),
        circle(50, 80, 9, fill, INK, 5),
    ])


def door(fill=W, **_):
    return group([
        rect(26, 12, 48, 78, 8, col("peach"), INK, SW),
        rect(34, 22, 32, 26, 5, col("peach", 0), INK, 4),
        circle(62, 58, 5, col("gold"), INK, 3),
        path("M76,50 L94,50 M86,42 L94,50 L86,58", None, INK, 8),
    ])


def person(fill=W, **_):
    return group([
        circle(50, 34, 18, fill, INK, SW),
        path("M18,88 Q18,58 50,58 Q82,58 82,88 Z", fill, INK, SW),
    ])


def contacts(fill=W, **_):
    return group([
        rect(16, 10, 68, 80, 12, fill, INK, SW),
        circle(50, 38, 12, col("purple"), INK, 4),
        path("M30,74 Q30,56 50,56 Q70,56 70,74 Z", col("purple"), INK, 4),
        rect(8, 24, 12, 8, 3, col("lemon"), INK, 3), rect(8, 46, 12, 8, 3, col("lemon"), INK, 3),
        rect(8, 68, 12, 8, 3, col("lemon"), INK, 3),
    ])


GLYPHS = {
    "speaker": speaker, "speaker_off": speaker_off, "note": note, "note_off": note_off,
    "gear": gear, "home": home, "grid": grid, "gamepad": gamepad, "play": play,
    "replay": replay, "check": check, "cross": cross, "shield": shield, "lock": lock,
    "heart": heart, "star": star, "phone": phone, "hangup": hangup, "chat": chat,
    "arrow_right": arrow_right, "arrow_left": arrow_left, "gift": gift,
    "question": question, "door": door, "person": person, "contacts": contacts,
}


def glyph(name, x, y, w, h, fill=W, rotate=0):
    """Place a glyph scaled into the box (kept square, centred)."""
    if name not in GLYPHS:
        raise KeyError(f"unknown icon {name!r}; known: {', '.join(sorted(GLYPHS))}")
    size = min(w, h)
    ox, oy = x + (w - size) / 2, y + (h - size) / 2
    t = f"translate({fmt(ox)},{fmt(oy)}) scale({fmt(size / 100)})"
    if rotate:
        t += f" rotate({fmt(rotate)} 50 50)"
    return group([GLYPHS[name](fill=fill)], transform=t)
