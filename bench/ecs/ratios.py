#!/usr/bin/env python3
"""Prints ECS/plain time ratios from a bench_ecs JSON report.

    build/release/bench_ecs --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out=ecs.json --benchmark_out_format=json
    bench/ecs/ratios.py ecs.json

Each BM_<Work>_Ecs is compared with BM_<Work>_Plain (BM_FlagToggleWatched_Ecs with BM_FlagToggle_Plain),
using the median aggregate when there is one. Plain loops that act on given entities read the same handles
and check their generations, as the world must; the unchecked flag loop and a hand-written loop in the
world's own record layout are shown for reference below the table. Ratios are given for CPU time
(steadier on a shared machine, where the process may wait for a core) and for real time.
"""
import json
import sys

TARGETS = {"Iterate2": 3.0, "OneFrameChurn": 8.0, "FlagToggle": 6.0}


def main(path):
    with open(path) as f:
        report = json.load(f)
    cpu, real, allocs = {}, {}, {}
    for b in report["benchmarks"]:
        name = b.get("run_name", b["name"])
        aggregate = b.get("aggregate_name", "")
        if aggregate not in ("", "median") or (aggregate == "" and name in cpu):
            continue
        cpu[name] = b["cpu_time"]
        real[name] = b["real_time"]
        allocs[name] = b.get("allocs", 0.0)
    unit = report["benchmarks"][0].get("time_unit", "ns")
    print(f"{'work':20} {'plain cpu':>10} {'ecs cpu':>10} {'ratio':>7} {'real ratio':>10} {'target':>7} "
          f"{'allocs/iter':>11}   (times in {unit}, medians)")
    for name in cpu:
        if not name.endswith("_Ecs"):
            continue
        work = name[len("BM_"):-len("_Ecs")]
        plain_name = "BM_" + ("FlagToggle" if work == "FlagToggleWatched" else work) + "_Plain"
        if plain_name not in cpu:
            continue
        target = TARGETS.get(work)
        print(f"{work:20} {cpu[plain_name]:10.1f} {cpu[name]:10.1f} {cpu[name] / cpu[plain_name]:6.2f}x "
              f"{real[name] / real[plain_name]:9.2f}x {(f'{target:.0f}x' if target else ''):>7} "
              f"{allocs[name]:11.3f}")
    unchecked = "BM_FlagToggle_PlainUnchecked"
    if unchecked in cpu and "BM_FlagToggle_Ecs" in cpu:
        print(f"(FlagToggle against the plain loop that reads no handles and checks nothing: "
              f"{cpu['BM_FlagToggle_Ecs'] / cpu[unchecked]:.2f}x, {cpu[unchecked]:.1f} {unit})")
    records = "BM_FlagToggle_PlainRecords"
    if unchecked in cpu and records in cpu:
        print(f"(the same toggles by hand in the world's record layout, nothing else: {cpu[records]:.1f} {unit}, "
              f"{cpu[records] / cpu[unchecked]:.2f}x the unchecked loop)")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ecs.json")
