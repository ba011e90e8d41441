#!/usr/bin/env python3
"""Turns the JSON output of bench_calcwright runs into the Markdown table of README.md.

    bench_calcwright --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json > run1.json
    ... (as many runs as wanted)
    make_table.py run1.json run2.json run3.json

Each figure is the median over the runs of each run's median of its repetitions.
"""
import json
import math
import sys

FORMULAS = [
    "x*y",
    "x*y+SIN(x)",
    "SIN(x)^2+COS(y)^2",
    "(x+1)*(y-1)/(x*x+y*y+1)",
    "EXP(0-(x*x+y*y)/8)*COS(x*y)",
    "SQR(ABS(x*y))+LN(x*x+1)",
    "1+x+x*x/2+x*x*x/6+y+y*y/2+y*y*y/6",
]


def medians(report):
    times = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        assert run["time_unit"] == "ns"
        times[run["run_name"]] = run["real_time"]
    return times


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def main():
    runs = []
    for path in sys.argv[1:]:
        with open(path) as source:
            runs.append(medians(json.load(source)))
    times = {name: median([run[name] for run in runs]) for name in runs[0]}
    print("| # | formula | Calcwright | Execute alone | muparser | native | Calcwright / muparser | Calcwright / native | muparser / native |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
    to_peer, to_native, peer_native = [], [], []
    for n, formula in enumerate(FORMULAS, start=1):
        ours = times[f"calcwright/{n}"]
        alone = times[f"calcwright_execute/{n}"]
        peer = times[f"muparser/{n}"]
        native = times[f"native/{n}"]
        to_peer.append(ours / peer)
        to_native.append(ours / native)
        peer_native.append(peer / native)
        print(f"| {n} | `{formula}` | {ours:.1f} | {alone:.1f} | {peer:.1f} | {native:.1f} | "
              f"{ours / peer:.2f} | {ours / native:.1f} | {peer / native:.1f} |")

    def geomean(values):
        return math.exp(sum(math.log(v) for v in values) / len(values))

    print(f"| | geometric mean | | | | | {geomean(to_peer):.2f} | {geomean(to_native):.1f} | {geomean(peer_native):.1f} |")


if __name__ == "__main__":
    main()
