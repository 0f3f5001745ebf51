"""Pictures: expand a description (layers of kinds, or an SVG file) into SVG and
render it to PNG with rsvg-convert."""

import io
import re
import string
import subprocess
import sys
from pathlib import Path

from . import art, characters, emoji, icon, instruments, scenes  # noqa: F401  (they register their kinds)
from .core import ContentError
from .svg import Svg, fmt, group

LAYER_KEYS = {"kind", "box", "rotate", "flip", "opacity", "scale"}
ENTRY_KEYS = {"size", "layers", "svg", "n", "m", "index", "note", "bleed", "svg_copy", "theme_name", "theme_sizes"}


def svg_sources(params, origin):
    """Files an entry reads besides its description (for stamps)."""
    base = Path(origin).parent
    out = []
    if "svg" in params:
        out.append(base / params["svg"])
    for layer in _layers(params):
        if layer.get("kind") == "svg_file":
            out.append(base / layer["file"])
        if layer.get("kind") == "app_icon":
            out.append(base.parent / layer["drawing"])
        if layer.get("kind") == "level_thumb":
            out += [base.parent / f for f in scenes.scene_files(layer.get("scene", ""))]
    return out


def _layers(params):
    if "layers" in params:
        return params["layers"]
    if "kind" in params:
        return [{k: v for k, v in params.items() if k not in ENTRY_KEYS}]
    return []


def embed_svg(file_text, x, y, w, h, prefix, hide=()):
    """Nest an SVG file into a box; ids get a prefix so several can share a page.
    Top-level groups named in `hide` are left out (a skeleton's spare pieces)."""
    body = re.sub(r"<\?xml[^>]*\?>", "", file_text)
    body = re.sub(r"<!--.*?-->", "", body, flags=re.S)
    for gid in hide:
        body = re.sub(r'\n  <g id="%s"[^>]*>.*?\n  </g>' % re.escape(gid), "", body, flags=re.S)
    body = re.sub(r"<!DOCTYPE[^>]*>", "", body)
    body = re.sub(r'\bid="([^"]+)"', lambda m_: f'id="{prefix}{m_.group(1)}"', body)
    body = re.sub(r'url\(#([^)]+)\)', lambda m_: f"url(#{prefix}{m_.group(1)})", body)
    body = re.sub(r'href="#([^"]+)"', lambda m_: f'href="#{prefix}{m_.group(1)}"', body)
    m = re.search(r"<svg\b([^>]*)>", body)
    if not m:
        raise ContentError("svg file has no <svg> element")
    head = m.group(1)
    vb = re.search(r'viewBox="([^"]+)"', head)
    if not vb:
        wv = re.search(r'\bwidth="([\d.]+)', head)
        hv = re.search(r'\bheight="([\d.]+)', head)
        viewbox = f"0 0 {wv.group(1)} {hv.group(1)}"
    else:
        viewbox = vb.group(1)
    inner = body[m.end():body.rfind("</svg>")]
    return (f'<svg x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
            f'viewBox="{viewbox}" overflow="visible">{inner}</svg>')


