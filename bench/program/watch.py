#!/usr/bin/python3
"""Runs one program (pleitor) and watches it from outside, for
bench/program/run.sh.

    watch.py --log-dir DIR --out JSON [--mark NAME=REGEX]... [--on NAME=COMMAND]...
             [--progress REGEX] -- PROGRAM ARGS...

Reads the program's log (the daily "*.log" files of DIR, a new day's file
too) as it grows, only the lines written after the start, and, the first time a line matches a mark, records the line's own time stamp
(the log's "yyyy-mm-dd hh:mm:ss.zzz", milliseconds), the program's CPU time
(utime + stime of /proc/PID/stat, at most one poll, 20 ms, later) and its
resident size. "--on NAME=COMMAND" runs COMMAND (through the shell) once the
mark NAME has been seen. Every half second it samples the resident size
(VmRSS) and the number of log lines matching --progress so far (answers
written, say), so the memory can be read against the work done. When the
program ends, wait4() gives its rusage (user and system time, ru_maxrss).
The robot the program starts (a child named robotplx) is watched too: its
CPU time at the last poll.

Everything goes to the JSON file: launch time (epoch seconds), marks, samples,
rusage, VmHWM, exit status.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import time
from datetime import datetime

TICK = os.sysconf("SC_CLK_TCK")
LINE = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) [^ ]* - (.*)$")


def cpu_seconds(pid):
    """utime + stime of a process, seconds; None when it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICK
    except (OSError, IndexError, ValueError):
        return None


def status_kib(pid, key):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def children(pid):
    out = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                out += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return out


def comm(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--log-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--mark", action="append", default=[])
    ap.add_argument("--on", action="append", default=[])
    ap.add_argument("--progress")
    ap.add_argument("--timeout", type=float, default=1800)
    ap.add_argument("command", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    command = a.command[1:] if a.command and a.command[0] == "--" else a.command
    marks = [(m.split("=", 1)[0], re.compile(m.split("=", 1)[1])) for m in a.mark]
    actions = dict(o.split("=", 1) for o in a.on)
    progress = re.compile(a.progress) if a.progress else None

    def logs():
        try:
            return sorted(os.path.join(a.log_dir, n) for n in os.listdir(a.log_dir) if n.endswith(".log"))
        except OSError:
            return []

    offsets = {path: os.path.getsize(path) for path in logs()}

    def new_bytes():
        out = b""
        for path in logs():
            try:
                with open(path, "rb") as f:
                    f.seek(offsets.get(path, 0))
                    chunk = f.read()
            except OSError:
                continue
            offsets[path] = offsets.get(path, 0) + len(chunk)
            out += chunk
        return out

    launch = time.time()
    child = subprocess.Popen(command)
    pid = child.pid
    seen = {}
    samples = []
    done_work = 0
    robot = None
    robot_cpu = None
    hwm = None
    pending = b""
    next_sample = 0.0
    status = None
    rusage = None
    while True:
        # New log lines.
        pending += new_bytes()
        lines = pending.split(b"\n")
        pending = lines.pop()
        cpu = cpu_seconds(pid)
        rss = status_kib(pid, "VmRSS")
        for raw in lines:
            m = LINE.match(raw.decode("utf-8", "replace"))
            if not m:
                continue
            message = m.group(2)
            if progress and progress.search(message):
                done_work += 1
            for name, rx in marks:
                if name in seen:
                    continue
                found = rx.search(message)
                if not found:
                    continue
                stamp = datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()
                seen[name] = {"t": stamp, "cpu": cpu, "rss_kib": rss, "groups": list(found.groups()),
                              "work": done_work}
                if name in actions:
                    subprocess.Popen(actions[name], shell=True)
        # The robot, the program's child.
        if robot is None:
            for c in children(pid):
                if comm(c) == "robotplx":
                    robot = c
        if robot is not None:
            rc = cpu_seconds(robot)
            if rc is not None:
                robot_cpu = rc
        h = status_kib(pid, "VmHWM")
        if h is not None:
            hwm = h
        now = time.time()
        if now >= next_sample and rss is not None:
            samples.append({"t": now, "rss_kib": rss, "cpu": cpu, "work": done_work})
            next_sample = now + 0.5
        # Ended?
        waited, st, ru = os.wait4(pid, os.WNOHANG)
        if waited == pid:
            status, rusage = st, ru
            break
        if now - launch > a.timeout:
            child.kill()
            waited, st, ru = os.wait4(pid, 0)
            status, rusage = st, ru
            print("watch.py: the program did not end in time; killed", file=sys.stderr)
            break
        time.sleep(0.02)
    # The last lines written before the end.
    pending += new_bytes()
    for raw in pending.split(b"\n"):
        m = LINE.match(raw.decode("utf-8", "replace"))
        if not m:
            continue
        if progress and progress.search(m.group(2)):
            done_work += 1
        for name, rx in marks:
            if name not in seen:
                found = rx.search(m.group(2))
                if found:
                    stamp = datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp()
                    seen[name] = {"t": stamp, "cpu": None, "rss_kib": None, "groups": list(found.groups()),
                                  "work": done_work}
    result = {
        "command": command,
        "launch": launch,
        "end": time.time(),
        "exit": os.waitstatus_to_exitcode(status),
        "marks": seen,
        "samples": samples,
        "work": done_work,
        "user_s": rusage.ru_utime,
        "system_s": rusage.ru_stime,
        "maxrss_kib": rusage.ru_maxrss,
        "vmhwm_kib": hwm,
        "robot_cpu_s": robot_cpu,
    }
    with open(a.out, "w") as f:
        json.dump(result, f, indent=1)
    return 0 if result["exit"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
