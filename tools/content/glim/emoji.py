"""The 36 message emoji: a face picture and its moving parts, all drawn on one
228 x 228 canvas so that a part placed at the face's centre lines up with it.
A few parts are small pictures placed at a given point (SMALL_PARTS)."""

from .art import kind
from .svg import INK, circle, col, ellipse, fmt, gloss, group, path, rect, heart_path, rounded_star

S = 228
C = S / 2
EY = 96          # eye line (from the top)
EX = 40          # eye offset from the centre line
MY = 158         # mouth line
LW = 7


# ---------------------------------------------------------------- features

def f_eyes(s, dy=0, r=15):
    out = []
    for side in (-1, 1):
        x = C + side * EX
        out += [ellipse(x, EY + dy, r * 0.8, r, "#3b2350"), circle(x + 4, EY + dy - 6, r * 0.36, "#ffffff")]
    return group(out)


def f_eyes_big(s, dy=0):
    return f_eyes(s, dy, 20)


def f_happy(s, dy=0):
    d = "".join(f"M{fmt(C + side * EX - 16)},{fmt(EY + dy + 6)} Q{fmt(C + side * EX)},{fmt(EY + dy - 16)} "
                f"{fmt(C + side * EX + 16)},{fmt(EY + dy + 6)} " for side in (-1, 1))
    return path(d, None, "#3b2350", LW + 1)


def f_closed(s, dy=0):
    d = "".join(f"M{fmt(C + side * EX - 16)},{fmt(EY + dy - 2)} Q{fmt(C + side * EX)},{fmt(EY + dy + 14)} "
                f"{fmt(C + side * EX + 16)},{fmt(EY + dy - 2)} " for side in (-1, 1))
    return path(d, None, "#3b2350", LW + 1)


def f_wink(s, dy=0):
    x = C - EX
    return group([path(f"M{fmt(x - 16)},{fmt(EY + 2)} Q{fmt(x)},{fmt(EY - 14)} {fmt(x + 16)},{fmt(EY + 2)}",
                       None, "#3b2350", LW + 1),
                  ellipse(C + EX, EY, 12, 15, "#3b2350"), circle(C + EX + 4, EY - 6, 5, "#ffffff")])


def f_whites(s, dy=0, r=22):
    return group([ellipse(C + side * EX, EY + dy, r * 0.85, r, "#ffffff", INK, 5) for side in (-1, 1)])


def f_pupils(s, dx=0, dy=0, r=10):
    return group([circle(C + side * EX + dx, EY + dy, r, "#3b2350") for side in (-1, 1)] +
                 [circle(C + side * EX + dx + 3, EY + dy - 4, r * 0.35, "#ffffff") for side in (-1, 1)])


def f_pupil_one(s, side=-1, dx=0, dy=6):
    return group([circle(C + side * EX + dx, EY + dy, 10, "#3b2350"),
                  circle(C + side * EX + dx + 3, EY + dy - 4, 3.5, "#ffffff")])


def f_shades(s, dy=0):
    return group([
        path(f"M{fmt(C - 76)},{fmt(EY - 16)} L{fmt(C + 76)},{fmt(EY - 16)}", None, INK, 8),
        rect(C - 72, EY - 18, 56, 36, 14, s.lin([(0, "#4b3c73"), (1, "#221a3a")]), INK, 5),
        rect(C + 16, EY - 18, 56, 36, 14, s.lin([(0, "#4b3c73"), (1, "#221a3a")]), INK, 5),
        path(f"M{fmt(C - 62)},{fmt(EY - 8)} l14,-4 M{fmt(C + 26)},{fmt(EY - 8)} l14,-4", None, "#ffffff", 4),
    ])


def f_heart_eyes(s, dy=0):
    return group([path(heart_path(C + side * EX, EY + dy, 18), s.fill3("red"), INK, 4) for side in (-1, 1)])


def f_star_eyes(s, dy=0):
    return group([path(rounded_star(C + side * EX, EY + dy + 2, 22, 10), s.fill3("gold"), INK, 4)
                  for side in (-1, 1)])


