"""Props (small coloured objects drawn in a 100 x 100 box), backgrounds and the
level thumbnails that compose them."""

import math

from .art import KINDS, kind, outline_w, twinkle, _lcg, round_button
from .svg import (INK, circle, col, ellipse, fmt, gloss, group, path, poly, rect, rounded_star,
                  text, cloud_path, heart_path)

SW = 4.5  # outline width inside the 100-unit prop box


def union(parts, fill, sw=SW):
    """Outline a set of shapes as one: fat ink strokes behind, fills on top."""
    back = [p.replace("/>", f' stroke="{INK}" stroke-width="{fmt(sw * 2)}" '
                      f'stroke-linejoin="round"/>', 1) for p in parts]
    return group(back + parts)


def d_circle(cx, cy, r, fill):
    return circle(cx, cy, r, fill)


# ---------------------------------------------------------------- props

def p_unicorn_head(s, mane="pink", mane2="purple", **_):
    m1, m2 = s.fill3(mane), s.fill3(mane2)
    white = s.fill3("white")
    return group([
        union([circle(30, 38, 16, m2), circle(22, 56, 14, m1), circle(26, 74, 12, m2)], None),
        union([ellipse(50, 56, 30, 28, white), ellipse(72, 68, 21, 17, white),
               path("M34,36 L30,12 L48,30 Z", white)], None),
        path("M33,33 L31,18 L42,30 Z", col("pink")),
        path("M50,30 L62,2 L64,32 Z", s.fill3("gold"), INK, SW),
        path("M54,22 L62,20 M52,27 L63,25", None, col("gold", 2), 2.5),
        union([circle(40, 28, 11, m1), circle(52, 24, 9, m2)], None),
        ellipse(60, 54, 7, 9, INK), circle(62, 51, 2.6, "#ffffff"),
        ellipse(74, 66, 6, 4, col("pink"), opacity=0.8),
        circle(86, 64, 2, INK),
        path("M72,76 Q78,80 84,76", None, INK, 3),
    ])


def p_wing(s, color="lilac", **_):
    return group([
        path("M20,70 C10,40 30,10 70,12 C60,22 80,26 74,38 C86,40 84,56 70,56 C76,66 60,74 46,68 "
             "C40,76 28,78 20,70 Z", s.fill3(color), INK, SW),
        path("M34,60 C40,44 52,34 66,28", None, "#ffffff", 3, opacity=0.7),
    ])


def p_caterpillar(s, **_):
    parts = []
    cols = ["green", "mint", "green", "mint"]
    for k, cx in enumerate((18, 36, 54)):
        parts.append(circle(cx, 66 - (k % 2) * 6, 14, s.fill3(cols[k])))
    head = [circle(74, 50, 20, s.fill3("green"))]
    return group([
        union(parts, None),
        path("M70,32 L64,16 M80,32 L86,16", None, INK, 3.5),
        circle(64, 15, 4, col("red"), INK, 2.5), circle(86, 15, 4, col("red"), INK, 2.5),
        union(head, None),
        circle(68, 46, 4.5, INK), circle(82, 46, 4.5, INK),
        circle(69, 44.5, 1.5, "#ffffff"), circle(83, 44.5, 1.5, "#ffffff"),
        path("M68,58 Q75,64 82,58", None, INK, 3),
        ellipse(62, 56, 4, 2.5, col("pink"), opacity=0.8), ellipse(88, 56, 4, 2.5, col("pink"), opacity=0.8),
    ])


def p_carrot(s, **_):
    return group([
        path("M50,24 C40,6 34,12 44,26 M50,24 C52,4 60,6 54,26 M52,26 C66,10 72,16 58,28",
             col("green", 1), INK, SW),
        path("M34,34 Q50,20 66,34 L52,94 Q50,98 48,94 Z", s.fill3("orange"), INK, SW),
        path("M40,48 L48,48 M44,62 L54,62 M46,76 L52,76", None, col("orange", 2), 3),
    ])


def p_tomato(s, **_):
    return group([
        ellipse(50, 58, 36, 32, s.fill3("red"), INK, SW),
        path("M50,30 L40,20 L48,28 L46,16 L54,28 L62,18 L58,30 Z", col("green"), INK, 3.5),
        gloss(38, 46, 10, 6, 0.6),
    ])


def p_broccoli(s, **_):
    return group([
        path("M42,60 L40,92 Q50,96 60,92 L58,60 Z", s.fill3("mint"), INK, SW),
        union([circle(34, 48, 16, s.fill3("green")), circle(52, 36, 18, s.fill3("green")),
               circle(68, 50, 16, s.fill3("green")), circle(50, 56, 14, s.fill3("green"))], None),
        circle(44, 36, 3, col("green", 0)), circle(60, 46, 3, col("green", 0)),
    ])


def p_cupcake(s, frosting="pink", case="sky", cherry=True, **_):
    parts = [
        path("M22,54 L30,92 L70,92 L78,54 Z", s.fill3(case), INK, SW),
        path("M36,56 L40,92 M50,56 L50,92 M64,56 L60,92", None, col(case, 2), 3),
        union([ellipse(50, 50, 32, 14, s.fill3(frosting)), ellipse(50, 36, 24, 12, s.fill3(frosting)),
               ellipse(50, 24, 14, 9, s.fill3(frosting))], None),
        gloss(42, 32, 8, 4, 0.6),
    ]
    for (x, y, c) in ((36, 46, "lemon"), (58, 40, "sky"), (48, 52, "mint"), (64, 50, "purple")):
        parts.append(rect(x, y, 7, 3, 1.5, col(c, 1)))
    if cherry:
        parts += [path("M52,14 Q56,4 64,2", None, INK, 3), circle(52, 16, 7, s.fill3("red"), INK, 3.5),
                  circle(50, 14, 2, "#ffffff")]
    return group(parts)


def p_donut(s, icing="pink", **_):
    parts = [
        circle(50, 54, 38, s.fill3("peach"), INK, SW),
        path("M16,50 C14,26 86,26 84,50 C86,58 78,56 74,64 C70,70 64,62 58,68 C50,74 46,64 38,68 "
             "C30,72 28,62 22,62 C16,62 16,56 16,50 Z", s.fill3(icing), INK, 3.5),
        circle(50, 52, 12, "#fff7ea", INK, SW),
        gloss(36, 36, 10, 5, 0.6),
    ]
    for (x, y, c, r) in ((30, 46, "lemon", 20), (64, 40, "sky", -30), (44, 36, "mint", 60),
                         (70, 54, "purple", 10), (36, 60, "sky", -50), (56, 64, "lemon", 40)):
        parts.append(group([rect(-4, -1.5, 8, 3, 1.5, col(c, 1))],
                           transform=f"translate({x},{y}) rotate({r})"))
    return group(parts)


def p_balloon(s, color="red", **_):
    return group([
        path("M50,78 Q44,88 52,94 Q58,98 50,100", None, INK, 2.5),
        path("M50,8 C74,8 84,30 80,48 C76,66 60,76 50,78 C40,76 24,66 20,48 C16,30 26,8 50,8 Z",
             s.fill3(color), INK, SW),
        path("M45,78 L55,78 L52,84 L48,84 Z", col(color, 2), INK, 2.5),
        gloss(38, 28, 8, 13, 0.6),
    ])


def p_shapes(s, **_):
    return group([
        circle(28, 66, 20, s.fill3("sky"), INK, SW),
        rect(56, 48, 36, 36, 7, s.fill3("lemon"), INK, SW),
        path("M50,10 L72,46 L28,46 Z", s.fill3("pink"), INK, SW),
    ])


