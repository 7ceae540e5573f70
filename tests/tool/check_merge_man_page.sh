#!/bin/sh
# Renders qelxmlmerge's generated manual page and checks that groff finds nothing to warn about and
# that every long option of `qelxmlmerge --help` is on the page.
#
#   check_merge_man_page.sh TOOL MAN_PAGE      exit 0 pass, 1 fail, 77 skipped (no groff)
set -eu

tool="$1"
page="$2"
command -v groff >/dev/null 2>&1 || { echo "check_merge_man_page: no groff, skipped"; exit 77; }

warnings="$(groff -man -ww -z "$page" 2>&1)"
if [ -n "$warnings" ]; then
    echo "check_merge_man_page: groff warns about $page:" >&2
    echo "$warnings" >&2
    exit 1
fi
rendered="$(groff -man -Tascii -P-cbu -rLL=200n "$page")"
status=0
for option in $("$tool" --help | grep -o -e '--[a-z][a-z-]*' | sort -u); do
    if ! printf '%s\n' "$rendered" | grep -q -F -e "$option"; then
        echo "check_merge_man_page: $page lacks $option" >&2
        status=1
    fi
done
exit "$status"
