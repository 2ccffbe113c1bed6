#!/usr/bin/python3
"""The table of bench/program/run.sh from its results folder.

    report.py RESULTS LAWSUITS

Reads demo.time and check-*.time (/usr/bin/time -f "%e %U %S %M"),
start-*.json and update-*.json (watch.py), driver.txt (program_driver) and
load.txt, and prints a Markdown table: wall time, CPU time (user + system of
the program alone), and the memory figures.
"""
import glob
import json
import os
import statistics
import sys


def ms(seconds):
    return f"{seconds * 1000:.0f} ms" if seconds < 10 else f"{seconds:.1f} s"


def mib(kib):
    return f"{kib / 1024:.0f} MiB"


def timefile(path):
    wall, user, system, peak = open(path).read().split()
    return float(wall), float(user) + float(system), int(peak)


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    results, lawsuits = sys.argv[1], int(sys.argv[2])
    rows = []  # (what, wall, cpu, note)

    wall, cpu, peak = timefile(os.path.join(results, "demo.time"))
    size = int(open(os.path.join(results, "dados.bytes")).read())
    rows.append((f"pleitor-demo --lawsuits {lawsuits}", ms(wall), ms(cpu),
                 f"peak {mib(peak)}; data folder {size / 2**20:.0f} MiB"))
    wall, cpu, peak = timefile(os.path.join(results, "check-fresh.time"))
    rows.append(("pleitorctl check, fresh demo", ms(wall), ms(cpu), f"peak {mib(peak)}"))

    starts = [json.load(open(p)) for p in sorted(glob.glob(os.path.join(results, "start-*.json")))]
    starts = [s for s in starts if "ready" in s["marks"]]
    if starts:
        launch = [s["marks"]["ready"]["t"] - s["launch"] for s in starts]
        hook = [int(s["marks"]["ready"]["groups"][0]) / 1000 for s in starts]
        cpus = [s["marks"]["ready"]["cpu"] for s in starts if s["marks"]["ready"]["cpu"] is not None]
        rows.append((f"start-up to main window (pleitor, median of {len(starts)})", ms(median(launch)),
                     ms(median(cpus)),
                     f"the program's own figure {ms(median(hook))}; rounds " +
                     ", ".join(ms(x) for x in launch) + f"; peak {mib(median([s['maxrss_kib'] for s in starts]))}"))
        free = [s for s in starts if "answering" in s["marks"]]
        if free:
            rows.append(("— until the event loop is free (the robot's first line handled)",
                         ms(median([s["marks"]["answering"]["t"] - s["launch"] for s in free])),
                         ms(median([s["marks"]["answering"]["cpu"] for s in free if s["marks"]["answering"]["cpu"]])),
                         "rounds " + ", ".join(ms(s["marks"]["answering"]["t"] - s["launch"]) for s in free)))

    figures = {}
    infos = []
    for line in open(os.path.join(results, "driver.txt")):
        parts = line.rstrip("\n").split("\t")
        if parts[0] == "figure":
            figures.setdefault(parts[1], []).append((float(parts[2]), float(parts[3])))
        elif parts[0] == "info":
            infos.append(f"{parts[1]}: {parts[2]}")
    names = {
        "startup_to_main_window": "start-up to main window (driver)",
        "tree_model_rebuild": "tree rebuild: the model from the tables, sorted (what F5 rebuilds)",
        "f5_handler": "F5 (\"Recarregar lista de processos\"): its handler, tree and home page",
        "f5_until_idle": "F5 until the page is quiet (the publication answers redraw the home page)",
        "home_page": "\"Início\" from a lawsuit's page: the home page",
        "page_1000": "page of a 1 000-entry lawsuit, chosen in the tree",
        "page_1000_build": "— its HTML built",
        "page_1000_viewer": "— the HTML loaded, laid out, painted",
        "page_1000_all": "the same page with all 1 000 rows",
        "page_1000_all_build": "— its HTML built",
        "close_unchanged": "close, no change (integrity check)",
    }
    for key, label in names.items():
        if key in figures:
            walls = [w for w, _ in figures[key]]
            cpus = [c for _, c in figures[key]]
            note = f"median of {len(walls)}: " + ", ".join(f"{w:.0f}" for w in walls) + " ms" if len(walls) > 1 else ""
            rows.append((label, ms(median(walls) / 1000), ms(median(cpus) / 1000), note))

    for entries in (50, 1000):
        path = os.path.join(results, f"update-{entries}.json")
        if not os.path.exists(path):
            continue
        u = json.load(open(path))
        m = u["marks"]
        if not all(k in m for k in ("autostart", "begin", "end", "summary")):
            rows.append((f"update run, {entries}-entry answers", "—", "—", "incomplete: " + ", ".join(m)))
            continue
        answered = int(m["summary"]["groups"][0])
        asked = int(m["summary"]["groups"][1])
        answer_wall = m["end"]["t"] - m["begin"]["t"]
        run_wall = m["end"]["t"] - m["autostart"]["t"]
        answer_cpu = m["end"]["cpu"] - m["begin"]["cpu"]
        run_cpu = m["end"]["cpu"] - m["autostart"]["cpu"]
        samples = [s for s in u["samples"] if m["begin"]["t"] <= s["t"] <= m["end"]["t"] + 0.5]
        rss = []
        for fraction in (0.1, 0.5, 0.9):
            want = fraction * answered
            near = [s for s in samples if s["work"] >= want]
            if near:
                rss.append(f"{near[0]['rss_kib'] / 1024:.0f}")
        rows.append((f"update run, {answered} of {asked} lawsuits, {entries}-entry answers: queue to end",
                     ms(run_wall), ms(run_cpu), f"{answered / run_wall:.0f} lawsuits/s"))
        rows.append((f"— answers only (\"Inicio Consulta\" to the robot's end)", ms(answer_wall), ms(answer_cpu),
                     f"**{answered / answer_wall:.0f} lawsuits/s**; CPU **{answer_cpu * 1000 / answered:.2f} ms per answer**; "
                     f"RSS at 10/50/90 % of the answers {'/'.join(rss)} MiB; robot CPU {u['robot_cpu_s'] or 0:.1f} s"))
        if "closing" in m and "backup" in m:
            rows.append((f"— close after the run: integrity check", ms(m["backup"]["t"] - m["closing"]["t"]),
                         ms(m["backup"]["cpu"] - m["closing"]["cpu"]) if m["backup"]["cpu"] and m["closing"]["cpu"] else "—", ""))
        if "backup" in m and "backupdone" in m:
            cpu = (m["backupdone"]["cpu"] - m["backup"]["cpu"]) if m["backupdone"]["cpu"] and m["backup"]["cpu"] else None
            note = ""
            sizes = os.path.join(results, f"update-{entries}.sizes")
            if os.path.exists(sizes):
                data, archive = (int(x) for x in open(sizes).read().split())
                note = f"data folder {data / 2**20:.0f} MiB, backup folder {archive / 2**20:.0f} MiB"
            rows.append((f"— exit backup", ms(m["backupdone"]["t"] - m["backup"]["t"]), ms(cpu) if cpu else "—", note))
        rows.append((f"— the whole program run", ms(u["end"] - u["launch"]), ms(u["user_s"] + u["system_s"]),
                     f"peak {mib(u['vmhwm_kib'] or u['maxrss_kib'])} (ru_maxrss {mib(u['maxrss_kib'])})"))

    path = os.path.join(results, "check-updated.time")
    if os.path.exists(path):
        wall, cpu, peak = timefile(path)
        rows.append(("pleitorctl check, after the update run", ms(wall), ms(cpu), f"peak {mib(peak)}"))

    print()
    print(open(os.path.join(results, "about.txt")).read().strip())
    print(open(os.path.join(results, "load.txt")).read().strip())
    print()
    print("| what | wall | CPU | notes |")
    print("|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print()
    for i in infos:
        print(i)


if __name__ == "__main__":
    main()
