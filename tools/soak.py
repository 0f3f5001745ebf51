#!/usr/bin/env python3
"""Soak run: the headless game through every screen and every level under several seeds, with random touches,
drags, back keys, tilts, panel taps and level changes. Fails on a crash, a sanitizer report, a hang (the run
outlives its time limit or the clock stops advancing) or a node count that keeps growing on a screen.

    tools/soak.py BINARY WORKDIR [--seeds N] [--events N] [--jobs N] [--timeout S]

Prints the figures: events, screens, seeds, time and the largest node count seen per screen.
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import time

LEVELS = list(range(1, 28))
CHECKS = 4  # node counts taken per screen, after equal shares of its events
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")


def events(rng, n, out):
    """n random events as driver commands (design units, origin bottom-left)."""
    for _ in range(n):
        kind = rng.random()
        x, y = rng.uniform(0, 640), rng.uniform(0, 1136)
        if kind < 0.45:
            out.append(f"tap {x:.0f} {y:.0f}")
        elif kind < 0.65:
            tx, ty = rng.uniform(0, 640), rng.uniform(0, 1136)
            out.append(f"down {x:.0f} {y:.0f}")
            steps = rng.randint(2, 8)
            for s in range(1, steps + 1):
                out.append("wait 0.017")
                out.append(f"move {x + (tx - x) * s / steps:.0f} {y + (ty - y) * s / steps:.0f}")
            out.append(f"up {tx:.0f} {ty:.0f}")
        elif kind < 0.75:
            # The in-game panel's button row near the top.
            out.append(f"tap {rng.uniform(20, 620):.0f} {rng.uniform(900, 1136):.0f}")
        elif kind < 0.80:
            out.append("key back")
        elif kind < 0.90:
            out.append(f"tilt {rng.uniform(-1, 1):.2f} {rng.uniform(-1, 1):.2f} -1")
        else:
            out.append(f"monkey {rng.randint(1, 4)}")
        out.append(f"wait {rng.uniform(0.05, 0.6):.2f}")


def script(seed, per_screen, work):
    rng = random.Random(seed)
    lines = ["wait 13"]  # loading screen to home
    screens = [("home", None)] + [(f"level {n}", n) for n in LEVELS]
    order = screens[:1] + rng.sample(screens[1:], len(screens) - 1)
    dumps = []
    for name, level in order:
        if level is not None:
            lines += [f"level {level}", "wait 1.5"]
        for c in range(CHECKS):
            events(rng, per_screen // CHECKS, lines)
            path = os.path.join(work, f"s{seed}-{name.replace(' ', '')}-{c}.json")
            lines.append(f"dump {path}")
            dumps.append((name, path))
    return "\n".join(lines) + "\n", dumps


def count_nodes(node):
    return 1 + sum(count_nodes(c) for c in node.get("children", [])) if node else 0


def run_seed(binary, work, seed, per_screen, timeout):
    text, dumps = script(seed, per_screen, work)
    path = os.path.join(work, f"soak-{seed}.txt")
    with open(path, "w") as f:
        f.write(text)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    cmd = [binary, "--headless", "--quiet", "--seed", str(seed), "--data-dir", os.path.join(work, f"data{seed}"),
           "--script", path]
    problems = []
    try:
        p = subprocess.run(cmd, env=env, capture_output=True, text=True, errors="replace", timeout=timeout)
        if p.returncode != 0:
            problems.append(f"seed {seed}: exit status {p.returncode}: {p.stderr[-2000:]}")
        elif any(m in p.stderr for m in SANITIZER_MARKS):
            problems.append(f"seed {seed}: sanitizer report: {p.stderr[-2000:]}")
    except subprocess.TimeoutExpired:
        problems.append(f"seed {seed}: hung (still running after {timeout} s)")
    counts = {}
    last_time = -1.0
    for name, dump in dumps:
        if not os.path.exists(dump):
            break
        d = json.load(open(dump))
        if d["time"] <= last_time:
            problems.append(f"seed {seed}: the clock stopped at {d['time']} on {name}")
        last_time = d["time"]
        counts.setdefault(name, []).append(count_nodes(d["nodes"]))
    for name, seen in counts.items():
        # Growing at every check and by more than half: something is added per event and never removed.
        if len(seen) == CHECKS and all(b > a for a, b in zip(seen, seen[1:])) and seen[-1] > seen[0] * 1.5 + 20:
            problems.append(f"seed {seed}: node count keeps growing on {name}: {seen}")
    return problems, counts, text.count("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("work")
    ap.add_argument("--seeds", type=int, default=int(os.environ.get("SOAK_SEEDS", 3)))
    ap.add_argument("--events", type=int, default=int(os.environ.get("SOAK_EVENTS", 40)),
                    help="events per screen and seed")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("SOAK_JOBS", 2)))
    ap.add_argument("--timeout", type=float, default=float(os.environ.get("SOAK_TIMEOUT", 600)))
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    start = time.monotonic()
    problems, largest, lines = [], {}, 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = [pool.submit(run_seed, a.binary, a.work, 1 + s, a.events, a.timeout) for s in range(a.seeds)]
        for r in runs:
            p, counts, n = r.result()
            problems += p
            lines += n
            for name, seen in counts.items():
                largest[name] = max(largest.get(name, 0), max(seen))
    spent = time.monotonic() - start
    per = a.events // CHECKS * CHECKS
    print(f"soak: {a.seeds} seeds x {len(largest)} screens x {per} events = {a.seeds * len(largest) * per} events"
          f" ({lines} script lines) in {spent:.0f} s")
    print("soak: largest node count per screen: " +
          ", ".join(f"{k}={v}" for k, v in sorted(largest.items(), key=lambda kv: (len(kv[0]), kv[0]))))
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
