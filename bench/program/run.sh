#!/usr/bin/env bash
# The program at 100 000 lawsuits: builds a demo installation of generated
# lawsuits and times the real programs on it, offscreen (see bench/README.md,
# "The program at 100 000 lawsuits").
#
#   bench/program/run.sh [--lawsuits N] [--rounds R] [--skip-1000]
#
#   PLEITOR_BENCH_BUILD   build folder (default build-program next to the
#                         sources, Release); an existing build is only built
#   PLEITOR_BENCH_JOBS    build jobs (default 2)
#   PLEITOR_BENCH_DIR     where the demo goes (default /tmp); removed at the end
#                         unless PLEITOR_BENCH_KEEP=1
#
# Steps, each on the same demo:
#   1. pleitor-demo --lawsuits N (100 000): time, peak memory
#   2. pleitorctl --dir ... check on the fresh data
#   3. R starts of pleitor with no option: the log's "Janela principal
#      pronta em N ms" (the start-up's end) and "robotPID recebido" (the
#      robot's first line handled: the event loop is free again); then
#      "pleitor -FECHAR" closes it
#   4. program_driver (bench/program/programdriver.cpp): R rounds each of
#      the tree model rebuilt, F5, the page of a lawsuit of 1 000 entries
#      and "Início", then the close without changes
#   5. pleitor -CONSULTA -FECHANOFIM: the one lawsuit in ten last queried
#      before today (10 000) updated through robotplx answering at once with
#      50 entries each; then the integrity check and the exit backup
#   6. pleitorctl --dir ... check on the updated data
#   7. the data of step 1 again and step 5 with answers of 1 000 entries
#      (CPU time per answer; --skip-1000 leaves it out)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
here="$top/bench/program"
lawsuits=100000
rounds=5
skip1000=0
while [ $# -gt 0 ]; do
  case "$1" in
    --lawsuits) lawsuits=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --skip-1000) skip1000=1; shift ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

build=${PLEITOR_BENCH_BUILD:-$top/build-program}
jobs=${PLEITOR_BENCH_JOBS:-2}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" -j "$jobs" -- pleitor pleitor-demo robotplx pleitorctl fake-services program_driver

work=$(mktemp -d "${PLEITOR_BENCH_DIR:-/tmp}/pleitor-program-bench.XXXXXX")
demo="$work/demo"
results="$work/results"
mkdir -p "$results"
services_pid=
cleanup() {
  [ -n "$services_pid" ] && kill "$services_pid" 2>/dev/null || true
  if [ "${PLEITOR_BENCH_KEEP:-0}" = 1 ]; then
    echo "run.sh: demo and results kept in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

{
  echo "date: $(date)"
  echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), build $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")"
  echo "commit: $(git -C "$top" rev-parse --short HEAD 2>/dev/null || echo unknown)$(git -C "$top" diff --quiet 2>/dev/null || echo ' with uncommitted changes')"
} | tee "$results/about.txt"
loadavg() { echo "$1 $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$results/load.txt"; }
loadavg "load before:"

# 1. The demo.
made_on=$(date +%F)
/usr/bin/time -f "%e %U %S %M" -o "$results/demo.time" \
  "$build/tools/demo/pleitor-demo" --lawsuits "$lawsuits" "$demo" >/dev/null
du -sb "$demo/Pleitor/dados" | cut -f1 > "$results/dados.bytes"
pristine="$work/dados.pristine"
cp -a "$demo/Pleitor/dados" "$pristine"
cp -a "$demo/Pleitor/pleitor.ini" "$work/pleitor.ini.pristine"

cp -f "$build/app/pleitor" "$demo/Pleitor/pleitor"
cp -f "$build/tools/robotplx/robotplx" "$demo/RobotPlx/robotplx"
services_out="$work/services.out"
"$build/tools/fake-services/fake-services" --port 0 --fixtures "$demo/servicos" >"$services_out" 2>&1 &
services_pid=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/^port=//p' "$services_out")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "run.sh: fake-services did not start"; cat "$services_out"; exit 1; }
"$build/tools/demo/pleitor-demo" --services "http://127.0.0.1:$port" "$demo" >/dev/null

