#!/usr/bin/env python3
"""Prints ECS/plain time ratios from a bench_ecs JSON report.

    build/release/bench_ecs --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out=ecs.json --benchmark_out_format=json
    bench/ecs/ratios.py ecs.json

Each BM_<Work>_Ecs is compared with BM_<Work>_Plain (BM_FlagToggleWatched_Ecs with BM_FlagToggle_Plain),
using the median aggregate when there is one.
"""
import json
import sys

TARGETS = {"Iterate2": 3.0, "OneFrameChurn": 8.0, "FlagToggle": 6.0}


def main(path):
    with open(path) as f:
        report = json.load(f)
    times = {}
    allocs = {}
    for b in report["benchmarks"]:
        name = b["run_name"] if "run_name" in b else b["name"]
        aggregate = b.get("aggregate_name", "")
        if aggregate not in ("", "median"):
            continue
        if aggregate == "" and name in times:
            continue
        times[name] = b["real_time"]
        allocs[name] = b.get("allocs", 0.0)
    print(f"{'work':28} {'plain us':>10} {'ecs us':>10} {'ratio':>7} {'target':>7} {'allocs/iter':>12}")
    for name in times:
        if not name.endswith("_Ecs"):
            continue
        work = name[len("BM_"):-len("_Ecs")]
        plain_work = "FlagToggle" if work == "FlagToggleWatched" else work
        plain = times.get(f"BM_{plain_work}_Plain")
        if plain is None:
            continue
        ratio = times[name] / plain
        target = TARGETS.get(work)
        target_text = f"{target:.0f}x" if target else ""
        print(f"{work:28} {plain:10.1f} {times[name]:10.1f} {ratio:6.2f}x {target_text:>7} {allocs[name]:12.3f}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ecs.json")
