#!/usr/bin/env python3
"""Soak tests for the simulator: many generated runs, looking for crashes and sanitizer reports.

    tools/soak.py play   [--runs N] [--first SEED] [--jobs J] [--sim PATH]
    tools/soak.py assets [--runs N] [--first SEED] [--jobs J] [--sim PATH]
    tools/soak.py long   [--minutes M] [--levels A,B] [--first SEED] [--jobs J] [--sim PATH] [--csv DIR]

`play` plays the levels with random input: finger presses, drags and lifts anywhere on the screen,
keys, app pauses, time-scale changes, scene loads and the game-flow events, 900 frames a run.
`assets` breaks one asset file a run (a value of another type, a key or element dropped, an element
repeated, the file cut short) in a copy of assets/ and plays the boot flow and the levels on it.

`long` plays each level (every scene of the build list but the boot screen, by default) for M
minutes of simulated time (60) in one simulator run: the simulator's autopilot when it has one
(`--autoplay`) with random keys, pauses, time-scale changes and game-flow events on top, random
finger input as in `play` otherwise. The level is loaded again every simulated minute and the
simulator prints its live objects, entities and resident memory one frame after each load
(`--counts`). Such a run also fails when resident memory grows by more than 1 MB after the first
minute (along the straight line fitted through minutes 2 to the last), when the level's own
objects or entities after a load outnumber those after its first, when the objects kept across
loads (made once, on first use) grow at more than three loads, or when LeakSanitizer finds memory never freed at exit. It prints each level's memory curve.

A run fails when the simulator dies of a signal, a sanitizer reports, or (for `play`) it exits other
than 0; a broken asset may exit 1 or 2 with its one clear error, which is what it should do. Failing
runs are kept with their scenario and output under the work folder and printed. Use the asan build
(the default --sim) so that memory faults and undefined behaviour are reported, not just crashes.
Each run is reproducible from its seed.
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EVENTS = ["StartGameEvent", "WinEvent", "LoseEvent", "RestartEvent", "LoadNextLevelEvent", "ShootEvent",
          "FindTargetsEvent", "MoneyCollectEvent", "UpdateEvent", "SwitchCameraEvent", "OpenChestEvent",
          "SecretEvent"]
FRAMES_PER_MINUTE = 60 * 60  # the simulator's default frame time is 1/60 s
RSS_GROWTH_LIMIT_KB = 1024
ODD_VALUES = [None, -1, 0, 1e30, -1e30, 2**40, "", "x", "../../x", [], {}, [1, 2], True, 3.5, -0.0, "Sandbox"]


def build_levels():
    """The playable scenes: the build list without the boot screen."""
    with open(os.path.join(ROOT, "assets", "scenes", "build.json")) as f:
        return [name for name in json.load(f)["scenes"] if name != "Boot"]


LEVELS = build_levels()


def random_steps(rnd, first, last, pointer=True, quiet=lambda frame: False):
    """Random input from frame `first` to `last`: finger presses, drags and lifts (unless `pointer`
    is off), keys, pauses, time-scale changes, scene loads and game-flow events, every 2 to 9 frames;
    none on the frames `quiet` names."""
    steps, down, x, y = [], False, 270, 700
    frame = first
    while frame < last:
        frame += rnd.randint(2, 9)
        if quiet(frame):
            continue
        r = rnd.random()
        if r < 0.55 and pointer:
            x = min(max(x + rnd.randint(-120, 120), -50), 600)
            y = min(max(y + rnd.randint(-120, 120), -50), 1010)
            steps.append({"frame": frame, "do": "pointerMove" if down else "pointerDown", "x": x, "y": y})
            down = True
        elif r < 0.75 and down:
            steps.append({"frame": frame, "do": "pointerUp", "x": x, "y": y})
            down = False
        elif r < 0.80:
            steps.append({"frame": frame, "do": "key", "key": rnd.choice(["W", "T", "Escape"])})
        elif r < 0.83:
            steps.append({"frame": frame, "do": "pause", "paused": rnd.random() < 0.5})
        elif r < 0.86:
            steps.append({"frame": frame, "do": "timeScale", "value": rnd.choice([0, 0.5, 1, 1, 3])})
        elif r < 0.88:
            steps.append({"frame": frame, "do": "loadScene", "scene": rnd.choice(LEVELS)})
        elif r < 0.92:
            steps.append({"frame": frame, "do": "raise", "component": rnd.choice(EVENTS)})
    return [s for s in steps if s["frame"] < last]


def play_scenario(rnd, seed):
    frames = 900
    return {"description": "random play", "scene": rnd.choice(LEVELS), "frames": frames, "seed": seed,
            "steps": random_steps(rnd, 0, frames), "expect": []}


def nodes(value, path=()):
    yield path, value
    children = value.items() if isinstance(value, dict) else enumerate(value) if isinstance(value, list) else []
    for key, child in children:
        yield from nodes(child, path + (key,))


def break_json(text, rnd):
    if rnd.random() < 0.05:
        return text[: rnd.randrange(len(text))]
    doc = json.loads(text)
    paths = [p for p, _ in nodes(doc) if p]
    if not paths:
        return text[: len(text) // 2]
    path = rnd.choice(paths)
    parent = doc
    for key in path[:-1]:
        parent = parent[key]
    key, r = path[-1], rnd.random()
    if r < 0.3 and isinstance(parent, (dict, list)):
        del parent[key]
    elif r < 0.4 and isinstance(parent, list):
        parent.append(parent[0])
    else:
        parent[key] = rnd.choice(ODD_VALUES)
    return json.dumps(doc)


def run(mode, seed, sim, work_root):
    rnd = random.Random(seed)
    work = tempfile.mkdtemp(prefix=f"{mode}-{seed}-", dir=work_root)
    assets = os.path.join(ROOT, "assets")
    note = ""
    if mode == "assets":
        assets = os.path.join(work, "assets")
        shutil.copytree(os.path.join(ROOT, "assets"), assets)
        files = sorted(os.path.relpath(os.path.join(d, f), assets)
                       for d, _, names in os.walk(assets) for f in names if f.endswith(".json"))
        target = rnd.choice(files)
        with open(os.path.join(assets, target)) as f:
            text = f.read()
        for _ in range(rnd.randint(1, 4)):
            if text.lstrip().startswith(("{", "[")):
                try:
                    text = break_json(text, rnd)
                except ValueError:
                    break
        with open(os.path.join(assets, target), "w") as f:
            f.write(text)
        note = target
        scenario = {"description": "broken asset", "scene": rnd.choice(["Boot"] + LEVELS), "frames": 200,
                    "expect": []}
    else:
        scenario = play_scenario(rnd, seed)
    path = os.path.join(work, "scenario.json")
    with open(path, "w") as f:
        json.dump(scenario, f)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    cmd = [sim, "--assets", assets, "--scenario", path, "--prefs", os.path.join(work, "prefs.sqlite")]
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=600, env=env)
        out, code = done.stdout + done.stderr, done.returncode
    except subprocess.TimeoutExpired:
        out, code = "timed out", None
    sanitizer = "ERROR: AddressSanitizer" in out or "runtime error:" in out
    failed = code is None or code < 0 or sanitizer or (mode == "play" and code != 0)
    if not failed:
        shutil.rmtree(work, ignore_errors=True)
        return None
    with open(os.path.join(work, "output.txt"), "w") as f:
        f.write(out)
    first = next((l for l in out.splitlines() if "ERROR" in l or "runtime error" in l or "FAIL" in l), "")
    return f"seed {seed} {note} exit {code}: {first[:200]} (kept in {work})"


def has_autoplay(sim):
    try:
        usage = subprocess.run([sim, "--help"], capture_output=True, text=True, timeout=60).stdout
    except (OSError, subprocess.TimeoutExpired):
        return False
    return "--autoplay" in usage


def long_scenario(rnd, seed, level, minutes, autoplay):
    """`minutes` of `level`, loaded again a frame before every counts line (each simulated minute);
    the frames around a load get no input, so every line sees the level as a load leaves it."""
    frames = minutes * FRAMES_PER_MINUTE
    loads = []
    for m in range(1, minutes + 1):
        # Each load starts from the same clock: running, at normal speed.
        loads += [{"frame": m * FRAMES_PER_MINUTE - 2, "do": "pause", "paused": False},
                  {"frame": m * FRAMES_PER_MINUTE - 2, "do": "timeScale", "value": 1},
                  {"frame": m * FRAMES_PER_MINUTE - 1, "do": "loadScene", "scene": level}]
    quiet = lambda frame: frame % FRAMES_PER_MINUTE >= FRAMES_PER_MINUTE - 8 or frame % FRAMES_PER_MINUTE <= 1
    # The autopilot has the finger; the random part keeps to keys, pauses, time and game events.
    steps = random_steps(rnd, 0, frames, pointer=not autoplay, quiet=quiet)
    steps = sorted(steps + loads, key=lambda step: step["frame"])
    return {"description": f"{minutes} minutes of {level}", "scene": level, "frames": frames, "seed": seed,
            "steps": steps}


def parse_counts(out):
    """The simulator's counts lines: [(frame, scene, objects of the scene, kept objects, entities, rss_kb)]."""
    rows = []
    for line in out.splitlines():
        if not line.startswith("counts "):
            continue
        fields = dict(part.split("=", 1) for part in line.split()[1:] if "=" in part)
        kept = int(fields["kept"])
        rows.append((int(fields["frame"]), fields["scene"], int(fields["objects"]) - kept, kept,
                     int(fields["entities"]), int(fields["rss_kb"])))
    return rows


