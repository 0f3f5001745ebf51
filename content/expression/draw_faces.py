"""Writes the eight expression faces (EMV_Face_N.svg) and their picture entries (pictures.toml).

Each face is one drawing: the blank face, the two eyes and the two mouth halves are groups of it, switched on
per picture, and every half picture is a window of the drawing centred on its slot's place on the face, so
a half shown at its slot lines up with the face exactly. Run from this folder: python3 draw_faces.py"""

import math

INK = "#5a3470"
DARK = "#3b2350"
W, H = 680, 760          # the face picture; slot places are in its coordinates, y up
CX, CY, R = 340, 380, 300
EYE_WIN = 200
MOUTH_WIN_H = 220

# eye L, eye R, mouth L, mouth R of expressions 1..8 (the game's slot places)
SLOTS = {
    1: [(221.5, 511.49), (445.5, 485.49), (249.5, 199.5), (431.5, 219.5)],
    2: [(245.5, 535.49), (499.5, 521.49), (233.5, 263.5), (473.5, 269.5)],
    3: [(211.5, 501.49), (483.5, 503.49), (255.5, 227.5), (463.5, 235.5)],
    4: [(235.5, 539.49), (459.5, 531.49), (273.5, 251.5), (429.5, 255.5)],
    5: [(251.5, 509.49), (445.5, 505.49), (295.5, 243.5), (463.5, 257.5)],
    6: [(279.5, 525.49), (451.5, 509.49), (211.5, 225.5), (497.5, 177.5)],
    7: [(249.5, 453.49), (423.5, 545.49), (253.5, 205.5), (443.5, 197.5)],
    8: [(261.5, 475.49), (433.5, 511.49), (257.5, 193.5), (437.5, 303.5)],
}
# face colour (light, base, dark) per expression
SKIN = {1: ("#fff5c4", "#ffe27a", "#e8b43a"), 2: ("#d6f1ff", "#8fd6ff", "#3f9fdc"),
        3: ("#ffe2c7", "#ffbf8a", "#ea8a4c"), 4: ("#ffd0cc", "#ff8f88", "#e05a5a"),
        5: ("#ffd3ea", "#ff9ccf", "#e2649f"), 6: ("#d3f8e8", "#8fe6bf", "#3bb584"),
        7: ("#e7dcff", "#c3a6ff", "#8d6ad8"), 8: ("#ffc9d3", "#ff8da6", "#dd5a78")}
FRAME = {1: "#ffa45c", 2: "#7fb2ff", 3: "#ff8f88", 4: "#c3a6ff", 5: "#8fd6ff", 6: "#ffcf4d",
         7: "#ff9ccf", 8: "#8fe6bf"}


def down(p):
    return p[0], H - p[1]


def f(v):
    return f"{v:.1f}"


# ---------------------------------------------------------------- eyes (drawn about (0, 0))

def eye_open(side, big=1.0, brow=None, tear=False, look=(0, 0)):
    rx, ry = 34 * big, 44 * big
    out = [f'<ellipse cx="0" cy="0" rx="{f(rx)}" ry="{f(ry)}" fill="#ffffff" stroke="{INK}" stroke-width="7"/>',
           f'<circle cx="{look[0]}" cy="{6 + look[1]}" r="{f(24 * big)}" fill="{DARK}"/>',
           f'<circle cx="{f(look[0] + 8 * big)}" cy="{f(look[1] - 6 * big)}" r="{f(9 * big)}" fill="#ffffff"/>',
           f'<circle cx="{f(look[0] - 8 * big)}" cy="{f(look[1] + 16 * big)}" r="{f(4 * big)}" fill="#ffffff"/>']
    if brow == "angry":
        out.append(f'<path d="M{-44 * side},-54 L{40 * side},-80" stroke="{DARK}" stroke-width="14" '
                   f'stroke-linecap="round"/>')
    elif brow == "sad":
        out.append(f'<path d="M{-40 * side},-82 Q{-6 * side},-78 {36 * side},-58" fill="none" stroke="{DARK}" '
                   f'stroke-width="12" stroke-linecap="round"/>')
    elif brow == "up":
        out.append(f'<path d="M-38,-72 Q0,-96 38,-72" fill="none" stroke="{DARK}" stroke-width="12" '
                   f'stroke-linecap="round"/>')
    if tear:
        out.append(f'<path d="M{18 * side},40 Q{34 * side},70 {18 * side},84 Q{2 * side},70 {18 * side},40 Z" '
                   f'fill="#8fd6ff" stroke="{INK}" stroke-width="4"/>')
    return "".join(out)