def f_spiral_eyes(s, dy=0):
    out = []
    for side in (-1, 1):
        x = C + side * EX
        out.append(path(f"M{fmt(x)},{fmt(EY)} m-3,0 a3,3 0 1 1 6,0 a7,7 0 1 1 -13,0 a11,11 0 1 1 20,0 "
                        f"a15,15 0 1 1 -27,0", None, "#3b2350", 4))
    return group(out)


def f_brows(s, dy=0, mood="up"):
    out = []
    for side in (-1, 1):
        x = C + side * EX
        y = EY - 30 + dy
        if mood == "up":
            d = f"M{fmt(x - 16)},{fmt(y + 4)} Q{fmt(x)},{fmt(y - 8)} {fmt(x + 16)},{fmt(y + 4)}"
        elif mood == "angry":
            d = f"M{fmt(x - 16 * side)},{fmt(y - 6)} L{fmt(x + 16 * side)},{fmt(y + 8)}"
        else:
            d = f"M{fmt(x - 16)},{fmt(y)} L{fmt(x + 16)},{fmt(y - 4 * side)}"
        out.append(path(d, None, "#3b2350", LW))
    return group(out)


def f_lids(s, color="lemon"):
    out = []
    for side in (-1, 1):
        x = C + side * EX
        out += [ellipse(x, EY, 22, 24, s.fill3(color)),
                path(f"M{fmt(x - 16)},{fmt(EY)} Q{fmt(x)},{fmt(EY + 12)} {fmt(x + 16)},{fmt(EY)}", None, "#3b2350", LW)]
    return group(out)


def f_mouth(s, style="smile", dy=0):
    y = MY + dy
    red, dark = s.fill3("red"), col("red", 2)
    if style == "smile":
        return path(f"M{fmt(C - 34)},{fmt(y - 8)} Q{fmt(C)},{fmt(y + 22)} {fmt(C + 34)},{fmt(y - 8)}", None, INK, LW + 1)
    if style == "open":
        return group([path(f"M{fmt(C - 38)},{fmt(y - 12)} Q{fmt(C)},{fmt(y + 44)} {fmt(C + 38)},{fmt(y - 12)} Z", dark, INK, 6),
                      ellipse(C, y + 12, 16, 8, col("pink"))])
    if style == "laugh":
        return group([path(f"M{fmt(C - 46)},{fmt(y - 18)} L{fmt(C + 46)},{fmt(y - 18)} Q{fmt(C + 40)},{fmt(y + 40)} "
                           f"{fmt(C)},{fmt(y + 40)} Q{fmt(C - 40)},{fmt(y + 40)} {fmt(C - 46)},{fmt(y - 18)} Z", dark, INK, 6),
                      rect(C - 38, y - 16, 76, 12, 4, "#ffffff"), ellipse(C, y + 24, 20, 9, col("pink"))])
    if style == "talk":
        return group([ellipse(C, y + 4, 22, 16, dark, INK, 6), ellipse(C, y + 10, 11, 5, col("pink"))])
    if style == "o":
        return ellipse(C, y + 6, 14, 18, dark, INK, 6)
    if style == "flat":
        return path(f"M{fmt(C - 26)},{fmt(y + 2)} L{fmt(C + 26)},{fmt(y + 2)}", None, INK, LW + 1)
    if style == "frown":
        return path(f"M{fmt(C - 30)},{fmt(y + 14)} Q{fmt(C)},{fmt(y - 12)} {fmt(C + 30)},{fmt(y + 14)}", None, INK, LW + 1)
    if style == "pucker":
        return path(f"M{fmt(C - 4)},{fmt(y - 12)} q14,4 2,12 q14,4 -2,14", None, INK, LW)
    if style == "smirk":
        return path(f"M{fmt(C - 26)},{fmt(y + 4)} Q{fmt(C + 10)},{fmt(y + 14)} {fmt(C + 32)},{fmt(y - 8)}", None, INK, LW + 1)
    if style == "grin":
        return group([rect(C - 42, y - 14, 84, 32, 16, "#ffffff", INK, 6),
                      path(f"M{fmt(C - 42)},{fmt(y + 2)} L{fmt(C + 42)},{fmt(y + 2)} M{fmt(C - 14)},{fmt(y - 14)} "
                           f"L{fmt(C - 14)},{fmt(y + 18)} M{fmt(C + 14)},{fmt(y - 14)} L{fmt(C + 14)},{fmt(y + 18)}", None, INK, 3)])
    if style == "wavy":
        return path(f"M{fmt(C - 34)},{fmt(y)} q8.5,-10 17,0 t17,0 t17,0 t17,0", None, INK, LW)
    if style == "cat":
        return path(f"M{fmt(C - 26)},{fmt(y - 4)} q13,16 26,0 q13,16 26,0", None, INK, LW)
    if style == "tongue":
        return group([path(f"M{fmt(C - 36)},{fmt(y - 10)} Q{fmt(C)},{fmt(y + 24)} {fmt(C + 36)},{fmt(y - 10)}", None, INK, LW + 1)])
    raise KeyError(f"unknown mouth {style!r}")


