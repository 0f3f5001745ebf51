"""Tests of the content generator and the content check.

    python3 -m unittest discover -s tools/content/tests"""

import contextlib
import io
import shutil
import struct
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))

import build  # noqa: E402
import check  # noqa: E402
from glim import core, sound  # noqa: E402

HAVE_TOOLS = all(shutil.which(t) for t in ("rsvg-convert", "sox", "lame"))


def run_check(content, sources):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        rc = check.main(["--content", str(content), "--sources", str(sources)])
    return rc, out.getvalue()


class FamilyExpansion(unittest.TestCase):
    def test_members_numbers_and_each(self):
        got = list(core.expand_entry("X_%d_%d.png", {
            "ranges": [[1, 2], [3, 4]], "kind": "k", "level": "{n}", "label": "{n}-{m}",
            "each": {"color": ["a", "b", "c", "d"]}}))
        self.assertEqual([n for n, _ in got], ["X_1_3.png", "X_1_4.png", "X_2_3.png", "X_2_4.png"])
        p = got[2][1]
        self.assertEqual((p["level"], p["label"], p["color"], p["index"]), (2, "2-3", "c", 2))

    def test_bad_families_are_refused(self):
        cases = [
            ("X_%d.png", {"kind": "k"}),                                   # no range
            ("X.png", {"range": [1, 2]}),                                  # range without %d
            ("X_%d.png", {"range": [1, 3], "each": {"c": ["a", "b"]}}),    # each too short
            ("X_%d_%d.png", {"range": [1, 3]}),                            # one range for two numbers
        ]
        for name, entry in cases:
            with self.subTest(name=name, entry=entry):
                with self.assertRaises(core.ContentError):
                    list(core.expand_entry(name, entry))


class ContentCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp())
        self.src = self.tmp / "src"
        self.out = self.tmp / "out"
        (self.src / "content").mkdir(parents=True)
        (self.src / "app").mkdir()
        self.out.mkdir()
        (self.src / "content" / "families.txt").write_text("A_%d.png 1..2\n")
        (self.src / "content" / "required.txt").write_text("# none\n")
        (self.src / "content" / "not-content.txt").write_text("settings.json\n")
        png = b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR" + b"\x00" * 17
        for n in ("A_1.png", "A_2.png", "Btn.png"):
            (self.out / n).write_bytes(png)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_complete_folder_passes(self):
        (self.src / "app" / "x.cpp").write_text(
            'auto a = "Btn.png"; auto f = "A_%d.png"; auto s = "settings.json"; auto t = p + "1.png";\n'
            '// "Commented.png" is only an example\n')
        rc, text = run_check(self.out, self.src)
        self.assertEqual(rc, 0, text)

    def test_missing_names_and_bad_bytes_are_reported(self):
        (self.src / "app" / "x.cpp").write_text('load("Gone.mp3"); load("B_%d.png");\n')
        (self.out / "A_2.png").unlink()
        (self.out / "Fake.mp3").write_bytes(b"not audio at all")
        (self.out / "Broken.plist").write_text("<plist><dict>")
        rc, text = run_check(self.out, self.src)
        self.assertEqual(rc, 1)
        for needle in ("missing Gone.mp3", "missing A_2.png", "family B_%d.png has no range",
                       "bad file Fake.mp3", "bad file Broken.plist"):
            self.assertIn(needle, text)

    def test_particle_texture_must_exist(self):
        from glim import plist
        (self.out / "P.plist").write_bytes(plist.dumps({"textureFileName": "Nope.png", "duration": 1.0}))
        rc, text = run_check(self.out, self.src)
        self.assertEqual(rc, 1)
        self.assertIn("texture Nope.png missing", text)


class OggSerial(unittest.TestCase):
    def test_serial_is_fixed_and_crc_valid(self):
        # two tiny pages with different serials and wrong CRCs
        def page(serial, payload):
            head = b"OggS" + bytes([0, 2]) + b"\x00" * 8 + serial.to_bytes(4, "little") + \
                b"\x00" * 4 + b"\x00" * 4 + bytes([1, len(payload)])
            return head + payload
        data = page(111, b"abc") + page(222, b"defg")
        fixed = sound.ogg_fix_serial(data, serial=7)
        pos = 0
        while pos < len(fixed):
            size = 27 + fixed[pos + 26] + sum(fixed[pos + 27:pos + 27 + fixed[pos + 26]])
            pg = bytearray(fixed[pos:pos + size])
            self.assertEqual(int.from_bytes(pg[14:18], "little"), 7)
            crc = int.from_bytes(pg[22:26], "little")
            pg[22:26] = b"\x00" * 4
            self.assertEqual(crc, sound._ogg_crc(bytes(pg)))
            pos += size


@unittest.skipUnless(HAVE_TOOLS, "rsvg-convert, sox and lame are needed")
class BuildDeterminism(unittest.TestCase):
    DESC = '''
[picture."T_Button.png"]
size = [64, 64]
kind = "round_button"
color = "sky"
icon = "star"

[sound."T_Click.mp3"]
recipe = "click"

[sound."T_Noise.ogg"]
recipe = "noise"
dur = 0.2

[particle."T_Burst.plist"]
preset = "burst"
texture = "T_Button.png"
'''

    def test_same_sources_same_bytes_and_only_changes_rebuild(self):
        tmp = Path(tempfile.mkdtemp())
        try:
            content = tmp / "content"
            content.mkdir()
            desc = content / "t.toml"
            desc.write_text(self.DESC)
            outs = []
            for k in range(2):
                out = tmp / f"out{k}"
                with contextlib.redirect_stdout(io.StringIO()):
                    self.assertEqual(build.main(["--out", str(out), "--content", str(content)]), 0)
                outs.append({p.name: p.read_bytes() for p in out.iterdir() if not p.name.startswith(".")})
            self.assertEqual(outs[0], outs[1])
            self.assertEqual(len(outs[0]), 4)

            desc.write_text(self.DESC.replace('color = "sky"', 'color = "pink"'))
            jobs = build.make_jobs(content)
            made, skipped, failures = core.run_jobs(jobs, tmp / "out0", build.BUILDERS)
            self.assertEqual((made, skipped, failures), (1, 3, []))
            # an entry that is gone takes its file with it
            desc.write_text(self.DESC.split('[sound."T_Noise.ogg"]')[0])
            core.run_jobs(build.make_jobs(content), tmp / "out0", build.BUILDERS)
            self.assertFalse((tmp / "out0" / "T_Noise.ogg").exists())
        finally:
            shutil.rmtree(tmp)


