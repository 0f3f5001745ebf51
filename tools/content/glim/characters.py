"""Characters: the phone callers and other friends, drawn as busts (head and
shoulders) in a 400 x 460 box whose bottom centre is the standing point."""

import math

from .art import kind
from .scenes import union
from .svg import INK, circle, col, ellipse, fmt, gloss, group, path, poly, rect, text

SW = 8


def eyes(s, cx, cy, dx=52, r=24, look=0, lashes=False):
    out = []
    for side in (-1, 1):
        ex = cx + side * dx
        out += [ellipse(ex, cy, r * 0.82, r, "#3b2350"),
                ellipse(ex, cy + r * 0.3, r * 0.55, r * 0.5, "#6b4a9a"),
                circle(ex + r * 0.3 + look, cy - r * 0.35, r * 0.36, "#ffffff"),
                circle(ex - r * 0.3, cy + r * 0.4, r * 0.16, "#ffffff")]
        if lashes:
            out.append(path(f"M{fmt(ex + side * r * 0.6)},{fmt(cy - r * 0.8)} l{fmt(side * 12)},-12",
                            None, "#3b2350", 6))
    return group(out)


def cheeks(cx, cy, dx=95, color="pink"):
    return group([ellipse(cx - dx, cy, 24, 14, col(color), opacity=0.75),
                  ellipse(cx + dx, cy, 24, 14, col(color), opacity=0.75)])


def smile(cx, cy, w=40, open_=True):
    if open_:
        return path(f"M{fmt(cx - w)},{fmt(cy)} Q{fmt(cx)},{fmt(cy + w * 1.2)} {fmt(cx + w)},{fmt(cy)} Z",
                    col("red", 2), INK, 6)
    return path(f"M{fmt(cx - w)},{fmt(cy)} Q{fmt(cx)},{fmt(cy + w * 0.8)} {fmt(cx + w)},{fmt(cy)}",
                None, INK, 7)


def shoulders(s, color, collar=None):
    out = [path("M40,460 Q40,360 200,350 Q360,360 360,460 Z", s.fill3(color), INK, SW)]
    if collar:
        out.append(path("M140,362 Q200,420 260,362", None, col(collar), 14))
    return group(out)


def ear(s, x, y, w, h, rot, color, inner):
    return group([ellipse(0, 0, w, h, s.fill3(color), INK, SW), ellipse(0, h * 0.12, w * 0.55, h * 0.6, col(inner))],
                 transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)})")


# Each species draws on the 400 x 460 box; head centre about (200, 210).

def sheep(s, **_):
    wool = [circle(200 + 130 * math.cos(math.radians(a)), 200 + 120 * math.sin(math.radians(a)), 52,
                   s.fill3("white")) for a in range(0, 360, 36)]
    return group([
        shoulders(s, "white", "sky"),
        union(wool, None, SW / 2 + 1),
        ear(s, 70, 200, 46, 22, -20, "grey", "pink"), ear(s, 330, 200, 46, 22, 20, "grey", "pink"),
        ellipse(200, 225, 105, 115, s.fill3("grey"), INK, SW),
        union([circle(170, 110, 34, s.fill3("white")), circle(215, 100, 38, s.fill3("white")),
               circle(250, 120, 30, s.fill3("white"))], None, SW / 2 + 1),
        eyes(s, 200, 215, 44, 22, lashes=True), cheeks(200, 268, 70),
        ellipse(200, 285, 22, 12, col("pink", 2)), smile(200, 305, 28, False),
    ])


