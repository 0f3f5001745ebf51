"""Writes the pop-it toy drawings (Popit_Shape_N.svg, Popit_Shadow_N.svg) from the bubble places the game
uses, so the silicone body always lies under its bubbles. Run from this folder: python3 draw_popit.py"""

import math

INK = "#5a3470"
# (light, base, dark) of each toy's silicone
BODY = {1: ("#ffd3ea", "#ff9ccf", "#e2649f"), 2: ("#d6f1ff", "#8fd6ff", "#3f9fdc"),
        3: ("#e7dcff", "#c3a6ff", "#8d6ad8"), 4: ("#d3f8e8", "#8fe6bf", "#3bb584")}
# body radius around a bubble: bubbles show at 0.95 on toys 1 and 2, 0.8 on 3 and 4
RADIUS = {1: 64, 2: 64, 3: 54, 4: 54}


def read_places():
    src = open("../../games/puzzle/Popit_View.cpp").read()
    out = {}
    for n in range(1, 5):
        block = src.split(f"Shape_{n}_Dots[] = {{", 1)[1].split("};", 1)[0]
        nums = [float(v.rstrip("f")) for v in block.replace("{", " ").replace("}", " ").replace(",", " ").split()]
        out[n] = list(zip(nums[0::2], nums[1::2]))
    return out


def links(pts, reach):
    """Pairs close enough to join, plus a spanning tree so no bubble floats alone."""
    n = len(pts)
    d = lambda a, b: math.dist(pts[a], pts[b])
    pairs = {(a, b) for a in range(n) for b in range(a + 1, n) if d(a, b) < reach and d(a, b) > 0}
    inside, rest = {0}, set(range(1, n))
    while rest:
        a, b = min(((a, b) for a in inside for b in rest), key=lambda p: d(*p))
        pairs.add((min(a, b), max(a, b)))
        inside.add(b)
        rest.discard(b)
    return pairs


def blob(pts, pairs, r, color):
    """Union of circles, capsules and filled triangles: one rounded silhouette."""
    out = [f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}"/>' for x, y in pts]
    out += [f'<line x1="{pts[a][0]:.1f}" y1="{pts[a][1]:.1f}" x2="{pts[b][0]:.1f}" y2="{pts[b][1]:.1f}"/>'
            for a, b in sorted(pairs)]
    n = len(pts)
    for a in range(n):
        for b in range(a + 1, n):
            if (a, b) not in pairs:
                continue
            for c in range(b + 1, n):
                if (a, c) in pairs and (b, c) in pairs:
                    p = " ".join(f"{pts[k][0]:.1f},{pts[k][1]:.1f}" for k in (a, b, c))
                    out.append(f'<polygon points="{p}"/>')
    return (f'<g fill="{color}" stroke="{color}" stroke-width="{2 * r:.1f}" stroke-linecap="round" '
            f'stroke-linejoin="round">' + "".join(o if "line" in o else o.replace("/>", ' stroke="none"/>')
                                                  for o in out) + "</g>")


def main():
    for n, places in read_places().items():
        r = RADIUS[n]
        w = math.ceil(max(x for x, _ in places) + r + 14)
        h = math.ceil(max(y for _, y in places) + r + 14)
        # (the bottom margin is the smallest y of a bubble; the lip below needs 16 of it)
        pts = [(x, h - y) for x, y in places]  # y down
        unique = sorted(set(pts), key=pts.index)
        near = sorted(min(math.dist(p, q) for q in unique if q != p) for p in unique)
        pairs = links(unique, near[len(near) // 2] * 1.8)
        light, base, dark = BODY[n]
        body = "".join([
            blob(unique, pairs, r + 7, INK),                      # outline
            blob([(x, y + 9) for x, y in unique], pairs, r + 7, INK),
            blob([(x, y + 9) for x, y in unique], pairs, r, dark),  # lip
            blob(unique, pairs, r, f"url(#fill{n})"),
        ])
        grad = (f'<defs><linearGradient id="fill{n}" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="{h}">'
                f'<stop offset="0" stop-color="{light}"/><stop offset="1" stop-color="{base}"/>'
                f"</linearGradient></defs>")
        with open(f"Popit_Shape_{n}.svg", "w") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
                    f'viewBox="0 0 {w} {h}">{grad}{body}</svg>\n')
        # the shadow sits under the toy's centre: a larger picture, the silhouette low and soft
        sw, sh = w + 40, h + 60
        shadow = blob([(x + 20, y + 48) for x, y in unique], pairs, r + 10, "#5a3470")
        with open(f"Popit_Shadow_{n}.svg", "w") as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{sw}" height="{sh}" '
                    f'viewBox="0 0 {sw} {sh}"><g opacity="0.22">{shadow}</g></svg>\n')
        print(n, w, h, len(pairs))


main()
