#!/usr/bin/python3
"""Cold start of the program on a seeded folder, measured from outside.

    cold_start.py BUILD_DIR DATA_DIR [--runs N] [--drop-store-pages]

Runs `LOCALAPPDATA=DATA_DIR ruzidov` on the X display in $DISPLAY and times
launch to the start-up log's done line (DATA_DIR/RuziDov/bootstrap_diag.log,
"done guestOk=..."), then stops it; beside it, launch to "done" of a bare Qt
window opening the same database file (ruzidov-bare-window). Prints the
median of each and their ratio.

With --drop-store-pages every start (the program's and the bare window's)
begins with the store's own files out of the page cache: their pages are
written and handed back (posix_fadvise DONTNEED on the database, its log
and its shared memory file only), the rest of the machine's cache stays.
The pages of the store still cached are printed before each start.
"""
import os
import signal
import statistics
import subprocess
import sys
import time


def wait_for(predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.002)
    return False


def drop_store_pages(database):
    """Hands the store's cached pages back; returns the share of the
    database file's pages that were still cached right after."""
    for path in (database, database + "-wal", database + "-shm"):
        if not os.path.exists(path):
            continue
        fd = os.open(path, os.O_RDONLY)
        try:
            os.fdatasync(fd)
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)
    out = subprocess.run(["fincore", "--bytes", "--noheadings", "--output", "RES,SIZE", database],
                         capture_output=True, text=True)
    try:
        res, size = (int(x) for x in out.stdout.split())
        return res / size if size else 0.0
    except ValueError:
        return -1.0


def program_run(build, data):
    log = os.path.join(data, "RuziDov", "bootstrap_diag.log")
    before = open(log, encoding="utf-8").read().count("done guestOk=") if os.path.exists(log) else 0
    env = dict(os.environ, LOCALAPPDATA=data)
    start = time.monotonic()
    proc = subprocess.Popen([os.path.join(build, "bin", "ruzidov")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def done():
        try:
            return open(log, encoding="utf-8").read().count("done guestOk=") > before
        except FileNotFoundError:
            return False

    ok = wait_for(done, 60)
    elapsed = time.monotonic() - start
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    if not ok:
        raise SystemExit("the program wrote no done line within 60 s")
    return elapsed


def bare_run(build, database):
    start = time.monotonic()
    out = subprocess.run([os.path.join(build, "bench", "ruzidov-bare-window"), database],
                         capture_output=True, text=True, timeout=60)
    elapsed = time.monotonic() - start
    if "done" not in out.stdout:
        raise SystemExit("the bare window failed: " + out.stderr)
    return elapsed


def main():
    args = sys.argv[1:]
    runs = 5
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    cold = "--drop-store-pages" in args
    if cold:
        args.remove("--drop-store-pages")
    if len(args) != 2:
        raise SystemExit(__doc__)
    build, data = (os.path.abspath(a) for a in args)
    database = os.path.join(data, "RuziDov", "data", "ruzidov.db")
    program_run(build, data)  # the first start may still upgrade the file

    def prepared(run):
        if cold:
            cached = drop_store_pages(database)
            print(f"store pages still cached before the start: {cached * 100:.1f}%")
        return run()

    # Taken in turns, so both meet the machine in the same state.
    program, bare = [], []
    for _ in range(runs):
        program.append(prepared(lambda: program_run(build, data)))
        bare.append(prepared(lambda: bare_run(build, database)))
    p, b = statistics.median(program), statistics.median(bare)
    kind = "store out of the page cache" if cold else "store as cached"
    print(f"start to the done line ({kind}): program {p * 1000:.0f} ms, bare window {b * 1000:.0f} ms, "
          f"ratio {p / b:.1f} (median of {runs}; program runs {', '.join(f'{x * 1000:.0f}' for x in program)})")


if __name__ == "__main__":
    main()
