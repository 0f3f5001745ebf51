"""Skeletons: one SVG drawing whose top-level groups are the pieces, plus a
description of bones, slots and animations, made into NAME.json, NAME.atlas
and the atlas page NAME.png.

Bones are placed with `at = [x, y]` in drawing coordinates (y down); the
generator turns them into parent-relative positions (y up) and computes every
attachment's offset from where its piece sits in the drawing, so the pieces
line up exactly as drawn."""

import json
import re
import struct
import zlib
from pathlib import Path

from .core import ContentError
from .pictures import render_png

PROBE = 4        # pieces are located on a 1/4 scale render
PAD = 6          # transparent margin kept around every region
GAP = 2          # between regions on the page


def sources(params, origin):
    return [Path(origin).parent / params["drawing"]]


# ---------------------------------------------------------------- png reading

def decode_png_alpha(data):
    """Width, height and alpha rows of an 8-bit RGBA, non-interlaced PNG."""
    pos = 8
    idat = b""
    w = h = 0
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if ctype == b"IHDR":
            w, h, depth, colour, _c, _f, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or colour != 6 or interlace:
                raise ContentError("probe PNG is not 8-bit RGBA")
        elif ctype == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = w * 4
    prev = bytearray(stride)
    rows = []
    i = 0
    for _y in range(h):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        if ftype == 1:
            for x in range(4, stride):
                line[x] = (line[x] + line[x - 4]) & 0xFF
        elif ftype == 2:
            for x in range(stride):
                line[x] = (line[x] + prev[x]) & 0xFF
        elif ftype == 3:
            for x in range(stride):
                left = line[x - 4] if x >= 4 else 0
                line[x] = (line[x] + ((left + prev[x]) >> 1)) & 0xFF
        elif ftype == 4:
            for x in range(stride):
                a = line[x - 4] if x >= 4 else 0
                b = prev[x]
                c = prev[x - 4] if x >= 4 else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 0xFF
        rows.append(bytes(line[3::4]))
        prev = line
    return w, h, rows


def alpha_bbox(w, h, rows):
    xs, ys = [], []
    for y, row in enumerate(rows):
        hit = [x for x, a in enumerate(row) if a]
        if hit:
            ys.append(y)
            xs += [hit[0], hit[-1]]
    if not ys:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


# ---------------------------------------------------------------- drawing

def split_drawing(text):
    m = re.search(r"<svg\b([^>]*)>", text)
    if not m:
        raise ContentError("drawing has no <svg> element")
    head = m.group(1)
    wv = re.search(r'\bwidth="([\d.]+)', head)
    hv = re.search(r'\bheight="([\d.]+)', head)
    if not (wv and hv):
        raise ContentError("drawing needs width and height")
    inner = text[m.end():text.rfind("</svg>")]
    inner = re.sub(r"<!--.*?-->", "", inner, flags=re.S)
    return float(wv.group(1)), float(hv.group(1)), inner


SVG_OPEN = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="{w}" height="{h}" viewBox="{vb}">')