def decode_png(data):
    """RGBA rows of an 8-bit, non-interlaced RGB or RGBA PNG (what rsvg-convert writes)."""
    import struct
    import zlib
    pos, idat, width, height, bpp = 8, b"", 0, 0, 4
    while pos < len(data):
        size, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if tag == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and ctype in (2, 6), "expected 8-bit RGB or RGBA"
            bpp = 3 if ctype == 2 else 4
        elif tag == b"IDAT":
            idat += body
        pos += 12 + size
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(line)
    return rows


@unittest.skipUnless(shutil.which("rsvg-convert"), "rsvg-convert is needed")
class FullBleed(unittest.TestCase):
    """A picture with margins (bleed) shows its design area as without them, and its scenery fills
    the margins: no hole where a taller or wider screen would show black."""
    W, H, MX, MY = 120, 200, 24, 30

    def render(self, layers, bleed):
        from glim import pictures
        mx, my = (self.MX, self.MY) if bleed else (0, 0)
        params = {"size": [self.W + 2 * mx, self.H + 2 * my], "layers": layers}
        if bleed:
            params["bleed"] = [mx, my]
        return decode_png(pictures.render_png(pictures.build_svg(params, HERE / "x.toml")))

    def test_design_area_kept_and_margins_filled(self):
        cases = {
            "sky and hills": [{"kind": "sky_background", "hills": ["mint", "green"], "clouds": 2, "stars": 6},
                              {"kind": "dots_pattern", "box": [0, 0, 120, 150], "step": 20, "r": 3}],
            "meadow": [{"kind": "sky_background", "hills": ["green"]}, {"kind": "meadow", "flowers": 3}],
            "stage": [{"kind": "stage"}],
            "strip": [{"kind": "fill", "color": "sky"}, {"kind": "tile_hills", "amp": 10}],
        }
        band = 5   # the outline along the old picture's edges may go: it would be a seam
        for name, layers in cases.items():
            with self.subTest(name):
                plain, bled = self.render(layers, False), self.render(layers, True)
                self.assertEqual((len(bled), len(bled[0]) // 4), (self.H + 2 * self.MY, self.W + 2 * self.MX))
                worst = max(abs(plain[y][i] - bled[y + self.MY][i + 4 * self.MX])
                            for y in range(band, self.H - band) for i in range(4 * band, 4 * (self.W - band)))
                self.assertLessEqual(worst, 8, "the design area changed")
                holes = [(x, y) for y, row in enumerate(bled) for x in range(len(row) // 4) if row[4 * x + 3] < 255]
                self.assertEqual(holes[:3], [], "see-through margin")

    def test_bleed_must_fit(self):
        from glim import pictures
        with self.assertRaises(core.ContentError):
            pictures.build_svg({"size": [100, 100], "bleed": [50, 0], "kind": "fill"}, HERE / "x.toml")

class Trimming(unittest.TestCase):
    """A picture mostly see-through is cut to its drawn pixels, and its text chunk says where they sat."""

    def render(self, params):
        from glim import pictures
        return pictures.render_png(pictures.build_svg(params, HERE / "x.toml"))

    def test_cut_keeps_the_drawn_pixels_and_says_where(self):
        from glim import pictures
        full = self.render({"size": [200, 300], "layers": [
            {"kind": "prop", "box": [40, 170, 60, 60], "name": "cupcake", "frosting": "lemon"}]})
        cut = pictures.trim_png(full)
        self.assertEqual(cut, pictures.trim_png(full), "the same picture gives the same bytes")
        text = cut[cut.index(b"tEXttrim\0") + 9:]
        x, y, w, h = map(int, text[:struct.unpack(">I", cut[cut.index(b"tEXttrim") - 4:][:4])[0] - 5].split())
        self.assertEqual((w, h), (200, 300))
        whole, kept = decode_png(full), decode_png(cut)
        self.assertLess(len(kept) * len(kept[0]), len(whole) * len(whole[0]) // 4)
        for row, line in enumerate(whole):
            for col in range(len(line) // 4):
                inside = y <= row < y + len(kept) and x <= col < x + len(kept[0]) // 4
                got = kept[row - y][4 * (col - x):4 * (col - x) + 4] if inside else b"\0\0\0\0"
                if bytes(line[4 * col:4 * col + 4]) != bytes(got) and (inside or line[4 * col + 3]):
                    self.fail(f"pixel {col}, {row} changed")

    def test_pictures_drawn_edge_to_edge_keep_their_bytes(self):
        from glim import pictures
        for params in ({"size": [64, 64], "kind": "fill", "color": "sky"},
                       {"size": [100, 100], "layers": [{"kind": "soft_dot", "box": [5, 5, 90, 90]}]}):
            with self.subTest(params["size"]):
                full = self.render(params)
                self.assertEqual(pictures.trim_png(full), full)


if __name__ == "__main__":
    unittest.main()
