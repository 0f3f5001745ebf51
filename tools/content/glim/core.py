"""Jobs, stamps and the parallel runner; loading and expanding descriptions."""

import concurrent.futures
import hashlib
import json
import os
import re
import tempfile
import tomllib
from dataclasses import dataclass, field
from pathlib import Path

STAMP_FILE = ".stamps.json"
TOOLS_DIR = Path(__file__).resolve().parent


class ContentError(Exception):
    """A description that cannot be turned into files (bad key, missing source)."""


@dataclass
class Job:
    kind: str                    # "picture", "sound", ...
    outputs: list                # file names written flat into the output folder
    params: dict                 # the expanded description entry
    origin: Path                 # description file the entry came from
    sources: list = field(default_factory=list)   # extra files whose bytes matter
    key: str = ""

    @property
    def label(self):
        return self.outputs[0]


def _hash_files(paths):
    h = hashlib.sha256()
    for p in sorted(set(paths)):
        h.update(str(p).encode())
        h.update(Path(p).read_bytes())
    return h.hexdigest()


_tool_hash_cache = {}


def tool_hash(kind):
    """Hash of the generator code that shapes one kind of output, so a change in
    the drawing library remakes the pictures but leaves the sounds alone."""
    if kind not in _tool_hash_cache:
        groups = {
            "picture": ["svg.py", "art.py", "icons.py", "scenes.py", "characters.py", "emoji.py", "instruments.py", "pictures.py", "icon.py"],
            "sound": ["sound.py", "music.py"],
            "particle": ["particle.py", "plist.py"],
            "skeleton": ["skeleton.py", "svg.py", "pictures.py"],
            "shapes": ["shapes.py", "plist.py"],
            "font": ["fonts.py"],
        }
        files = [TOOLS_DIR / f for f in groups.get(kind, []) if (TOOLS_DIR / f).exists()]
        files.append(TOOLS_DIR / "core.py")
        _tool_hash_cache[kind] = _hash_files(files)
    return _tool_hash_cache[kind]


def job_key(job):
    h = hashlib.sha256()
    h.update(job.kind.encode())
    h.update(tool_hash(job.kind).encode())
    h.update(json.dumps(job.params, sort_keys=True, default=str).encode())
    h.update(json.dumps(job.outputs).encode())
    for src in sorted(set(map(str, job.sources))):
        h.update(src.encode())
        h.update(Path(src).read_bytes())
    return h.hexdigest()


# ---------------------------------------------------------------- descriptions

SECTIONS = ("picture", "sound", "particle", "skeleton", "shapes", "font")
_FMT = re.compile(r"%(?:0?\d+)?d")


def _subst(value, n, m, i):
    if isinstance(value, str):
        whole = {"{n}": n, "{m}": m, "{i}": i}
        if value in whole:
            return whole[value]
        return (value.replace("{n}", str(n)).replace("{m}", str(m))
                .replace("{i}", str(i)))
    if isinstance(value, list):
        return [_subst(v, n, m, i) for v in value]
    if isinstance(value, dict):
        return {k: _subst(v, n, m, i) for k, v in value.items()}
    return value


