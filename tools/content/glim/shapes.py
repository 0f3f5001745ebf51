"""Physics shapes: named bodies of polygon and circle fixtures, written as the
XML property list the shape cache reads (points in picture pixels, y up)."""

from . import plist
from .core import ContentError

DEFAULTS = {"density": 1.0, "friction": 0.3, "restitution": 0.2, "filter_categoryBits": 1,
            "filter_maskBits": 65535, "filter_groupIndex": 0, "isSensor": False}


def _pt(p):
    return "{%s,%s}" % (_num(p[0]), _num(p[1]))


def _num(v):
    v = float(v)
    return str(int(v)) if v == int(v) else repr(round(v, 3))


def fixture(f):
    out = {}
    for k, v in DEFAULTS.items():
        val = f.get(k, v)
        out[k] = bool(val) if isinstance(v, bool) else (int(val) if isinstance(v, int) else float(val))
    if "circle" in f:
        c = f["circle"]
        out["fixture_type"] = "CIRCLE"
        out["circle"] = {"radius": float(c["radius"]), "position": _pt(c.get("position", [0, 0]))}
    elif "polygons" in f:
        polys = f["polygons"]
        for poly in polys:
            if len(poly) < 3:
                raise ContentError("a polygon needs at least 3 points")
        out["fixture_type"] = "POLYGON"
        out["polygons"] = [[_pt(p) for p in poly] for poly in polys]
    else:
        raise ContentError("fixture needs circle or polygons")
    return out


def build(job, tmp):
    bodies = {}
    for name, b in job.params.get("bodies", {}).items():
        ax, ay = b.get("anchorpoint", [0.5, 0.5])
        bodies[name] = {"anchorpoint": _pt([ax, ay]),
                        "fixtures": [fixture(f) for f in b.get("fixtures", [])]}
    if not bodies:
        raise ContentError("shapes file needs bodies")
    doc = {"bodies": bodies, "metadata": {"format": 1, "ptm_ratio": float(job.params.get("ptm_ratio", 32))}}
    return {job.outputs[0]: plist.dumps(doc)}