def f_tongue(s, dx=0, dy=0, w=22):
    x, y = C + dx, MY + 8 + dy
    return group([path(f"M{fmt(x - w)},{fmt(y)} L{fmt(x + w)},{fmt(y)} L{fmt(x + w)},{fmt(y + 18)} "
                       f"Q{fmt(x)},{fmt(y + 46)} {fmt(x - w)},{fmt(y + 18)} Z", s.fill3("rose"), INK, 5),
                  path(f"M{fmt(x)},{fmt(y + 6)} L{fmt(x)},{fmt(y + 24)}", None, col("rose", 2), 4)])


def f_drop(s, side=-1):
    x, y = C + side * (EX + 30), EY + 30
    return group([path(f"M{fmt(x)},{fmt(y - 22)} Q{fmt(x + 16)},{fmt(y + 4)} {fmt(x)},{fmt(y + 12)} "
                       f"Q{fmt(x - 16)},{fmt(y + 4)} {fmt(x)},{fmt(y - 22)} Z", s.fill3("sky"), INK, 4),
                  circle(x - 4, y + 2, 3, "#ffffff")])


def f_ear(s, side=-1, shape="cat", color="orange"):
    x = C + side * 64
    if shape == "bunny":
        e = group([ellipse(0, 0, 20, 50, s.fill3(color), INK, 6), ellipse(0, 6, 10, 34, col("pink"))],
                  transform=f"translate({fmt(C + side * 38)},{fmt(38)}) rotate({fmt(side * 12)})")
        return e
    if shape == "round":
        return group([circle(x, 34, 28, s.fill3(color), INK, 6), circle(x, 36, 15, col("pink"))])
    if shape == "mouse":
        return group([circle(C + side * 78, 44, 38, s.fill3(color), INK, 6), circle(C + side * 78, 46, 22, col("pink"))])
    d = (f"M{fmt(x - 30)},{fmt(44)} L{fmt(x + side * 8)},{fmt(-2)} L{fmt(x + 30)},{fmt(44)} Z")
    return group([path(d, s.fill3(color), INK, 6), path(f"M{fmt(x - 14)},{fmt(40)} L{fmt(x + side * 6)},{fmt(16)} "
                                                        f"L{fmt(x + 14)},{fmt(40)} Z", col("pink"))])


def f_nose(s, color="#3b2350"):
    return group([ellipse(C, MY - 26, 16, 11, color), circle(C - 5, MY - 30, 3.5, "#ffffff")])


def f_blush(s):
    return group([ellipse(C - 66, MY - 26, 16, 9, col("pink"), opacity=0.8),
                  ellipse(C + 66, MY - 26, 16, 9, col("pink"), opacity=0.8)])


def f_halo(s):
    return group([ellipse(C, 18, 46, 12, None, INK, 12), ellipse(C, 18, 46, 12, None, col("gold"), 6)])


