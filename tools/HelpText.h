#pragma once

// What qelxmldiff --help prints. The manual page's OPTIONS section is generated from its option
// lines at build time (tools/man/), so an option added here needs no second edit.
extern const char* const kHelpText;
