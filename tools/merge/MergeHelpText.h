#pragma once

// What qelxmlmerge --help prints; its manual page is generated from it at build time (tools/man/).
extern const char* const kMergeHelpText;
