#!/usr/bin/env bash
# Installs what is missing, builds, and measures listing speed and memory at
# 1,000 and 10,000 messages (several minutes). Arguments go to the benchmark,
# for example: scripts/bench.sh --sizes 10000 --repeats 5
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bench/mailvane-bench "$@"