def p_fridge(s, **_):
    return group([
        rect(22, 6, 56, 90, 10, s.fill3("sky"), INK, SW),
        path("M22,38 L78,38", None, INK, SW),
        rect(66, 16, 5, 14, 2.5, "#ffffff", INK, 2.5), rect(66, 46, 5, 20, 2.5, "#ffffff", INK, 2.5),
        text(38, 32, "A", 20, col("red"), INK, 3), text(52, 66, "3", 20, col("lemon"), INK, 3),
        text(38, 84, "b", 20, col("green"), INK, 3),
    ])


def p_fish(s, color="orange", shadow=False, **_):
    fill = "#4b3c73" if shadow else s.fill3(color)
    parts = [
        path("M72,50 L94,32 L90,50 L94,68 Z", fill, INK if not shadow else None, SW),
        ellipse(46, 50, 32, 24, fill, INK if not shadow else None, SW),
        path("M40,28 Q50,16 62,30", fill, INK if not shadow else None, SW),
    ]
    if not shadow:
        parts += [circle(28, 44, 6, "#ffffff", INK, 2.5), circle(27, 44, 3, INK),
                  path("M44,36 Q52,50 44,64 M54,34 Q62,50 54,66", None, col(color, 2), 3),
                  path("M18,56 Q22,60 26,57", None, INK, 2.5), gloss(40, 38, 10, 4, 0.5)]
    return group(parts)


def p_hot_air_balloon(s, a="red", b="lemon", **_):
    return group([
        path("M38,70 L42,84 M62,70 L58,84", None, INK, 3),
        rect(38, 82, 24, 14, 4, s.fill3("brown"), INK, SW),
        path("M50,4 C80,4 92,26 86,46 C82,58 66,68 62,72 L38,72 C34,68 18,58 14,46 C8,26 20,4 50,4 Z",
             s.fill3(a), INK, SW),
        path("M50,4 C60,20 62,50 58,72 L42,72 C38,50 40,20 50,4 Z", s.fill3(b), INK, 3),
        gloss(30, 24, 7, 11, 0.5),
    ])


def p_face(s, mood="happy", color="lemon", **_):
    parts = [circle(50, 50, 40, s.fill3(color), INK, SW), gloss(38, 28, 14, 7, 0.5)]
    if mood == "happy":
        parts += [ellipse(36, 44, 5, 7, INK), ellipse(64, 44, 5, 7, INK),
                  path("M30,58 Q50,80 70,58 Z", col("red", 2), INK, 3.5)]
    elif mood == "wink":
        parts += [path("M30,44 Q36,38 42,44", None, INK, 4), ellipse(64, 44, 5, 7, INK),
                  path("M34,62 Q50,74 66,62", None, INK, 4)]
    elif mood == "love":
        parts += [path(heart_path(36, 44, 8), col("red"), INK, 2.5),
                  path(heart_path(64, 44, 8), col("red"), INK, 2.5),
                  path("M34,62 Q50,76 66,62", None, INK, 4)]
    elif mood == "sad":
        parts += [ellipse(36, 44, 5, 7, INK), ellipse(64, 44, 5, 7, INK),
                  path("M34,70 Q50,58 66,70", None, INK, 4),
                  path("M66,52 Q70,60 66,64 Q62,60 66,52 Z", col("sky"), INK, 2)]
    elif mood == "surprised":
        parts += [circle(36, 42, 6, INK), circle(64, 42, 6, INK), ellipse(50, 66, 8, 10, col("red", 2), INK, 3.5)]
    parts += [ellipse(26, 56, 6, 4, col("pink"), opacity=0.7), ellipse(74, 56, 6, 4, col("pink"), opacity=0.7)]
    return group(parts)


def p_cards(s, **_):
    back = s.fill3("purple")
    return group([
        group([rect(10, 20, 44, 62, 8, back, INK, SW),
               path(rounded_star(32, 51, 12, 6), col("purple", 0))],
              transform="rotate(-12 32 51)"),
        group([rect(46, 18, 44, 62, 8, "#ffffff", INK, SW),
               path(heart_path(68, 50, 13), s.fill3("red"), INK, 3)],
              transform="rotate(10 68 49)"),
    ])


def p_popit(s, color="pink", **_):
    parts = [path(heart_path(50, 50, 46), s.fill3(color), INK, SW)]
    cols = ["red", "orange", "lemon", "green", "sky", "purple"]
    for r in range(3):
        for c in range(4 - (1 if r == 2 else 0)):
            cx = 29 + c * 14 + (7 if r == 2 else 0)
            cy = 34 + r * 15
            if r == 2 and c > 2:
                continue
            cc = cols[(r * 2 + c) % len(cols)]
            parts += [circle(cx, cy, 6.5, s.fill3(cc), INK, 2.5), circle(cx - 2, cy - 2, 2, "#ffffff", opacity=0.8)]
    return group(parts)


def _piece(x, y, s_, fill):
    u = s_
    d = (f"M{x},{y} L{x + u * 0.35},{y} C{x + u * 0.3},{y - u * 0.25} {x + u * 0.7},{y - u * 0.25} "
         f"{x + u * 0.65},{y} L{x + u},{y} L{x + u},{y + u * 0.35} C{x + u * 1.25},{y + u * 0.3} "
         f"{x + u * 1.25},{y + u * 0.7} {x + u},{y + u * 0.65} L{x + u},{y + u} L{x},{y + u} Z")
    return path(d, fill, INK, SW)


def p_jigsaw(s, **_):
    return group([
        group([_piece(14, 26, 40, s.fill3("sky"))], transform="rotate(-8 34 46)"),
        group([_piece(50, 44, 34, s.fill3("lemon"))], transform="rotate(12 67 61)"),
    ])


def p_splash(s, color="sky", **_):
    pts = []
    for k in range(16):
        a = math.radians(k * 22.5)
        r = 44 if k % 2 == 0 else 26
        pts.append((50 + r * math.cos(a), 52 + r * math.sin(a)))
    return group([
        poly(pts, s.fill3(color), INK, SW),
        circle(50, 52, 18, col(color, 0), None),
        circle(14, 20, 6, s.fill3(color), INK, 3), circle(88, 86, 5, s.fill3(color), INK, 3),
        circle(86, 16, 4, s.fill3(color), INK, 3),
    ])


def p_dots_star(s, **_):
    pts = [(50, 8), (62, 38), (94, 40), (68, 60), (78, 92), (50, 74), (22, 92), (32, 60), (6, 40), (38, 38)]
    parts = [path("M" + " L".join(f"{x},{y}" for x, y in pts[:7]), None, col("purple"), 5,
                  stroke_dasharray="2 8")]
    for k, (x, y) in enumerate(pts):
        parts.append(circle(x, y, 6, s.fill3("lemon") if k < 7 else "#ffffff", INK, 3))
    parts.append(path("M" + " L".join(f"{x},{y}" for x, y in pts[:6]), None, col("pink", 2), 5))
    return group(parts)


def p_apple(s, color="red", **_):
    return group([
        path("M50,28 C36,16 14,24 16,50 C18,78 38,94 50,84 C62,94 82,78 84,50 C86,24 64,16 50,28 Z",
             s.fill3(color), INK, SW),
        path("M50,28 Q50,16 56,8", None, INK, 4),
        path("M54,18 C62,6 76,10 74,16 C66,22 58,22 54,18 Z", col("green"), INK, 3),
        gloss(32, 42, 7, 11, 0.55),
    ])


