"""SVG building blocks and the house style: palette, outline, gloss, text."""

from xml.sax.saxutils import escape, quoteattr

# Soft, bright palette: (light, base, dark) per colour name.
PALETTE = {
    "pink": ("#ffd3ea", "#ff9ccf", "#e2649f"),
    "rose": ("#ffc9d3", "#ff8da6", "#dd5a78"),
    "lilac": ("#e7dcff", "#c3a6ff", "#8d6ad8"),
    "purple": ("#dcc4ff", "#a67cf0", "#7347c4"),
    "sky": ("#d6f1ff", "#8fd6ff", "#3f9fdc"),
    "blue": ("#c7e0ff", "#7fb2ff", "#4673d6"),
    "mint": ("#d3f8e8", "#8fe6bf", "#3bb584"),
    "green": ("#d6f5b8", "#9bde6b", "#5aa83a"),
    "lemon": ("#fff5c4", "#ffe27a", "#e8b43a"),
    "gold": ("#fff0b0", "#ffcf4d", "#d99a1e"),
    "peach": ("#ffe2c7", "#ffbf8a", "#ea8a4c"),
    "orange": ("#ffd9b0", "#ffa45c", "#e0732a"),
    "coral": ("#ffd0cc", "#ff8f88", "#e05a5a"),
    "red": ("#ffc2c2", "#ff6b6b", "#cf3f4f"),
    "cream": ("#fffdf6", "#fff3da", "#e8cfa4"),
    "white": ("#ffffff", "#ffffff", "#dcd6ee"),
    "brown": ("#e8c39e", "#c68a5a", "#8b5a35"),
    "grey": ("#f1eff7", "#cfcbe0", "#9c96b8"),
    "teal": ("#c9f4f2", "#72d9d3", "#2fa8a2"),
    "night": ("#8f86d8", "#5d54b0", "#3b3480"),
}

INK = "#5a3470"          # the one outline colour: deep plum, never black
INK_SOFT = "#7d5a92"
FONT = "Comfortaa"       # same face as the label font the game uses
SHADOW = "#3b2350"


def col(name, shade=1):
    """Colour by palette name and shade (0 light, 1 base, 2 dark); '#...' passes."""
    if name.startswith("#"):
        return name
    try:
        return PALETTE[name][shade]
    except KeyError:
        raise KeyError(f"unknown colour {name!r}") from None


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return "0" if s in ("", "-0") else s
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f"{k}={quoteattr(fmt(v))}")
    return " ".join(out)