def face(s, color="lemon", r=100, cy=None):
    cy = C + 6 if cy is None else cy
    return group([circle(C, cy + 4, r, col(color, 2), INK, LW), circle(C, cy, r, s.fill3(color), INK, LW),
                  gloss(C - 30, cy - r * 0.62, r * 0.4, r * 0.14, 0.55)])


# ---------------------------------------------------------------- the 36 designs
# Each design: face colour, features baked into the face picture ("base"), and
# named parts (each drawn on its own picture). A part is a list of features.

def F(name, **kw):
    return (name, kw)


EMOJI = {
    1: {"base": [F("blush")], "parts": {"Eye": [F("happy")], "Mouth": [F("mouth", style="laugh")],
                                         "Drop": [F("drop", side=-1)], "Drop_2": [F("drop", side=1)]}},
    2: {"base": [F("blush")], "parts": {"Eye": [F("eyes")], "Mouth": [F("mouth", style="open")]}},
    3: {"color": "gold", "parts": {"Eye": [F("shades")], "Mouth": [F("mouth", style="smirk")]}},
    4: {"base": [F("blush")], "parts": {"Eye_1": [F("eyes")], "Eye_2": [F("wink")], "Mouth": [F("mouth", style="tongue")],
                                         "Tounge": [F("tongue", dx=10, dy=-4)]}},
    5: {"base": [F("blush"), F("wink")], "parts": {"Mouth": [F("mouth", style="pucker")]}},
    6: {"base": [F("blush")], "parts": {"Mouth": [F("mouth", style="smile")]}},
    7: {"color": "peach", "base": [F("blush")]},
    8: {"base": [], "parts": {"Mouth_Eye1": [F("eyes_big")], "Mouth_Eye2": [F("happy")],
                              "Mouth_1": [F("mouth", style="o")], "Mouth_2": [F("mouth", style="laugh")]}},
    9: {"parts": {"Eye": [F("whites")], "Eyeball1": [F("pupil_one", side=-1, dy=-2)],
                  "Eyeball2": [F("pupil_one", side=1, dy=-2)], "Mouth": [F("mouth", style="flat")]}},
    10: {"base": [F("heart_eyes"), F("mouth", style="open")], "parts": {"Eyebrow": [F("brows")],
                                                                         "heart": [F("floating_heart")]}},
    11: {"color": "mint", "parts": {"eye": [F("eyes")], "Mouth_1": [F("mouth", style="talk")],
                                    "Mouth_2": [F("mouth", style="smile")]}},
    12: {"base": [F("blush")], "parts": {"eye": [F("eyes_big")], "Blink": [F("lids")],
                                          "mouth": [F("mouth", style="smile")]}},
    13: {"color": "orange", "parts": {"Eye": [F("spiral_eyes")], "Mouth": [F("mouth", style="open")],
                                      "Tounge": [F("tongue")]}},
    14: {"parts": {"Eye": [F("whites", r=20)], "Eyeball": [F("pupils", dx=6, dy=-6)], "Eyebrow": [F("brows", mood="tilt")],
                   "Mouth": [F("mouth", style="smirk")], "Eye_Close": [F("lids")]}},
    15: {"color": "peach", "parts": {"Eye": [F("whites")], "Eyeball": [F("pupils", dx=-6, dy=4)],
                                     "Mouth": [F("mouth", style="wavy")]}},
    16: {"color": "lilac", "parts": {"eye": [F("whites", r=24)], "eyeball": [F("pupils", dy=-6, r=12)],
                                     "mouth": [F("mouth", style="o")]}},
    17: {"base": [F("blush")], "parts": {"eye": [F("wink")], "eyebrow": [F("brows")],
                                          "mouth": [F("mouth", style="tongue")], "tounge": [F("tongue", dy=-4)]}},
    18: {"color": "cream", "parts": {"Expression": [F("brows", mood="angry"), F("eyes"), F("mouth", style="frown")]}},
    19: {"color": "sky", "base": [F("mouth", style="o")], "parts": {"Eye1": [F("closed")], "Eye2": [F("eyes")]}},
    20: {"color": "pink", "parts": {"Eye1": [F("eyes")], "Eye2": [F("happy")], "Mouth": [F("mouth", style="open")]}},
    21: {"color": "white", "base": [F("blush"), F("nose", color="#ff8da6"), F("mouth", style="cat")],
         "parts": {"Eye": [F("eyes")], "Ear1": [F("ear", side=-1, shape="bunny", color="white")],
                   "Ear2": [F("ear", side=1, shape="bunny", color="white")]}},
    22: {"color": "orange", "base": [F("blush"), F("nose", color="#dd5a78")],
         "parts": {"Eye1": [F("eyes_big")], "Eye2": [F("closed")], "Mouth": [F("mouth", style="cat")],
                   "Ear": [F("ear", side=-1, shape="cat", color="orange"), F("ear", side=1, shape="cat", color="orange")]}},
    23: {"color": "brown", "base": [F("ear", side=-1, shape="round", color="brown"), F("ear", side=1, shape="round", color="brown"),
                                    F("muzzle"), F("nose")],
         "parts": {"Eye1": [F("eyes")], "Eye2": [F("closed")], "Mouth1": [F("mouth", style="smile", dy=6)],
                   "Mouth2": [F("mouth", style="open", dy=4)]}},
    24: {"color": "peach", "base": [F("dog_ears"), F("muzzle")],
         "parts": {"Eye1": [F("eyes")], "Eye2": [F("happy")], "Mouth1": [F("mouth", style="smile", dy=8)],
                   "Mouth2": [F("mouth", style="open", dy=6)], "Nose": [F("nose")]}},
    25: {"color": "mint", "base": [F("happy"), F("blush"), F("mouth", style="open")]},
    26: {"color": "sky", "base": [F("eyes"), F("brows", mood="tilt"), F("mouth", style="wavy")]},
    27: {"color": "lemon", "base": [F("eyes_big"), F("blush"), F("mouth", style="grin")]},
    28: {"color": "lemon", "base": [F("star_eyes"), F("mouth", style="open")]},
    29: {"color": "pink", "base": [F("heart_eyes"), F("blush"), F("mouth", style="smile")]},
    30: {"color": "lemon", "base": [F("halo"), F("closed"), F("blush"), F("mouth", style="smile")]},
    31: {"color": "lemon", "parts": {"eye": [F("wink")], "Mouth": [F("mouth", style="open")]}},
    32: {"base": [F("blush")], "parts": {"Eye_1": [F("eyes")], "Eye_2": [F("wink")], "mouth": [F("mouth", style="open")]}},
    33: {"color": "lilac", "base": [F("mouth", style="smile")], "parts": {"eye_1": [F("whites"), F("pupils", dx=-8)],
                                                                          "eye_2": [F("whites"), F("pupils", dx=8)]}},
    34: {"color": "grey", "base": [F("eyes"), F("blush"), F("nose", color="#ff8da6")],
         "parts": {"eyebrow": [F("brows")], "ear_1": [F("ear", side=-1, shape="mouse", color="grey")],
                   "ear_2": [F("ear", side=1, shape="mouse", color="grey")],
                   "mouth_1": [F("mouth", style="smile", dy=4)], "mouth_2": [F("mouth", style="talk", dy=4)]}},
    35: {"color": "lemon", "base": [F("eyes_big"), F("blush"), F("mouth", style="open")],
         "alt": [F("closed"), F("blush"), F("mouth", style="o"), F("zzz")]},
    36: {"color": "coral", "parts": {"eye": [F("eyes")], "mouth": [F("mouth", style="open")]}},
}

