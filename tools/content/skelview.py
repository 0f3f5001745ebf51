#!/usr/bin/env python3
"""Render a skeleton (JSON + atlas + page) posed at given animation times, as one
PNG strip, to check that the pieces line up and the animations read well.

    python3 tools/content/skelview.py --content build/content --name Baby_Unicorn \
        --anim 1 --times 0 0.25 0.5 1.2 --out /tmp/unicorn.png"""

import argparse
import base64
import json
import math
import subprocess
import sys
from pathlib import Path


def read_atlas(path):
    lines = [ln.rstrip("\n") for ln in path.read_text().splitlines() if ln.strip()]
    page = lines[0].strip()
    regions, cur = {}, None
    for ln in lines[1:]:
        if not ln.startswith(" ") and ":" not in ln:
            cur = regions.setdefault(ln.strip(), {})
        elif cur is not None and ln.startswith(" "):
            k, v = ln.strip().split(":", 1)
            cur[k] = [int(x) for x in v.replace(" ", "").split(",")] if k in ("xy", "size") else v
    return page, regions


def sample(keys, t, fields):
    if not keys:
        return None
    if t <= keys[0]["time"]:
        return [keys[0][f] for f in fields]
    for a, b in zip(keys, keys[1:]):
        if a["time"] <= t <= b["time"]:
            u = (t - a["time"]) / ((b["time"] - a["time"]) or 1)
            return [a[f] + (b[f] - a[f]) * u for f in fields]
    return [keys[-1][f] for f in fields]


def mat(x, y, rot, sx, sy):
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    return (c * sx, s * sx, -s * sy, c * sy, x, y)


def mul(a, b):
    return (a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1],
            a[0] * b[2] + a[2] * b[3], a[1] * b[2] + a[3] * b[3],
            a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5])


def pose(doc, anim, t):
    a = doc.get("animations", {}).get(anim, {}) if anim else {}
    worlds = {}
    for b in doc["bones"]:
        tl = a.get("bones", {}).get(b["name"], {})
        x, y = b.get("x", 0), b.get("y", 0)
        rot, sx, sy = b.get("rotation", 0), b.get("scaleX", 1), b.get("scaleY", 1)
        r = sample(tl.get("rotate"), t, ["angle"])
        if r:
            rot += r[0]
        tr = sample(tl.get("translate"), t, ["x", "y"])
        if tr:
            x, y = x + tr[0], y + tr[1]
        sc = sample(tl.get("scale"), t, ["x", "y"])
        if sc:
            sx, sy = sx * sc[0], sy * sc[1]
        local = mat(x, y, rot, sx, sy)
        worlds[b["name"]] = mul(worlds[b["parent"]], local) if b.get("parent") else local
    return worlds


def slot_attachment(doc, anim, slot, t):
    a = doc.get("animations", {}).get(anim, {}) if anim else {}
    keys = a.get("slots", {}).get(slot["name"], {}).get("attachment")
    name = slot.get("attachment")
    for k in keys or []:
        if k["time"] <= t:
            name = k["name"]
    return name


def frame_svg(doc, regions, page_uri, page_size, anim, t, ox, oy):
    worlds = pose(doc, anim, t)
    out = []
    skin = doc["skins"]["default"]
    for slot in doc["slots"]:
        att_name = slot_attachment(doc, anim, slot, t)
        if not att_name:
            continue
        att = skin[slot["name"]][att_name]
        reg = regions[att.get("name", att_name)]
        m = mul(worlds[slot["bone"]], mat(att["x"], att["y"], att.get("rotation", 0),
                                          att.get("scaleX", 1), att.get("scaleY", 1)))
        w, h = att["width"], att["height"]
        # y-up world to y-down picture: flip about the frame's origin
        a_, b_, c_, d_, e_, f_ = m
        tr = f"matrix({a_:.4f},{-b_:.4f},{-c_:.4f},{d_:.4f},{ox + e_:.2f},{oy - f_:.2f})"
        rx, ry = reg["xy"]
        out.append(f'<g transform="{tr}"><svg x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" '
                   f'viewBox="{rx} {ry} {w} {h}"><image width="{page_size[0]}" '
                   f'height="{page_size[1]}" xlink:href="{page_uri}"/></svg></g>')
    return "".join(out)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True)
    ap.add_argument("--name", required=True)
    ap.add_argument("--anim", default="")
    ap.add_argument("--times", type=float, nargs="*", default=[0.0])
    ap.add_argument("--out", required=True)
    args = ap.parse_args(argv)
    d = Path(args.content)
    doc = json.loads((d / f"{args.name}.json").read_text())
    page, regions = read_atlas(d / f"{args.name}.atlas")
    data = (d / page).read_bytes()
    import struct
    pw, ph = struct.unpack(">II", data[16:24])
    uri = "data:image/png;base64," + base64.b64encode(data).decode()
    W, H = doc["skeleton"]["width"], doc["skeleton"]["height"]
    cw, ch = W + 80, H + 140
    frames = []
    for k, t in enumerate(args.times):
        ox, oy = k * cw + cw / 2, ch - 30
        frames.append(f'<rect x="{k * cw}" width="{cw}" height="{ch}" fill="#eef7ff" stroke="#ccc"/>')
        frames.append(frame_svg(doc, regions, uri, (pw, ph), args.anim, t, ox, oy))
        frames.append(f'<text x="{k * cw + 10}" y="24" font-size="20" font-family="DejaVu Sans">'
                      f'{args.anim or "setup"} t={t}</text>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{cw * len(args.times)}" height="{ch}">{"".join(frames)}</svg>')
    res = subprocess.run(["rsvg-convert", "-f", "png", "-o", args.out], input=svg.encode(),
                         capture_output=True)
    if res.returncode:
        print(res.stderr.decode(), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
