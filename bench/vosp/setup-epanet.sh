#!/usr/bin/env bash
# Installs the open EPANET solver for the solver comparison (the npm package epanet-js, a WebAssembly
# build) into <folder>/node_modules, default build/bench/epanet of the worktree.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
dir="${1:-$root/build/bench/epanet}"
mkdir -p "$dir"
cp "$(dirname "$0")/epanet-solve.mjs" "$dir/"
cd "$dir"
[ -f package.json ] || echo '{"name":"vosp-epanet-bench","private":true,"type":"module"}' > package.json
npm install --no-audit --no-fund --silent epanet-js@0.9.0
