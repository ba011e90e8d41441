#!/usr/bin/env python3
"""Turns the JSON output of bench_calcwright runs into the Markdown tables of README.md.

    bench_calcwright --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \\
        --benchmark_format=json > run1.json
    ... (as many runs as wanted)
    make_table.py run1.json run2.json run3.json

Each figure is the median over the runs of each run's fastest repetition; on a shared
machine other work only ever adds time, so the fastest repetition is the one least
disturbed. A run made with --benchmark_report_aggregates_only=true holds no single
repetitions, and its median is taken instead. The formulas are read from Suite.h beside this
script; an engine missing from the runs (a peer that was not built) is left out of the
tables.
"""
import json
import math
import os
import re
import sys

ENGINES = [("native", "native"), ("exprtk", "ExprTk"), ("tinyexpr", "tinyexpr"), ("muparser", "muparser")]


def formulas():
    suite = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Suite.h")
    with open(suite) as source:
        text = source.read()
    # The first string of each row of kSuite is the formula as Calcwright reads it.
    return re.findall(r'^\s*\{"([^"]*)",', text, re.MULTILINE)


def run_times(report):
    fastest = {}
    medians = {}
    for run in report["benchmarks"]:
        assert run["time_unit"] == "ns"
        name = run["run_name"]
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[name] = run["real_time"]
        else:
            fastest[name] = min(fastest.get(name, math.inf), run["real_time"])
    return fastest or medians


def median(values):
    ordered = sorted(values)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def main():
    runs = []
    for path in sys.argv[1:]:
        with open(path) as source:
            runs.append(run_times(json.load(source)))
    names = set(runs[0])
    times = {name: median([run[name] for run in runs if name in run]) for name in names}
    suite = formulas()
    engines = [(key, title) for key, title in ENGINES if f"{key}/1" in times]

    header = ["#", "formula", "Calcwright", "Execute alone"] + [title for _, title in engines]
    header += [f"Calcwright / {title}" for _, title in engines]
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join(["---", "---"] + ["---:"] * (len(header) - 2)) + "|")
    ratios = {key: [] for key, _ in engines}
    for n, formula in enumerate(suite, start=1):
        ours = times[f"calcwright/{n}"]
        alone = times[f"calcwright_execute/{n}"]
        cells = [str(n), f"`{formula}`", f"{ours:.1f}", f"{alone:.1f}"]
        cells += [f"{times[f'{key}/{n}']:.1f}" for key, _ in engines]
        for key, _ in engines:
            ratio = ours / times[f"{key}/{n}"]
            ratios[key].append(ratio)
            cells.append(f"{ratio:.2f}")
        print("| " + " | ".join(cells) + " |")
    cells = ["", "geometric mean", "", ""] + [""] * len(engines)
    cells += [f"{geomean(ratios[key]):.2f}" for key, _ in engines]
    print("| " + " | ".join(cells) + " |")
    cells = ["", "highest", "", ""] + [""] * len(engines)
    cells += [f"{max(ratios[key]):.2f}" for key, _ in engines]
    print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