def cow(s, **_):
    return group([
        shoulders(s, "white", "lemon"),
        path("M96,110 Q60,60 80,40 Q100,80 130,96 Z", s.fill3("cream"), INK, SW),
        path("M304,110 Q340,60 320,40 Q300,80 270,96 Z", s.fill3("cream"), INK, SW),
        ear(s, 60, 170, 50, 24, -25, "white", "pink"), ear(s, 340, 170, 50, 24, 25, "white", "pink"),
        ellipse(200, 200, 140, 135, s.fill3("white"), INK, SW),
        path("M110,110 Q150,90 160,140 Q130,170 100,150 Z", "#5a3470", opacity=0.85),
        path("M260,250 Q300,230 320,270 Q290,300 262,282 Z", "#5a3470", opacity=0.85),
        eyes(s, 200, 180, 50, 24),
        ellipse(200, 285, 95, 55, s.fill3("pink"), INK, SW),
        ellipse(170, 280, 10, 14, col("pink", 2)), ellipse(230, 280, 10, 14, col("pink", 2)),
        smile(200, 310, 26, False),
    ])


def dog(s, **_):
    return group([
        shoulders(s, "brown", "red"),
        ellipse(200, 205, 135, 130, s.fill3("peach"), INK, SW),
        path("M80,110 Q30,140 50,260 Q80,290 100,230 Q110,160 110,120 Z", s.fill3("brown"), INK, SW),
        path("M320,110 Q370,140 350,260 Q320,290 300,230 Q290,160 290,120 Z", s.fill3("brown"), INK, SW),
        ellipse(250, 170, 45, 40, col("brown"), opacity=0.7),
        eyes(s, 200, 185, 52, 24),
        ellipse(200, 270, 70, 50, s.fill3("cream"), INK, 6),
        ellipse(200, 250, 26, 18, "#3b2350"),
        smile(200, 285, 30), path("M200,300 Q210,330 222,306", s.fill3("pink"), INK, 4),
    ])


def frog(s, **_):
    return group([
        shoulders(s, "green", "orange"),
        ellipse(200, 240, 150, 110, s.fill3("green"), INK, SW),
        circle(120, 130, 52, s.fill3("green"), INK, SW), circle(280, 130, 52, s.fill3("green"), INK, SW),
        circle(120, 130, 36, "#ffffff", INK, 4), circle(280, 130, 36, "#ffffff", INK, 4),
        circle(126, 134, 20, "#3b2350"), circle(286, 134, 20, "#3b2350"),
        circle(132, 126, 7, "#ffffff"), circle(292, 126, 7, "#ffffff"),
        path("M110,260 Q200,330 290,260", None, INK, 8), cheeks(200, 250, 110),
        circle(170, 215, 5, INK), circle(230, 215, 5, INK),
    ])


def cat(s, **_):
    return group([
        shoulders(s, "orange", "sky"),
        poly([(76, 150), (90, 30), (170, 100)], s.fill3("orange"), INK, SW),
        poly([(324, 150), (310, 30), (230, 100)], s.fill3("orange"), INK, SW),
        poly([(96, 130), (102, 66), (146, 104)], col("pink")),
        poly([(304, 130), (298, 66), (254, 104)], col("pink")),
        ellipse(200, 210, 140, 125, s.fill3("orange"), INK, SW),
        path("M170,90 L180,130 M200,86 L200,130 M230,90 L220,130", None, col("orange", 2), 9),
        ellipse(200, 275, 60, 40, s.fill3("cream")),
        eyes(s, 200, 195, 56, 26, lashes=True), cheeks(200, 255, 100),
        path("M190,250 L210,250 L200,262 Z", col("pink", 2), INK, 4),
        path("M200,262 Q190,285 172,276 M200,262 Q210,285 228,276", None, INK, 5),
        path("M120,262 L60,250 M120,276 L62,284 M280,262 L340,250 M280,276 L338,284", None, INK, 4),
    ])


def pig(s, **_):
    return group([
        shoulders(s, "pink", "lemon"),
        poly([(90, 130), (80, 40), (160, 90)], s.fill3("pink"), INK, SW),
        poly([(310, 130), (320, 40), (240, 90)], s.fill3("pink"), INK, SW),
        ellipse(200, 215, 145, 130, s.fill3("pink"), INK, SW),
        eyes(s, 200, 180, 60, 22),
        ellipse(200, 262, 62, 44, s.fill3("rose"), INK, SW),
        ellipse(180, 262, 10, 16, col("rose", 2)), ellipse(220, 262, 10, 16, col("rose", 2)),
        cheeks(200, 240, 110, "rose"), smile(200, 315, 30, False),
    ])