def p_pear(s, **_):
    return group([
        path("M50,16 C40,16 40,36 34,46 C20,64 28,92 50,92 C72,92 80,64 66,46 C60,36 60,16 50,16 Z",
             s.fill3("green"), INK, SW),
        path("M50,16 Q50,8 54,4", None, INK, 4), gloss(40, 56, 6, 10, 0.5),
    ])


def p_xylophone(s, **_):
    cols = ["red", "orange", "lemon", "green", "sky", "purple"]
    parts = [path("M8,30 L92,44 M8,78 L92,66", None, col("brown", 2), 7)]
    for k, c in enumerate(cols):
        x = 10 + k * 14
        h = 62 - k * 6
        parts += [rect(x, 54 - h / 2, 12, h, 5, s.fill3(c), INK, 3.5),
                  circle(x + 6, 54 - h / 2 + 7, 2, "#ffffff")]
    return group(parts)


def p_notes(s, **_):
    return group([
        group([path("M30,70 L30,26 L62,18 L62,62", None, INK, 5),
               circle(24, 72, 9, s.fill3("pink"), INK, 4), circle(56, 64, 9, s.fill3("sky"), INK, 4),
               path("M30,28 L62,20 L62,30 L30,38 Z", INK)]),
        group([path("M80,72 L80,34 Q90,40 92,50", None, INK, 5),
               circle(74, 74, 8, s.fill3("lemon"), INK, 4)]),
    ])


def p_basket(s, **_):
    return group([
        p_apple(s, "red").replace("<g", '<g transform="translate(12 4) scale(0.45)"', 1),
        group([p_carrot(s)], transform="translate(50 0) scale(0.42) rotate(20 50 50)"),
        group([p_cupcake(s, "lemon", "pink", False)], transform="translate(32 6) scale(0.4)"),
        path("M10,46 L90,46 L80,92 L20,92 Z", s.fill3("brown"), INK, SW),
        path("M16,60 L84,60 M18,74 L82,74 M36,46 L40,92 M64,46 L60,92", None, col("brown", 2), 3),
        path("M20,46 Q50,4 80,46", None, INK, 9), path("M20,46 Q50,4 80,46", None, col("brown"), 4),
    ])


def p_maze(s, **_):
    return group([
        rect(8, 8, 84, 84, 10, s.fill3("mint"), INK, SW),
        path("M8,30 L70,30 M30,30 L30,70 M50,50 L92,50 M50,50 L50,92 M70,70 L70,92 M8,70 L30,70",
             None, INK, 7),
        path("M8,30 L70,30 M30,30 L30,70 M50,50 L92,50 M50,50 L50,92 M70,70 L70,92 M8,70 L30,70",
             None, col("green", 2), 3),
        circle(18, 18, 6, s.fill3("red"), INK, 3),
        path(rounded_star(82, 82, 8, 4), s.fill3("gold"), INK, 2.5),
    ])


def p_half_heart(s, **_):
    return group([
        path("M50,86 C10,58 10,18 50,32 Z", s.fill3("red"), INK, SW),
        path("M56,86 C96,58 96,18 56,32 Z", "#ffffff", INK, SW, stroke_dasharray="6 6"),
        path("M56,86 C96,58 96,18 56,32 Z", col("pink"), opacity=0.35),
    ])


def p_dress(s, color="pink", **_):
    return group([
        path("M38,10 L44,22 L56,22 L62,10 L70,14 L64,36 L84,90 Q50,100 16,90 L36,36 L30,14 Z",
             s.fill3(color), INK, SW),
        path("M36,38 L64,38", None, col(color, 2), 5),
        path("M24,80 Q50,90 76,80", None, "#ffffff", 3, opacity=0.7),
        circle(50, 30, 4, col("lemon"), INK, 2),
    ])


def p_crown(s, **_):
    return group([
        path("M14,76 L10,30 L32,50 L50,18 L68,50 L90,30 L86,76 Z", s.fill3("gold"), INK, SW),
        rect(14, 72, 72, 14, 5, s.fill3("gold"), INK, SW),
        circle(50, 58, 6, col("red"), INK, 3), circle(30, 62, 4, col("sky"), INK, 2.5),
        circle(70, 62, 4, col("mint"), INK, 2.5),
        circle(10, 30, 4, col("pink"), INK, 2.5), circle(50, 18, 4, col("pink"), INK, 2.5),
        circle(90, 30, 4, col("pink"), INK, 2.5),
    ])


def p_star(s, color="gold", **_):
    return group([path(rounded_star(50, 54, 44, 21), s.fill3(color), INK, SW),
                  gloss(40, 40, 8, 5, 0.6)])


def p_heart(s, color="red", **_):
    return group([path(heart_path(50, 52, 38), s.fill3(color), INK, SW), gloss(34, 34, 8, 5, 0.6)])


def p_sun(s, **_):
    rays = []
    for k in range(10):
        a = math.radians(k * 36)
        rays.append(path(f"M{fmt(50 + 30 * math.cos(a))},{fmt(50 + 30 * math.sin(a))} "
                         f"L{fmt(50 + 46 * math.cos(a))},{fmt(50 + 46 * math.sin(a))}",
                         None, col("gold"), 7))
    return group(rays + [circle(50, 50, 27, s.fill3("lemon"), INK, SW),
                         path("M40,54 Q50,62 60,54", None, INK, 3),
                         circle(41, 45, 3, INK), circle(59, 45, 3, INK)])


def p_cloud(s, **_):
    return path(cloud_path(50, 70, 92), "#ffffff", INK, SW)


def p_phone(s, color="pink", **_):
    return group([
        rect(24, 6, 52, 88, 12, s.fill3(color), INK, SW),
        rect(30, 16, 40, 60, 6, s.lin([(0, col("sky", 0)), (1, col("sky"))]), INK, 3),
        circle(50, 85, 4, "#ffffff", INK, 2.5), rect(44, 10, 12, 3, 1.5, INK),
        circle(42, 42, 3, INK), circle(58, 42, 3, INK), path("M42,54 Q50,60 58,54", None, INK, 3),
    ])


def p_bubble(s, color="pink", **_):
    return group([
        path("M50,12 C78,12 92,28 92,46 C92,66 74,78 50,78 C44,78 40,77 36,76 L14,90 L20,70 "
             "C12,64 8,56 8,46 C8,28 22,12 50,12 Z", s.fill3(color), INK, SW),
        path(heart_path(50, 46, 16), col("red"), INK, 3),
    ])


def p_gift(s, **_):
    return group([
        rect(16, 44, 68, 46, 6, s.fill3("purple"), INK, SW),
        rect(10, 30, 80, 18, 6, s.fill3("pink"), INK, SW),
        rect(44, 30, 12, 60, 0, s.fill3("gold"), INK, 3),
        path("M50,30 C36,6 16,16 30,28 Z", s.fill3("gold"), INK, 3.5),
        path("M50,30 C64,6 84,16 70,28 Z", s.fill3("gold"), INK, 3.5),
    ])


def p_bubbles_pop(s, **_):
    return group([
        circle(36, 60, 26, s.lin([(0, ("#ffffff", 0.9)), (1, (col("sky"), 0.6))]), INK, 3.5),
        circle(70, 34, 18, s.lin([(0, ("#ffffff", 0.9)), (1, (col("pink"), 0.6))]), INK, 3.5),
        circle(28, 50, 5, "#ffffff"), circle(64, 28, 4, "#ffffff"),
    ])


