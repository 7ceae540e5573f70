#!/bin/sh
# Renders the generated manual page and checks that groff finds nothing to warn about, that it has
# both forms of the synopsis and a section for each heading of `qelxmldiff --help` (and no other),
# that it describes the patterns and the outputs, and that its OPTIONS section shows every option that
# --help lists.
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

rendered="$(groff -man -Tascii -P-cbu -rLL=200n "$page")"
status=0

# Both forms of the synopsis, and a section (or, among the options, a subsection) for every heading of
# --help, with text under it: a heading is an unindented line ending in ':' after a blank line.
for form in 'qelxmldiff [OPTION]... FILE1 FILE2' 'qelxmldiff -r [OPTION]... DIR1 DIR2'; do
    if ! printf '%s\n' "$rendered" | grep -q -F -x -e "       $form"; then
        echo "check_man_page: the synopsis of $page lacks '$form'" >&2
        status=1
    fi
done
headings="$("$tool" --help | awk 'blank && /^[^ ].*:$/ { print substr($0, 1, length($0) - 1) } { blank = ($0 == "") }')"
echo "$headings" | while IFS= read -r heading; do
    upper="$(printf '%s' "$heading" | tr '[:lower:]' '[:upper:]')"
    if ! printf '%s\n' "$rendered" | grep -q -x -F -e "$upper" -e "   $heading"; then
        echo "check_man_page: $page has no section for '$heading' of --help" >&2
        exit 1
    fi
done || status=1
# Every section and subsection of the page is one of those, or one of the template's own.
printf '%s\n' "$rendered" | grep -E '^([A-Z]|   [A-Z])' | grep -v -E '^QELXMLDIFF|QELXMLDIFF\(1\)$' |
    sed 's/^   //' | while IFS= read -r title; do
    case "$title" in NAME|SYNOPSIS|DESCRIPTION|"SEE ALSO") continue ;; esac
    if ! echo "$headings" | tr '[:lower:]' '[:upper:]' | grep -q -x -F -e "$(printf '%s' "$title" | tr '[:lower:]' '[:upper:]')"; then
        echo "check_man_page: $page has a heading '$title' that is no heading of --help" >&2
        exit 1
    fi
done || status=1
for text in 'A PATTERN is matched' 'With --format=junit' '"failure":'; do
    if ! printf '%s\n' "$rendered" | tr -s ' ' | grep -q -F -e "$text"; then
        echo "check_man_page: $page does not describe '$text'" >&2
        status=1
    fi
done

# The OPTIONS section as printed, wide enough that no option is broken across lines.
options="$(printf '%s\n' "$rendered" | awk '/^OPTIONS/ { inside = 1; next } /^[A-Z]/ { inside = 0 } inside')"
for option in $("$tool" --help | awk '/^ +-/ { sub(/^ +/, ""); sub(/  .*/, ""); gsub(/,/, " "); print }'); do
    case "$option" in -*) ;; *) continue ;; esac    # an argument such as N in "-j N"
    name="$(printf '%s' "$option" | sed 's/[^-A-Za-z0-9].*//')"    # --max[=N] -> --max
    if ! printf '%s\n' "$options" | grep -q -E -e "(^|[^-A-Za-z0-9])$name([^-A-Za-z0-9]|\$)"; then
        echo "check_man_page: $page does not show the option $name of --help" >&2
        status=1
    fi
done
exit "$status"
