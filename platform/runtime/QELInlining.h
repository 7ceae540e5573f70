#pragma once

// Placement hints for the hot paths, where a call per event or per attribute costs as
// much as the work itself. Compilers without the attributes get plain functions.
#if defined(__GNUC__)
// Inlined wherever it is called, whatever the compiler's own estimate.
#define QEL_ALWAYS_INLINE inline __attribute__((always_inline))
// Every call inside the function is inlined into it.
#define QEL_FLATTEN __attribute__((flatten))
// Kept out of its callers, so that they need no call frame of their own.
#define QEL_NOINLINE __attribute__((noinline))
// Rare steps, kept out of line and placed away from the hot code.
#define QEL_RARE __attribute__((noinline, cold))
#else
#define QEL_ALWAYS_INLINE inline
#define QEL_FLATTEN
#define QEL_NOINLINE
#define QEL_RARE
#endif
