#!/bin/sh
# Renders the generated manual page and checks that its OPTIONS section shows every option that
# `qelxmldiff --help` lists, and that groff finds nothing to warn about.
#
#   check_man_page.sh TOOL MAN_PAGE      exit 0 pass, 1 fail, 77 skipped (no groff)
set -eu

tool="$1"
page="$2"
command -v groff >/dev/null 2>&1 || { echo "check_man_page: no groff, skipped"; exit 77; }

warnings="$(groff -man -ww -z "$page" 2>&1)"
if [ -n "$warnings" ]; then
    echo "check_man_page: groff warns about $page:" >&2
    echo "$warnings" >&2
    exit 1
fi

# The OPTIONS section as printed, wide enough that no option is broken across lines.
options="$(groff -man -Tascii -P-cbu -rLL=200n "$page" | awk '/^OPTIONS/ { inside = 1; next } /^[A-Z]/ { inside = 0 } inside')"
status=0
for option in $("$tool" --help | awk '/^ +-/ { sub(/^ +/, ""); sub(/  .*/, ""); gsub(/,/, " "); print }'); do
    case "$option" in -*) ;; *) continue ;; esac    # an argument such as N in "-j N"
    name="$(printf '%s' "$option" | sed 's/[^-A-Za-z0-9].*//')"    # --max[=N] -> --max
    if ! printf '%s\n' "$options" | grep -q -E -e "(^|[^-A-Za-z0-9])$name([^-A-Za-z0-9]|\$)"; then
        echo "check_man_page: $page does not show the option $name of --help" >&2
        status=1
    fi
done
exit "$status"
