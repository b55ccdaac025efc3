#!/usr/bin/env python3
"""Prints ECS/plain time ratios from a bench_ecs JSON report.

    build/release/bench_ecs --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_out=ecs.json --benchmark_out_format=json
    bench/ecs/ratios.py ecs.json

Every BM_<Work>_Ecs is compared with the plain loop of the same work in the same run: BM_<Work>_Plain,
or for a variant of a work (BM_Iterate2Each_Ecs, BM_SyntheticFrameRangeFor_Ecs,
BM_FlagToggleWatched_Ecs) the plain loop of the work it varies. Where the work has an unchecked plain
loop (BM_<Base>_PlainUnchecked: entities known to hold everything, no presence or handle checks), the
ratio to that is shown too; the iteration targets are held to it. Medians are used when the report has
aggregates. Ratios are given for CPU time (steadier on a shared machine, where the process may wait for a
core) and for real time.
"""
import json
import re
import sys

VARIANTS = ("Each", "RangeFor", "Watched")
# work -> (reference: "plain" or "unchecked", largest ratio aimed for)
TARGETS = {
    "Iterate2Each": ("unchecked", 1.5),
    "SyntheticFrame": ("plain", 1.5),
    "Create100k": ("plain", 8.0),
    "Create100kReserved": ("plain", 8.0),
    "OneFrameChurn": ("plain", 8.0),
    "FlagToggle": ("plain", 6.0),
}


def load(path):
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
    return report["benchmarks"][0].get("time_unit", "ns"), cpu, real, allocs


def base_of(work, cpu):
    """The work whose plain loop this case is held to: the work itself, else without its variant words."""
    candidate = work
    while "BM_" + candidate + "_Plain" not in cpu:
        stripped = candidate
        for variant in VARIANTS:
            stripped = re.sub(variant, "", stripped, count=1)
        if stripped == candidate:
            return None
        candidate = stripped
    return candidate


def main(path):
    unit, cpu, real, allocs = load(path)
    print(f"{'work':24} {'plain':>9} {'ecs':>9} {'ratio':>7} {'real':>7} {'unchecked':>9} {'ratio':>7} "
          f"{'target':>12} {'allocs/iter':>11}   (cpu times in {unit}, medians)")
    for name in cpu:
        if not name.endswith("_Ecs"):
            continue
        work = name[len("BM_"):-len("_Ecs")]
        base = base_of(work, cpu)
        if base is None:
            print(f"{work:24} (no plain loop in this report)")
            continue
        plain = "BM_" + base + "_Plain"
        unchecked_name = "BM_" + re.sub("Exc|Reserved", "", base) + "_PlainUnchecked"
        unchecked = cpu.get(unchecked_name)
        ratio = cpu[name] / cpu[plain]
        line = (f"{work:24} {cpu[plain]:9.1f} {cpu[name]:9.1f} {ratio:6.2f}x "
                f"{real[name] / real[plain]:6.2f}x ")
        line += (f"{unchecked:9.1f} {cpu[name] / unchecked:6.2f}x " if unchecked else f"{'':9} {'':7} ")
        target = TARGETS.get(work)
        if target:
            reference, limit = target
            achieved = cpu[name] / unchecked if reference == "unchecked" and unchecked else ratio
            verdict = "ok" if achieved <= limit else "MISSED"
            line += f"{f'{limit:.1f}x {reference[:5]} {verdict}':>12} "
        else:
            line += f"{'':12} "
        print(line + f"{allocs[name]:11.3f}")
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
