#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time on a copy of its committed corpus. A crash, a leak, a failed
# check or a timeout ends the script with a non-zero status. Without clang's
# libFuzzer runtime (after a best-effort install) fuzzing is skipped.
#
# QEL_FUZZ_SECONDS sets the time per target (default 60).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${QEL_FUZZ_SECONDS:-60}"
build=build-libfuzzer
work="$(mktemp -d "${TMPDIR:-/tmp}/qelfuzz-ci.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# True when clang++ can link a libFuzzer target.
have_libfuzzer() {
    command -v clang++ >/dev/null || return 1
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$work/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$work/probe.cpp" -o "$work/probe" >/dev/null 2>&1
}

if ! have_libfuzzer && command -v apt-get >/dev/null; then
    echo "== installing clang and libclang-rt-14-dev for the fuzz targets (best effort)"
    { apt-get update -q && apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev; } || true
fi
if ! have_libfuzzer; then
    echo "== fuzzing skipped: no clang++ with the libFuzzer runtime (Debian: clang libclang-rt-14-dev)"
    exit 0
fi

echo "== fuzz targets (clang, libFuzzer, ASan + UBSan), ${seconds} s each"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQEL_BUILD_FUZZ=ON \
    -DQEL_SANITIZE=ON -DQEL_BUILD_TESTS=OFF -DQEL_BUILD_TOOLS=OFF -DQEL_BUILD_BENCH=OFF
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzz

for target in fuzz_compare fuzz_reader fuzz_patch fuzz_merge; do
    cp -r "tests/fuzz/corpus/$target" "$work/$target"
    mkdir -p "$work/artifacts-$target"
    echo "== $target for ${seconds} s"
    if ! "$build/bin/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -dict=tests/fuzz/xml.dict -print_final_stats=1 -artifact_prefix="$work/artifacts-$target/" \
        "$work/$target"; then
        mkdir -p "$build/artifacts"
        cp -r "$work/artifacts-$target" "$build/artifacts/"
        echo "== $target failed; its input is kept in $build/artifacts/artifacts-$target:" >&2
        ls -l "$build/artifacts/artifacts-$target" >&2
        exit 1
    fi
done
