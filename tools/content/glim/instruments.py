"""Music room: the seven toy instruments, their keys and icons."""

import math

from .art import kind
from .svg import INK, circle, col, ellipse, fmt, gloss, group, path, poly, rect, text, rounded_star

RAINBOW = ["red", "orange", "lemon", "green", "sky", "blue", "purple", "pink", "teal", "coral"]
SW = 8


@kind("xylo_body")
def xylo_body(s, x, y, w, h, **_):
    """The frame of the standing xylophone: two rails that hold seven bars."""
    cx = x + w / 2
    top, bot = y + 80, y + h - 60
    for side in (-1, 1):
        xt, xb = cx + side * (w * 0.42), cx + side * (w * 0.27)
        s.add(path(f"M{fmt(xt)},{fmt(top)} L{fmt(xb)},{fmt(bot)}", None, INK, 58),
              path(f"M{fmt(xt)},{fmt(top)} L{fmt(xb)},{fmt(bot)}", None, col("brown"), 42),
              path(f"M{fmt(xt - 8)},{fmt(top + 10)} L{fmt(xb - 8)},{fmt(bot - 10)}", None, col("brown", 0), 8,
                   opacity=0.7))
        s.add(circle(xb, bot + 10, 34, s.fill3("red"), INK, SW), circle(xt, top - 14, 30, s.fill3("red"), INK, SW))
    s.add(rect(cx - w * 0.3, bot - 10, w * 0.6, 40, 20, s.fill3("brown"), INK, SW))


@kind("xylo_step")
def xylo_step(s, x, y, w, h, color="red", **_):
    s.add(rect(x + 6, y + 14, w - 12, h - 22, h * 0.4, col(color, 2), INK, SW))
    s.add(rect(x + 6, y + 6, w - 12, h - 22, h * 0.4, s.fill3(color), INK, SW))
    s.add(rect(x + 40, y + 16, w - 80, 14, 7, "#ffffff", opacity=0.55))
    for px in (x + 46, x + w - 46):
        s.add(circle(px, y + h / 2 - 4, 12, "#ffffff", INK, 5))


@kind("harp_body")
def harp_body(s, x, y, w, h, **_):
    g = s.fill3("gold")
    pillar = f"M{fmt(x + 60)},{fmt(y + 120)} L{fmt(x + 60)},{fmt(y + h - 60)}"
    s.add(path(pillar, None, INK, 70), path(pillar, None, col("gold"), 54))
    neck = (f"M{fmt(x + 40)},{fmt(y + 130)} C{fmt(x + 200)},{fmt(y - 20)} {fmt(x + 380)},{fmt(y + 240)} "
            f"{fmt(x + w - 60)},{fmt(y + 120)}")
    s.add(path(neck, None, INK, 76), path(neck, None, col("gold"), 60),
          path(neck, None, col("gold", 0), 14, opacity=0.8))
    board = f"M{fmt(x + w - 70)},{fmt(y + 130)} L{fmt(x + 110)},{fmt(y + h - 70)}"
    s.add(path(board, None, INK, 86), path(board, None, col("peach"), 70))
    s.add(rect(x + 20, y + h - 100, w * 0.55, 70, 30, g, INK, SW))
    s.add(path(rounded_star(x + 60, y + 110, 40, 18), s.fill3("pink"), INK, 6))
    s.add(path(rounded_star(x + w - 60, y + 120, 32, 14), s.fill3("pink"), INK, 6))


@kind("wire")
def wire(s, x, y, w, h, color="pink", **_):
    cx = x + w / 2
    s.add(path(f"M{fmt(cx)},{fmt(y + 10)} L{fmt(cx)},{fmt(y + h - 10)}", None, INK, 16),
          path(f"M{fmt(cx)},{fmt(y + 10)} L{fmt(cx)},{fmt(y + h - 10)}", None, col(color), 8),
          circle(cx, y + 12, 9, s.fill3("gold"), INK, 4), circle(cx, y + h - 12, 9, s.fill3("gold"), INK, 4))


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


@kind("belt")
def belt(s, x, y, w, h, front=False, **_):
    """The ring xylophone's curved belt; the front belt covers the rings' tops."""
    yy = y + h * 0.35
    d = (f"M{fmt(x + 10)},{fmt(yy)} Q{fmt(x + w / 2)},{fmt(yy + h * 0.45)} {fmt(x + w - 10)},{fmt(yy)}")
    s.add(path(d, None, INK, 64), path(d, None, col("purple" if front else "lilac"), 48))
    s.add(path(d, None, "#ffffff", 8, opacity=0.55 if front else 0.3, stroke_dasharray="18 26"))
    if front:
        for k in range(9):
            t = k / 8
            px = (1 - t) ** 2 * (x + 10) + 2 * (1 - t) * t * (x + w / 2) + t * t * (x + w - 10)
            py = (1 - t) ** 2 * yy + 2 * (1 - t) * t * (yy + h * 0.45) + t * t * yy
            s.add(circle(px, py, 10, s.fill3("gold"), INK, 4))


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