def zebra(s, **_):
    stripes = [path(f"M{x},{y} q20,30 0,60", None, "#3b2350", 14) for x, y in
               ((120, 110), (160, 80), (240, 80), (280, 110))]
    return group([
        shoulders(s, "white", "mint"),
        ear(s, 110, 70, 26, 50, -20, "white", "pink"), ear(s, 290, 70, 26, 50, 20, "white", "pink"),
        path("M150,60 Q200,10 250,60 L240,90 L160,90 Z", "#3b2350", INK, 6),
        ellipse(200, 200, 120, 130, s.fill3("white"), INK, SW),
        group(stripes),
        eyes(s, 200, 185, 50, 24, lashes=True),
        ellipse(200, 290, 85, 55, s.fill3("grey"), INK, SW),
        ellipse(175, 280, 9, 12, "#3b2350"), ellipse(225, 280, 9, 12, "#3b2350"),
        smile(200, 312, 24, False),
    ])


def giraffe(s, **_):
    spots = [ellipse(x, y, r, r * 0.8, col("orange"), opacity=0.9)
             for x, y, r in ((130, 160, 22), (270, 150, 20), (250, 240, 16), (150, 250, 14))]
    return group([
        shoulders(s, "lemon", "orange"),
        path("M150,80 L146,30 M250,80 L254,30", None, INK, 18), path("M150,80 L146,30 M250,80 L254,30", None, col("gold"), 8),
        circle(146, 26, 16, s.fill3("orange"), INK, 6), circle(254, 26, 16, s.fill3("orange"), INK, 6),
        ear(s, 86, 120, 44, 20, -30, "lemon", "pink"), ear(s, 314, 120, 44, 20, 30, "lemon", "pink"),
        ellipse(200, 190, 125, 125, s.fill3("lemon"), INK, SW), group(spots),
        eyes(s, 200, 180, 50, 24, lashes=True),
        ellipse(200, 285, 90, 55, s.fill3("peach"), INK, SW),
        ellipse(176, 278, 8, 11, col("brown", 2)), ellipse(224, 278, 8, 11, col("brown", 2)),
        smile(200, 305, 26, False),
    ])


def fox(s, **_):
    return group([
        shoulders(s, "orange", "cream"),
        poly([(70, 170), (70, 30), (170, 110)], s.fill3("orange"), INK, SW),
        poly([(330, 170), (330, 30), (230, 110)], s.fill3("orange"), INK, SW),
        poly([(88, 150), (88, 64), (146, 112)], "#3b2350", opacity=0.8),
        poly([(312, 150), (312, 64), (254, 112)], "#3b2350", opacity=0.8),
        path("M60,170 Q90,90 200,90 Q310,90 340,170 Q330,260 200,330 Q70,260 60,170 Z", s.fill3("orange"), INK, SW),
        path("M80,200 Q140,200 200,330 Q260,200 320,200 Q310,260 200,330 Q90,260 80,200 Z", s.fill3("cream")),
        eyes(s, 200, 190, 58, 24),
        ellipse(200, 300, 20, 14, "#3b2350"), smile(200, 318, 18, False),
    ])


