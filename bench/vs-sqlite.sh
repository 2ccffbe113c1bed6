#!/usr/bin/env bash
# Builds xbase_vs_sqlite (Release, engine only) and runs it: the engine and
# SQLite on the same work, interleaved, with the date and the load average
# before and after, for bench/README.md:
#   bench/vs-sqlite.sh [--rounds N] [--ops append,seek,scan,edit,reindex,pack]
# Tables go to /tmp; PLEITOR_BENCH_DIR=/dev/shm bench/vs-sqlite.sh puts them
# on a memory file system. PLEITOR_BENCH_BUILD chooses the build folder
# (default build-bench); PLEITOR_BENCH_JOBS the build's parallel jobs
# (default 2).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${PLEITOR_BENCH_BUILD:-$top/build-bench}
cmake -S "$top" -B "$dir" -G Ninja -DPLEITOR_ENGINE_ONLY=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j"${PLEITOR_BENCH_JOBS:-2}" --target xbase_vs_sqlite
echo "date: $(date)"
echo "load average before: $(cat /proc/loadavg)"
status=0
"$dir/bench/xbase_vs_sqlite" "$@" || status=$?
echo "load average after: $(cat /proc/loadavg)"
exit $status
