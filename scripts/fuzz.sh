#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan into build-fuzz/ and
# runs each for the given number of seconds (default 600), starting from the
# committed seed corpus. Fails on the first finding; the input that caused it
# is left in build-fuzz/findings/.
#   scripts/fuzz.sh            10 minutes per target
#   scripts/fuzz.sh 5          a smoke run (the test command does this)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
scripts/install-deps.sh --tests
cmake -S . -B build-fuzz -DMAILVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(fuzz_session fuzz_headers fuzz_settings fuzz_oauth2_providers fuzz_redirect_request fuzz_token_reply fuzz_provider_verdict fuzz_spam_tokens fuzz_header_identity)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
mkdir -p build-fuzz/findings
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$target-" "$corpus" "fuzz/corpus/$target" \
        >"build-fuzz/$target.log" 2>&1; then
        tail -n 40 "build-fuzz/$target.log"
        echo "$target: finding, see build-fuzz/findings/" >&2
        exit 1
    fi
    grep -E '^#[0-9]+ +DONE|stat::number_of_executed_units|stat::average_exec_per_sec' "build-fuzz/$target.log" || true
done