@kind("trumpet_body")
def trumpet_body(s, x, y, w, h, **_):
    cx, cy = x + w / 2, y + h / 2
    tube = (f"M{fmt(cx - 150)},{fmt(cy + 380)} C{fmt(cx - 260)},{fmt(cy + 120)} {fmt(cx - 20)},{fmt(cy + 60)} "
            f"{fmt(cx - 70)},{fmt(cy - 120)} C{fmt(cx - 110)},{fmt(cy - 280)} {fmt(cx + 60)},{fmt(cy - 300)} "
            f"{fmt(cx + 20)},{fmt(cy - 420)}")
    s.add(path(tube, None, INK, 96), path(tube, None, col("gold"), 78),
          path(tube, None, col("gold", 0), 18, opacity=0.8))
    lead = f"M{fmt(cx - 60)},{fmt(cy)} Q{fmt(cx + 120)},{fmt(cy - 30)} {fmt(cx + 230)},{fmt(cy)}"
    s.add(path(lead, None, INK, 90), path(lead, None, col("gold"), 72))
    s.add(path(f"M{fmt(cx - 150)},{fmt(cy + 380)} l-30,50", None, INK, 60),
          path(f"M{fmt(cx - 150)},{fmt(cy + 380)} l-30,50", None, col("grey"), 44))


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


@kind("guitar_body")
def guitar_body(s, x, y, w, h, **_):
    cx = x + w / 2
    s.add(rect(cx - 100, y + 120, 200, h * 0.5, 24, s.fill3("brown"), INK, SW))
    s.add(rect(cx - 110, y + 30, 220, 150, 40, s.fill3("red"), INK, SW))
    for k in range(4):
        s.add(circle(cx - 75 + k * 50, y + 80, 12, s.fill3("gold"), INK, 4))
    body = (f"M{fmt(cx)},{fmt(y + h * 0.5)} C{fmt(cx - 230)},{fmt(y + h * 0.44)} {fmt(cx - 220)},{fmt(y + h * 0.64)} "
            f"{fmt(cx - 170)},{fmt(y + h * 0.7)} C{fmt(cx - 330)},{fmt(y + h * 0.82)} {fmt(cx - 200)},{fmt(y + h - 20)} "
            f"{fmt(cx)},{fmt(y + h - 20)} C{fmt(cx + 200)},{fmt(y + h - 20)} {fmt(cx + 330)},{fmt(y + h * 0.82)} "
            f"{fmt(cx + 170)},{fmt(y + h * 0.7)} C{fmt(cx + 220)},{fmt(y + h * 0.64)} {fmt(cx + 230)},{fmt(y + h * 0.44)} "
            f"{fmt(cx)},{fmt(y + h * 0.5)} Z")
    s.add(path(body, s.fill3("orange"), INK, SW))
    s.add(path(f"M{fmt(cx - 150)},{fmt(y + h * 0.58)} Q{fmt(cx - 170)},{fmt(y + h * 0.66)} {fmt(cx - 130)},{fmt(y + h * 0.7)}",
               None, "#ffffff", 12, opacity=0.5))
    s.add(rect(cx - 100, y + 170, 200, h * 0.38, 20, s.fill3("brown"), INK, SW))
    for k in range(5):
        s.add(path(f"M{fmt(cx - 96)},{fmt(y + 230 + k * 80)} L{fmt(cx + 96)},{fmt(y + 230 + k * 80)}", None,
                   col("grey", 0), 5))


@kind("guitar_oval")
def guitar_oval(s, x, y, w, h, **_):
    s.add(ellipse(x + w / 2, y + h / 2, w / 2 - 8, h / 2 - 8, "#5b3a2a", INK, SW))
    s.add(ellipse(x + w / 2, y + h / 2, w / 2 - 22, h / 2 - 22, None, col("gold"), 6))


@kind("guitar_bridge")
def guitar_bridge(s, x, y, w, h, **_):
    s.add(rect(x + 6, y + 6, w - 12, h - 12, 16, s.fill3("brown"), INK, SW))
    for k in range(4):
        s.add(circle(x + w * (0.2 + k * 0.2), y + h / 2, 8, "#ffffff", INK, 3))


@kind("guitar_string")
def guitar_string(s, x, y, w, h, frame=0, color="lemon", **_):
    cx = x + w / 2
    if frame == 0:
        d = f"M{fmt(cx)},{fmt(y + 4)} L{fmt(cx)},{fmt(y + h - 4)}"
    else:
        amp = 6 if frame == 1 else -6
        d = f"M{fmt(cx)},{fmt(y + 4)}"
        n = 8
        for k in range(n):
            y0 = y + 4 + (h - 8) * (k + 0.5) / n
            y1 = y + 4 + (h - 8) * (k + 1) / n
            d += f" Q{fmt(cx + amp * (1 if k % 2 == 0 else -1))},{fmt(y0)} {fmt(cx)},{fmt(y1)}"
    s.add(path(d, None, INK, 12), path(d, None, col(color), 6))


@kind("flute")
def flute(s, x, y, w, h, **_):
    x0, y0 = x + w * 0.2, y + h * 0.02
    x1, y1 = x + w * 0.78, y + h * 0.98
    d = f"M{fmt(x0)},{fmt(y0)} L{fmt(x1)},{fmt(y1)}"
    s.add(path(d, None, INK, 120), path(d, None, col("sky"), 100),
          path(f"M{fmt(x0 - 20)},{fmt(y0 + 12)} L{fmt(x1 - 20)},{fmt(y1 + 12)}", None, col("sky", 0), 20, opacity=0.8))
    for t in (0.08, 0.92):
        px, py = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        ang = math.degrees(math.atan2(y1 - y0, x1 - x0)) + 90
        s.add(group([rect(-62, -16, 124, 32, 12, s.fill3("pink"), INK, 6)],
                    transform=f"translate({fmt(px)},{fmt(py)}) rotate({fmt(ang)})"))
    s.add(ellipse(x0 + (x1 - x0) * 0.03, y0 + (y1 - y0) * 0.03, 18, 10, INK))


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