def run_long(level, seed, sim, work_root, minutes, autoplay, csv_dir):
    rnd = random.Random(seed)
    work = tempfile.mkdtemp(prefix=f"long-{level}-{seed}-", dir=work_root)
    path = os.path.join(work, "scenario.json")
    with open(path, "w") as f:
        json.dump(long_scenario(rnd, seed, level, minutes, autoplay), f)
    # A short quarantine keeps what the allocator holds back from reading as growth.
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=8:malloc_context_size=10",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    cmd = [sim, "--assets", os.path.join(ROOT, "assets"), "--scenario", path, "--prefs",
           os.path.join(work, "prefs.sqlite"), "--counts", str(FRAMES_PER_MINUTE)]
    if autoplay:
        cmd += ["--autoplay", "--seed", str(seed)]
    started = time.monotonic()
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=6 * 3600, env=env)
        out, code = done.stdout + done.stderr, done.returncode
    except subprocess.TimeoutExpired:
        out, code = "timed out", None
    seconds = time.monotonic() - started
    rows = parse_counts(out)
    problems = []
    if code is None or code != 0:
        first = next((l for l in out.splitlines() if "ERROR" in l or "runtime error" in l or "FAIL" in l), "")
        problems.append(f"exit {code}: {first[:200]}")
    elif "ERROR: AddressSanitizer" in out or "ERROR: LeakSanitizer" in out or "runtime error:" in out:
        problems.append("a sanitizer reported")
    if len(rows) < minutes:
        problems.append(f"{len(rows)} of {minutes} counts lines")
    curve = [row[5] for row in rows]
    # Single samples swing by a few MB with what the sanitizer's allocator holds back at that
    # moment: growth is the straight line fitted through minutes 2 to the last, over its length.
    after = curve[1:]
    growth = (statistics.linear_regression(range(len(after)), after).slope * (len(after) - 1)
              if len(after) > 2 else 0)
    if growth > RSS_GROWTH_LIMIT_KB:
        problems.append(f"resident memory grew {growth:.0f} kB after the first minute")
    own = [row for row in rows if row[1] == level]
    if own and (max(r[2] for r in own) > own[0][2] or max(r[4] for r in own) > own[0][4]):
        most = max(own, key=lambda r: (r[2], r[4]))
        problems.append(f"the level's objects/entities grew across loads: {own[0][2]}/{own[0][4]} after the first, "
                        f"{most[2]}/{most[4]} at minute {most[0] // FRAMES_PER_MINUTE}")
    # What is kept across loads is made once, on first use (a coroutine runner, the SDK's
    # receiver): it may appear a few times while play reaches new parts, a leak grows load after load.
    steps = sum(later[3] > earlier[3] for earlier, later in zip(rows, rows[1:]))
    if steps > 3:
        problems.append(f"objects kept across loads grew at {steps} loads: {rows[0][3]} to {max(r[3] for r in rows)}")
    if csv_dir:
        os.makedirs(csv_dir, exist_ok=True)
        with open(os.path.join(csv_dir, f"{level}.csv"), "w") as f:
            f.write("minute,scene,scene_objects,kept_objects,entities,rss_kb\n")
            for row in rows:
                f.write(f"{row[0] // FRAMES_PER_MINUTE}," + ",".join(str(v) for v in row[1:]) + "\n")
    shown = [f"{curve[i] / 1024:.1f}" for i in range(0, len(curve), 10)] + ([f"{curve[-1] / 1024:.1f}"] if curve else [])
    objects = sorted({r[2] for r in own}) or ["-"]
    kept = sorted({r[3] for r in rows}) or ["-"]
    entities = sorted({r[4] for r in own}) or ["-"]
    report = (f"{level}: {len(rows)} min in {seconds:.0f} s, RSS MB every 10 min {' '.join(shown)}, "
              f"peak {max(curve, default=0) / 1024:.1f}, growth after min 1 {growth:.0f} kB; after {len(own)} loads "
              f"scene objects {objects[0]}..{objects[-1]}, kept {kept[0]}..{kept[-1]}, entities {entities[0]}..{entities[-1]}" + (", autopilot" if autoplay else ", random input"))
    if problems:
        with open(os.path.join(work, "output.txt"), "w") as f:
            f.write(out)
        return report + " FAILED: " + "; ".join(problems) + f" (kept in {work})", False
    shutil.rmtree(work, ignore_errors=True)
    return report, True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["play", "assets", "long"])
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "asan", "gravitygun-sim"))
    parser.add_argument("--work", default=None, help="where failing runs are kept (default: a new temp folder)")
    parser.add_argument("--minutes", type=int, default=60, help="long: simulated minutes per level")
    parser.add_argument("--levels", default=",".join(LEVELS), help="long: the levels, comma-separated")
    parser.add_argument("--csv", default=None, help="long: write each level's curve to DIR/<level>.csv")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        sys.exit(f"soak: no simulator at {args.sim} (build it: cmake --build --preset asan --target gravitygun-sim)")
    work_root = args.work or tempfile.mkdtemp(prefix="gg-soak-")
    os.makedirs(work_root, exist_ok=True)
    failures = 0
    if args.mode == "long":
        levels = [name for name in args.levels.split(",") if name]
        autoplay = has_autoplay(args.sim)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            runs = [pool.submit(run_long, level, args.first + i, args.sim, work_root, args.minutes, autoplay, args.csv)
                    for i, level in enumerate(levels)]
            for future in runs:
                report, passed = future.result()
                failures += not passed
                print(report, flush=True)
        if not failures and not args.work:
            os.rmdir(work_root)
        print(f"soak long: {len(levels)} levels of {args.minutes} min, {failures} failed")
        sys.exit(1 if failures else 0)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        seeds = range(args.first, args.first + args.runs)
        for result in pool.map(lambda s: run(args.mode, s, args.sim, work_root), seeds):
            if result:
                failures += 1
                print(result, flush=True)
    if not failures and not args.work:
        os.rmdir(work_root)
    print(f"soak {args.mode}: {args.runs} runs, {failures} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