def expand_entry(name, entry):
    """Yield (file name, params) for one description entry. A name with printf
    numbers ("LS_Thumb_%d.png") needs `range = [a, b]` (or `ranges` for two
    numbers); `each = {key = [...]}` gives per-member values in order, and "{n}",
    "{m}", "{i}" in strings become the first number, second number, 0-based index."""
    count = len(_FMT.findall(name))
    if count == 0:
        if "range" in entry or "ranges" in entry:
            raise ContentError(f"{name}: range given but the name has no %d")
        yield name, {k: v for k, v in entry.items() if k != "each"}
        return
    ranges = entry.get("ranges") or ([entry["range"]] if "range" in entry else None)
    if ranges is None or len(ranges) != count:
        raise ContentError(f"{name}: needs {count} range(s) for its %d numbers")
    members = []
    if count == 1:
        members = [(n, 0) for n in range(ranges[0][0], ranges[0][1] + 1)]
    else:
        members = [(n, m) for n in range(ranges[0][0], ranges[0][1] + 1)
                   for m in range(ranges[1][0], ranges[1][1] + 1)]
    each = entry.get("each", {})
    for key, values in each.items():
        if len(values) != len(members):
            raise ContentError(f"{name}: each.{key} has {len(values)} values, "
                               f"family has {len(members)} members")
    base = {k: v for k, v in entry.items() if k not in ("range", "ranges", "each")}
    for i, (n, m) in enumerate(members):
        params = _subst(base, n, m, i)
        for key, values in each.items():
            params[key] = values[i]
        params["n"], params["m"], params["index"] = n, m, i
        fname = name % ((n,) if count == 1 else (n, m))
        yield fname, params


def load_descriptions(content_root):
    """Read every *.toml under content/ and return {section: [(name, params, file)]}."""
    found = {s: [] for s in SECTIONS}
    for path in sorted(Path(content_root).rglob("*.toml")):
        with open(path, "rb") as f:
            try:
                data = tomllib.load(f)
            except tomllib.TOMLDecodeError as e:
                raise ContentError(f"{path}: {e}") from e
        for section, entries in data.items():
            if section not in SECTIONS:
                raise ContentError(f"{path}: unknown section [{section}]")
            for key, entry in entries.items():
                # "NAME#tag" lets one family be split over several entries
                name = key.split("#", 1)[0]
                for fname, params in expand_entry(name, entry):
                    found[section].append((fname, params, path))
    return found


# ---------------------------------------------------------------- running

def load_stamps(out_dir):
    try:
        return json.loads((Path(out_dir) / STAMP_FILE).read_text())
    except (OSError, ValueError):
        return {}


def save_stamps(out_dir, stamps):
    path = Path(out_dir) / STAMP_FILE
    tmp = path.with_suffix(".tmp")
    tmp.write_text(json.dumps(stamps, indent=0, sort_keys=True))
    os.replace(tmp, path)


def write_atomic(path, data):
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=".part-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(tmp, 0o644)
    os.replace(tmp, path)


def run_jobs(jobs, out_dir, builders, workers=2, force=False, prune=True):
    """Run the jobs whose stamp differs; returns (made, skipped, failures)."""
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    stamps = load_stamps(out_dir)
    seen = {}
    for job in jobs:
        for o in job.outputs:
            if o in seen:
                raise ContentError(f"{o} is made twice: {seen[o]} and {job.origin}")
            seen[o] = job.origin
    todo = []
    for job in jobs:
        job.key = job_key(job)
        fresh = all(stamps.get(o) == job.key and (out_dir / o).exists() for o in job.outputs)
        if force or not fresh:
            todo.append(job)
    failures = []

    def work(job):
        with tempfile.TemporaryDirectory(prefix="glim-") as tmp:
            files = builders[job.kind](job, Path(tmp))
        missing = set(job.outputs) - set(files)
        if missing:
            raise ContentError(f"builder gave no {sorted(missing)}")
        for name, data in files.items():
            write_atomic(out_dir / name, data)
        return job

    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        futures = {pool.submit(work, j): j for j in todo}
        for fut in concurrent.futures.as_completed(futures):
            job = futures[fut]
            try:
                fut.result()
                for o in job.outputs:
                    stamps[o] = job.key
            except Exception as e:  # report every broken entry, not only the first
                failures.append(f"{job.origin}: {job.label}: {e}")
                for o in job.outputs:
                    stamps.pop(o, None)
    # files made by an earlier build whose description is gone
    for old in sorted(set(stamps) - set(seen)) if prune else []:
        try:
            (out_dir / old).unlink()
        except FileNotFoundError:
            pass
        del stamps[old]
    save_stamps(out_dir, stamps)
    return len(todo) - len(failures), len(jobs) - len(todo), failures
