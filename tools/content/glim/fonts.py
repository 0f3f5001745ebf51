"""Fonts: free fonts from Debian packages, copied under the names the game loads."""

from pathlib import Path

from .core import ContentError


def sources(params):
    p = Path(params.get("file", ""))
    return [p] if p.is_file() else []


def build(job, tmp):
    p = Path(job.params["file"])
    if not p.is_file():
        raise ContentError(f"font {p} not found; install the Debian package "
                           f"{job.params.get('package', '?')} (see tools/content/DEPENDS)")
    data = p.read_bytes()
    if data[:4] not in (b"\x00\x01\x00\x00", b"true", b"OTTO"):
        raise ContentError(f"{p} is not a TrueType/OpenType font")
    return {job.outputs[0]: data}
