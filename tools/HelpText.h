#pragma once

// What qelxmldiff --help prints.
extern const char* const kHelpText;