def _monster(color, horn=None, one_eye=False, antenna=False, fluffy=False, spots=None):
    def draw(s, **_):
        out = [shoulders(s, color, "lemon")]
        if antenna:
            out += [path("M160,90 Q140,40 120,30 M240,90 Q260,40 280,30", None, INK, 8),
                    circle(120, 30, 16, s.fill3("lemon"), INK, 6), circle(280, 30, 16, s.fill3("lemon"), INK, 6)]
        if horn:
            out += [path("M110,110 Q90,50 120,40 Q130,80 150,100 Z", s.fill3(horn), INK, 6),
                    path("M290,110 Q310,50 280,40 Q270,80 250,100 Z", s.fill3(horn), INK, 6)]
        if fluffy:
            puffs = [circle(200 + 140 * math.cos(math.radians(a)), 210 + 130 * math.sin(math.radians(a)), 40,
                            s.fill3(color)) for a in range(0, 360, 30)]
            out.append(union(puffs, None, SW / 2 + 1))
        out.append(ellipse(200, 210, 140, 135, s.fill3(color), INK, SW))
        for (x, y, r) in spots or []:
            out.append(circle(x, y, r, col(color, 0), opacity=0.8))
        out.append(gloss(160, 120, 60, 22, 0.45))
        if one_eye:
            out += [circle(200, 185, 54, "#ffffff", INK, 6), circle(205, 192, 30, "#3b2350"),
                    circle(216, 178, 11, "#ffffff")]
        else:
            out.append(eyes(s, 200, 190, 54, 26, lashes=True))
        out += [cheeks(200, 255, 100), smile(200, 275, 44),
                rect(184, 275, 14, 14, 3, "#ffffff", INK, 3), rect(202, 275, 14, 14, 3, "#ffffff", INK, 3)]
        return group(out)
    return draw


def unicorn(s, mane="pink", mane2="purple", **_):
    return group([
        union([circle(100, 150, 60, s.fill3(mane2)), circle(80, 240, 55, s.fill3(mane)),
               circle(110, 320, 45, s.fill3(mane2))], None, SW / 2 + 1),
        path("M120,120 L100,20 L190,90 Z", s.fill3("white"), INK, SW),
        path("M128,104 L116,48 L168,90 Z", col("pink")),
        union([ellipse(200, 210, 140, 130, s.fill3("white")), ellipse(320, 320, 74, 54, s.fill3("white"))], None),
        ellipse(330, 300, 30, 16, col("pink"), opacity=0.7), ellipse(376, 318, 6, 8, INK),
        path("M190,90 L222,-0 L246,92 Z", s.fill3("gold"), INK, 7),
        path("M200,70 L236,62 M208,44 L232,38", None, col("gold", 2), 5),
        union([circle(160, 90, 40, s.fill3(mane)), circle(210, 80, 30, s.fill3(mane2))], None, SW / 2 + 1),
        eyes(s, 215, 195, 58, 28, lashes=True), ellipse(130, 262, 24, 14, col("pink"), opacity=0.75),
    ])


def robot(s, **_):
    return group([
        path("M200,40 L200,80", None, INK, 8), circle(200, 34, 16, s.fill3("red"), INK, 6),
        rect(70, 80, 260, 240, 60, s.fill3("sky"), INK, SW),
        rect(40, 160, 34, 80, 14, s.fill3("grey"), INK, 6), rect(326, 160, 34, 80, 14, s.fill3("grey"), INK, 6),
        rect(100, 120, 200, 120, 40, s.lin([(0, "#4b3c73"), (1, "#2e2450")]), INK, 6),
        circle(155, 175, 24, s.fill3("mint")), circle(245, 175, 24, s.fill3("mint")),
        circle(162, 168, 8, "#ffffff"), circle(252, 168, 8, "#ffffff"),
        gloss(150, 100, 60, 12, 0.5),
    ])


SPECIES = {
    "sheep": sheep, "cow": cow, "dog": dog, "frog": frog, "cat": cat, "pig": pig,
    "zebra": zebra, "giraffe": giraffe, "fox": fox, "unicorn": unicorn, "robot": robot,
    "buboo": _monster("purple", horn="gold", spots=[(120, 260, 14), (290, 250, 12)]),
    "lela": _monster("pink", fluffy=True),
    "yoyo": _monster("mint", one_eye=True, antenna=True),
    "fluffy": _monster("sky", fluffy=True, spots=[(140, 270, 10)]),
    "bobo": _monster("orange", horn="lilac"),
    "zuzu": _monster("teal", antenna=True, spots=[(130, 120, 16), (280, 140, 12), (260, 280, 10)]),
}


