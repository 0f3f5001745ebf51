#!/usr/bin/env python3
"""Build every content file the game loads from the sources under content/.

    python3 tools/content/build.py --out build/content [--jobs 2] [--force] [--only NAME...]

Files are written flat into the output folder under the names the game asks
for. Each output carries a stamp (hash of its description, the files it reads
and the generator code that makes it) in OUT/.stamps.json; only outputs whose
stamp changed are made again. The same sources give byte-identical files."""

import argparse
import os
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

from glim import core, fonts, particle, pictures, skeleton, sound, shapes  # noqa: E402

REPO = HERE.parent.parent


def make_jobs(content_root):
    desc = core.load_descriptions(content_root)
    jobs = []
    for name, params, origin in desc["picture"]:
        jobs.append(core.Job("picture", pictures.outputs(name, params), params, origin,
                             pictures.svg_sources(params, origin)))
    for name, params, origin in desc["sound"]:
        jobs.append(core.Job("sound", [name], params, origin, sound.sources(params, origin)))
    for name, params, origin in desc["particle"]:
        jobs.append(core.Job("particle", [name], params, origin))
    for name, params, origin in desc["skeleton"]:
        outs = [f"{name}.json", f"{name}.atlas", f"{name}.png"]
        jobs.append(core.Job("skeleton", outs, params, origin,
                             skeleton.sources(params, origin)))
    for name, params, origin in desc["shapes"]:
        jobs.append(core.Job("shapes", [name], params, origin))
    for name, params, origin in desc["font"]:
        jobs.append(core.Job("font", [name], params, origin, fonts.sources(params)))
    return jobs


BUILDERS = {
    "picture": pictures.build,
    "sound": sound.build,
    "particle": particle.build,
    "skeleton": skeleton.build,
    "shapes": shapes.build,
    "font": fonts.build,
}


def _default_jobs():
    """The make file hands its JOBS down through the environment, so a build's width reaches the content."""
    try:
        return max(1, int(os.environ.get("GK_CONTENT_JOBS", "2")))
    except ValueError:
        return 2


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True, help="output folder (files are written flat)")
    ap.add_argument("--content", default=str(REPO / "content"), help="source folder")
    ap.add_argument("--jobs", type=int, default=_default_jobs(),
                    help="parallel workers (default: $GK_CONTENT_JOBS, else 2)")
    ap.add_argument("--force", action="store_true", help="remake everything")
    ap.add_argument("--only", nargs="*", help="build only these output names")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)

    t0 = time.monotonic()
    try:
        jobs = make_jobs(args.content)
    except (core.ContentError, KeyError, ValueError) as e:
        print(f"content: {e}", file=sys.stderr)
        return 2
    if args.only:
        wanted = set(args.only)
        jobs = [j for j in jobs if wanted & set(j.outputs)]
    try:
        made, skipped, failures = core.run_jobs(jobs, args.out, BUILDERS, workers=args.jobs,
                                                force=args.force, prune=not args.only)
    except core.ContentError as e:
        print(f"content: {e}", file=sys.stderr)
        return 2
    for f in failures:
        print(f"content: FAILED {f}", file=sys.stderr)
    if not args.quiet:
        print(f"content: {made} made, {skipped} up to date, {len(failures)} failed "
              f"in {time.monotonic() - t0:.1f} s -> {args.out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