export XDG_DATA_HOME="$demo/home/data" XDG_CONFIG_HOME="$demo/home/config" QT_QPA_PLATFORM=offscreen \
  HOME="$demo/home" XDG_RUNTIME_DIR="$demo/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
logs="$demo/logs/pleitor"
mkdir -p "$logs"
program="$demo/Pleitor/pleitor"

# 2. The admin check on the fresh data.
/usr/bin/time -f "%e %U %S %M" -o "$results/check-fresh.time" \
  "$build/tools/pleitorctl/pleitorctl" --dir "$demo/Pleitor" check
loadavg "load after the demo:"

# 3. Starts.
for r in $(seq 1 "$rounds"); do
  python3 "$here/watch.py" --log-dir "$logs" --out "$results/start-$r.json" \
    --mark 'ready=^Janela principal pronta em (\d+) ms$' \
    --mark 'answering=^robotPID recebido' \
    --mark 'fim=^Fim Ok - Fecha Pleitor$' \
    --on "answering=sleep 1; '$program' -FECHAR" --timeout 600 \
    -- "$program" 2>>"$results/programs.err"
done
loadavg "load after the starts:"

# 4. Tree and page.
"$build/bench/program/program_driver" "$demo/Pleitor" "$lawsuits" "$rounds" 2>"$results/driver.err" \
  | tee "$results/driver.txt" | grep -v '^info' >/dev/null
loadavg "load after the driver:"

# 5. and 7. Update runs: the robot answers at once with `entries` entries.
update_run() {
  local entries=$1 out=$2
  # "-CONSULTA" queries the lawsuits not yet queried today: one in ten on the
  # day the demo was made, all of them on any later day.
  if [ "$(date +%F)" != "$made_on" ]; then
    echo "run.sh: the day changed since the demo was made; run the bench again" >&2
    exit 1
  fi
  printf '#!/bin/sh\ndir=$(cd "$(dirname "$0")" && pwd)\nexec "$dir/robotplx" "$1" --generate %s\n' \
    "$entries" > "$demo/RobotPlx/robotPleitor.sh"
  python3 "$here/watch.py" --log-dir "$logs" --out "$out" --progress '\(Guarda dados da consulta\)$' \
    --mark 'ready=^Janela principal pronta em (\d+) ms$' \
    --mark 'autostart=^Inicializando AUTO-START$' \
    --mark 'queued=^(\d+) processos na fila de consulta$' \
    --mark 'begin=^Inicio Consulta$' \
    --mark 'end=^Fim RobotPlx\. (\d+) consultados e (\d+) com problemas$' \
    --mark 'summary=^(\d+) de (\d+) processo\(s\) atualizado\(s\) com sucesso\.$' \
    --mark 'closing=^Fechando Pleitor após fim da consulta' \
    --mark 'backup=^ProcessaBackup - Inicio$' \
    --mark 'backupdone=^ProcessaBackup - Completo$' \
    --mark 'fim=^Fim Ok - Fecha Pleitor$' \
    -- "$program" -CONSULTA -FECHANOFIM 2>>"$results/programs.err"
}
sizes() { echo "$(du -sb "$demo/Pleitor/dados" | cut -f1) $(du -sb "$demo/Pleitor/backup" | cut -f1)" > "$1"; }
update_run 50 "$results/update-50.json"
sizes "$results/update-50.sizes"
loadavg "load after the update run:"

# 6. The admin check on the updated data.
/usr/bin/time -f "%e %U %S %M" -o "$results/check-updated.time" \
  "$build/tools/pleitorctl/pleitorctl" --dir "$demo/Pleitor" check

# 7. Answers of 1 000 entries, on the data as the demo made it.
if [ "$skip1000" = 0 ]; then
  rm -rf "$demo/Pleitor/dados" "$demo/Pleitor/backup"
  cp -a "$pristine" "$demo/Pleitor/dados"
  cp -a "$work/pleitor.ini.pristine" "$demo/Pleitor/pleitor.ini"
  "$build/tools/demo/pleitor-demo" --services "http://127.0.0.1:$port" "$demo" >/dev/null
  update_run 1000 "$results/update-1000.json"
  sizes "$results/update-1000.sizes"
  loadavg "load after the 1000-entry run:"
fi

python3 "$here/report.py" "$results" "$lawsuits"