def eye_arc(up=True):
    d = "M-38,12 Q0,-36 38,12" if up else "M-38,-10 Q0,34 38,-10"
    return f'<path d="{d}" fill="none" stroke="{DARK}" stroke-width="14" stroke-linecap="round"/>'


def eye_heart():
    return (f'<path d="M0,34 C-60,-6 -40,-54 0,-24 C40,-54 60,-6 0,34 Z" fill="#ff6b6b" stroke="{INK}" '
            f'stroke-width="7" stroke-linejoin="round"/>'
            f'<ellipse cx="-20" cy="-22" rx="9" ry="6" fill="#ffffff" opacity="0.8"/>')


EYES = {
    1: lambda side: eye_arc(True),
    2: lambda side: eye_open(side, 1.0, "sad", tear=True, look=(0, 6)),
    3: lambda side: eye_open(side, 1.25, "up"),
    4: lambda side: eye_open(side, 0.9, "angry", look=(-4 * side, 4)),
    5: lambda side: eye_arc(True) + f'<path d="M-30,-26 L-44,-40 M30,-26 L44,-40" stroke="{DARK}" '
                                    f'stroke-width="8" stroke-linecap="round"/>',
    6: lambda side: eye_heart(),
    7: lambda side: eye_open(side, 1.1, "up", look=(0, -6)),
    8: lambda side: eye_arc(False) if side < 0 else eye_open(side, 1.0),
}


# ---------------------------------------------------------------- mouths (drawn along x, centred at 0)