@kind("character")
def character(s, x, y, w, h, species="sheep", **params):
    if species not in SPECIES:
        raise KeyError(f"unknown character {species!r}; known: {', '.join(sorted(SPECIES))}")
    sx, sy = w / 400.0, h / 460.0
    sc = min(sx, sy)
    ox = x + (w - 400 * sc) / 2
    oy = y + (h - 460 * sc)
    s.add(group([SPECIES[species](s, **params)],
                transform=f"translate({fmt(ox)},{fmt(oy)}) scale({fmt(sc)})"))


@kind("avatar")
def avatar(s, x, y, w, h, species="sheep", color="sky", **params):
    """A contact photo: rounded frame with the character's bust inside."""
    m = 6
    s.add(rect(x + m, y + m + 8, w - 2 * m, h - 2 * m - 8, 40, col(color, 2), INK, SW))
    s.add(rect(x + m, y + m, w - 2 * m, h - 2 * m - 8, 40, s.fill3(color), INK, SW))
    ix, iy, iw, ih = x + m + 16, y + m + 16, w - 2 * m - 32, h - 2 * m - 40
    clip = s.clip(rect(ix, iy, iw, ih, 28))
    body = [rect(ix, iy, iw, ih, 28, s.lin([(0, "#ffffff"), (1, col(color, 0))]))]
    # busts fill the photo; the unicorn's head reaches the drawing's right edge with its snout, so it is
    # drawn a little smaller to keep the snout inside the frame
    sc = min(iw / 400.0, ih / 460.0) * (0.94 if species == "unicorn" else 1.05)
    body.append(group([SPECIES[species](s, **params)],
                      transform=f"translate({fmt(ix + (iw - 400 * sc) / 2)},{fmt(iy + ih - 460 * sc + 4)}) scale({fmt(sc)})"))
    s.add(group(body, clip=clip))
    s.add(rect(ix, iy, iw, ih, 28, None, INK, 5))


_ = text


@kind("lips")
def lips(s, x, y, w, h, frame=1, **_):
    """Talking mouth frames: 1 closed smile, 2 half open, 3 open."""
    cx, cy = x + w / 2, y + h / 2
    rw = w / 2 - 8
    if frame == 1:
        s.add(path(f"M{fmt(cx - rw)},{fmt(cy - 6)} Q{fmt(cx)},{fmt(cy + h * 0.3)} {fmt(cx + rw)},{fmt(cy - 6)}",
                   None, INK, 9))
    else:
        open_h = h * (0.22 if frame == 2 else 0.4)
        s.add(ellipse(cx, cy, rw * (0.85 if frame == 2 else 0.7), open_h, col("red", 2), INK, 7))
        s.add(ellipse(cx, cy + open_h * 0.45, rw * 0.45, open_h * 0.4, col("pink")))


@kind("video_body")
def video_body(s, x, y, w, h, species="unicorn", **_):
    sc = min(w / 400.0, h / 420.0)
    if species == "unicorn":
        g = [path("M60,420 Q50,160 200,130 Q350,160 340,420 Z", s.fill3("white"), INK, SW),
             path("M120,170 Q200,230 280,170", None, col("pink"), 16),
             path(f"M200,250 l10,-22 l10,22 l22,10 l-22,10 l-10,22 l-10,-22 l-22,-10 Z", s.fill3("gold"), INK, 4)]
    else:
        g = [rect(60, 120, 280, 300, 50, s.fill3("sky"), INK, SW),
             rect(120, 170, 160, 110, 24, s.fill3("white"), INK, 6),
             circle(160, 225, 16, s.fill3("red"), INK, 4), circle(240, 225, 16, s.fill3("lemon"), INK, 4),
             rect(150, 320, 100, 20, 10, s.fill3("mint"), INK, 4)]
    s.add(group(g, transform=f"translate({fmt(x + (w - 400 * sc) / 2)},{fmt(y + h - 420 * sc)}) scale({fmt(sc)})"))


