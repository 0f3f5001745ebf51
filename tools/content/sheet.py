#!/usr/bin/env python3
"""Contact sheet: every picture of a content folder, labelled with its name and
pixel size, on a few PNG pages for reviewing the art at a glance.

    python3 tools/content/sheet.py --content build/content --out build/content-sheet"""

import argparse
import base64
import re
import struct
import subprocess
import sys
from pathlib import Path
from xml.sax.saxutils import escape

CELL_W, CELL_H = 250, 270
COLS, ROWS = 8, 7


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


def page_svg(items, title):
    w = COLS * CELL_W
    h = ROWS * CELL_H + 60
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{w}" height="{h}">',
           '<defs><pattern id="chk" width="20" height="20" patternUnits="userSpaceOnUse">'
           '<rect width="20" height="20" fill="#eeeaf4"/><rect width="10" height="10" fill="#dcd6e8"/>'
           '<rect x="10" y="10" width="10" height="10" fill="#dcd6e8"/></pattern></defs>',
           f'<rect width="{w}" height="{h}" fill="#ffffff"/>',
           f'<text x="20" y="40" font-family="DejaVu Sans" font-size="26" fill="#5a3470">'
           f'{escape(title)}</text>']
    for k, (name, data, (pw, ph)) in enumerate(items):
        cx, cy = (k % COLS) * CELL_W, 60 + (k // COLS) * CELL_H
        box_w, box_h = CELL_W - 16, CELL_H - 52
        scale = min(box_w / pw, box_h / ph, 1.0)
        iw, ih = pw * scale, ph * scale
        ix, iy = cx + 8 + (box_w - iw) / 2, cy + 4 + (box_h - ih) / 2
        uri = "data:image/png;base64," + base64.b64encode(data).decode()
        label = name if len(name) <= 30 else name[:28] + "…"
        out.append(f'<rect x="{cx + 8}" y="{cy + 4}" width="{box_w}" height="{box_h}" '
                   f'fill="url(#chk)" rx="8"/>')
        out.append(f'<image x="{ix:.1f}" y="{iy:.1f}" width="{iw:.1f}" height="{ih:.1f}" '
                   f'xlink:href="{uri}"/>')
        out.append(f'<text x="{cx + CELL_W / 2}" y="{cy + CELL_H - 28}" text-anchor="middle" '
                   f'font-family="DejaVu Sans" font-size="14" fill="#333">{escape(label)}</text>')
        out.append(f'<text x="{cx + CELL_W / 2}" y="{cy + CELL_H - 10}" text-anchor="middle" '
                   f'font-family="DejaVu Sans" font-size="12" fill="#888">{pw} x {ph}</text>')
    out.append("</svg>")
    return "".join(out)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--match", default="", help="only names containing this text")
    args = ap.parse_args(argv)
    src, out = Path(args.content), Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("content-sheet-*.png"):
        old.unlink()
    items = []
    def natural(p):
        return [int(t) if t.isdigit() else t for t in re.split(r"(\d+)", p.name.lower())]

    for p in sorted(src.glob("*.png"), key=natural):
        if args.match and args.match not in p.name:
            continue
        data = p.read_bytes()
        size = png_size(data)
        if size:
            items.append((p.name, data, size))
    per = COLS * ROWS
    pages = [items[i:i + per] for i in range(0, len(items), per)]
    for n, chunk in enumerate(pages, 1):
        title = f"Content sheet {n}/{len(pages)}: {chunk[0][0]} .. {chunk[-1][0]}"
        svg = page_svg(chunk, title)
        target = out / f"content-sheet-{n:02d}.png"
        res = subprocess.run(["rsvg-convert", "-f", "png", "-o", str(target)], input=svg.encode(),
                             capture_output=True)
        if res.returncode != 0:
            print(f"sheet: rsvg-convert failed: {res.stderr.decode()[:300]}", file=sys.stderr)
            return 1
    print(f"sheet: {len(items)} pictures on {len(pages)} page(s) in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