def build_svg(params, origin):
    base = Path(origin).parent
    if "svg" in params:
        text = (base / params["svg"]).read_text()
        subst = {k: str(v) for k, v in params.items() if not isinstance(v, (list, dict))}
        return string.Template(text).safe_substitute(subst)
    if "size" not in params:
        raise ContentError("picture needs size = [w, h] (or svg = FILE)")
    w, h = params["size"]
    s = Svg(w, h)
    s.content_root = base.parent
    # A full-bleed picture: the design area sits centred with margins of bleed = [mx, my] around
    # it; layer boxes are given in design units and kinds that know scenery run it on outwards.
    mx, my = params.get("bleed", (0, 0))
    if mx < 0 or my < 0 or 2 * mx >= w or 2 * my >= h:
        raise ContentError(f"bleed {[mx, my]} does not fit a picture of {[w, h]}")
    s.design = (mx, my, w - 2 * mx, h - 2 * my)
    layers = _layers(params)
    if not layers:
        raise ContentError("picture needs layers, kind or svg")
    for k, layer in enumerate(layers):
        kname = layer.get("kind")
        box = layer.get("box", [0, 0, w - 2 * mx, h - 2 * my])
        bx, by, bw, bh = box[0] + mx, box[1] + my, box[2], box[3]
        mark = len(s.body)
        if kname == "svg_file":
            s.add(embed_svg((base / layer["file"]).read_text(), bx, by, bw, bh, f"e{k}_"))
        else:
            fn = art.KINDS.get(kname)
            if fn is None:
                raise ContentError(f"unknown kind {kname!r}; known: "
                                   f"{', '.join(sorted(art.KINDS))}")
            args = {a: v for a, v in layer.items() if a not in LAYER_KEYS}
            try:
                fn(s, bx, by, bw, bh, **args)
            except TypeError as e:
                raise ContentError(f"kind {kname}: {e}") from e
        rot, flip, op, sc = (layer.get("rotate"), layer.get("flip"), layer.get("opacity"),
                             layer.get("scale"))
        if rot or flip or op is not None or sc:
            cx, cy = bx + bw / 2, by + bh / 2
            t = [f"translate({fmt(cx)},{fmt(cy)})"]
            if rot:
                t.append(f"rotate({fmt(rot)})")
            if flip:
                t.append("scale(-1,1)")
            if sc:
                t.append(f"scale({fmt(sc)})")
            t.append(f"translate({fmt(-cx)},{fmt(-cy)})")
            wrapped = group(s.body[mark:], transform=" ".join(t), opacity=op)
            del s.body[mark:]
            s.add(wrapped)
    return s.render()


def render_png(svg_text, width=None, height=None):
    cmd = ["rsvg-convert", "-f", "png"]
    if width:
        cmd += ["-w", str(width), "-h", str(height)]
    res = subprocess.run(cmd, input=svg_text.encode(), capture_output=True)
    if res.returncode != 0 or not res.stdout.startswith(b"\x89PNG"):
        raise ContentError(f"rsvg-convert failed: {res.stderr.decode(errors='replace')[:300]}")
    return res.stdout


def outputs(name, params):
    """The files one entry writes: the picture, and for an icon its SVG and the icon theme's
    sizes (hicolor/NxN/apps/NAME.png, hicolor/scalable/apps/NAME.svg)."""
    out = [name]
    if "svg_copy" in params:
        out.append(params["svg_copy"])
    theme = params.get("theme_name")
    if theme:
        out += [f"hicolor/{n}x{n}/apps/{theme}.png" for n in params.get("theme_sizes", [])]
        out.append(f"hicolor/scalable/apps/{theme}.svg")
    return out


def _pil():
    try:
        from PIL import Image, PngImagePlugin
    except ImportError:
        # Debian's python3-pil lives where only Debian's own interpreter looks (not a pyenv or venv one).
        debian = "/usr/lib/python3/dist-packages"
        if debian in sys.path or not Path(debian, "PIL").is_dir():
            raise ContentError("trimming pictures needs python3-pil (apt-get install python3-pil)")
        sys.path.append(debian)
        try:
            from PIL import Image, PngImagePlugin
        except ImportError as e:
            raise ContentError(f"trimming pictures needs python3-pil, which does not load here: {e}")
    return Image, PngImagePlugin


def trim_png(data):
    """Cuts a picture down to its drawn pixels when that saves at least a quarter of them, and records
    where they sat in a "trim" text chunk ("x y width height" of the whole picture) so the engine draws
    them exactly where they were. Other pictures keep their bytes."""
    Image, PngImagePlugin = _pil()
    with Image.open(io.BytesIO(data)) as im:
        if im.mode != "RGBA":
            return data
        w, h = im.size
        box = im.getchannel("A").getbbox() or (0, 0, 1, 1)
        if (box[2] - box[0]) * (box[3] - box[1]) * 4 > w * h * 3:
            return data
        info = PngImagePlugin.PngInfo()
        info.add_text("trim", f"{box[0]} {box[1]} {w} {h}")
        out = io.BytesIO()
        im.crop(box).save(out, "PNG", pnginfo=info, compress_level=9)
        return out.getvalue()


def build(job, tmp):
    svg = build_svg(job.params, job.origin)
    files = {job.outputs[0]: trim_png(render_png(svg))}
    for extra in job.outputs[1:]:
        if extra.endswith(".svg"):
            files[extra] = svg.encode()
        else:
            n = int(extra.split("/")[1].split("x")[0])
            files[extra] = render_png(svg, n, n)
    return files
