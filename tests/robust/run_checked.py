#!/usr/bin/env python3
"""Runs the replay tool on one script and checks the whole run as it goes.

The trace goes through a FIFO to robust-trace-check while the game runs, so
even a long run needs no disk space for it: every line must be strict JSON (a
bare NaN or Infinity is not JSON; non-finite numbers are the strings "NaN",
"Infinity", "-Infinity") with the keys and shapes of the trace format, one
line per frame line, in order. The run must end with status 0, nothing on
standard error (a sanitizer finding goes there), and only the game's own lines
on standard output, the shutdown line last.

The checker reads the game's peak memory (VmHWM) right after trace line
--mem-at and after the last line; the game's VmHWM is also sampled every
20 ms while it runs, so the peak at the end is known even when the game has
exited before the checker reached its last line. (The kernel's ru_maxrss is
no use here: it includes this script's own memory, copied into the child
before its exec.) --max-growth-kib bounds the growth from the first reading
to the end. One JSON summary line goes to standard output.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

LOAD_LINE = ("TODO: don't do this, make it similar to the '@get' interface, and make the sizes not be "
             "constants because that's a bit schewpid in the year of our lord twenty twenty four")
START_LINES = [LOAD_LINE] * 3 + ["TODO: IMPLEMENT CHECKING ASSETS LOADED CORRECTLY"]
SHUTDOWN_LINE = "TODO: IMPLEMENT FREEING ASSETS"
FRAME_LINES = re.compile(
    r"Raycast hits|Raycast MISSES|TODO: implement picking up items\."
    r"|WARNING: ENTITY TYPE NOT IMPLEMENTED: -?[0-9]+"
    r"|ERROR: attempt to fire weapon that has not yet been implemented\. \(Sprite: [^()]*\)")


class Bad(Exception):
    pass


def vm_hwm_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def check_stdout(path):
    counts = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if lines[:4] != START_LINES:
        raise Bad(f"start-up lines are {lines[:4]!r}")
    if len(lines) < 5 or lines[-1] != SHUTDOWN_LINE:
        raise Bad(f"the last line is {lines[-1:]!r}, not the shutdown line")
    for line in lines[4:-1]:
        m = FRAME_LINES.fullmatch(line)
        if not m:
            raise Bad(f"unexpected line on standard output: {line!r}")
        key = line.split(":")[0].split(" (")[0]
        counts[key] = counts.get(key, 0) + 1
    return counts


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--replay", required=True)
    ap.add_argument("--checker", required=True, help="robust-trace-check")
    ap.add_argument("--script", required=True)
    ap.add_argument("--frames", type=int, required=True, help="frame lines in the script")
    ap.add_argument("--cwd", required=True, help="a folder holding assets/missing.png")
    ap.add_argument("--label", default="")
    ap.add_argument("--mem-at", type=int, default=1000)
    ap.add_argument("--max-growth-kib", type=int, default=None)
    ap.add_argument("--timeout", type=float, default=900)
    args = ap.parse_args()
    args.replay, args.script = os.path.abspath(args.replay), os.path.abspath(args.script)

    summary = {"label": args.label}
    tmp = tempfile.mkdtemp(prefix="raycaster-robust-")
    fifo = os.path.join(tmp, "trace")
    os.mkfifo(fifo)
    out_path, err_path = os.path.join(tmp, "stdout"), os.path.join(tmp, "stderr")
    result = {}
    start = time.monotonic()
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        proc = subprocess.Popen([args.replay, "--trace", fifo, args.script], cwd=args.cwd,
                                stdin=subprocess.DEVNULL, stdout=out, stderr=err)
    checker = subprocess.Popen([args.checker, fifo, str(args.frames), str(proc.pid), str(args.mem_at)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def reap():
        _, status, _ = os.wait4(proc.pid, 0)
        result["status"] = os.waitstatus_to_exitcode(status)
        result["seconds"] = time.monotonic() - start
        # A run that ended before opening the trace would leave the checker
        # waiting in open(): open the other end once to let it go.
        try:
            os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        except OSError:
            pass

    reaper = threading.Thread(target=reap, daemon=True)
    reaper.start()

    def sample():
        while "status" not in result:
            kib = vm_hwm_kib(proc.pid)
            if kib is not None:
                result["polled_hwm"] = max(kib, result.get("polled_hwm", 0))
            time.sleep(0.02)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()

    def hang():
        result["hung"] = True
        proc.kill()
        checker.kill()

    timer = threading.Timer(args.timeout, hang)
    timer.daemon = True
    timer.start()
    check_out, check_err = checker.communicate()
    if checker.returncode != 0:
        proc.kill()  # a fault in the trace: no need to run on
    reaper.join()
    sampler.join()
    timer.cancel()

    failure = None
    with open(err_path, encoding="utf-8", errors="replace") as f:
        err_text = f.read()
    check = {}
    try:
        check = json.loads(check_out.decode() or "{}")
    except ValueError:
        pass
    if result.get("hung"):
        failure = f"no end within {args.timeout:.0f} s"
    elif checker.returncode != 0 and result.get("status") in (0, -9):  # -9: stopped here
        failure = "trace: " + check_err.decode(errors="replace").strip()
    elif result.get("status") != 0:
        failure = f"exit status {result.get('status')}"
    elif err_text:
        failure = "standard error is not empty"
    elif checker.returncode != 0:
        failure = "trace: " + check_err.decode(errors="replace").strip()
    else:
        try:
            summary["lines"] = check_stdout(out_path)
        except Bad as e:
            failure = f"standard output: {e}"

    seconds = result.get("seconds", time.monotonic() - start)
    frames = check.get("frames", 0)
    hwm_early = check.get("hwm_kib_at_mem_at", -1)
    hwm_end = max(check.get("hwm_kib_at_last_line", -1), result.get("polled_hwm", -1))
    summary.update({
        "frames": frames,
        "seconds": round(seconds, 2),
        "fps": round(frames / seconds, 1) if seconds > 0 else None,
        "nonfinite_frames": check.get("nonfinite_frames"),
        "peak_kib_after_mem_at": hwm_early,
        "peak_kib_at_end": hwm_end,
    })
    if hwm_early > 0 and hwm_end > 0:
        summary["growth_kib"] = hwm_end - hwm_early
    if not failure and args.max_growth_kib is not None:
        if "growth_kib" not in summary:
            failure = f"could not read the peak memory after frame {args.mem_at}"
        elif summary["growth_kib"] > args.max_growth_kib:
            failure = (f"peak memory grew by {summary['growth_kib']} KiB from frame {args.mem_at} to the end "
                       f"(bound {args.max_growth_kib} KiB)")
    if failure:
        summary["failure"] = failure
    print(json.dumps(summary), flush=True)
    if failure:
        sys.stderr.write(f"FAIL ({args.label}): {failure}\n")
        if err_text:
            sys.stderr.write(err_text[-20000:])
    for p in (fifo, out_path, err_path):
        try:
            os.unlink(p)
        except OSError:
            pass
    os.rmdir(tmp)
    return 1 if failure else 0


if __name__ == "__main__":
    sys.exit(main())
