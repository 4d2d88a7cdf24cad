#!/usr/bin/env python3
"""Checks that a benchmark program lists its benchmarks and prints valid CSV
and JSON for a filter over two of them (of different families, whose
counters may differ). It runs each picked benchmark for the shortest time and
looks at the shape of the output only, never at a time."""

import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile


def fail(message):
    print(f"{os.path.basename(sys.argv[1])}: {message}", file=sys.stderr)
    sys.exit(1)


def no_constant(name):
    raise ValueError(f"not JSON: {name}")


def main():
    program = sys.argv[1]
    listed = subprocess.run([program, "--benchmark_list_tests"], capture_output=True, text=True, timeout=120)
    if listed.returncode != 0:
        fail(f"--benchmark_list_tests exited with {listed.returncode}: {listed.stderr.strip()}")
    names = [n for n in listed.stdout.splitlines() if n.strip()]
    if not names:
        fail("lists no benchmark")

    family = lambda n: n.split("/")[0]
    picked = [names[0]] + [n for n in names if family(n) != family(names[0])][:1]
    pattern = "^(" + "|".join(re.escape(n) for n in picked) + ")$"

    with tempfile.TemporaryDirectory() as folder:
        json_path = os.path.join(folder, "out.json")
        run = subprocess.run([program, f"--benchmark_filter={pattern}", "--benchmark_min_time=0",
                              "--benchmark_format=csv", f"--benchmark_out={json_path}",
                              "--benchmark_out_format=json"],
                             capture_output=True, text=True, timeout=600)
        if run.returncode != 0:
            fail(f"the CSV run exited with {run.returncode}: {run.stderr.strip()[-2000:]}")

        rows = list(csv.reader(io.StringIO(run.stdout)))
        if len(rows) < 1 + len(picked):
            fail(f"CSV has {len(rows)} lines for {len(picked)} benchmarks:\n{run.stdout}")
        header = rows[0]
        if header[:2] != ["name", "iterations"]:
            fail(f"CSV header: {header}")
        for r in rows[1:]:
            if len(r) != len(header):
                fail(f"CSV row of {len(r)} fields under a header of {len(header)}: {r}")
        seen = {r[0] for r in rows[1:]}
        for n in picked:
            if not any(s == n or s.startswith(n + "_") for s in seen):
                fail(f"CSV lacks {n}: {sorted(seen)}")

        try:
            with open(json_path, encoding="utf-8") as f:
                document = json.load(f, parse_constant=no_constant)
        except ValueError as e:
            fail(f"JSON output does not parse: {e}")
        benchmarks = document.get("benchmarks")
        if not isinstance(benchmarks, list) or len(benchmarks) < len(picked):
            fail(f"JSON holds {benchmarks!r}")
        for b in benchmarks:
            for key, value in b.items():
                if isinstance(value, float) and value != value:
                    fail(f"JSON {b.get('name')}: {key} is not a number")
    print(f"{os.path.basename(program)}: {len(names)} listed; CSV and JSON of {picked} are valid")


if __name__ == "__main__":
    main()
