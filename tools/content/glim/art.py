"""Layer kinds for pictures: buttons, panels, text, rings and other UI parts.

A picture description is a list of layers; each layer names a kind registered
here (or in scenes.py) and gives its parameters. Every kind draws into a box
(x, y, w, h) of the picture, by default the whole picture."""

import math

from . import icons
from .svg import (INK, circle, col, ellipse, fmt, gloss, group, path, poly, rect, rounded_star,
                  text, cloud_path, heart_path)

KINDS = {}


def kind(name):
    def reg(fn):
        KINDS[name] = fn
        return fn
    return reg


def outline_w(size):
    """Outline width grows with the object so small and big things read alike."""
    return max(3.0, min(12.0, size * 0.055))


# ---------------------------------------------------------------- buttons

@kind("round_button")
def round_button(s, x, y, w, h, color="sky", icon=None, icon_fill="#ffffff", icon_scale=0.6,
                 label=None, label_size=None, **_):
    r = min(w, h) / 2 - 2
    cx, cy = x + w / 2, y + h / 2
    lip = r * 0.07
    sw = outline_w(r * 2)
    r -= lip / 2
    cy -= lip / 2
    s.add(circle(cx, cy + lip, r, col(color, 2), INK, sw))
    s.add(circle(cx, cy, r, s.fill3(color), INK, sw))
    s.add(circle(cx, cy + r * 0.06, r * 0.84, None, col(color, 2), r * 0.05, opacity=0.35))
    s.add(gloss(cx, cy - r * 0.5, r * 0.58, r * 0.26, 0.6))
    if icon:
        isz = r * 2 * icon_scale
        s.add(icons.glyph(icon, cx - isz / 2, cy - isz / 2 + r * 0.04, isz, isz, icon_fill))
    if label:
        size = label_size or r * 0.9
        s.add(text(cx, cy + size * 0.36, label, size))


@kind("square_button")
def square_button(s, x, y, w, h, color="sky", icon=None, icon_fill="#ffffff", icon_scale=0.62,
                  label=None, label_size=None, radius=0.28, **_):
    m = 3
    lip = min(w, h) * 0.06
    sw = outline_w(min(w, h))
    bx, by, bw, bh = x + m, y + m, w - 2 * m, h - 2 * m - lip
    rr = min(bw, bh) * radius
    s.add(rect(bx, by + lip, bw, bh, rr, col(color, 2), INK, sw))
    s.add(rect(bx, by, bw, bh, rr, s.fill3(color), INK, sw))
    s.add(rect(bx + bw * 0.12, by + bh * 0.07, bw * 0.76, bh * 0.22, bh * 0.11, "#ffffff",
               opacity=0.45))
    if icon:
        isz = min(bw, bh) * icon_scale
        s.add(icons.glyph(icon, bx + (bw - isz) / 2, by + (bh - isz) / 2, isz, isz, icon_fill))
    if label:
        size = label_size or bh * 0.5
        s.add(text(bx + bw / 2, by + bh / 2 + size * 0.36, label, size))


@kind("pill_button")
def pill_button(s, x, y, w, h, color="green", label="OK", label_size=None, icon=None, **_):
    square_button(s, x, y, w, h, color=color, radius=0.5,
                  label=None if icon else label, label_size=label_size or h * 0.42,
                  icon=icon)


@kind("icon")
def icon_layer(s, x, y, w, h, name="star", fill="#ffffff", scale=1.0, rotate=0, **_):
    sz = min(w, h) * scale
    s.add(icons.glyph(name, x + (w - sz) / 2, y + (h - sz) / 2, sz, sz,
                      col(fill) if not fill.startswith("#") else fill, rotate))


# ---------------------------------------------------------------- panels

@kind("panel")
def panel(s, x, y, w, h, color="cream", frame="pink", radius=48, title=None, title_color="pink",
          title_size=54, **_):
    """A popup board: coloured frame, cream inside, optional ribbon title on top."""
    sw = 8
    top = y + (44 if title else 6)
    bh = h - (top - y) - 14
    s.add(rect(x + 6, top + 12, w - 12, bh, radius, col(frame, 2), INK, sw))
    s.add(rect(x + 6, top, w - 12, bh, radius, s.fill3(frame), INK, sw))
    inset = 26
    s.add(rect(x + 6 + inset, top + inset, w - 12 - 2 * inset, bh - 2 * inset, radius - 16,
               s.lin([(0, col(color, 0)), (1, col(color, 1))]), INK, 5))
    s.add(rect(x + 40, top + 8, w - 80, 12, 6, "#ffffff", opacity=0.5))
    for (px, py) in ((x + 24, top + 18), (x + w - 24, top + 18), (x + 24, top + bh - 18),
                     (x + w - 24, top + bh - 18)):
        s.add(circle(px, py, 6, col(frame, 0), INK, 3))
    if title:
        ribbon(s, x + w * 0.16, y, w * 0.68, 96, color=title_color, label=title,
               label_size=title_size)