def mouth(n, a):
    """The whole mouth of expression n, half-length a along its axis (y down)."""
    red, tongue, teeth = "#cf3f4f", "#ff8da6", "#ffffff"
    sw = 'stroke="%s" stroke-width="9" stroke-linejoin="round" stroke-linecap="round"' % INK
    d = min(a * 0.8, 95)
    if n == 1:   # laughing: wide open D
        return (f'<path d="M{-a},-20 L{a},-20 Q{a * 0.9},{d} 0,{d} Q{-a * 0.9},{d} {-a},-20 Z" '
                f'fill="{red}" {sw}/>'
                f'<path d="M{-a * 0.86},-12 L{a * 0.86},-12 L{a * 0.8},14 L{-a * 0.8},14 Z" fill="{teeth}"/>'
                f'<ellipse cx="0" cy="{d * 0.75}" rx="{a * 0.45}" ry="{a * 0.18}" fill="{tongue}"/>'
                f'<path d="M{-a},-20 L{a},-20 Q{a * 0.9},{d} 0,{d} Q{-a * 0.9},{d} {-a},-20 Z" '
                f'fill="none" {sw}/>')
    if n == 2:   # frown
        return (f'<path d="M{-a},30 Q0,{-a * 0.55} {a},30" fill="none" stroke="{INK}" stroke-width="34" '
                f'stroke-linecap="round"/>'
                f'<path d="M{-a},30 Q0,{-a * 0.55} {a},30" fill="none" stroke="{red}" stroke-width="18" '
                f'stroke-linecap="round"/>')
    if n == 3:   # wow: a round open O
        return (f'<ellipse cx="0" cy="0" rx="{a * 0.75}" ry="{a * 0.5}" fill="{red}" {sw}/>'
                f'<ellipse cx="0" cy="{a * 0.22}" rx="{a * 0.4}" ry="{a * 0.18}" fill="{tongue}"/>')
    if n == 4:   # grr: gritted teeth
        h = 46
        teeth_lines = "".join(f'<line x1="{f(x)}" y1="{-h}" x2="{f(x)}" y2="{h}" stroke="{INK}" stroke-width="5"/>'
                              for x in [a * k / 4 for k in (-3, -2, -1, 0, 1, 2, 3)])
        return (f'<rect x="{-a}" y="{-h}" width="{2 * a}" height="{2 * h}" rx="30" fill="{teeth}" {sw}/>'
                f'<line x1="{-a}" y1="0" x2="{a}" y2="0" stroke="{INK}" stroke-width="5"/>{teeth_lines}'
                f'<rect x="{-a}" y="{-h}" width="{2 * a}" height="{2 * h}" rx="30" fill="none" {sw}/>')
    if n == 5:   # hee hee: a grin of teeth
        return (f'<path d="M{-a},-24 Q0,0 {a},-24 Q{a * 0.7},{a * 0.55} 0,{a * 0.55} Q{-a * 0.7},{a * 0.55} {-a},-24 Z" '
                f'fill="{teeth}" {sw}/>'
                f'<path d="M{-a * 0.92},-4 Q0,{a * 0.2} {a * 0.92},-4" fill="none" stroke="{INK}" stroke-width="5"/>')
    if n == 6:   # yummy: a smile with the tongue out at the right
        return (f'<path d="M{a * 0.35},8 Q{a * 0.55},{a * 0.75} {a * 0.8},{a * 0.3} L{a * 0.75},0 Z" fill="{tongue}" '
                f'{sw}/>'
                f'<path d="M{-a},-16 Q0,{a * 0.55} {a},-16" fill="none" stroke="{INK}" stroke-width="30" '
                f'stroke-linecap="round"/>'
                f'<path d="M{-a},-16 Q0,{a * 0.55} {a},-16" fill="none" stroke="{red}" stroke-width="14" '
                f'stroke-linecap="round"/>')
    if n == 7:   # oh no: a wobbly worried line
        k = a / 3
        d = f"M{-a},10 Q{-a + k / 2},-24 {-a + k},0 T{-a + 2 * k},0 T{-a + 3 * k},0 T{-a + 4 * k},0 T{-a + 5 * k},0 T{a},10"
        return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="28" stroke-linecap="round" '
                f'stroke-linejoin="round"/>'
                f'<path d="{d}" fill="none" stroke="{red}" stroke-width="13" stroke-linecap="round" '
                f'stroke-linejoin="round"/>')
    # 8, mwah: a little smile that ends in puckered lips
    return (f'<path d="M{-a},0 Q{-a * 0.2},30 {a * 0.35},0" fill="none" stroke="{INK}" stroke-width="26" '
            f'stroke-linecap="round"/>'
            f'<path d="M{-a},0 Q{-a * 0.2},30 {a * 0.35},0" fill="none" stroke="{red}" stroke-width="11" '
            f'stroke-linecap="round"/>'
            f'<path d="M{a * 0.45},-6 C{a * 0.3},-52 {a * 0.95},-52 {a * 0.7},-4 C{a * 0.95},44 {a * 0.3},44 '
            f'{a * 0.45},-6 Z" fill="#ff6b6b" {sw}/>'
            f'<path d="M{a * 0.5},-2 L{a * 0.72},-4" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>')


# ---------------------------------------------------------------- the drawing