# parts that are small pictures placed at a point of the face (name: size, drawing)
SMALL_PARTS = {(5, "Heart"): (64, 60), (6, "Eye"): (150, 56), (31, "touge"): (56, 54)}


def f_floating_heart(s):
    return path(heart_path(C + 78, 40, 20), s.fill3("red"), INK, 4)


def f_muzzle(s):
    return ellipse(C, MY - 10, 46, 34, s.fill3("cream"), INK, 5)


def f_dog_ears(s):
    return group([path(f"M{fmt(C + side * 70)},{fmt(30)} Q{fmt(C + side * 124)},{fmt(60)} {fmt(C + side * 100)},"
                       f"{fmt(140)} Q{fmt(C + side * 80)},{fmt(150)} {fmt(C + side * 62)},{fmt(96)} Z",
                       s.fill3("brown"), INK, 6) for side in (-1, 1)])


def f_zzz(s):
    from .svg import text
    return group([text(C + 70, 50, "z", 30, col("sky"), INK, 5), text(C + 92, 26, "z", 22, col("sky"), INK, 4)])


FEATURES = {k[2:]: v for k, v in globals().items() if k.startswith("f_")}


FIXED = {"ear", "halo", "dog_ears", "zzz", "floating_heart"}
GROW = 1.28      # features are drawn small and grown about the face centre