@kind("ribbon")
def ribbon(s, x, y, w, h, color="pink", label="", label_size=None, **_):
    d = h * 0.3
    sw = 7
    tail = [(x - d, y + d * 0.9), (x + d * 1.3, y + d * 0.9), (x + d * 1.3, y + h), (x - d, y + h),
            (x - d * 0.2, y + h * 0.62)]
    s.add(poly(tail, col(color, 2), INK, sw))
    tail2 = [(x + w + d, y + d * 0.9), (x + w - d * 1.3, y + d * 0.9), (x + w - d * 1.3, y + h),
             (x + w + d, y + h), (x + w + d * 0.2, y + h * 0.62)]
    s.add(poly(tail2, col(color, 2), INK, sw))
    s.add(rect(x, y, w, h - d * 0.6, h * 0.28, s.fill3(color), INK, sw))
    s.add(rect(x + w * 0.08, y + h * 0.1, w * 0.84, h * 0.16, h * 0.08, "#ffffff", opacity=0.45))
    if label:
        size = label_size or h * 0.5
        s.add(text(x + w / 2, y + (h - d * 0.6) / 2 + size * 0.36, label, size))


@kind("slot")
def slot(s, x, y, w, h, color="#ffffff", opacity=0.7, **_):
    """A sunken place for a value the game writes (score, best)."""
    s.add(rect(x, y, w, h, h / 2, col(color) if not color.startswith("#") else color,
               INK, 4, opacity=opacity))


@kind("text")
def text_layer(s, x, y, w, h, label="", size=None, fill="#ffffff", stroke=INK, anchor="middle",
               spacing=None, shadow=None, **_):
    size = size or h * 0.7
    tx = {"middle": x + w / 2, "start": x, "end": x + w}[anchor]
    ty = y + h / 2 + size * 0.36
    fillc = col(fill) if not fill.startswith("#") else fill
    if shadow:
        s.add(text(tx, ty + size * 0.08, label, size, col(shadow, 2), col(shadow, 2),
                   anchor=anchor, spacing=spacing))
    s.add(text(tx, ty, label, size, fillc, stroke, anchor=anchor, spacing=spacing))


@kind("fill")
def fill_layer(s, x, y, w, h, color="#000000", opacity=None, **_):
    x0, y0, x1, y1 = s.reach(x, y, w, h)   # a full-bleed picture: on into the margins
    x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x + w), max(y1, y + h)
    if (x0, y0, x1, y1) != (x, y, x + w, y + h):
        x, y, w, h = x0, y0, x1 - x0, y1 - y0
    s.add(rect(x, y, w, h, 0, col(color) if not color.startswith("#") else color,
               opacity=opacity))


@kind("shadow")
def shadow(s, x, y, w, h, opacity=0.28, **_):
    blur = s.blur(min(w, h) * 0.12)
    s.add(group([ellipse(x + w / 2, y + h / 2, w * 0.4, h * 0.32, "#3b2350")],
                opacity=opacity, filter_=blur))


@kind("ring")
def ring(s, x, y, w, h, color="#ffffff", width=None, glow="lemon", **_):
    r = min(w, h) / 2
    cx, cy = x + w / 2, y + h / 2
    bw = width or r * 0.2
    rr = r - bw / 2 - 4
    s.add(circle(cx, cy, rr, None, col(glow, 1), bw + 8, opacity=0.5))
    s.add(circle(cx, cy, rr, None, INK, bw + 2))
    s.add(circle(cx, cy, rr, None, col(color) if not color.startswith("#") else color, bw - 4))
    s.add(circle(cx, cy - 2, rr, None, "#ffffff", bw * 0.25, opacity=0.8,
                 stroke_dasharray=f"{fmt(rr * 0.9)} {fmt(rr * 5.4)}"))


@kind("arrow_up")
def arrow_up(s, x, y, w, h, color="lemon", **_):
    cx = x + w / 2
    sw = 6
    hw = w / 2 - sw
    head = h * 0.42
    stem = hw * 0.45
    pts = [(cx, y + sw), (cx + hw, y + head), (cx + stem, y + head), (cx + stem, y + h - sw),
           (cx - stem, y + h - sw), (cx - stem, y + head), (cx - hw, y + head)]
    s.add(poly(pts, s.fill3(color), INK, sw))
    s.add(path(f"M{fmt(cx - stem * 0.4)},{fmt(y + head + 10)} L{fmt(cx - stem * 0.4)},"
               f"{fmt(y + h - 20)}", None, "#ffffff", stem * 0.35, opacity=0.55))


@kind("sparkles")
def sparkles(s, x, y, w, h, count=6, seed=1, color="#ffffff", size=None, **_):
    """Little four-point twinkles scattered by a fixed seed (reproducible)."""
    rnd = _lcg(seed)
    for _k in range(count):
        px, py = x + next(rnd) * w, y + next(rnd) * h
        r = (size or min(w, h) * 0.05) * (0.6 + next(rnd) * 0.8)
        s.add(twinkle(px, py, r, color))