@kind("video_hand")
def video_hand(s, x, y, w, h, species="unicorn", side="left", **_):
    sc = min(w / 160.0, h / 220.0)
    if species == "unicorn":
        g = [rect(50, 20, 60, 170, 30, s.fill3("white"), INK, SW),
             path("M50,160 L110,160 L110,170 Q110,200 80,200 Q50,200 50,170 Z", s.fill3("lilac"), INK, SW)]
    else:
        g = [rect(60, 20, 40, 130, 16, s.fill3("grey"), INK, SW),
             circle(80, 170, 36, s.fill3("sky"), INK, SW), rect(64, 186, 32, 30, 10, s.fill3("sky"), INK, 6)]
    t = f"translate({fmt(x)},{fmt(y)}) scale({fmt(sc)})"
    if side == "right":
        t += " translate(160 0) scale(-1 1)"
    s.add(group(g, transform=t))


@kind("dial_key")
def dial_key(s, x, y, w, h, label="1", color="sky", **_):
    from .art import square_button
    square_button(s, x, y, w, h, color=color, radius=0.45, label=label, label_size=h * 0.55)


@kind("phone_display")
def phone_display(s, x, y, w, h, **_):
    """The number display: a long screen whose middle (x 110 .. w - 110) is visible."""
    sw = 9
    s.add(rect(x + 6, y + 18, w - 12, h - 24, 60, col("purple", 2), INK, sw))
    s.add(rect(x + 6, y + 6, w - 12, h - 24, 60, s.fill3("purple"), INK, sw))
    s.add(rect(x + 120, y + 40, w - 240, h - 100, 40,
               s.lin([(0, "#ffffff"), (1, col("sky", 0))]), INK, 7))
    s.add(rect(x + 150, y + 52, w - 300, 14, 7, col("sky"), opacity=0.6))


@kind("calling_panel")
def calling_panel(s, x, y, w, h, color="sky", pattern="rays", **_):
    """The round panel behind an ordinary caller."""
    cx, cy = x + w / 2, y + h / 2
    r = min(w, h) / 2 - 8
    s.add(circle(cx, cy + 8, r, col(color, 2), INK, SW))
    s.add(circle(cx, cy, r, s.rad([(0, col(color, 0)), (1, col(color, 1))]), INK, SW))
    clip = s.clip(circle(cx, cy, r - 4))
    deco = []
    if pattern == "rays":
        for k in range(12):
            a0, a1 = math.radians(k * 30), math.radians(k * 30 + 15)
            deco.append(poly([(cx, cy), (cx + r * 1.2 * math.cos(a0), cy + r * 1.2 * math.sin(a0)),
                              (cx + r * 1.2 * math.cos(a1), cy + r * 1.2 * math.sin(a1))], "#ffffff"))
        s.add(group([group(deco, opacity=0.35)], clip=clip))
    elif pattern == "dots":
        for k in range(40):
            a = k * 2.4
            rr = r * math.sqrt((k + 0.5) / 40)
            deco.append(circle(cx + rr * math.cos(a), cy + rr * math.sin(a), 9, "#ffffff"))
        s.add(group([group(deco, opacity=0.45)], clip=clip))
    elif pattern in ("stars", "hearts"):
        from .svg import rounded_star, heart_path
        for k in range(14):
            a = k * 2.4
            rr = r * 0.85 * math.sqrt((k + 0.5) / 14)
            px, py = cx + rr * math.cos(a), cy + rr * math.sin(a)
            d = rounded_star(px, py, 22, 10) if pattern == "stars" else heart_path(px, py, 16)
            deco.append(path(d, "#ffffff"))
        s.add(group([group(deco, opacity=0.5)], clip=clip))
    s.add(circle(cx, cy, r * 0.86, None, "#ffffff", 6, opacity=0.7))
    s.add(gloss(cx - r * 0.3, cy - r * 0.6, r * 0.35, r * 0.12, 0.5))
