"""Writes the pop-it toy drawings (Popit_Shape_N.svg, Popit_Shadow_N.svg) around the bubble places the game
uses: a heart balloon, a pineapple, a rainbow on clouds and an elephant, each one silicone toy with a thick
plum outline and a darker lip. `--check` renders each toy and fails when a bubble's rim leaves the body.
Run from this folder: python3 draw_popit.py [--check]"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

INK = "#5a3470"
# (light, base, dark) of the silicone colours
PINK = ("#ffd3ea", "#ff9ccf", "#e2649f")
ROSE = ("#ffd0dc", "#ff8fae", "#dc5a7e")
LEMON = ("#fff5c4", "#ffe27a", "#e8b43a")
MINT = ("#d3f8e8", "#8fe6bf", "#3bb584")
SKY = ("#d6f1ff", "#8fd6ff", "#3f9fdc")
LILAC = ("#e7dcff", "#c3a6ff", "#8d6ad8")
CORAL = ("#ffd0cc", "#ff8f88", "#e05a5a")
CLOUD = ("#ffffff", "#f3ecff", "#c9b8ea")
# the body reaches this far around a bubble's centre: bubbles show at 0.95 (radius 50) on toys 1 and 2 and
# at 0.8 (radius 42) on 3 and 4
MARGIN = {1: 60, 2: 56, 3: 52, 4: 52}
BUBBLE = {1: 50, 2: 50, 3: 42, 4: 42}
# the pictures keep their sizes: the game places the toys and their shadows by them
SIZE = {1: (856, 1050), 2: (640, 1139), 3: (1028, 712), 4: (955, 586)}
OUTLINE = 7
LIP = 9


def read_places():
    src = open("../../games/puzzle/Popit_View.cpp").read()
    out = {}
    for n in range(1, 5):
        block = src.split(f"Shape_{n}_Dots[] = {{", 1)[1].split("};", 1)[0]
        nums = [float(v.rstrip("f")) for v in block.replace("{", " ").replace("}", " ").replace(",", " ").split()]
        out[n] = list(zip(nums[0::2], nums[1::2]))
    return out


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def ell(cx, cy, rx, ry, rot=0):
    t = f' transform="rotate({f(rot)} {f(cx)} {f(cy)})"' if rot else ""
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"{t}/>'


def circ(cx, cy, r):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"/>'


def pth(d):
    return f'<path d="{d}"/>'


def capsule(points, r):
    """A round-ended band of radius r along a polyline: drawn as a stroke (see `paint`)."""
    d = "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    return ("band", f'<path d="{d}" fill="none"/>', r)


def paint(parts, fill, grow=0.0, stroke=None):
    """Parts (SVG elements, or bands) filled with `fill`, each grown by `grow` with a round stroke."""
    out = []
    for p in parts:
        if isinstance(p, tuple):
            _, el, r = p
            w = 2 * r + 2 * grow
            out.append(el.replace("/>", f' stroke="{stroke or fill}" stroke-width="{f(w)}" '
                                        f'stroke-linecap="round" stroke-linejoin="round"/>'))
        elif grow:
            out.append(p.replace("/>", f' fill="{fill}" stroke="{stroke or fill}" stroke-width="{f(2 * grow)}" '
                                        f'stroke-linejoin="round"/>'))
        else:
            out.append(p.replace("/>", f' fill="{fill}"/>'))
    return "".join(out)


def grad(gid, colours, h):
    light, base, _ = colours
    return (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{h}">'
            f'<stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{base}"/></linearGradient>')


# ---------------------------------------------------------------- the four toys
# Each returns regions [(colours, parts)], drawn in order, and details drawn over the body (y down).

def heart_balloon(P, w, h):
    heart = pth("M330,110 C300,36 250,14 190,16 C100,22 56,100 58,206 C62,370 90,510 150,626 "
                "C240,730 370,810 446,872 C520,800 610,690 690,566 C770,440 842,320 840,204 "
                "C838,84 760,10 640,10 C510,8 390,20 330,110 Z")
    ribbon = capsule([(446, 862), (466, 902), (510, 932), (570, 934), (630, 900)], 20)
    bow = [ell(P[22][0], P[22][1], 76, 64, -20), ell(P[23][0], P[23][1], 70, 66, 25), circ(664, 880, 42)]
    details = (f'<ellipse cx="230" cy="120" rx="70" ry="28" transform="rotate(-28 230 120)" fill="#ffffff" '
               f'opacity="0.55"/>'
               f'<path d="M620,870 Q664,856 700,870" fill="none" stroke="{INK}" stroke-width="5" '
               f'stroke-linecap="round" opacity="0.5"/>')
    return [(ROSE, [ribbon] + bow), (PINK, [heart])], details


def pineapple(P, w, h):
    body = pth("M220,210 L420,210 Q632,210 632,440 L632,920 Q632,1120 420,1120 L220,1120 "
               "Q8,1120 8,920 L8,440 Q8,210 220,210 Z")
    leaves = [ell(P[0][0] - 12, P[0][1] + 30, 82, 124, -34), ell(P[1][0], P[1][1] + 40, 74, 100, 0),
              ell(P[2][0] + 8, P[2][1] + 4, 72, 108, 34)]
    # criss-cross lines in the gaps between the bubbles, like a pineapple's skin
    lines = []
    for k in range(-4, 6):
        x0 = 40 + k * 120
        lines.append(f"M{x0},240 L{x0 + 620},1120")
        lines.append(f"M{x0 + 620},240 L{x0},1120")
    clip = ('<clipPath id="pine"><path d="M220,230 L420,230 Q624,230 624,450 L624,920 Q624,1112 420,1112 '
            'L220,1112 Q16,1112 16,920 L16,450 Q16,230 220,230 Z"/></clipPath>')
    details = (f'{clip}<g clip-path="url(#pine)" opacity="0.35"><path d="{" ".join(lines)}" fill="none" '
               f'stroke="{LEMON[2]}" stroke-width="10" stroke-linecap="round"/></g>'
               f'<ellipse cx="150" cy="330" rx="60" ry="26" transform="rotate(-35 150 330)" fill="#ffffff" '
               f'opacity="0.5"/>')
    return [(MINT, leaves), (LEMON, [body])], details


def rainbow(P, w, h):
    cx, cy = 516, 524
    bands = []
    for (r0, r1), colours in (((386, 502), CORAL), ((274, 392), LEMON), ((162, 280), SKY)):
        d = (f"M{f(cx - r1)},{cy + 40} L{f(cx - r1)},{cy} A{r1},{r1} 0 0 1 {f(cx + r1)},{cy} "
             f"L{f(cx + r1)},{cy + 40} L{f(cx + r0)},{cy + 40} L{f(cx + r0)},{cy} "
             f"A{r0},{r0} 0 0 0 {f(cx - r0)},{cy} L{f(cx - r0)},{cy + 40} Z")
        bands.append((colours, [pth(d)]))

    def cloud(ids, pad):
        pts = [P[i] for i in ids]
        return [circ(x, y, MARGIN[3] + pad) for x, y in pts] + [capsule(pts + [pts[0]], MARGIN[3] - 6)]
    left = cloud([3, 4, 5, 6, 8, 7], 4)
    right = cloud([9, 10, 11, 12, 13, 14], 4)
    little = cloud([0, 1, 2], 6)
    details = ('<ellipse cx="330" cy="150" rx="80" ry="20" transform="rotate(-32 330 150)" fill="#ffffff" '
               'opacity="0.5"/>')
    return bands + [(CLOUD, left + right + little)], details


def elephant(P, w, h):
    head = [circ(330, 330, 225)]
    trunk = [capsule([(190, 250), P[1], P[3], (P[4][0] + 10, P[4][1] - 6)], MARGIN[4] + 4)]
    # a round hump of a back, high over the shoulders, falling to a rounded rump
    body = [pth("M396,250 C396,60 470,16 640,14 Q860,0 930,170 Q950,230 946,300 L946,470 Q946,548 868,548 "
                "L440,548 Q400,548 400,500 Z")]
    legs = [capsule([(480, 500), (480, 528)], 40), capsule([(640, 500), (640, 528)], 40),
            capsule([(790, 500), (790, 528)], 38), capsule([(900, 500), (900, 528)], 36)]
    ear = [ell(462, 330, 92, 138, 8)]
    details = (f'<ellipse cx="210" cy="262" rx="15" ry="19" fill="{INK}"/>'
               f'<circle cx="215" cy="255" r="6" fill="#ffffff"/>'
               f'<ellipse cx="252" cy="318" rx="24" ry="14" fill="#ff9ccf" opacity="0.7"/>'
               f'<path d="M148,245 Q160,226 180,224" fill="none" stroke="{INK}" stroke-width="6" '
               f'stroke-linecap="round"/>'
               f'<ellipse cx="560" cy="96" rx="70" ry="18" transform="rotate(-12 560 96)" fill="#ffffff" '
               f'opacity="0.5"/>')
    ear_line = (f'<g fill="none" stroke="{INK}" stroke-width="6" opacity="0.8">'
                + ear[0].replace("/>", "/>") + "</g>")
    return [(LILAC, legs + body), (LILAC, head + trunk), (PINK, ear)], ear_line + details


TOYS = {1: heart_balloon, 2: pineapple, 3: rainbow, 4: elephant}


def toy_svg(n, places):
    w, h = SIZE[n]
    P = [(x, h - y) for x, y in places]  # y down
    regions, details = TOYS[n](P, w, h)
    every = [p for _, ps in regions for p in ps]
    defs = "".join(grad(f"g{n}_{i}", c, h) for i, (c, _) in enumerate(regions))
    lip = f'<g transform="translate(0 {LIP})">{paint(every, INK, OUTLINE)}'
    lip += "".join(paint(ps, c[2]) for c, ps in regions) + "</g>"
    outline = paint(every, INK, OUTLINE)
    fills = "".join(paint(ps, f"url(#g{n}_{i})") for i, (_, ps) in enumerate(regions))
    body = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">' \
           f'<defs>{defs}</defs>{lip}{outline}{fills}{details}</svg>\n'
    # the shadow sits under the toy's centre: a larger picture, the silhouette low and soft
    sw, sh = w + 40, h + 60
    shadow = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{sw}" height="{sh}" viewBox="0 0 {sw} {sh}">'
              f'<g opacity="0.22" transform="translate(20 48)">{paint(every, INK, OUTLINE + 3)}</g></svg>\n')
    return body, shadow, P


def png_alpha(path):
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            w, h = struct.unpack(">II", chunk[:8])
        elif tag == b"IDAT":
            idat += chunk
    raw, stride = zlib.decompress(idat), w * 4
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line[3::4])
        prev = line
    return w, h, rows


def check(n, svg, P):
    """Every bubble's rim, a few pixels out, lies on opaque toy; the toy stays inside its picture."""
    with tempfile.TemporaryDirectory() as tmp:
        src, out = os.path.join(tmp, "t.svg"), os.path.join(tmp, "t.png")
        open(src, "w").write(svg)
        subprocess.run(["rsvg-convert", "-o", out, src], check=True)
        w, h, alpha = png_alpha(out)
    bad = []
    r = BUBBLE[n] + 4
    for i, (x, y) in enumerate(P, 1):
        for k in range(48):
            px, py = x + r * math.cos(k * math.pi / 24), y + r * math.sin(k * math.pi / 24)
            ix, iy = int(px), int(py)
            if not (0 <= ix < w and 0 <= iy < h) or alpha[iy][ix] < 250:
                bad.append(i)
                break
    edge = [v for v in (alpha[0], alpha[h - 1], bytes(row[0] for row in alpha), bytes(row[w - 1] for row in alpha))
            if max(v) > 40]
    print(f"toy {n}: bubbles off the body {sorted(set(bad))}, touches the edge: {bool(edge)}")
    return not bad and not edge


def main():
    ok = True
    for n, places in read_places().items():
        body, shadow, P = toy_svg(n, places)
        if "--check" in sys.argv:
            ok = check(n, body, P) and ok
        with open(f"Popit_Shape_{n}.svg", "w") as out:
            out.write(body)
        with open(f"Popit_Shadow_{n}.svg", "w") as out:
            out.write(shadow)
    sys.exit(0 if ok else 1)


main()