def p_flower(s, color="pink", **_):
    parts = []
    for k in range(5):
        a = math.radians(k * 72 - 90)
        parts.append(circle(50 + 22 * math.cos(a), 50 + 22 * math.sin(a), 17, s.fill3(color)))
    return group([union(parts, None), circle(50, 50, 13, s.fill3("lemon"), INK, SW)])


def p_magnifier(s, **_):
    return group([path("M64,64 L88,88", None, INK, 14), path("M64,64 L88,88", None, col("brown"), 7),
                  circle(44, 44, 28, s.lin([(0, ("#ffffff", 0.95)), (1, (col("sky"), 0.7))]), INK, 7)])


def p_coin(s, **_):
    return group([circle(50, 53, 40, col("gold", 2), INK, SW), circle(50, 50, 40, s.fill3("gold"), INK, SW),
                  circle(50, 50, 29, None, col("gold", 2), 4), path(rounded_star(50, 51, 20, 9), "#fff6c4", INK, 3),
                  gloss(38, 32, 12, 6, 0.7)])


PROPS = {name[2:]: fn for name, fn in globals().items() if name.startswith("p_")}


def prop(s, name, x, y, w, h, rotate=0, flip=False, **params):
    if name not in PROPS:
        raise KeyError(f"unknown prop {name!r}; known: {', '.join(sorted(PROPS))}")
    size = min(w, h)
    ox, oy = x + (w - size) / 2, y + (h - size) / 2
    t = f"translate({fmt(ox)},{fmt(oy)}) scale({fmt(size / 100)})"
    if rotate:
        t += f" rotate({fmt(rotate)} 50 50)"
    if flip:
        t += " translate(100 0) scale(-1 1)"
    return group([PROPS[name](s, **params)], transform=t)


@kind("prop")
def prop_layer(s, x, y, w, h, name="star", **params):
    s.add(prop(s, name, x, y, w, h, **params))


# ---------------------------------------------------------------- backgrounds

def _hills(s, w, h, y0, colors, seed=3):
    rnd = _lcg(seed)
    out = []
    for k, c in enumerate(colors):
        base = y0 + k * h * 0.05
        amp = h * 0.03
        d = f"M0,{fmt(h)} L0,{fmt(base)}"
        steps = 4
        for i in range(steps):
            x1 = w * (i + 0.5) / steps
            x2 = w * (i + 1) / steps
            d += f" Q{fmt(x1)},{fmt(base - amp * (0.6 + next(rnd)))} {fmt(x2)},{fmt(base + amp * (next(rnd) - 0.5) * 0.6)}"
        d += f" L{fmt(w)},{fmt(h)} Z"
        out.append(path(d, s.fill3(c), INK, 5))
    return out


def _hills_bleed(s, x, y, w, h, y0, colors, seed, ext):
    """The hills of `_hills` in a box, run on into the margins of a full-bleed picture: past each
    box edge the hill line goes on mirrored (a soft dip between two hills) and the front hill's
    ground fills the bottom margin. The fills keep their gradient span, so inside the box the
    hills look as without margins; only the outline along the box's edges is gone."""
    x0, _y0, x1, y1 = ext
    rnd = _lcg(seed)
    out = []
    for k, c in enumerate(colors):
        base = y0 + k * h * 0.05
        amp = h * 0.03
        steps = 4
        knots = [x]                       # the line in the box: quadratic pieces from knot to knot
        heights = [base]
        ctrls = []
        for i in range(steps):
            ctrls.append((x + w * (i + 0.5) / steps, base - amp * (0.6 + next(rnd))))
            knots.append(x + w * (i + 1) / steps)
            heights.append(base + amp * (next(rnd) - 0.5) * 0.6)
        # tile j covers [x + j w, x + (j + 1) w]: the box's line, mirrored in the odd tiles
        pieces = []
        for j in range(math.floor((x0 - x) / w), math.ceil((x1 - x) / w)):
            if j % 2 == 0:
                for i in range(steps):
                    pieces.append(((ctrls[i][0] + j * w, ctrls[i][1]), (knots[i + 1] + j * w, heights[i + 1])))
            else:
                m = 2 * x + (j + 1) * w
                for i in reversed(range(steps)):
                    pieces.append(((m - ctrls[i][0], ctrls[i][1]), (m - knots[i], heights[i])))
        j0 = math.floor((x0 - x) / w)
        start = (x + j0 * w, base if j0 % 2 == 0 else heights[-1])
        line = f"M{fmt(start[0])},{fmt(start[1])}" + "".join(
            f" Q{fmt(cx)},{fmt(cy)} {fmt(ex)},{fmt(ey)}" for (cx, cy), (ex, ey) in pieces)
        end = pieces[-1][1][0]
        out.append(path(f"M{fmt(start[0])},{fmt(y + h)} L{line[1:]} L{fmt(end)},{fmt(y + h)} Z", s.fill3(c)))
        if y1 > y + h:
            out.append(rect(x0, y + h, x1 - x0, y1 - y - h, 0, col(c, 1)))
        out.append(path(line, None, INK, 5))
    return out


def _margin_spots(s, rnd, count, region, keep_out, pad):
    """Up to `count` points in region (x0, y0, x1, y1), each at least pad away from keep_out and
    twice that from each other."""
    rx0, ry0, rx1, ry1 = region
    kx0, ky0, kx1, ky1 = keep_out
    spots = []
    for _try in range(count * 40):
        if len(spots) >= count or rx1 <= rx0 or ry1 <= ry0:
            break
        px, py = rx0 + next(rnd) * (rx1 - rx0), ry0 + next(rnd) * (ry1 - ry0)
        if kx0 - pad < px < kx1 + pad and ky0 - pad < py < ky1 + pad:
            continue
        if px < pad or px > s.w - pad:   # whole inside the picture, so strips still tile
            continue
        if any((px - qx) ** 2 + (py - qy) ** 2 < 4 * pad * pad for qx, qy in spots):
            continue
        spots.append((px, py))
    return spots


@kind("sky_background")
def sky_background(s, x, y, w, h, top="lilac", bottom="pink", hills=("mint", "green"),
                   hill_y=0.8, clouds=4, stars=14, seed=7, rainbow=False, **_):
    """Full-screen backdrop: soft gradient sky, clouds, twinkles, rounded hills. In a full-bleed
    picture the sky goes on up, sideways and down, with twinkles of its own, and the hills run on."""
    stops = [(0, col(top, 1)), (0.55, col(bottom, 0)), (1, col(bottom, 1))]
    ext = s.reach(x, y, w, h)
    x0, y0, x1, y1 = ext
    if x0 < x:
        s.add(rect(x0, y, x - x0, h, 0, s.lin(stops)))
    if x1 > x + w:
        s.add(rect(x + w, y, x1 - x - w, h, 0, s.lin(stops)))
    if y0 < y:
        s.add(rect(x0, y0, x1 - x0, y - y0, 0, col(top, 1)))
    if y1 > y + h:
        s.add(rect(x0, y + h, x1 - x0, y1 - y - h, 0, col(bottom, 1)))
    s.add(rect(x, y, w, h, 0, s.lin(stops)))
    rnd = _lcg(seed)
    for _k in range(stars):
        px, py = x + next(rnd) * w, y + next(rnd) * h * hill_y * 0.85
        s.add(twinkle(px, py, 6 + next(rnd) * 12, "#ffffff", 0.5 + next(rnd) * 0.4))
    if ext != (x, y, x + w, y + h) and stars:
        more = _lcg(seed + 7919)
        sky_bottom = y + h * hill_y * 0.85 if hills else y1
        area = (x1 - x0) * (sky_bottom - y0) - w * min(h, sky_bottom - y)
        count = round(stars * area / (w * h * hill_y * 0.85))
        for px, py in _margin_spots(s, more, count, (x0, y0, x1, sky_bottom), (x, y, x + w, y + h), 20):
            s.add(twinkle(px, py, 6 + next(more) * 10, "#ffffff", 0.5 + next(more) * 0.4))
    for k in range(clouds):
        cw = w * (0.28 + next(rnd) * 0.18)
        cx = x + w * ((k + 0.5) / clouds) + (next(rnd) - 0.5) * w * 0.2
        cy = y + h * (0.12 + next(rnd) * 0.5 * hill_y)
        s.add(path(cloud_path(cx, cy, cw), "#ffffff", opacity=0.85))
    if hills:
        if ext != (x, y, x + w, y + h):
            s.add(*_hills_bleed(s, x, y, w, h, y + h * hill_y, list(hills), seed, ext))
        else:
            s.add(*_hills(s, w, h, h * hill_y, list(hills), seed))


