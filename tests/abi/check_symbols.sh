#!/usr/bin/env bash
# Compares the dynamic symbols that a built libQelXmlTools.so defines with the committed list
# QelXmlTools.symbols (mangled names, sorted in the C locale), so that the exported surface never
# grows or shrinks by accident. On a mismatch it prints the difference demangled and fails.
#
#   tests/abi/check_symbols.sh build/lib/libQelXmlTools.so            check
#   tests/abi/check_symbols.sh build/lib/libQelXmlTools.so --update   rewrite the list after a deliberate change
set -euo pipefail

library="${1:?usage: check_symbols.sh LIBRARY [--update]}"
list="$(cd "$(dirname "$0")" && pwd)/QelXmlTools.symbols"

defined_symbols() {
    nm -D --defined-only "$library" | awk 'NF >= 3 { print $3 }' | LC_ALL=C sort -u
}

if [ ! -f "$library" ]; then
    echo "check_symbols: $library: no such library" >&2
    exit 2
fi

if [ "${2:-}" = "--update" ]; then
    defined_symbols > "$list"
    echo "check_symbols: wrote $(wc -l < "$list") symbols to $list"
    exit 0
fi

actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
defined_symbols > "$actual"
if diff -u --label committed --label built "$list" "$actual" > "$actual.diff"; then
    rm -f "$actual.diff"
    echo "check_symbols: $library exports the $(wc -l < "$list") committed symbols"
    exit 0
fi
echo "check_symbols: $library does not export exactly the symbols of $list (- missing, + new):" >&2
c++filt < "$actual.diff" >&2
rm -f "$actual.diff"
echo "check_symbols: if the change is deliberate, run: $0 $library --update" >&2
exit 1
