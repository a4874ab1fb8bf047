#!/usr/bin/env bash
# Solves the generated street grids by vosp and by the open EPANET solver in one run and prints the
# times with their ratio; checks every vosp output file against the digest of the reference output
# (reference.sha256: the outputs of the solver before its sweeps were made faster, which must stay
# byte-identical) and gives the largest difference of the load nodes' pressure heads.
#   bench/vosp/compare.sh [nodes...]        (default 1000 10000 100000)
#   VOSP_LAWS="2 1.852" VOSP_TOLERANCES="0.01 0.0001" to choose the variants, VOSP=<program> for
#   another build of the solver.
# EPANET is the npm package epanet-js (WebAssembly), installed by setup-epanet.sh on the first run;
# its time is its own open and hydraulic solution, without starting node.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${ULM_BUILD_DIR:-$root/build}"
vosp="${VOSP:-$build/bin/vosp}"  # the solver program to time
epanet="$build/bench/epanet"
[ -d "$epanet/node_modules/epanet-js" ] || "$here/setup-epanet.sh" "$epanet" >/dev/null
cp "$here/epanet-solve.mjs" "$epanet/"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 100000)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
printf "| nodes | law | DH | vosp | EPANET | ratio | iterations | output | largest head difference |\n"
printf "|---:|---|---:|---:|---:|---:|---:|---|---:|\n"
for n in "${sizes[@]}"; do
  for law in ${VOSP_LAWS:-2 1.852}; do
    for tol in ${VOSP_TOLERANCES:-0.01 0.0001}; do
      b="grid_${n}_${law}_${tol}"
      run="$work/$b"
      mkdir -p "$run"
      "$build/bench/vosp_gen" "$n" "$run/$b.vosp" "$law" "$tol" 1000000
      "$build/bench/vosp_gen" "$n" "$run/$b.inp" "$law" "$tol"
      echo "$b" > "$run/CALCLIST.DAT"
      t0=$(now)
      (cd "$run" && "$vosp" >/dev/null)
      t1=$(now)
      tv=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
      expected=$(awk -v b="$b" '$2 == b { print $1 }' "$here/reference.sha256")
      got=$(sha256sum "$run/$b.out" | cut -d' ' -f1)
      if [ -z "$expected" ]; then check="no reference"; elif [ "$got" = "$expected" ]; then check="identical"; else check="DIFFERENT"; fi
      used=$(awk 'NR == 2 { print 1000000 - $9 }' "$run/$b.out")
      te=$(cd "$epanet" && node epanet-solve.mjs "$run/$b.inp" "$run/$b.pres")
      ratio=$(awk -v a="$tv" -v b="$te" 'BEGIN { printf "%.2f", a / b }')
      diff=$(awk 'FILENAME == ARGV[1] && FNR >= 3 { kind[FNR - 2] = $2 }
                  FILENAME == ARGV[2] && FNR >= 3 { value[FNR - 2] = $1 }
                  FILENAME == ARGV[3] { i = substr($1, 2) + 0; if (kind[i] == 1) { d = value[i] - $2; if (d < 0) d = -d; if (d > m) m = d } }
                  END { printf "%.4f m", m }' "$run/$b.vosp" "$run/$b.out" "$run/$b.pres")
      printf "| %s | %s | %s | %s s | %s s | %s | %s | %s | %s |\n" "$n" "$law" "$tol" "$tv" "$te" "$ratio" "$used" "$check" "$diff"
      rm -rf "$run"
    done
  done
done