def twinkle(cx, cy, r, color="#ffffff", opacity=0.9):
    q = r * 0.22
    d = (f"M{fmt(cx)},{fmt(cy - r)} Q{fmt(cx + q)},{fmt(cy - q)} {fmt(cx + r)},{fmt(cy)} "
         f"Q{fmt(cx + q)},{fmt(cy + q)} {fmt(cx)},{fmt(cy + r)} Q{fmt(cx - q)},{fmt(cy + q)} "
         f"{fmt(cx - r)},{fmt(cy)} Q{fmt(cx - q)},{fmt(cy - q)} {fmt(cx)},{fmt(cy - r)} Z")
    return path(d, color, opacity=opacity)


def _lcg(seed):
    state = (seed * 2654435761 + 12345) & 0xFFFFFFFF
    while True:
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        yield state / 4294967296.0


# ---------------------------------------------------------------- particle textures

@kind("soft_dot")
def soft_dot(s, x, y, w, h, **_):
    g = s.rad([(0, "#ffffff"), (0.45, ("#ffffff", 0.85)), (1, ("#ffffff", 0))])
    s.add(circle(x + w / 2, y + h / 2, min(w, h) / 2, g))


@kind("star_shape")
def star_shape(s, x, y, w, h, fill="#ffffff", points=5, inner=0.45, outline=False, **_):
    r = min(w, h) / 2 - (4 if outline else 1)
    d = rounded_star(x + w / 2, y + h / 2 + r * 0.06, r, r * inner, points)
    s.add(path(d, col(fill) if not fill.startswith("#") else fill,
               INK if outline else None, outline_w(r * 2) if outline else None))


@kind("heart_shape")
def heart_shape(s, x, y, w, h, fill="#ffffff", outline=False, **_):
    r = min(w, h) / 2 - (4 if outline else 1)
    s.add(path(heart_path(x + w / 2, y + h / 2, r * 0.92),
               col(fill) if not fill.startswith("#") else fill,
               INK if outline else None, outline_w(r * 2) if outline else None))


@kind("cloud")
def cloud(s, x, y, w, h, fill="#ffffff", opacity=1.0, outline=False, **_):
    s.add(path(cloud_path(x + w / 2, y + h * 0.95, w * 0.9), fill,
               INK if outline else None, 5 if outline else None, opacity=opacity))


@kind("twinkle")
def twinkle_shape(s, x, y, w, h, fill="#ffffff", **_):
    s.add(twinkle(x + w / 2, y + h / 2, min(w, h) / 2 - 1, fill, 1.0))


# ---------------------------------------------------------------- status icons

@kind("battery")
def battery(s, x, y, w, h, level=4, **_):
    sw = 5
    bw, bh = w - 14, h - 8
    s.add(rect(x + bw + 1, y + h / 2 - bh * 0.18, 10, bh * 0.36, 3, "#ffffff", INK, 4))
    s.add(rect(x + 4, y + 4, bw, bh, 10, "#ffffff", INK, sw))
    colours = ["red", "orange", "lemon", "green"]
    c = colours[max(0, min(3, level - 1))]
    cw = (bw - 16) / 4
    for k in range(level):
        s.add(rect(x + 10 + k * cw + 1, y + 10, cw - 3, bh - 12, 4, s.fill3(c), INK, 2.5))


@kind("network")
def network(s, x, y, w, h, level=4, **_):
    n = 4
    bw = (w - 8) / n
    for k in range(n):
        bh = (h - 8) * (k + 1) / n
        on = k < level
        s.add(rect(x + 4 + k * bw + 2, y + h - 4 - bh, bw - 6, bh, 4,
                   s.fill3("mint") if on else "#ffffff", INK, 4, opacity=1 if on else 0.55))


_ = (math, poly)


@kind("speech_bubble")
def speech_bubble(s, x, y, w, h, color="white", **_):
    """A chat bubble with its tail at the bottom left (flip it for the right)."""
    sw = 7
    tail = f"M{fmt(x + 20)},{fmt(y + h - 6)} L{fmt(x + 70)},{fmt(y + h * 0.62)} L{fmt(x + 120)},{fmt(y + h * 0.72)} Z"
    s.add(path(tail, col(color) if not color.startswith("#") else color, INK, sw))
    s.add(rect(x + 40, y + 8, w - 50, h * 0.72, h * 0.3, s.fill3(color), INK, sw))
    s.add(path(f"M{fmt(x + 30)},{fmt(y + h - 14)} L{fmt(x + 74)},{fmt(y + h * 0.64)} L{fmt(x + 110)},{fmt(y + h * 0.68)}",
               col(color, 1), None))
    s.add(rect(x + 70, y + 18, w - 120, 12, 6, "#ffffff", opacity=0.7))