def face_svg(n):
    light, base, dark = SKIN[n]
    el, er, ml, mr = (down(p) for p in SLOTS[n])
    blank = (f'<rect x="14" y="14" width="{W - 28}" height="{H - 28}" rx="70" fill="#fffdf6" stroke="{FRAME[n]}" '
             f'stroke-width="22"/>'
             f'<rect x="6" y="6" width="{W - 12}" height="{H - 12}" rx="76" fill="none" stroke="{INK}" stroke-width="6"/>'
             f'<ellipse cx="{CX}" cy="{H - CY + 290}" rx="230" ry="26" fill="{INK}" opacity="0.12"/>'
             f'<circle cx="{CX}" cy="{H - CY}" r="{R}" fill="url(#skin)" stroke="{INK}" stroke-width="12"/>'
             f'<ellipse cx="{CX - 120}" cy="{H - CY - 190}" rx="70" ry="34" fill="#ffffff" opacity="0.55" '
             f'transform="rotate(-28 {CX - 120} {H - CY - 190})"/>'
             f'<ellipse cx="{CX - 215}" cy="{H - 330}" rx="44" ry="26" fill="#ff8da6" opacity="0.45"/>'
             f'<ellipse cx="{CX + 215}" cy="{H - 330}" rx="44" ry="26" fill="#ff8da6" opacity="0.45"/>')
    eye_l = f'<g transform="translate({f(el[0])},{f(el[1])})">{EYES[n](-1)}</g>'
    eye_r = f'<g transform="translate({f(er[0])},{f(er[1])})">{EYES[n](1)}</g>'
    mx, my = (ml[0] + mr[0]) / 2, (ml[1] + mr[1]) / 2
    half = math.dist(ml, mr) / 2
    a = half + min(half * 0.75, 45)
    angle = math.degrees(math.atan2(mr[1] - ml[1], mr[0] - ml[0]))
    frame = f'transform="translate({f(mx)},{f(my)}) rotate({f(angle)})"'
    clips = (f'<clipPath id="left"><rect x="-1000" y="-1000" width="1000" height="2000"/></clipPath>'
             f'<clipPath id="right"><rect x="0" y="-1000" width="1000" height="2000"/></clipPath>')
    whole = mouth(n, a)
    mouth_l = f'<g {frame}><g clip-path="url(#left)">{whole}</g></g>'
    mouth_r = f'<g {frame}><g clip-path="url(#right)">{whole}</g></g>'
    # the finished face draws the mouth whole, so no seam shows where the halves meet
    mouth_all = f'<g {frame}>{whole}</g>'
    grad = (f'<linearGradient id="skin" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.8" stop-color="{base}"/><stop offset="1" stop-color="{dark}"/></linearGradient>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="$w" height="$h" viewBox="$vb">\n'
            f'<defs>{grad}{clips}</defs>\n'
            f'<g display="$face">{blank}</g>\n<g display="$eye_l">{eye_l}</g>\n<g display="$eye_r">{eye_r}</g>\n'
            f'<g display="$mouth_l">{mouth_l}</g>\n<g display="$mouth_r">{mouth_r}</g>\n'
            f'<g display="$mouth">{mouth_all}</g>\n</svg>\n')


def window(p, w, h):
    x, y = down(p)
    return f"{f(x - w / 2)} {f(y - h / 2)} {w} {h}"


PARTS = ["face", "eye_l", "eye_r", "mouth_l", "mouth_r", "mouth"]


def entry(name, shown, sizes, views):
    lines = [f'[picture."{name}"]', "range = [1, 8]", 'svg = "EMV_Face_{n}.svg"']
    lines += [f'{p} = "{"inline" if p in shown else "none"}"' for p in PARTS]
    ws = ", ".join(f'"{s[0]}"' for s in sizes)
    hs = ", ".join(f'"{s[1]}"' for s in sizes)
    vbs = ", ".join(f'"{v}"' for v in views)
    lines.append(f"each = {{ w = [{ws}], h = [{hs}], vb = [{vbs}] }}")
    return "\n".join(lines) + "\n"


def main():
    for n in SLOTS:
        with open(f"EMV_Face_{n}.svg", "w") as out:
            out.write(face_svg(n))
    full = [(W, H)] * 8
    whole = [f"0 0 {W} {H}"] * 8
    parts = [entry("EMV_Rectangle_Image_%d.png", ["face"], full, whole),
             entry("EMV_Hint_Image_%d.png", ["face", "eye_l", "eye_r", "mouth"], full, whole)]
    for k, (name, part) in enumerate([("EMV_Eye_L_%d.png", "eye_l"), ("EMV_Eye_R_%d.png", "eye_r"),
                                      ("EMV_Mouth_L_%d.png", "mouth_l"), ("EMV_Mouth_R_%d.png", "mouth_r")]):
        sizes, views = [], []
        for n in range(1, 9):
            p = SLOTS[n][k]
            if k < 2:
                w, h = EYE_WIN, EYE_WIN
            else:
                w, h = int(math.dist(SLOTS[n][2], SLOTS[n][3]) + 80), MOUTH_WIN_H
            sizes.append((w, h))
            views.append(window(p, w, h))
        parts.append(entry(name, [part], sizes, views))
    head = ("# The expression faces, written by draw_faces.py (one drawing per face, cut into the blank face\n"
            "# and its four halves). Edit the script, not this file.\n\n")
    with open("faces.toml", "w") as out:
        out.write(head + "\n".join(parts))


main()
