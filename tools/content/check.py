#!/usr/bin/env python3
"""Check a built content folder against what the game can ask for.

    python3 tools/content/check.py --content build/content --sources .

Fails (exit 1) listing
  * every content name the C++ sources can load that has no file: string
    literals ending in a content extension under app/ kit/ bridge/ phone/
    music/ games/ engine/, with numbered format strings ("LS_Thumb_%d.png")
    expanded through content/families.txt;
  * every family of content/families.txt and name of content/required.txt
    without a file;
  * every file whose bytes do not match its extension, every particle file
    whose texture is missing, every atlas whose page is missing, every
    skeleton region missing from its atlas.
Names listed in content/not-content.txt (files the code writes itself, such as
the settings store) are not content and are skipped."""

import argparse
import json
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

EXTS = ("png", "mp3", "wav", "ogg", "plist", "json", "atlas", "ttf", "TTF")
CODE_DIRS = ("app", "kit", "bridge", "phone", "music", "games", "engine")
CODE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh", ".inl")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NAME_RE = re.compile(r"^[^\s/\\][^/\\]*\.(?:%s)$" % "|".join(EXTS))
FMT_RE = re.compile(r"%0?\d*d")
# "1.png", ".mp3": the tail of a name the code glues to a prefix; the prefix's
# family in families.txt covers it
FRAGMENT_RE = re.compile(r"^\d*\.[A-Za-z0-9]+$")


# ---------------------------------------------------------------- names wanted

def parse_families(path):
    fams = {}
    if not path.exists():
        return fams
    for ln, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        pattern, *ranges = line.split()
        rs = []
        for r in ranges:
            m = re.fullmatch(r"(-?\d+)\.\.(-?\d+)", r)
            if not m:
                raise SystemExit(f"{path}:{ln}: bad range {r!r} (want A..B)")
            rs.append((int(m.group(1)), int(m.group(2))))
        if len(rs) != len(FMT_RE.findall(pattern)):
            raise SystemExit(f"{path}:{ln}: {pattern} needs one range per %d")
        fams[pattern] = rs
    return fams


def expand(pattern, ranges):
    if not ranges:
        return [pattern]
    out = []
    if len(ranges) == 1:
        for n in range(ranges[0][0], ranges[0][1] + 1):
            out.append(pattern % n)
    else:
        for n in range(ranges[0][0], ranges[0][1] + 1):
            for m in range(ranges[1][0], ranges[1][1] + 1):
                out.append(pattern % (n, m))
    return out


def scan_code(root):
    """(literal names, format patterns) with the places they were seen."""
    names, patterns = {}, {}
    for d in CODE_DIRS:
        base = root / d
        if not base.is_dir():
            continue
        for f in sorted(base.rglob("*")):
            if f.suffix not in CODE_SUFFIXES or not f.is_file():
                continue
            text = f.read_text(errors="replace")
            # drop comments so examples in them do not count
            text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
            text = re.sub(r"//[^\n]*", "", text)
            for ln, line in enumerate(text.splitlines(), 1):
                for m in LITERAL.finditer(line):
                    s = m.group(1)
                    if not NAME_RE.match(s) or FRAGMENT_RE.match(s):
                        continue
                    where = f"{f.relative_to(root)}:{ln}"
                    if "%s" in s:
                        continue  # built from a prefix; the prefix's family is listed
                    if FMT_RE.search(s):
                        patterns.setdefault(s, where)
                    elif "%" not in s:
                        names.setdefault(s, where)
    return names, patterns


def read_list(path):
    if not path.exists():
        return []
    return [ln.strip() for ln in path.read_text().splitlines()
            if ln.strip() and not ln.lstrip().startswith("#")]


# ---------------------------------------------------------------- file kinds

def _mp3_ok(data):
    pos = 0
    if data[:3] == b"ID3":
        if len(data) < 10:
            return False
        size = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F)
        pos = 10 + size
    frames = 0
    bitrates = {3: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
                2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
    rates = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}
    while pos + 4 <= len(data) and frames < 3:
        b1, b2, b3 = data[pos + 1], data[pos + 2], data[pos + 3]
        if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
            return False
        ver = (b1 >> 3) & 3
        layer = (b1 >> 1) & 3
        bri, sri = b2 >> 4, (b2 >> 2) & 3
        if ver == 1 or layer != 1 or bri in (0, 15) or sri == 3:
            return False
        br = bitrates[3 if ver == 3 else 2][bri] * 1000
        sr = rates[ver][sri]
        pad = (b2 >> 1) & 1
        size = (144 if ver == 3 else 72) * br // sr + pad
        pos += size
        frames += 1
        _ = b3
    return frames >= 1