@kind("dots_pattern")
def dots_pattern(s, x, y, w, h, color="#ffffff", opacity=0.18, step=64, r=8, **_):
    """A staggered grid of dots; in a full-bleed picture the grid runs on into the margins."""
    x0, y0, x1, y1 = s.reach(x, y, w, h)
    rows = range(-int((y - y0) // step) - 1 if y0 < y else 0,
                 int(h // step) + 2 + (int((y1 - y - h) // step) + 1 if y1 > y + h else 0))
    cols = range(-int((x - x0) // step) - 2 if x0 < x else 0,
                 int(w // step) + 2 + (int((x1 - x - w) // step) + 1 if x1 > x + w else 0))
    out = []
    for row in rows:
        for c in cols:
            px = x + c * step + (step / 2 if row % 2 else 0)
            out.append(circle(px, y + row * step, r, color))
    s.add(group(out, opacity=opacity))


@kind("rainbow")
def rainbow(s, x, y, w, h, inner=0.62, half="right", **_):
    """Concentric rainbow bands around the box centre; only the given half drawn."""
    cx, cy = x + w / 2, y + h / 2
    r_out = min(w, h) / 2 - 6
    bands = ["red", "orange", "lemon", "green", "sky", "purple"]
    bw = r_out * (1 - inner) / len(bands)
    for k, c in enumerate(bands):
        r = r_out - bw * (k + 0.5)
        if half == "right":
            d = f"M{fmt(cx)},{fmt(cy - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(cx)},{fmt(cy + r)}"
        else:
            d = f"M{fmt(cx - r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(cx + r)},{fmt(cy)}"
        s.add(path(d, None, INK, bw + 5, stroke_linecap="butt"))
    for k, c in enumerate(bands):
        r = r_out - bw * (k + 0.5)
        if half == "right":
            d = f"M{fmt(cx)},{fmt(cy - r)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(cx)},{fmt(cy + r)}"
        else:
            d = f"M{fmt(cx - r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(cx + r)},{fmt(cy)}"
        s.add(path(d, None, col(c, 1), bw - 1, stroke_linecap="butt"))
    # a cloud at each end hides the cut ends of the bands
    rmid = r_out * (1 + inner) / 2
    if half == "right":
        for ey in (cy - rmid, cy + rmid):
            s.add(path(cloud_path(cx + 20, ey + 40, r_out * (1 - inner) * 2.0), "#ffffff", INK, 5))


# ---------------------------------------------------------------- level thumbnails

THUMB_SCENES = {
    # name: (sky top, sky bottom, [(prop, x, y, size, params)])
    "flappy": ("sky", "lilac", [("cloud", 20, 200, 90, {}), ("cloud", 160, 30, 80, {}),
                                ("star", 196, 150, 44, {}), ("coin", 30, 60, 46, {}),
                                ("file:flappy/FlappyUnicorn.svg", 10, 70, 230, {"hide": ["shadow", "eye_closed"]})]),
    "caterpillar": ("mint", "green", [("flower", 40, 40, 70, {"color": "pink"}),
                                      ("flower", 180, 30, 60, {"color": "lemon"}),
                                      ("caterpillar", 50, 110, 170, {})]),
    "vegetables": ("sky", "mint", [("carrot", 40, 60, 110, {"rotate": -15}),
                                   ("tomato", 140, 110, 100, {}), ("broccoli", 60, 150, 100, {})]),
    "cupcake": ("pink", "peach", [("cupcake", 60, 60, 160, {}), ("heart", 200, 40, 44, {}),
                                  ("heart", 30, 190, 36, {"color": "pink"})]),
    "donut": ("lemon", "peach", [("donut", 30, 110, 110, {"icing": "pink"}),
                                 ("donut", 130, 60, 120, {"icing": "purple"}),
                                 ("donut", 110, 160, 90, {"icing": "sky"})]),
    "balloon_pop": ("sky", "lilac", [("balloon", 30, 50, 110, {"color": "red"}),
                                     ("balloon", 110, 20, 120, {"color": "lemon"}),
                                     ("balloon", 150, 110, 100, {"color": "green"})]),
    "shapes": ("lilac", "sky", [("shapes", 50, 70, 170, {})]),
    "fridge": ("peach", "lemon", [("fridge", 60, 40, 190, {})]),
    "fish_shadow": ("sky", "blue", [("fish", 40, 30, 120, {"shadow": True}),
                                    ("fish", 90, 120, 140, {"color": "orange"}),
                                    ("bubbles_pop", 190, 40, 50, {})]),
    "hot_air_balloon": ("sky", "peach", [("cloud", 160, 170, 90, {}),
                                         ("hot_air_balloon", 50, 30, 170, {}),
                                         ("cloud", 20, 180, 70, {})]),
    "character_match": ("mint", "sky", [("face", 60, 40, 150, {"mood": "wink", "color": "peach"}),
                                        ("jigsaw", 150, 150, 90, {})]),
    "memory": ("purple", "lilac", [("cards", 40, 60, 190, {})]),
    "popit": ("lemon", "pink", [("popit", 40, 50, 190, {"color": "purple"})]),
    "jigsaw": ("sky", "mint", [("jigsaw", 40, 50, 190, {})]),
    "expression": ("peach", "pink", [("face", 30, 40, 120, {"mood": "happy"}),
                                     ("face", 130, 110, 110, {"mood": "surprised", "color": "pink"})]),
    "balloon_splash": ("sky", "teal", [("splash", 50, 100, 150, {"color": "sky"}),
                                       ("balloon", 120, 10, 100, {"color": "purple"})]),
    "dot_connect": ("lilac", "pink", [("dots_star", 50, 50, 170, {})]),
    "odd_one": ("mint", "lemon", [("apple", 20, 60, 80, {}), ("apple", 110, 60, 80, {}),
                                  ("pear", 60, 140, 90, {}), ("magnifier", 160, 150, 80, {})]),
    "music": ("pink", "lilac", [("xylophone", 40, 100, 170, {}), ("notes", 110, 20, 110, {})]),
    "food_collect": ("peach", "lemon", [("basket", 40, 60, 180, {})]),
    "maze": ("green", "mint", [("maze", 45, 55, 170, {})]),
    "half_puzzle": ("pink", "rose", [("half_heart", 45, 55, 170, {})]),
    "unicorn_run": ("sky", "lemon", [("sun", 180, 20, 70, {}), ("star", 30, 40, 44, {}),
                                     ("file:flappy/FlappyUnicorn.svg", 10, 90, 230, {"hide": ["eye_closed"]})]),
    "dressup": ("pink", "lilac", [("dress", 60, 50, 160, {"color": "pink"}), ("crown", 170, 20, 70, {})]),
    "dressup2": ("lilac", "sky", [("dress", 40, 60, 140, {"color": "sky"}),
                                  ("crown", 110, 30, 110, {})]),
}


def scene_files(scene):
    """Content files a thumbnail scene draws from (they count for its stamp)."""
    return [p[0][5:] for p in THUMB_SCENES.get(scene, ("", "", []))[2] if p[0].startswith("file:")]


@kind("level_thumb")
def level_thumb(s, x, y, w, h, scene="flappy", number=None, frame="white", **_):
    """A level card: white frame, little sky with the game's props, number badge."""
    if scene not in THUMB_SCENES:
        raise KeyError(f"unknown thumbnail scene {scene!r}")
    top, bottom, props = THUMB_SCENES[scene]
    m = 8
    sw = 8
    cw, ch = w - 2 * m, h - 2 * m - 12
    s.add(rect(x + m, y + m + 12, cw, ch, 44, col(bottom, 2), INK, sw))
    s.add(rect(x + m, y + m, cw, ch, 44, s.fill3(frame), INK, sw))
    ix, iy, iw, ih = x + m + 18, y + m + 18, cw - 36, ch - 36
    inner = rect(ix, iy, iw, ih, 30)
    clip = s.clip(inner)
    body = [rect(ix, iy, iw, ih, 30, s.lin([(0, col(top, 1)), (1, col(bottom, 0))]))]
    rnd = _lcg(len(scene) * 31 + ord(scene[0]))
    for _k in range(6):
        body.append(twinkle(ix + next(rnd) * iw, iy + next(rnd) * ih * 0.6, 5 + next(rnd) * 7,
                            "#ffffff", 0.7))
    body.append(path(f"M{fmt(ix)},{fmt(iy + ih * 0.84)} Q{fmt(ix + iw * 0.3)},{fmt(iy + ih * 0.74)} "
                     f"{fmt(ix + iw * 0.55)},{fmt(iy + ih * 0.82)} T{fmt(ix + iw)},{fmt(iy + ih * 0.78)} "
                     f"L{fmt(ix + iw)},{fmt(iy + ih)} L{fmt(ix)},{fmt(iy + ih)} Z",
                     col(bottom, 1), opacity=0.7))
    sx, sy = iw / 244.0, ih / 290.0
    for (name, px, py, size, params) in props:
        if name.startswith("file:"):
            from .pictures import embed_svg
            text_ = (s.content_root / name[5:]).read_text()
            body.append(embed_svg(text_, ix + px * sx, iy + py * sy, size * sx, size * sx,
                                  s.uid("f") + "_", hide=params.get("hide", ())))
            continue
        body.append(prop(s, name, ix + px * sx, iy + py * sy, size * sx, size * sx, **params))
    s.add(group(body, clip=clip))
    s.add(rect(ix, iy, iw, ih, 30, None, INK, 5))
    s.add(rect(x + m + 40, y + m + 5, cw - 80, 7, 3.5, "#ffffff", opacity=0.8))
    if number is not None:
        r = 38
        bx, by = x + w - m - r - 4, y + h - m - r - 14
        s.add(circle(bx, by + 5, r, col("purple", 2), INK, 6))
        s.add(circle(bx, by, r, s.fill3("purple"), INK, 6))
        s.add(gloss(bx, by - r * 0.45, r * 0.55, r * 0.24, 0.5))
        s.add(text(bx, by + 15, str(number), 42, "#ffffff", INK, 8))


@kind("phone_level_button")
def phone_level_button(s, x, y, w, h, which="call", **_):
    if which == "call":
        round_button(s, x, y, w, h, color="green", icon="phone", icon_scale=0.56)
    else:
        round_button(s, x, y, w, h, color="pink", icon="chat", icon_scale=0.6)
    r = min(w, h) * 0.17
    s.add(circle(x + w - r - 2, y + r + 4, r, s.fill3("red"), INK, 4))
    s.add(text(x + w - r - 2, y + r + 4 + r * 0.42, "1" if which == "call" else "3", r * 1.2,
               "#ffffff", INK, 4))


_ = (KINDS, outline_w, ellipse, poly)


# ---------------------------------------------------------------- loading screen, home, hint

@kind("toy_phone")
def toy_phone(s, x, y, w, h, color="pink", screen="sky", **_):
    """The hopping toy phone: chunky body, a smiling face on the screen."""
    sw = 10
    m = 8
    s.add(rect(x + m, y + m + 14, w - 2 * m, h - 2 * m - 14, 60, col(color, 2), INK, sw))
    s.add(rect(x + m, y + m, w - 2 * m, h - 2 * m - 14, 60, s.fill3(color), INK, sw))
    s.add(rect(x + m + 30, y + m + 14, w - 2 * m - 60, 16, 8, "#ffffff", opacity=0.5))
    sx, sy, sw_, sh = x + 40, y + 80, w - 80, h - 220
    s.add(rect(sx, sy, sw_, sh, 30, s.lin([(0, col(screen, 0)), (1, col(screen, 1))]), INK, 7))
    s.add(path(f"M{fmt(sx + 16)},{fmt(sy + 40)} L{fmt(sx + 60)},{fmt(sy + 16)}", None, "#ffffff", 10,
               opacity=0.7))
    cx, cy = sx + sw_ / 2, sy + sh * 0.45
    s.add(ellipse(cx - 45, cy - 10, 16, 22, INK), ellipse(cx + 45, cy - 10, 16, 22, INK))
    s.add(circle(cx - 40, cy - 18, 6, "#ffffff"), circle(cx + 50, cy - 18, 6, "#ffffff"))
    s.add(path(f"M{fmt(cx - 40)},{fmt(cy + 30)} Q{fmt(cx)},{fmt(cy + 75)} {fmt(cx + 40)},{fmt(cy + 30)} Z",
               col("red", 2), INK, 6))
    s.add(ellipse(cx - 80, cy + 28, 16, 10, col("pink"), opacity=0.8),
          ellipse(cx + 80, cy + 28, 16, 10, col("pink"), opacity=0.8))
    s.add(path(heart_path(cx, sy + sh * 0.85, 18), s.fill3("red"), INK, 4))
    s.add(rect(x + w / 2 - 35, y + 40, 70, 14, 7, INK))
    s.add(circle(x + w / 2, y + h - 72, 28, s.fill3("white"), INK, 7))
    s.add(rect(x + w / 2 - 10, y + h - 82, 20, 20, 6, None, col(color, 2), 4))


@kind("ring_waves")
def ring_waves(s, x, y, w, h, level=3, color="lemon", **_):
    """The ringing marks above the phone: a bell with 1..3 arcs on each side."""
    cx, cy = x + w / 2, y + h * 0.55
    for k in range(level):
        r = 62 + k * 26
        for side in (-1, 1):
            a0, a1 = math.radians(-40), math.radians(40)
            if side < 0:
                p0 = (cx - r * math.cos(a0), cy + r * math.sin(a0))
                p1 = (cx - r * math.cos(a1), cy + r * math.sin(a1))
                sweep = 0
            else:
                p0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
                p1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))
                sweep = 1
            d = (f"M{fmt(p0[0])},{fmt(p0[1])} A{fmt(r)},{fmt(r)} 0 0 {sweep} "
                 f"{fmt(p1[0])},{fmt(p1[1])}")
            s.add(path(d, None, INK, 20), path(d, None, col(color), 10))
    bx, by = cx, cy
    s.add(path(f"M{fmt(bx - 34)},{fmt(by + 26)} Q{fmt(bx - 30)},{fmt(by - 40)} {fmt(bx)},{fmt(by - 42)} "
               f"Q{fmt(bx + 30)},{fmt(by - 40)} {fmt(bx + 34)},{fmt(by + 26)} Z", s.fill3("gold"), INK, 7))
    s.add(rect(bx - 42, by + 20, 84, 14, 7, s.fill3("gold"), INK, 6))
    s.add(circle(bx, by + 42, 9, s.fill3("orange"), INK, 5), circle(bx, by - 46, 7, s.fill3("gold"), INK, 5))
    s.add(path(f"M{fmt(bx - 16)},{fmt(by - 22)} Q{fmt(bx - 20)},{fmt(by)} {fmt(bx - 18)},{fmt(by + 14)}",
               None, "#ffffff", 6, opacity=0.7))


@kind("loading_text")
def loading_text(s, x, y, w, h, dots=3, label="Loading", **_):
    size = h * 0.62
    tx = x + w * 0.40
    ty = y + h / 2 + size * 0.36
    s.add(text(tx, ty + size * 0.08, label, size, col("purple", 2), col("purple", 2), sw=size * 0.2))
    s.add(text(tx, ty, label, size, "#ffffff", INK, sw=size * 0.2))
    for k in range(3):
        px = x + w * 0.78 + k * size * 0.42
        if k < dots:
            s.add(circle(px, ty - size * 0.08, size * 0.12, s.fill3(["pink", "lemon", "sky"][k]), INK, 5))


@kind("toy_block")
def toy_block(s, x, y, w, h, color="red", letter="A", letter_color="#ffffff", **_):
    m = 4
    d = w * 0.16
    sw = 6
    # top and side faces give the block its depth
    s.add(poly([(x + m, y + m + d), (x + m + d, y + m), (x + w - m, y + m), (x + w - m - d, y + m + d)],
               col(color, 0), INK, sw))
    s.add(poly([(x + w - m - d, y + m + d), (x + w - m, y + m), (x + w - m, y + h - m - d),
                (x + w - m - d, y + h - m)], col(color, 2), INK, sw))
    fx, fy, fw, fh = x + m, y + m + d, w - 2 * m - d, h - 2 * m - d
    s.add(rect(fx, fy, fw, fh, 10, s.fill3(color), INK, sw))
    s.add(rect(fx + 8, fy + 8, fw - 16, fh - 16, 8, None, "#ffffff", 4, opacity=0.7))
    s.add(text(fx + fw / 2, fy + fh / 2 + fh * 0.22, letter, fh * 0.62,
               letter_color if letter_color.startswith("#") else col(letter_color), INK, fh * 0.1))


@kind("pointing_hand")
def pointing_hand(s, x, y, w, h, **_):
    """Hint hand pointing up; the fingertip sits at 60 % of the width, top edge."""
    sx, sy = w / 150.0, h / 190.0
    skin = s.fill3("peach")
    parts = [
        rect(28, 150, 100, 36, 14, s.fill3("sky"), INK, 7),
        path("M78,10 C92,10 100,18 100,32 L100,80 C104,72 124,72 126,86 C132,80 148,84 146,100 "
             "C146,118 144,140 128,152 L44,152 C30,140 22,124 18,104 C14,90 28,82 38,92 L50,106 "
             "L56,32 C56,18 64,10 78,10 Z", skin, INK, 7),
        path("M100,80 L100,104 M126,86 L124,108", None, INK, 5),
        rect(66, 20, 22, 16, 7, "#ffffff", opacity=0.6),
        path("M48,112 Q60,124 58,138", None, col("peach", 2), 5),
    ]
    s.add(group(parts, transform=f"translate({fmt(x)},{fmt(y)}) scale({fmt(sx)},{fmt(sy)})"))


@kind("meadow")
def meadow(s, x, y, w, h, ground_y=0.79, seed=5, flowers=9, trees=True, **_):
    """Flowers, bushes and round trees standing on the hills of a background."""
    rnd = _lcg(seed)
    gy = y + h * ground_y
    if trees:
        for tx, th, c in ((x + w * 0.1, 150, "green"), (x + w * 0.9, 190, "mint")):
            s.add(rect(tx - 12, gy - th * 0.45, 24, th * 0.5, 8, s.fill3("brown"), INK, 5))
            s.add(union([circle(tx, gy - th * 0.75, th * 0.32, s.fill3(c)),
                         circle(tx - th * 0.22, gy - th * 0.55, th * 0.24, s.fill3(c)),
                         circle(tx + th * 0.22, gy - th * 0.55, th * 0.24, s.fill3(c))], None, 5))
            for k in range(3):
                s.add(circle(tx + (next(rnd) - 0.5) * th * 0.5, gy - th * (0.5 + next(rnd) * 0.35),
                             7, s.fill3("red"), INK, 3))
    cols = ["pink", "lemon", "sky", "purple", "coral"]

    def flower(fx, fy, r, c):
        s.add(path(f"M{fmt(fx)},{fmt(fy)} L{fmt(fx)},{fmt(fy + r * 2.2)}", None, col("green", 2), 5))
        petals = [circle(fx + r * 0.9 * math.cos(math.radians(a)), fy + r * 0.9 * math.sin(math.radians(a)),
                         r * 0.62, s.fill3(c)) for a in range(0, 360, 72)]
        s.add(union(petals, None, 3), circle(fx, fy, r * 0.45, s.fill3("lemon"), INK, 3))

    for k in range(flowers):
        fx = x + w * (k + 0.5) / flowers + (next(rnd) - 0.5) * 30
        fy = gy + 30 + next(rnd) * h * 0.12
        r = 12 + next(rnd) * 6
        flower(fx, fy, r, cols[k % len(cols)])
    # In a full-bleed picture a few more grow on the ground in the margins.
    x0, y0, x1, y1 = s.reach(x, y, w, h)
    if flowers and (x0, y0, x1, y1) != (x, y, x + w, y + h):
        more = _lcg(seed + 7919)
        region = (x0, gy + 30, x1, y1 - 45)
        area = (x1 - x0) * (y1 - 45 - gy - 30) - w * (y + h - gy - 30)
        count = round(flowers * area / (w * (y + h - gy - 30)))
        for k, (fx, fy) in enumerate(_margin_spots(s, more, count, region, (x, y, x + w, y + h), 30)):
            flower(fx, fy, 12 + next(more) * 6, cols[(k + 2) % len(cols)])


# ---------------------------------------------------------------- tiling strips (scrolling games)

@kind("tile_hills")
def tile_hills(s, x, y, w, h, colors=("mint", "green"), base=0.8, amp=40, periods=(2, 3), **_):
    """Rolling hills whose ends meet, so strips of the picture tile sideways."""
    for k, c in enumerate(colors):
        by = y + h * base + k * amp * 1.2
        per = periods[k % len(periods)]
        pts = []
        n = 48
        for i in range(n + 1):
            t = i / n
            yy = by - amp * (0.5 + 0.5 * math.sin(2 * math.pi * per * t + k))
            pts.append((x + w * t, yy))
        d = f"M{fmt(x - 10)},{fmt(y + h + 10)} L{fmt(x - 10)},{fmt(pts[0][1])} " + \
            " ".join(f"L{fmt(px)},{fmt(py)}" for px, py in pts) + \
            f" L{fmt(x + w + 10)},{fmt(pts[-1][1])} L{fmt(x + w + 10)},{fmt(y + h + 10)} Z"
        s.add(path(d, s.fill3(c), INK, 5))
        _x0, _y0, x1, y1 = s.reach(x, y, w, h)
        if y1 > y + h:   # a full-bleed picture: the ground goes on down
            s.add(rect(x - 10, y + h, w + 20, y1 - y - h, 0, col(c, 1)))


@kind("tile_clouds")
def tile_clouds(s, x, y, w, h, count=3, seed=5, opacity=0.9, **_):
    """Clouds kept away from the left and right edges so the strip tiles."""
    rnd = _lcg(seed)
    for k in range(count):
        cw = w * (0.22 + next(rnd) * 0.1)
        cx = x + cw * 0.6 + (w - cw * 1.2) * ((k + next(rnd) * 0.6) / count)
        cy = y + h * (0.1 + next(rnd) * 0.5)
        s.add(path(cloud_path(cx, cy, cw), "#ffffff", opacity=opacity))


@kind("ground_strip")
def ground_strip(s, x, y, w, h, grass="green", soil="brown", flowers=True, periods=3, **_):
    """A ground tile: grass with scallops on top of soil; both ends match."""
    top = y + h * 0.22
    s.add(rect(x - 10, top, w + 20, h, 0, s.lin([(0, col(soil, 1)), (1, col(soil, 2))])))
    for k in range(periods * 2):
        s.add(circle(x + w * (k + 0.5) / (periods * 2), top + h * 0.45, h * 0.06, col(soil, 0), opacity=0.6))
    d = f"M{fmt(x - 10)},{fmt(top + h * 0.18)}"
    n = periods * 4
    for i in range(n):
        x1 = x + w * (i + 0.5) / n
        x2 = x + w * (i + 1) / n
        d += f" Q{fmt(x1)},{fmt(top + h * 0.3)} {fmt(x2)},{fmt(top + h * 0.18)}"
    d += f" L{fmt(x + w + 10)},{fmt(top + h * 0.18)} L{fmt(x + w + 10)},{fmt(top)} L{fmt(x - 10)},{fmt(top)} Z"
    s.add(rect(x - 10, top - 8, w + 20, h * 0.2, 0, s.fill3(grass)))
    s.add(path(d, s.fill3(grass)))
    s.add(path(f"M{fmt(x - 10)},{fmt(top - 8)} L{fmt(x + w + 10)},{fmt(top - 8)}", None, INK, 6))
    if flowers:
        cols = ["pink", "lemon", "sky"]
        for k in range(periods):
            fx = x + w * (k + 0.5) / periods
            s.add(circle(fx, top - 10, 9, s.fill3(cols[k % 3]), INK, 3), circle(fx, top - 10, 3, col("lemon")))


@kind("pillar")
def pillar(s, x, y, w, h, color="pink", stripe="white", cap="bottom", **_):
    """A candy-striped pillar with a rounded cap at one end (the game flips it)."""
    sw = 7
    m = 14
    s.add(rect(x + m, y - 20, w - 2 * m, h + 40, 0, s.fill3(color), INK, sw))
    clip = s.clip(rect(x + m, y, w - 2 * m, h, 0))
    stripes = [path(f"M{fmt(x)},{fmt(y + k * 60)} L{fmt(x + w)},{fmt(y + k * 60 - 40)} L{fmt(x + w)},{fmt(y + k * 60 - 14)} "
                    f"L{fmt(x)},{fmt(y + k * 60 + 26)} Z", col(stripe) if not stripe.startswith("#") else stripe,
                    opacity=0.7) for k in range(int(h / 60) + 2)]
    s.add(group(stripes, clip=clip))
    s.add(path(f"M{fmt(x + m + 14)},{fmt(y)} L{fmt(x + m + 14)},{fmt(y + h)}", None, "#ffffff", 8, opacity=0.5))
    cy = y + h - 50 if cap == "bottom" else y
    s.add(rect(x + 2, cy, w - 4, 50, 20, col(color, 2), INK, sw))
    s.add(rect(x + 2, cy - 6, w - 4, 50, 20, s.fill3(color), INK, sw))
    s.add(rect(x + 14, cy + 2, w - 28, 10, 5, "#ffffff", opacity=0.6))


@kind("coin")
def coin(s, x, y, w, h, **_):
    r = min(w, h) / 2 - 4
    cx, cy = x + w / 2, y + h / 2
    s.add(circle(cx, cy + 3, r, col("gold", 2), INK, 5), circle(cx, cy, r, s.fill3("gold"), INK, 5))
    s.add(circle(cx, cy, r * 0.72, None, col("gold", 2), 4))
    s.add(path(rounded_star(cx, cy + 1, r * 0.5, r * 0.24), "#fff6c4", INK, 3))
    s.add(gloss(cx - r * 0.3, cy - r * 0.5, r * 0.3, r * 0.14, 0.7))


@kind("score_box")
def score_box(s, x, y, w, h, color="lemon", **_):
    from .art import square_button
    square_button(s, x, y, w, h, color=color, radius=0.45)
    s.add(rect(x + w * 0.18, y + h * 0.2, w * 0.64, h * 0.5, h * 0.25, "#fff8e6", INK, 5))
    s.add(path(rounded_star(x + 26, y + 26, 20, 9), s.fill3("gold"), INK, 4))
    s.add(path(rounded_star(x + w - 26, y + 26, 20, 9), s.fill3("gold"), INK, 4))


@kind("card")
def card(s, x, y, w, h, color="white", prop_name=None, species=None, cover=False, pattern="star", **params):
    """A memory card: rounded card with a picture, or a cover with a pattern."""
    sw = 8
    m = 6
    s.add(rect(x + m, y + m + 10, w - 2 * m, h - 2 * m - 10, 34, col(color, 2), INK, sw))
    s.add(rect(x + m, y + m, w - 2 * m, h - 2 * m - 10, 34, s.fill3(color), INK, sw))
    ix, iy, iw, ih = x + m + 16, y + m + 16, w - 2 * m - 32, h - 2 * m - 42
    if cover:
        clip = s.clip(rect(ix, iy, iw, ih, 22))
        deco = [rect(ix, iy, iw, ih, 22, s.lin([(0, col(color, 0)), (1, col(color, 1))]))]
        for r_ in range(6):
            for c_ in range(5):
                px, py = ix + c_ * iw / 4, iy + r_ * ih / 5
                d = rounded_star(px, py, 16, 7) if pattern == "star" else heart_path(px, py, 12)
                deco.append(path(d, "#ffffff", opacity=0.35))
        s.add(group(deco, clip=clip))
        s.add(rect(ix, iy, iw, ih, 22, None, "#ffffff", 5, opacity=0.8))
        s.add(circle(x + w / 2, y + h / 2 - 4, min(iw, ih) * 0.28, s.fill3("white"), INK, 6))
        s.add(text(x + w / 2, y + h / 2 + min(iw, ih) * 0.14, "?", min(iw, ih) * 0.42, col(color, 2), INK, 6))
        return
    s.add(rect(ix, iy, iw, ih, 22, s.lin([(0, "#ffffff"), (1, col(color, 0))]), INK, 4))
    if prop_name:
        size = min(iw, ih) * 0.86
        s.add(prop(s, prop_name, ix + (iw - size) / 2, iy + (ih - size) / 2, size, size, **params))
    elif species:
        from .characters import SPECIES
        sc = min(iw / 400.0, ih / 460.0)
        s.add(group([SPECIES[species](s)], transform=f"translate({fmt(ix + (iw - 400 * sc) / 2)},"
                                                      f"{fmt(iy + ih - 460 * sc)}) scale({fmt(sc)})"))
