#!/usr/bin/env bash
# Throughput of login.php on loopback with wrk: a known installation logging in, as every program
# start does. Usage: wrk-login.sh [path to katalix-server] [seconds]
set -euo pipefail
bin=${1:-$(dirname "$0")/../../bin/katalix-server}
secs=${2:-10}
dir=$(mktemp -d)
port=18${RANDOM:0:3}
"$bin" --db "$dir/wrk.db" serve --listen 127.0.0.1:$port --rate 0 --threads 2 --max-connections 2000 \
  --per-ip 0 >"$dir/serve.log" 2>&1 &
pid=$!
trap 'kill -TERM $pid; wait $pid || true; rm -rf "$dir"' EXIT
for _ in $(seq 50); do grep -q listening "$dir/serve.log" && break; sleep 0.1; done
id=$(curl -s "http://127.0.0.1:$port/katalix/login.php?appid=4&appprefix=ktlx1&idinst=-1&verze=107&sul=abc" |
  sed -n 's/.*\[IDInstalace:\([0-9]*\):\].*/\1/p')
echo "== known installation $id"
wrk -t2 -c64 -d"${secs}s" --latency \
  "http://127.0.0.1:$port/katalix/login.php?appid=4&appprefix=ktlx1&idinst=$id&verze=107&sul=abc"
echo "== new installations (idinst=-1)"
wrk -t2 -c64 -d"${secs}s" --latency \
  "http://127.0.0.1:$port/katalix/login.php?appid=4&appprefix=ktlx1&idinst=-1&verze=107&sul=abc"