def draw_features(s, feats):
    out = []
    for name, kw in feats:
        if name not in FEATURES:
            raise KeyError(f"unknown emoji feature {name!r}")
        g = FEATURES[name](s, **kw)
        if name not in FIXED:
            g = group([g], transform=f"translate({fmt(C)},{fmt(C + 10)}) scale({GROW}) "
                                     f"translate({fmt(-C)},{fmt(-C - 10)})")
        out.append(g)
    return group(out)


def small_part(s, n, part, w, h):
    if (n, part) == (5, "Heart"):
        return path(heart_path(w / 2, h / 2, w * 0.42), s.fill3("red"), INK, 4)
    if (n, part) == (6, "Eye"):
        return group([ellipse(w / 2 + side * EX, h / 2, 14, 18, "#3b2350") for side in (-1, 1)] +
                     [circle(w / 2 + side * EX + 4, h / 2 - 6, 5, "#ffffff") for side in (-1, 1)])
    if (n, part) == (31, "touge"):
        return group([path(f"M{fmt(w * 0.12)},4 L{fmt(w * 0.88)},4 L{fmt(w * 0.88)},{fmt(h * 0.45)} "
                           f"Q{fmt(w / 2)},{fmt(h - 4)} {fmt(w * 0.12)},{fmt(h * 0.45)} Z", s.fill3("rose"), INK, 5),
                      path(f"M{fmt(w / 2)},10 L{fmt(w / 2)},{fmt(h * 0.5)}", None, col("rose", 2), 4)])
    raise KeyError((n, part))


@kind("emoji")
def emoji(s, x, y, w, h, number=1, part="face", **_):
    d = EMOJI[number]
    sc = min(w, h) / S
    if (number, part) in SMALL_PARTS:
        body = small_part(s, number, part, w, h)
        s.add(body)
        return
    if part == "face":
        body = group([face(s, d.get("color", "lemon")), draw_features(s, d.get("base", []))])
    elif part == "alt":
        body = group([face(s, d.get("color", "lemon")), draw_features(s, d["alt"])])
    else:
        body = draw_features(s, d["parts"][part])
    s.add(group([body], transform=f"translate({fmt(x)},{fmt(y)}) scale({fmt(sc)})"))


def part_names():
    """(file name, number, part, size) of every emoji picture."""
    out = []
    for n in range(1, 37):
        out.append((f"MV_Emoji_{n}.png", n, "face", (S, S)))
        d = EMOJI[n]
        for part in d.get("parts", {}):
            size = SMALL_PARTS.get((n, part), (S, S))
            out.append((f"MV_Emoji_{n}_{part}.png", n, part, size))
        if "alt" in d:
            out.append((f"MV_Emoji_{n}_1.png", n, "alt", (S, S)))
    for n, part in SMALL_PARTS:
        if part not in EMOJI[n].get("parts", {}):
            out.append((f"MV_Emoji_{n}_{part}.png", n, part, SMALL_PARTS[(n, part)]))
    return out
