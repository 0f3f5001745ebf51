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
# A screen may fill up by design (the splash wall keeps its newest 240 splashes), so growth alone is no fault:
# growing at every check and past this many nodes is. The busiest screens stay under 300.
GROWTH_CEILING = 1000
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


def blocks(seed, per_screen, work):
    """One block of driver commands per screen, in a seeded order after the home screen."""
    rng = random.Random(seed)
    screens = [("home", None)] + [(f"level {n}", n) for n in LEVELS]
    order = screens[:1] + rng.sample(screens[1:], len(screens) - 1)
    out = []
    for name, level in order:
        lines, dumps = [], []
        if level is not None:
            lines += [f"level {level}", "wait 1.5"]
        for c in range(CHECKS):
            events(rng, per_screen // CHECKS, lines)
            path = os.path.join(work, f"s{seed}-{name.replace(' ', '')}-{c}.json")
            lines.append(f"dump {path}")
            dumps.append(path)
        out.append((name, lines, dumps))
    return out


def count_nodes(node):
    return 1 + sum(count_nodes(c) for c in node.get("children", [])) if node else 0


def run_seed(binary, work, seed, per_screen, timeout):
    """Plays every block; when the child ends the game (the home screen's exit popup), a fresh run goes on with
    the next screen."""
    todo = blocks(seed, per_screen, work)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    problems, counts, lines, runs = [], {}, 0, 0
    i = 0
    while i < len(todo) and not problems:
        rest = todo[i:]
        for _, _, dumps in rest:
            for d in dumps:
                if os.path.exists(d):
                    os.remove(d)
        text = "wait 13\n" + "\n".join(l for _, block, _ in rest for l in block) + "\n"
        lines += text.count("\n")
        path = os.path.join(work, f"soak-{seed}-{runs}.txt")
        with open(path, "w") as f:
            f.write(text)
        cmd = [binary, "--headless", "--quiet", "--seed", str(seed * 1000 + runs), "--data-dir",
               os.path.join(work, f"data{seed}"), "--script", path]
        runs += 1
        try:
            p = subprocess.run(cmd, env=env, capture_output=True, text=True, errors="replace", timeout=timeout)
            if p.returncode != 0:
                problems.append(f"seed {seed}: exit status {p.returncode}: {p.stderr[-2000:]}")
            elif any(m in p.stderr for m in SANITIZER_MARKS):
                problems.append(f"seed {seed}: sanitizer report: {p.stderr[-2000:]}")
        except subprocess.TimeoutExpired:
            problems.append(f"seed {seed}: hung (still running after {timeout} s)")
        last_time = -1.0
        for name, _, dumps in rest:
            i += 1
            seen = []
            for d in dumps:
                if not os.path.exists(d):
                    break
                j = json.load(open(d))
                if j["time"] <= last_time:
                    problems.append(f"seed {seed}: the clock stopped at {j['time']} on {name}")
                last_time = j["time"]
                screen = j["layer"] or j["scene"] or "none"
                seen.append((screen, count_nodes(j["nodes"])))
                counts.setdefault(screen, []).append(seen[-1][1])
            # Growing at every check on one screen and past the ceiling: something is added per event and never
            # removed.
            sizes = [n for _, n in seen]
            if (len(seen) == CHECKS and len({k for k, _ in seen}) == 1 and
                    all(b > a for a, b in zip(sizes, sizes[1:])) and sizes[-1] > GROWTH_CEILING):
                problems.append(f"seed {seed}: node count keeps growing on {name} ({seen[0][0]}): {sizes}")
            if len(seen) < CHECKS:
                break  # the game ended on this screen: the next run starts with the next one
    return problems, counts, lines, runs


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
    problems, largest, lines, starts = [], {}, 0, 0
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = [pool.submit(run_seed, a.binary, a.work, 1 + s, a.events, a.timeout) for s in range(a.seeds)]
        for r in runs:
            p, counts, n, k = r.result()
            problems += p
            lines += n
            starts += k
            for name, seen in counts.items():
                largest[name] = max(largest.get(name, 0), max(seen))
    spent = time.monotonic() - start
    per = a.events // CHECKS * CHECKS
    screens = len(LEVELS) + 1
    print(f"soak: {a.seeds} seeds x {screens} screens x {per} events = {a.seeds * screens * per} events"
          f" ({lines} script lines, {starts} game starts) in {spent:.0f} s")
    print(f"soak: largest node count per screen ({len(largest)} screens seen): " +
          ", ".join(f"{k}={v}" for k, v in sorted(largest.items())))
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
