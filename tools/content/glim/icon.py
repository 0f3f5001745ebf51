"""The game's icon: a rounded tile with a rainbow and the baby unicorn's head cut from the
home screen's drawing, so the icon shows the very unicorn the child plays with."""

from pathlib import Path

from .art import kind, twinkle
from .core import ContentError
from .svg import INK, col, fmt, gloss, group, path, rect


def _rainbow_arc(s, cx, cy, r_out, bands, width):
    out = [path(f"M{fmt(cx - r_out + width * len(bands) / 2)},{fmt(cy)} "
                f"A1,1 0 0 1 {fmt(cx + r_out - width * len(bands) / 2)},{fmt(cy)}", None, INK,
                width * len(bands) + width * 0.9, stroke_linecap="round")]
    for k, c in enumerate(bands):
        r = r_out - width * (k + 0.5)
        out.append(path(f"M{fmt(cx - r)},{fmt(cy)} A{fmt(r)},{fmt(r)} 0 0 1 {fmt(cx + r)},{fmt(cy)}",
                        None, col(c), width, stroke_linecap="round"))
    return out


@kind("app_icon")
def app_icon(s, x, y, w, h, drawing, crop, hide=(), top="sky", bottom="pink", **_):
    """`drawing` (relative to content/) is nested so that its `crop` = [x, y, w, h] fills the
    tile's inner area; `hide` names the drawing's top-level groups to leave out."""
    from .pictures import embed_svg  # pictures imports this module to register the kind

    src = Path(s.content_root) / drawing
    if not src.is_file():
        raise ContentError(f"icon drawing {drawing} not found")
    size = min(w, h)
    sw = size * 0.045                      # the house outline, about 5 % of the object
    pad = sw / 2 + size * 0.01
    tx, ty, tw = x + pad, y + pad, size - 2 * pad
    radius = tw * 0.24
    tile = rect(tx, ty, tw, tw, radius)
    clip = s.clip(tile)
    bg = s.lin([(0, col(top, 0)), (0.5, col(top, 1)), (1, col(bottom, 0))])
    inner = [rect(tx, ty, tw, tw, radius, bg)]
    # A rainbow over the unicorn's back, a few twinkles, and soft hills at the bottom.
    inner += _rainbow_arc(s, tx + tw * 0.36, ty + tw * 0.74, tw * 0.56,
                          ["red", "orange", "lemon", "green", "sky", "purple"], tw * 0.045)
    inner.append(twinkle(tx + tw * 0.14, ty + tw * 0.16, tw * 0.06, "#ffffff", 0.95))
    inner.append(twinkle(tx + tw * 0.30, ty + tw * 0.08, tw * 0.035, col("lemon", 0), 0.95))
    inner.append(path(f"M{fmt(tx)},{fmt(ty + tw * 0.86)} Q{fmt(tx + tw * 0.3)},{fmt(ty + tw * 0.76)} "
                      f"{fmt(tx + tw * 0.62)},{fmt(ty + tw * 0.84)} T{fmt(tx + tw)},{fmt(ty + tw * 0.8)} "
                      f"L{fmt(tx + tw)},{fmt(ty + tw)} L{fmt(tx)},{fmt(ty + tw)} Z",
                      s.fill3("mint"), INK, sw * 0.6))
    cx, cy, cw, ch = crop
    scale = tw / max(cw, ch)
    dw, dh = _drawing_size(src.read_text())
    nested = embed_svg(src.read_text(), tx - cx * scale + (tw - cw * scale) / 2,
                       ty - cy * scale + (tw - ch * scale), dw * scale, dh * scale, "icon_", hide)
    inner.append(nested)
    s.add(group(inner, clip=clip))
    s.add(gloss(tx + tw * 0.3, ty + tw * 0.09, tw * 0.16, tw * 0.035, 0.5))
    s.add(rect(tx, ty, tw, tw, radius, None, INK, sw))


def _drawing_size(text):
    import re
    m = re.search(r'viewBox="[\d.\-]+ [\d.\-]+ ([\d.]+) ([\d.]+)"', text)
    if not m:
        raise ContentError("icon drawing has no viewBox")
    return float(m.group(1)), float(m.group(2))
