#!/usr/bin/python3
"""The first store-movement dashboard page of a process, over many processes.

    first_page.py BENCH [BENCH ...] [--runs N]

Runs each given bench_store_movement_dashboard N times (default 10), one
process a run, the builds taken in turn (first, second, ..., first, ...) so
each meets the machine's load alike; each process makes its first page
alone (dashboardFirstPage/month). The seeded folder comes from the
environment as for the bench itself (RUZIDOV_BENCH_DATA_DIR, and
RUZIDOV_BENCH_IN_PLACE=1 on a copy of one's own). Prints, per build, the
median, p99 and max of the page's longest interface-thread hold
(heartbeat gap) beside the idle widget's in the same processes, and of
the page's creation and first show, and the load average at the start; then
each build's holds one by one, and what was handled in its longest (the
bench's own account of it, from its standard error).
"""
import json
import os
import statistics
import subprocess
import sys


def percentile(values, p):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, int(round(p / 100.0 * len(ordered) + 0.5)) - 1))
    return ordered[index]


def run_once(bench):
    done = subprocess.run([bench, "--benchmark_filter=^dashboardFirstPage/", "--benchmark_format=json"],
                          check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=os.environ)
    found = [b for b in json.loads(done.stdout)["benchmarks"] if b["name"].startswith("dashboardFirstPage/")]
    if not found:
        raise RuntimeError(bench + ": no first page measured")
    err = done.stderr.decode(errors="replace")
    at = err.find(": the longest hold of the loads")
    account = err[err.rfind("\n", 0, at) + 1:] if at >= 0 else ""
    return found[0], account


def main():
    args = sys.argv[1:]
    runs = 10
    if "--runs" in args:
        at = args.index("--runs")
        runs = int(args[at + 1])
        del args[at:at + 2]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    figures = {bench: {"hold": [], "idle": [], "create": []} for bench in args}
    worst = {bench: (-1.0, "") for bench in args}
    loads = []
    for _ in range(runs):
        for bench in args:
            loads.append(os.getloadavg()[0])
            b, account = run_once(bench)
            if b["heartbeat_gap_max_ms"] > worst[bench][0]:
                worst[bench] = (b["heartbeat_gap_max_ms"], account)
            figures[bench]["hold"].append(b["heartbeat_gap_max_ms"])
            figures[bench]["idle"].append(b["idle_heartbeat_gap_max_ms"])
            figures[bench]["create"].append(b["create_max_ms"])
    print("load average at the starts: %.1f .. %.1f" % (min(loads), max(loads)))
    for bench in args:
        line = [bench, "runs=%d" % runs]
        for name in ("hold", "idle", "create"):
            values = figures[bench][name]
            line.append("%s median=%.2f p99=%.2f max=%.2f ms" % (name, statistics.median(values),
                                                                 percentile(values, 99), max(values)))
        print("  ".join(line))
    for bench in args:
        print("%s holds: %s" % (bench, " ".join("%.1f" % v for v in figures[bench]["hold"])))
        print(worst[bench][1].rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
