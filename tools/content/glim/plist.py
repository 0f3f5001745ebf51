"""Minimal XML property-list writer (dict, array, string, real, integer, bool)."""

from xml.sax.saxutils import escape

HEADER = ('<?xml version="1.0" encoding="UTF-8"?>\n'
          '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
          '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
          '<plist version="1.0">\n')


def _real(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


def _value(v, indent):
    pad = "\t" * indent
    if isinstance(v, bool):
        return f"{pad}<{'true' if v else 'false'}/>\n"
    if isinstance(v, int):
        return f"{pad}<integer>{v}</integer>\n"
    if isinstance(v, float):
        return f"{pad}<real>{_real(v)}</real>\n"
    if isinstance(v, str):
        return f"{pad}<string>{escape(v)}</string>\n"
    if isinstance(v, dict):
        if not v:
            return f"{pad}<dict/>\n"
        out = [f"{pad}<dict>\n"]
        for k in sorted(v):
            out.append(f"{pad}\t<key>{escape(str(k))}</key>\n")
            out.append(_value(v[k], indent + 1))
        out.append(f"{pad}</dict>\n")
        return "".join(out)
    if isinstance(v, (list, tuple)):
        if not v:
            return f"{pad}<array/>\n"
        return f"{pad}<array>\n" + "".join(_value(x, indent + 1) for x in v) + f"{pad}</array>\n"
    raise TypeError(f"plist cannot hold {type(v).__name__}")


def dumps(root):
    """Serialise a dict as an XML plist; keys sorted so output is stable."""
    return (HEADER + _value(root, 0) + "</plist>\n").encode("utf-8")