def piece_box(inner, W, H, rid):
    if f'id="{rid}"' not in inner:
        raise ContentError(f"drawing has no group id={rid!r}")
    svg = (SVG_OPEN.format(w=int(W // PROBE), h=int(H // PROBE), vb=f"0 0 {W:g} {H:g}")
           + f'<defs>{inner}</defs><use xlink:href="#{rid}"/></svg>')
    bb = alpha_bbox(*decode_png_alpha(render_png(svg)))
    if bb is None:
        raise ContentError(f"piece {rid} draws nothing")
    x0, y0, x1, y1 = bb
    x0 = max(0, x0 * PROBE - PAD)
    y0 = max(0, y0 * PROBE - PAD)
    x1 = min(W, x1 * PROBE + PAD)
    y1 = min(H, y1 * PROBE + PAD)
    return int(x0), int(y0), int(x1 - x0), int(y1 - y0)


def pack(boxes, page_w):
    """Shelf packing, tallest first; returns {id: (x, y)} and the page height."""
    order = sorted(boxes, key=lambda k: (-boxes[k][3], k))
    x = y = shelf = 0
    place = {}
    for k in order:
        w, h = boxes[k][2], boxes[k][3]
        if x + w > page_w:
            x, y, shelf = 0, y + shelf + GAP, 0
        place[k] = (x, y)
        x += w + GAP
        shelf = max(shelf, h)
    return place, y + shelf


# ---------------------------------------------------------------- json

def _r(v):
    v = round(float(v), 2)
    return int(v) if v == int(v) else v


def bone_table(bones):
    by = {}
    for b in bones:
        if "name" not in b:
            raise ContentError("bone without name")
        by[b["name"]] = b
    if not bones or bones[0]["name"] != "root" or bones[0].get("parent"):
        raise ContentError("first bone must be root, without parent")
    return by


def world(by, name, origin):
    b = by[name]
    if name == "root":
        return origin
    return tuple(b.get("at", world(by, b["parent"], origin)))


def timeline(kind, keys):
    out = []
    for k in keys:
        if kind == "rotate":
            out.append({"time": _r(k[0]), "angle": _r(k[1])})
        elif kind in ("translate", "scale"):
            out.append({"time": _r(k[0]), "x": _r(k[1]), "y": _r(k[2])})
        elif kind == "attachment":
            out.append({"time": _r(k[0]), "name": k[1] or None})
        elif kind == "color":
            out.append({"time": _r(k[0]), "color": k[1]})
        else:
            raise ContentError(f"unknown timeline {kind!r}")
    return out


def build(job, tmp):
    p = job.params
    name = job.outputs[0][:-len(".json")]
    drawing = (Path(job.origin).parent / p["drawing"]).read_text()
    W, H, inner = split_drawing(drawing)
    origin = tuple(p.get("origin", [W / 2, H]))
    by = bone_table(p["bones"])
    slots = p["slots"]
    regions = []
    for s in slots:
        for r in [s.get("region", s["name"])] + list(s.get("also", [])):
            if r not in regions:
                regions.append(r)
    boxes = {r: piece_box(inner, W, H, r) for r in regions}
    page_w = int(p.get("page_width", 1024))
    place, page_h = pack(boxes, page_w)
    used_w = max(place[r][0] + boxes[r][2] for r in regions)
    page_w = min(page_w, used_w)

    # atlas page
    parts = [SVG_OPEN.format(w=page_w, h=page_h, vb=f"0 0 {page_w} {page_h}"),
             f"<defs>{inner}</defs>"]
    for r in regions:
        bx, by_, bw, bh = boxes[r]
        px, py = place[r]
        parts.append(f'<svg x="{px}" y="{py}" width="{bw}" height="{bh}" '
                     f'viewBox="{bx} {by_} {bw} {bh}" overflow="hidden">'
                     f'<use xlink:href="#{r}"/></svg>')
    parts.append("</svg>")
    page_png = render_png("".join(parts))

    atlas = [f"{name}.png", f"size: {page_w},{page_h}", "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for r in regions:
        bx, by_, bw, bh = boxes[r]
        px, py = place[r]
        atlas += [r, "  rotate: false", f"  xy: {px}, {py}", f"  size: {bw}, {bh}",
                  f"  orig: {bw}, {bh}", "  offset: 0, 0", "  index: -1"]
    atlas_text = "\n".join(atlas) + "\n"

    # skeleton json: bones relative to their parents, y up
    jbones = []
    for b in p["bones"]:
        nm = b["name"]
        entry = {"name": nm}
        if nm != "root":
            par = b["parent"]
            if par not in by:
                raise ContentError(f"bone {nm}: unknown parent {par}")
            wx, wy = world(by, nm, origin)
            px, py = world(by, par, origin)
            entry.update(parent=par, x=_r(wx - px), y=_r(py - wy))
        else:
            entry.update(x=0, y=0)
        entry.update(rotation=_r(b.get("rotation", 0)), scaleX=_r(b.get("scaleX", 1)),
                     scaleY=_r(b.get("scaleY", 1)), length=_r(b.get("length", 0)))
        jbones.append(entry)
    jslots, skin = [], {}
    for s in slots:
        bone = s["bone"]
        if bone not in by:
            raise ContentError(f"slot {s['name']}: unknown bone {bone}")
        first = s.get("region", s["name"])
        jslots.append({"name": s["name"], "bone": bone,
                       "attachment": None if s.get("hidden") else first,
                       "color": s.get("color", "ffffffff")})
        wx, wy = world(by, bone, origin)
        atts = {}
        for r in [first] + list(s.get("also", [])):
            bx, by_, bw, bh = boxes[r]
            cx, cy = bx + bw / 2, by_ + bh / 2
            atts[r] = {"x": _r(cx - wx), "y": _r(wy - cy), "rotation": 0, "scaleX": 1,
                       "scaleY": 1, "width": bw, "height": bh}
        skin[s["name"]] = atts
    anims = {}
    for aname, a in p.get("animations", {}).items():
        entry = {}
        if "bones" in a:
            entry["bones"] = {}
            for bn, tl in a["bones"].items():
                if bn not in by:
                    raise ContentError(f"animation {aname}: unknown bone {bn}")
                entry["bones"][bn] = {k: timeline(k, v) for k, v in tl.items()}
        if "slots" in a:
            entry["slots"] = {sn: {k: timeline(k, v) for k, v in tl.items()}
                              for sn, tl in a["slots"].items()}
        anims[aname] = entry
    doc = {"skeleton": {"width": _r(W), "height": _r(H)}, "bones": jbones, "slots": jslots,
           "skins": {"default": skin}, "animations": anims}
    js = json.dumps(doc, indent=1, sort_keys=False) + "\n"
    return {f"{name}.json": js.encode(), f"{name}.atlas": atlas_text.encode(),
            f"{name}.png": page_png}
