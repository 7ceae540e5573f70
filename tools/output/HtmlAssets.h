#pragma once

// The page's style sheet and script, written inline so that the page needs no other file and no
// network. Both are wrapped so that the page also reads as XML: the style in a CDATA section
// behind a CSS comment, the script behind a line comment.
extern const char* const kHtmlStyle;
extern const char* const kHtmlScript;
