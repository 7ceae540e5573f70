/*
 * Holds the style sheet and the script of the generated pages as two string constants. HtmlPage
 * writes both, while the index page takes only the style. The two texts share class names, ids and
 * data attributes with the C++ code that writes the markup: that code puts out classes such as
 * marked, folded and difference, the script finds elements by them, and it adds current and open,
 * which the style turns into colour and visibility. Renaming one of these means changing the
 * markup, the script and the style together.
 */
#include "output/HtmlAssets.h"

// Colours go through custom properties, so the dark scheme only redefines variables. A folded
// tbody has display: none until the script adds open, which makes it a row group again.
// tr.marked.current is more specific than tr.marked, so the selected difference stands out among
// the marked rows. The minmax(0, 1fr) columns may become narrower than their longest line, which
// lets a side scroll by itself instead of stretching the page. The one-letter classes are the ones
// AppendColoured puts on its spans. The text must not contain a closing style tag or an earlier
// CDATA end.
const char* const kHtmlStyle = R"CSS(/*<![CDATA[*/
:root { color-scheme: light dark; --bg: #ffffff; --fg: #1f2328; --muted: #656d76; --rule: #d0d7de;
  --panel: #f6f8fa; --marked: #fff8c5; --current: #ffd33d; --tag: #116329; --attr: #0550ae;
  --value: #0a3069; --comment: #6e7781; --cdata: #8250df; --pi: #953800; --badge: #cf222e; }
@media (prefers-color-scheme: dark) {
  :root { --bg: #0d1117; --fg: #e6edf3; --muted: #8d96a0; --rule: #30363d; --panel: #161b22;
    --marked: #3b2e00; --current: #845306; --tag: #7ee787; --attr: #79c0ff; --value: #a5d6ff;
    --comment: #8b949e; --cdata: #d2a8ff; --pi: #ffa657; --badge: #f85149; }
}
body { margin: 0; background: var(--bg); color: var(--fg); font: 14px/1.45 system-ui, sans-serif; }
header { padding: 12px 16px; border-bottom: 1px solid var(--rule); background: var(--panel); }
h1 { font-size: 17px; margin: 0 0 4px; word-break: break-all; }
h1 .versus { color: var(--muted); font-weight: normal; }
header p { margin: 2px 0; }
.muted, .keys { color: var(--muted); }
kbd { border: 1px solid var(--rule); border-radius: 3px; padding: 0 4px; font-size: 12px; }
.sides { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); gap: 12px; padding: 12px 16px; }
@media (max-width: 900px) { .sides { grid-template-columns: minmax(0, 1fr); } }
.side { border: 1px solid var(--rule); border-radius: 6px; overflow-x: auto; }
.side h2 { font-size: 13px; margin: 0; padding: 6px 8px; background: var(--panel); border-bottom: 1px solid var(--rule);
  word-break: break-all; }
table.source { border-collapse: collapse; font: 12px/1.5 ui-monospace, SFMono-Regular, Menlo, monospace; width: 100%; }
td.n { width: 1%; padding: 0 8px; text-align: right; color: var(--muted); vertical-align: top; user-select: none; }
td.m { width: 1%; padding: 0; white-space: nowrap; vertical-align: top; }
td.code { padding: 0 8px; white-space: pre; }
tr.marked { background: var(--marked); }
tr.marked.current { background: var(--current); }
a.mark { display: inline-block; min-width: 1.4em; margin-right: 2px; padding: 0 3px; border-radius: 8px;
  background: var(--badge); color: #ffffff; font: bold 10px/1.6 system-ui, sans-serif; text-align: center;
  text-decoration: none; }
tbody.folded { display: none; }
tbody.folded.open { display: table-row-group; }
tbody.fold td, tbody.gap td { padding: 2px 8px; color: var(--muted); background: var(--panel); }
button.unfold { border: 0; background: none; color: var(--attr); cursor: pointer; font: inherit; padding: 0; }
.cut { color: var(--muted); font-style: italic; }
.t { color: var(--tag); } .a { color: var(--attr); } .v { color: var(--value); }
.c { color: var(--comment); font-style: italic; } .d { color: var(--cdata); } .p { color: var(--pi); }
section.list { padding: 0 16px 16px; }
section.list h2 { font-size: 15px; }
table.differences { border-collapse: collapse; width: 100%; font-size: 13px; }
table.differences th, table.differences td { border-bottom: 1px solid var(--rule); padding: 3px 6px; text-align: left;
  vertical-align: top; }
table.differences td.path { font-family: ui-monospace, monospace; word-break: break-all; }
tr.difference.current { background: var(--current); }
a { color: var(--attr); }
.failure { color: var(--badge); font-weight: bold; }
/*]]>*/)CSS";

// The list rows set the order: current indexes them and select wraps round, so with 4 rows the
// step on from index 3 gives (4 + 4) % 4 = 0 and the step back from 0 gives (-1 + 4) % 4 = 3.
// select clears the old highlights through lit, opens the folds around the marks, and scrolls to
// the first mark found, or to the row if there is none. A place link in a list row has no
// data-number, so the click handler takes the row's. data-script becomes ready only once the setup
// above it has run.
const char* const kHtmlScript = R"JS(//<![CDATA[
(function () {
  'use strict';
  window.addEventListener('error', function (event) {
    document.body.setAttribute('data-script-error', String(event.message));
  });
  var rows = Array.prototype.slice.call(document.querySelectorAll('tr.difference'));
  var current = -1;
  var lit = [];

  function unfoldAround(element) {
    var body = element.closest('tbody.folded');
    if (body) body.classList.add('open');
  }

  function light(element) {
    if (!element) return;
    element.classList.add('current');
    lit.push(element);
  }

  function select(index) {
    if (rows.length === 0) return;
    current = (index + rows.length) % rows.length;
    lit.forEach(function (element) { element.classList.remove('current'); });
    lit = [];
    var row = rows[current];
    var number = row.getAttribute('data-number');
    light(row);
    var target = null;
    [1, 2].forEach(function (side) {
      var mark = document.getElementById('d' + number + '-' + side);
      if (!mark) return;
      unfoldAround(mark);
      light(mark.closest('tr'));
      target = target || mark;
    });
    (target || row).scrollIntoView({ block: 'center' });
  }

  document.addEventListener('keydown', function (event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'n' || event.key === 'j') select(current + 1);
    else if (event.key === 'p' || event.key === 'k') select(current - 1);
    else return;
    event.preventDefault();
  });

  document.addEventListener('click', function (event) {
    var button = event.target.closest('button.unfold');
    if (button) {
      var folded = button.closest('tbody').nextElementSibling;
      folded.classList.toggle('open');
      return;
    }
    var link = event.target.closest('a[href^="#d"], a[href^="#list-"]');
    if (!link) return;
    var number = link.getAttribute('data-number') || link.closest('tr').getAttribute('data-number');
    var index = indexOf(number);
    if (index < 0) return;
    var target = document.getElementById(link.getAttribute('href').slice(1));
    if (target) unfoldAround(target);
    select(index);
    event.preventDefault();
  });

  function indexOf(number) {
    return rows.findIndex(function (row) { return row.getAttribute('data-number') === number; });
  }

  // A link to a mark or a list row (page.html#d3-1) opens at that difference.
  var opened = location.hash ? document.getElementById(location.hash.slice(1)) : null;
  if (opened && opened.getAttribute('data-number') !== null) select(indexOf(opened.getAttribute('data-number')));

  document.body.setAttribute('data-script', 'ready');
})();
//]]>)JS";
