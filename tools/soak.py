#!/usr/bin/env python3
"""Soak tests for the simulator: many generated runs, looking for crashes and sanitizer reports.

    tools/soak.py play   [--runs N] [--first SEED] [--jobs J] [--sim PATH]
    tools/soak.py assets [--runs N] [--first SEED] [--jobs J] [--sim PATH]

`play` plays the levels with random input: finger presses, drags and lifts anywhere on the screen,
keys, app pauses, time-scale changes, scene loads and the game-flow events, 900 frames a run.
`assets` breaks one asset file a run (a value of another type, a key or element dropped, an element
repeated, the file cut short) in a copy of assets/ and plays the boot flow and the levels on it.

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
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EVENTS = ["StartGameEvent", "WinEvent", "LoseEvent", "RestartEvent", "LoadNextLevelEvent", "ShootEvent",
          "FindTargetsEvent", "MoneyCollectEvent", "UpdateEvent", "SwitchCameraEvent", "OpenChestEvent",
          "SecretEvent"]
LEVELS = ["Sandbox", "Sample"]
ODD_VALUES = [None, -1, 0, 1e30, -1e30, 2**40, "", "x", "../../x", [], {}, [1, 2], True, 3.5, -0.0, "Sandbox"]


def play_scenario(rnd, seed):
    frames = 900
    steps, down, x, y = [], False, 270, 700
    for frame in range(2, frames, rnd.randint(2, 9)):
        r = rnd.random()
        if r < 0.55:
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
    return {"description": "random play", "scene": rnd.choice(LEVELS), "frames": frames, "seed": seed,
            "steps": steps, "expect": []}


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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["play", "assets"])
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--first", type=int, default=0)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--sim", default=os.path.join(ROOT, "build", "asan", "gravitygun-sim"))
    parser.add_argument("--work", default=None, help="where failing runs are kept (default: a new temp folder)")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        sys.exit(f"soak: no simulator at {args.sim} (build it: cmake --build --preset asan --target gravitygun-sim)")
    work_root = args.work or tempfile.mkdtemp(prefix="gg-soak-")
    os.makedirs(work_root, exist_ok=True)
    failures = 0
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
