#!/bin/sh
# Writes qelxmldiff's manual page: the template with its @VERSION@ filled in and its @OPTIONS@ line
# replaced by the option lines of `qelxmldiff --help`, so that the two never disagree.
#
#   generate_man_page.sh TOOL TEMPLATE OUTPUT VERSION
#
# An option line starts with spaces and a dash: "  -w, --ignore-whitespace   what it does"; lines
# indented further continue its text. An unindented line ending in ':' just before an option
# line heads a group of options.
set -eu

tool="$1"
template="$2"
output="$3"
version="$4"

options="$(mktemp)"
trap 'rm -f "$options" "$output.tmp"' EXIT

"$tool" --help | awk '
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/)
        text = "\\&" text
    return text
}
# "-j, --threads=N" -> bold names, italic arguments.
function tag(text,    pieces, count, i, name, out) {
    count = split(text, pieces, /, /)
    out = ""
    for (i = 1; i <= count; i++) {
        match(pieces[i], /^-+[A-Za-z0-9?][-A-Za-z0-9]*/)
        name = substr(pieces[i], 1, RLENGTH)
        out = out (i > 1 ? ", " : "") "\\fB" roff(name) "\\fR"
        if (RLENGTH < length(pieces[i]))
            out = out "\\fI" roff(substr(pieces[i], RLENGTH + 1)) "\\fR"
    }
    return out
}
function flush() {
    if (entry != "") {
        print ".TP"
        print entry
        if (text != "")
            print text
    }
    entry = ""
    text = ""
}
/^ +-/ {
    flush()
    if (heading != "")
        print ".SS " roff(heading)
    heading = ""
    line = $0
    sub(/^ +/, "", line)
    split_at = match(line, /  +/)
    if (split_at) {
        gap = RLENGTH
        entry = tag(substr(line, 1, split_at - 1))
        text = roff(substr(line, split_at + gap))
    } else {
        entry = tag(line)
    }
    next
}
entry != "" && /^        +[^ ]/ {
    line = $0
    sub(/^ +/, "", line)
    text = (text == "" ? "" : text " ") roff(line)
    next
}
{
    flush()
    heading = ($0 ~ /^[^ ].*:$/) ? substr($0, 1, length($0) - 1) : ""
}
END { flush() }
' > "$options"

if [ ! -s "$options" ]; then
    echo "generate_man_page: $tool --help shows no option lines" >&2
    exit 1
fi

awk -v version="$version" -v options="$options" '
/^@OPTIONS@$/ {
    while ((getline line < options) > 0)
        print line
    next
}
{ gsub(/@VERSION@/, version); print }
' "$template" > "$output.tmp"
mv "$output.tmp" "$output"
