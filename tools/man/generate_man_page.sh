#!/bin/sh
# Writes a tool's manual page from its --help and the template beside this file: the
# template's @VERSION@ is filled in and its @HELP@ line replaced by the help text's sections, so that
# the page and --help never disagree.
#
#   generate_man_page.sh TOOL TEMPLATE OUTPUT VERSION
#
# The help text reads as follows. Its first lines, "Usage: ..." and "  or:  ...", make the SYNOPSIS;
# the text up to the first heading, the DESCRIPTION. A heading is an unindented line ending in ':'
# after a blank line: "Options:" starts OPTIONS, a later heading whose first line is an option line
# a subsection of it, and any other heading a section of its own ("Exit status:" -> EXIT STATUS).
# An option line starts with spaces and a dash ("  -w, --ignore-whitespace   what it does"), and
# lines indented further continue its text. Other indented lines are shown as written; unindented
# ones are running text, and a blank line ends a paragraph.
set -eu

tool="$1"
template="$2"
output="$3"
version="$4"
program="$(basename "$tool")"

sections="$(mktemp)"
trap 'rm -f "$sections" "$output.tmp"' EXIT

"$tool" --help | awk -v program="$program" '
function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.\047]/)
        text = "\\&" text
    return text
}
# Words in capitals (FILE1, OPTION) are what the user fills in: italic.
function synopsis(text,    out, word) {
    out = ""
    while (match(text, /[A-Z][A-Z0-9]+/)) {
        out = out roff(substr(text, 1, RSTART - 1)) "\\fI" substr(text, RSTART, RLENGTH) "\\fR"
        text = substr(text, RSTART + RLENGTH)
    }
    return out roff(text)
}
# "-j, --jobs=N" -> bold names, italic arguments.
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
function flush_entry() {
    if (entry != "") {
        print ".TP"
        print entry
        if (text != "")
            print text
    }
    entry = ""
    text = ""
}
function close_display() {
    if (display) {
        print ".fi"
        print ".RE"
    }
    display = 0
}
function close_block() {
    flush_entry()
    close_display()
}
# A heading waits for its first line, which tells whether it heads options.
function open_heading(option_line) {
    if (heading == "")
        return
    if (heading == "Options") {
        print ".SH OPTIONS"
        in_options = 1
    } else if (in_options && option_line) {
        print ".SS \"" roff(heading) "\""
    } else {
        print ".SH \"" roff(toupper(heading)) "\""
        in_options = 0
    }
    heading = ""
    paragraph = 0
}
NR == 1 || /^  or: / {
    sub("^(Usage:|  or:) +" program " *", "")
    if (NR == 1)
        print ".SH SYNOPSIS"
    else
        print ".br"
    print ".B " program
    print synopsis($0)
    next
}
!described {
    print ".SH DESCRIPTION"
    described = 1
}
/^$/ {
    close_block()
    paragraph = 1
    blank = 1
    next
}
blank && /^[^ ].*:$/ {
    close_block()
    heading = substr($0, 1, length($0) - 1)
    blank = 0
    next
}
{ blank = 0 }
/^ +-/ {
    open_heading(1)
    close_block()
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
/^ / {
    open_heading(0)
    flush_entry()
    if (!display) {
        if (paragraph)
            print ".PP"
        print ".RS"
        print ".nf"
        display = 1
    }
    paragraph = 0
    line = $0
    sub(/^  /, "", line)
    print roff(line)
    next
}
{
    open_heading(0)
    close_block()
    if (paragraph)
        print ".PP"
    paragraph = 0
    print roff($0)
}
END { close_block() }
' > "$sections"

if ! grep -q '^\.SH OPTIONS$' "$sections" || ! grep -q '^\.TP$' "$sections"; then
    echo "generate_man_page: $tool --help shows no option lines" >&2
    exit 1
fi

awk -v version="$version" -v sections="$sections" '
/^@HELP@$/ {
    while ((getline line < sections) > 0)
        print line
    next
}
{ gsub(/@VERSION@/, version); print }
' "$template" > "$output.tmp"
mv "$output.tmp" "$output"
