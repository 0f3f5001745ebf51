#!/usr/bin/env python3
"""Assembles the servable web folder: the page, the program (glimmerkin.js, .wasm, .data), the manifest, the
icon and the service worker with the list of every file and a version from their contents."""
import argparse
import hashlib
import json
import shutil
import struct
import sys
import zlib
from pathlib import Path

PROGRAM = ["glimmerkin.js", "glimmerkin.wasm", "glimmerkin.data"]
PAGE = ["index.html", "manifest.webmanifest"]


def placeholder_icon(size=512):
    """A plain icon for builds whose content has none: a sparkle on the game's backdrop colour."""
    rows = []
    c = size / 2
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            dx, dy = abs(x - c) / c, abs(y - c) / c
            # A four-pointed star: |dx|^0.5 + |dy|^0.5 below a bound.
            star = dx ** 0.5 + dy ** 0.5 < 0.85
            row += bytes((255, 236, 140, 255) if star else (58, 42, 92, 255))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True, help="folder with the linked program")
    ap.add_argument("--page", required=True, help="folder with the page's sources")
    ap.add_argument("--content", required=True, help="the generated content folder (for the icon)")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    out = Path(a.out)
    out.mkdir(parents=True, exist_ok=True)
    for name in PROGRAM:
        src = Path(a.program) / name
        if not src.is_file():
            sys.exit(f"package: {src} is missing")
        shutil.copy2(src, out / name)
    for name in PAGE:
        shutil.copy2(Path(a.page) / name, out / name)
    icon = Path(a.content) / "Glimmerkin_Icon.png"
    if icon.is_file():
        shutil.copy2(icon, out / "icon.png")
    else:
        print("package: no Glimmerkin_Icon.png in the content; using a placeholder icon")
        (out / "icon.png").write_bytes(placeholder_icon())
    files = PAGE + ["icon.png"] + PROGRAM
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    sw = (Path(a.page) / "sw.js").read_text()
    sw = sw.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    (out / "sw.js").write_text(sw)
    print(f"package: {out}/ ready ({len(files) + 1} files)")


if __name__ == "__main__":
    main()
