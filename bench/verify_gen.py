#!/usr/bin/env python3
"""Self-check of qel_bench_gen's claims: a.xml ~ b.xml, a.xml !~ c.xml.

Independent of qelxmldiff on purpose, so a generator bug cannot hide behind
a tool bug. Reduces each document to an event list under the five
relaxations and compares; text is checked both with comments as text
boundaries and with text joined across them, since the generator must hold
under either reading. Also cross-checks counts with libxml2 via xmllint.
Meant for small sizes: it holds the event lists in memory, and pyexpat
rescans a long start tag per read, so keep the attrs shape to a few
thousand attributes.

usage: verify_gen.py DIR
"""
import subprocess
import sys
import xml.parsers.expat


def events(path, comments_split):
    out = []
    text = []

    def flush():
        if text:
            s = "".join(text)
            text.clear()
            if s.strip(" \t\r\n"):
                out.append(("T", s))

    def start(name, attrs):
        flush()
        pairs = sorted(zip(attrs[0::2], attrs[1::2]))
        out.append(("S", name, tuple(pairs)))

    def end(name):
        flush()
        out.append(("E", name))

    def pi(target, data):
        flush()
        out.append(("P", target, data))

    def comment(_data):
        if comments_split:
            flush()

    p = xml.parsers.expat.ParserCreate(namespace_separator="\x01")
    p.ordered_attributes = True
    p.buffer_text = False
    p.StartElementHandler = start
    p.EndElementHandler = end
    p.CharacterDataHandler = text.append
    p.ProcessingInstructionHandler = pi
    p.CommentHandler = comment
    with open(path, "rb") as f:
        p.ParseFile(f)
    flush()
    return out


def first_diff(x, y):
    for i, (ex, ey) in enumerate(zip(x, y)):
        if ex != ey:
            return i, ex, ey
    if len(x) != len(y):
        return min(len(x), len(y)), None, None
    return None


def xpath(path, expr):
    r = subprocess.run(["xmllint", "--huge", "--xpath", expr, path],
                       capture_output=True, check=True)
    return r.stdout


def main():
    d = sys.argv[1] if len(sys.argv) > 1 else "."
    a, b, c = (f"{d}/{n}.xml" for n in "abc")
    ok = True
    for split in (True, False):
        ea, eb, ec = events(a, split), events(b, split), events(c, split)
        mode = "comments split text" if split else "text joined across comments"
        diff = first_diff(ea, eb)
        if diff:
            ok = False
            print(f"FAIL a~b ({mode}) at event {diff[0]}:\n  a: {diff[1]!r}\n  b: {diff[2]!r}")
        else:
            print(f"ok   a~b ({mode}): {len(ea)} events")
        diff = first_diff(ea, ec)
        if not diff or diff[1] is None or diff[1][0] != "T":
            ok = False
            print(f"FAIL a!~c ({mode}): expected one text difference, got {diff!r}")
        else:
            print(f"ok   a!~c ({mode}): differs at event {diff[0]} of {len(ea)}")
    # libxml2 cross-check: same counts and same non-whitespace text.
    for expr in ("count(//*)", "count(//@*)", "count(//processing-instruction())",
                 "string-length(translate(string(/), ' \t\n\r', ''))"):
        va, vb = xpath(a, expr), xpath(b, expr)
        if va != vb:
            ok = False
        print(f"{'ok  ' if va == vb else 'FAIL'} xmllint {expr!r}: {va.decode().strip()} / {vb.decode().strip()}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
