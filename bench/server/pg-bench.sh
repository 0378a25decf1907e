#!/usr/bin/env bash
# PostgreSQL next to SQLite on this machine: a private PostgreSQL (initdb into a temporary folder, a
# Unix socket there, run as "nobody" when started as root), COUNT generated records moved into it with
# `katalix-server migrate`, automatic-filling latency over both, and login throughput through two
# server processes over the one database.
# Usage: pg-bench.sh [build folder (build-bench)] [records (1000000)] [seconds per wrk run (10)]
set -euo pipefail
b=$(cd "${1:-build-bench}" && pwd)
n=${2:-1000000}
secs=${3:-10}
pgbin=${KATALIX_PG_BIN:-/usr/lib/postgresql/15/bin}
dir=$(mktemp -d /tmp/katalix-pgbench-XXXXXX)
as_owner() { if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; else "$@"; fi; }
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  as_owner "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT
cd "$dir"
as_owner "$pgbin/initdb" -D "$dir/data" -U katalix --auth=trust -E UTF8 --locale=C >/dev/null
as_owner "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w \
  -o "-k $dir -c listen_addresses='' -c max_connections=300 -c shared_buffers=256MB" start >/dev/null
"$pgbin/createdb" -h "$dir" -U katalix bench
db="postgresql:///bench?host=$dir&user=katalix"

echo "== $n records into SQLite, then migrate into PostgreSQL"
"$b/bin/bench_server_generate" "$dir/bench.db" "$n"
/usr/bin/time -f "migrate: %e s, %M KB peak" "$b/bin/katalix-server" migrate --from "$dir/bench.db" --to "$db"
"$pgbin/psql" -q -h "$dir" -U katalix -d bench -c "VACUUM ANALYZE"

echo "== automatic filling over SQLite"
KATALIX_BENCH_DB="$dir/bench.db" "$b/bin/bench_server_fill"
echo "== automatic filling over PostgreSQL"
KATALIX_BENCH_DB="$db" KATALIX_BENCH_SAMPLES="$dir/bench.db" "$b/bin/bench_server_fill"

serve() {  # serve DB PORT: one server process in the background
  "$b/bin/katalix-server" --db "$1" serve --listen "127.0.0.1:$2" --rate 0 --threads 2 --max-connections 2000 \
    --per-ip 0 >"$dir/serve-$2.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q listening "$dir/serve-$2.log" && return; sleep 0.1; done
  echo "server on port $2 did not start" >&2
  exit 1
}
login() {  # login PORT [IDINST]
  echo "http://127.0.0.1:$1/katalix/login.php?appid=4&appprefix=ktlx1&idinst=${2:--1}&verze=107&sul=abc"
}
two_wrk() {  # two_wrk PORT1 PORT2 IDINST: one wrk per server at the same time, requests/s summed
  wrk -t1 -c32 -d"${secs}s" --latency "$(login "$1" "$3")" >"$dir/wrk1.txt" &
  local w=$!
  wrk -t1 -c32 -d"${secs}s" --latency "$(login "$2" "$3")" >"$dir/wrk2.txt"
  wait $w
  grep -h -E 'Requests/sec|99%|50%' "$dir/wrk1.txt" "$dir/wrk2.txt"
  awk '/Requests\/sec/ {s += $2} END {printf "together: %.0f requests/s\n", s}' "$dir/wrk1.txt" "$dir/wrk2.txt"
}
p1=$((18000 + RANDOM % 1000)); p2=$((p1 + 1)); p3=$((p1 + 2)); p4=$((p1 + 3))
for backend in "$db" "$dir/login.db"; do
  echo "== login.php through two server processes over $( [[ $backend == postgresql* ]] && echo PostgreSQL || echo SQLite )"
  serve "$backend" "$p1"
  serve "$backend" "$p2"
  id=$(curl -s "$(login "$p1")" | sed -n 's/.*\[IDInstalace:\([0-9]*\):\].*/\1/p')
  echo "-- known installation $id"
  two_wrk "$p1" "$p2" "$id"
  echo "-- new installations (idinst=-1)"
  two_wrk "$p1" "$p2" -1
  for p in "${pids[@]}"; do kill -TERM "$p"; wait "$p" || true; done
  pids=()
  p1=$p3; p2=$p4
done