class Svg:
    """One picture under construction: defs plus body, sized in design units."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._n = 0
        # The design area (x, y, w, h) of a full-bleed picture; without margins it is the picture.
        self.design = (0, 0, w, h)

    def reach(self, x, y, w, h):
        """Extents (x0, y0, x1, y1) of a box whose edges on or past the design area's edges run on
        to the picture's edges, so scenery can fill the margins of a full-bleed picture. Without
        margins this is the box itself."""
        dx, dy, dw, dh = self.design
        return (0 if x <= dx else x, 0 if y <= dy else y,
                self.w if x + w >= dx + dw else x + w, self.h if y + h >= dy + dh else y + h)

    def bleeds(self):
        return self.design != (0, 0, self.w, self.h)

    def uid(self, prefix="g"):
        self._n += 1
        return f"{prefix}{self._n}"

    def add(self, *parts):
        self.body.extend(p for p in parts if p)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        """Linear gradient (bounding-box units, top to bottom by default)."""
        gid = self.uid("lg")
        st = "".join(_stop(o, c) for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" '
                         f'x2="{fmt(x2)}" y2="{fmt(y2)}">{st}</linearGradient>')
        return f"url(#{gid})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        gid = self.uid("rg")
        st = "".join(_stop(o, c) for o, c in stops)
        extra = f' fx="{fmt(fx)}" fy="{fmt(fy)}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" '
                         f'r="{fmt(r)}"{extra}>{st}</radialGradient>')
        return f"url(#{gid})"

    def fill3(self, name):
        """The standard soft fill: light at the top into the base colour."""
        return self.lin([(0, col(name, 0)), (0.55, col(name, 1)), (1, col(name, 1))])

    def blur(self, std):
        fid = self.uid("bl")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{fmt(std)}"/></filter>')
        return f"url(#{fid})"

    def clip(self, shape):
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def render(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" '
                f'xmlns:xlink="http://www.w3.org/1999/xlink" width="{self.w}" '
                f'height="{self.h}" viewBox="0 0 {self.w} {self.h}">'
                f'<defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')


def _stop(offset, colour):
    if isinstance(colour, tuple):
        c, a = colour
        return f'<stop offset="{fmt(offset)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
    return f'<stop offset="{fmt(offset)}" stop-color="{colour}"/>'


# ---------------------------------------------------------------- primitives

def _style(fill, stroke, sw, opacity=None, extra=None):
    kw = dict(fill=fill or "none", stroke=stroke, stroke_width=sw if stroke else None,
              stroke_linejoin="round" if stroke else None,
              stroke_linecap="round" if stroke else None, opacity=opacity)
    if extra:
        kw.update(extra)
    return attrs(**kw)


def circle(cx, cy, r, fill=None, stroke=None, sw=None, opacity=None, **extra):
    return f'<circle {attrs(cx=cx, cy=cy, r=r)} {_style(fill, stroke, sw, opacity, extra)}/>'


def ellipse(cx, cy, rx, ry, fill=None, stroke=None, sw=None, opacity=None, **extra):
    return (f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry)} '
            f'{_style(fill, stroke, sw, opacity, extra)}/>')


def rect(x, y, w, h, r=0, fill=None, stroke=None, sw=None, opacity=None, **extra):
    return (f'<rect {attrs(x=x, y=y, width=w, height=h, rx=r or None)} '
            f'{_style(fill, stroke, sw, opacity, extra)}/>')


def path(d, fill=None, stroke=None, sw=None, opacity=None, **extra):
    return f'<path d="{d}" {_style(fill, stroke, sw, opacity, extra)}/>'


def poly(points, fill=None, stroke=None, sw=None, closed=True, **extra):
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in points) + (" Z" if closed else "")
    return path(d, fill, stroke, sw, **extra)


def group(children, transform=None, opacity=None, clip=None, filter_=None):
    a = attrs(transform=transform, opacity=opacity, clip_path=clip, filter=filter_)
    return f"<g {a}>{''.join(c for c in children if c)}</g>"


def text(x, y, s, size, fill="#ffffff", stroke=INK, sw=None, anchor="middle",
         weight="bold", family=FONT, spacing=None, opacity=None):
    """Outlined text: the outline is painted under the fill so digits stay fat."""
    sw = sw if sw is not None else max(2.0, size * 0.16)
    a = attrs(x=x, y=y, font_family=f"{family}, Quicksand, DejaVu Sans", font_size=size,
              font_weight=weight, text_anchor=anchor, fill=fill, stroke=stroke,
              stroke_width=sw if stroke else None, stroke_linejoin="round",
              paint_order="stroke", letter_spacing=spacing, opacity=opacity)
    return f"<text {a}>{escape(str(s))}</text>"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for k in range(n * 2):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(rot + k * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, r_out, r_in, n=5, rot=-90):
    """A star path with softened tips (quadratic corners)."""
    import math
    pts = star_points(cx, cy, r_out, r_in, n, rot)
    d = []
    m = len(pts)
    for k in range(m):
        p0, p1, p2 = pts[k - 1], pts[k], pts[(k + 1) % m]
        t = 0.18
        a = (p1[0] + (p0[0] - p1[0]) * t, p1[1] + (p0[1] - p1[1]) * t)
        b = (p1[0] + (p2[0] - p1[0]) * t, p1[1] + (p2[1] - p1[1]) * t)
        d.append(("M" if k == 0 else "L") + f"{fmt(a[0])},{fmt(a[1])} Q{fmt(p1[0])},"
                 f"{fmt(p1[1])} {fmt(b[0])},{fmt(b[1])}")
    _ = math
    return " ".join(d) + " Z"


def heart_path(cx, cy, s):
    """Heart of width about 2s centred on (cx, cy)."""
    return (f"M{fmt(cx)},{fmt(cy + s * 0.85)} "
            f"C{fmt(cx - s * 1.2)},{fmt(cy + s * 0.1)} {fmt(cx - s * 1.05)},{fmt(cy - s * 0.95)} "
            f"{fmt(cx)},{fmt(cy - s * 0.45)} "
            f"C{fmt(cx + s * 1.05)},{fmt(cy - s * 0.95)} {fmt(cx + s * 1.2)},{fmt(cy + s * 0.1)} "
            f"{fmt(cx)},{fmt(cy + s * 0.85)} Z")


def cloud_path(cx, cy, w):
    """A puffy cloud about w wide, flat-ish bottom at cy."""
    s = w / 200.0
    return (f"M{fmt(cx - 95 * s)},{fmt(cy)} "
            f"C{fmt(cx - 120 * s)},{fmt(cy)} {fmt(cx - 115 * s)},{fmt(cy - 45 * s)} {fmt(cx - 80 * s)},{fmt(cy - 42 * s)} "
            f"C{fmt(cx - 78 * s)},{fmt(cy - 85 * s)} {fmt(cx - 20 * s)},{fmt(cy - 95 * s)} {fmt(cx)},{fmt(cy - 62 * s)} "
            f"C{fmt(cx + 15 * s)},{fmt(cy - 100 * s)} {fmt(cx + 80 * s)},{fmt(cy - 90 * s)} {fmt(cx + 75 * s)},{fmt(cy - 40 * s)} "
            f"C{fmt(cx + 120 * s)},{fmt(cy - 45 * s)} {fmt(cx + 125 * s)},{fmt(cy)} {fmt(cx + 95 * s)},{fmt(cy)} Z")


def transform(tx=0, ty=0, scale=1, rotate=0, sx=None, sy=None):
    parts = []
    if tx or ty:
        parts.append(f"translate({fmt(tx)},{fmt(ty)})")
    if rotate:
        parts.append(f"rotate({fmt(rotate)})")
    if sx is not None or sy is not None:
        parts.append(f"scale({fmt(sx if sx is not None else 1)},{fmt(sy if sy is not None else 1)})")
    elif scale != 1:
        parts.append(f"scale({fmt(scale)})")
    return " ".join(parts) or None


def gloss(cx, cy, rx, ry, opacity=0.55):
    """The soft white highlight on the upper part of every toy-like shape."""
    return ellipse(cx, cy, rx, ry, fill="#ffffff", opacity=opacity)