def check_bytes(path):
    """None if the file is what its extension says, else the reason."""
    data = path.read_bytes()
    ext = path.suffix.lower()
    if not data:
        return "empty file"
    if ext == ".png":
        return None if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR" else "not a PNG"
    if ext == ".mp3":
        return None if _mp3_ok(data) else "not an MPEG audio stream"
    if ext == ".wav":
        return None if data[:4] == b"RIFF" and data[8:12] == b"WAVE" else "not a RIFF WAVE file"
    if ext == ".ogg":
        return None if data[:4] == b"OggS" and b"vorbis" in data[:200] else "not an Ogg Vorbis file"
    if ext in (".ttf",):
        return None if data[:4] in (b"\x00\x01\x00\x00", b"true", b"OTTO", b"ttcf") else "not a TrueType font"
    if ext == ".json":
        try:
            json.loads(data)
        except ValueError as e:
            return f"not JSON ({e})"
        return None
    if ext == ".plist":
        try:
            root = ET.fromstring(data)
        except ET.ParseError as e:
            return f"not XML ({e})"
        if root.tag != "plist" or len(root) != 1 or root[0].tag != "dict":
            return "not a property list with a top-level dict"
        return None
    if ext == ".atlas":
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            return "atlas is not text"
        lines = [ln for ln in text.splitlines() if ln.strip()]
        if not lines or not lines[0].strip().endswith(".png") or not any(
                ln.startswith("size:") for ln in lines):
            return "atlas lacks a page line and size"
        return None
    return None


def plist_dict(elem):
    out = {}
    it = iter(elem)
    for k in it:
        v = next(it)
        if v.tag == "dict":
            out[k.text] = plist_dict(v)
        elif v.tag == "array":
            out[k.text] = [x.text for x in v]
        elif v.tag in ("true", "false"):
            out[k.text] = v.tag == "true"
        else:
            out[k.text] = v.text
    return out


def check_links(path, present):
    """References from one file to others in the same folder."""
    problems = []
    if path.suffix == ".plist":
        d = plist_dict(ET.parse(path).getroot()[0])
        tex = d.get("textureFileName")
        if "bodies" not in d and not tex:
            problems.append("particle file names no textureFileName")
        if tex and tex not in present:
            problems.append(f"texture {tex} missing")
    elif path.suffix == ".atlas":
        lines = path.read_text().splitlines()
        page = lines[0].strip() if lines else ""
        if page not in present:
            problems.append(f"atlas page {page} missing")
    elif path.suffix == ".json":
        atlas = path.with_suffix(".atlas")
        try:
            data = json.loads(path.read_text())
        except ValueError:
            return problems
        if isinstance(data, dict) and "skeleton" in data and atlas.exists():
            regions = {ln.strip() for ln in atlas.read_text().splitlines()
                       if ln.strip() and ":" not in ln and not ln.startswith(" ")}
            for slot, atts in data.get("skins", {}).get("default", {}).items():
                for att, a in atts.items():
                    region = a.get("name", att)
                    if region not in regions:
                        problems.append(f"region {region} (slot {slot}) not in {atlas.name}")
    return problems


# ---------------------------------------------------------------- main

def main(argv=None):
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True, help="built content folder")
    ap.add_argument("--sources", default=str(here.parent.parent), help="repository root")
    ap.add_argument("--families", help="families manifest (default SOURCES/content/families.txt)")
    ap.add_argument("--names", action="append",
                    help="extra list of required names (default SOURCES/content/required.txt)")
    args = ap.parse_args(argv)

    root = Path(args.sources)
    out = Path(args.content)
    if not out.is_dir():
        print(f"check: content folder {out} does not exist (build it first)")
        return 1
    present = {p.name for p in out.iterdir() if p.is_file() and not p.name.startswith(".")}
    fams = parse_families(Path(args.families) if args.families else root / "content" / "families.txt")
    lists = [Path(p) for p in args.names] if args.names else [root / "content" / "required.txt"]

    wanted = {}     # name -> where it is asked for
    errors = []
    names, patterns = scan_code(root)
    skip = set(read_list(root / "content" / "not-content.txt"))
    for n, where in names.items():
        if n not in skip:
            wanted.setdefault(n, where)
    for p, where in patterns.items():
        if p not in fams:
            errors.append(f"{where}: family {p} has no range in content/families.txt")
            continue
    for p, rs in fams.items():
        for n in expand(p, rs):
            wanted.setdefault(n, f"families.txt {p}")
    for lst in lists:
        for n in read_list(lst):
            wanted.setdefault(n, lst.name)

    missing = sorted((n for n in wanted if n not in present), key=str.lower)
    for n in missing:
        errors.append(f"missing {n} (asked for by {wanted[n]})")
    for name in sorted(present):
        p = out / name
        reason = check_bytes(p)
        if reason:
            errors.append(f"bad file {name}: {reason}")
            continue
        for prob in check_links(p, present):
            errors.append(f"bad file {name}: {prob}")

    for e in errors:
        print(f"check: {e}")
    status = "FAILED" if errors else "ok"
    print(f"check: {status}: {len(wanted)} names asked for, {len(present)} files, "
          f"{len(missing)} missing, {len(errors) - len(missing)} other problems")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
