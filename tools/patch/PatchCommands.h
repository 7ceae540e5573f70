#pragma once

#include "CommandLine.h"

// --format=patch: writes the edits that turn the first operand into the second as a patch on
// standard output; exit 0 when there are none, 1 when there are, 2 on trouble.
int WritePatch(const CommandLine& line);

// --apply PATCH FILE [-o OUT]: applies the patch to FILE and writes the result to standard output or
// OUT (through a temporary file beside it, renamed over it at the end). Exit 0 when every edit
// applied, 1 when any conflicted (each told on standard error; nothing written unless --partial),
// 2 on trouble (a malformed patch line is told as PATCH:LINE: why).
int ApplyPatch(const CommandLine& line);
