#pragma once

// The platform's extensions that QelXmlTools is built on, beyond the interfaces a caller may rely on
// (the installed headers): none of them is installed, and the library, the tool and the tests include
// them only through this header.

// Placement hints for the hot paths: always inline, flatten, no inline, rare.
#include "runtime/QELInlining.h"
// Large aligned chunks for allocators that carve many small blocks, and the poisoning of unused ones.
#include "memory/QELChunkHeap.h"
#include "memory/QELMemoryPoison.h"
// An arena of strings carved from chunks, for the texts and attributes of one document.
#include "string/QELUnicodeStringArena.h"
// The reader's own sources: their system ids, claims and rewinds, and a source over bytes in memory.
#include "sax/QELByteBufferInputSource.h"
#include "sax/QELNamedInputSource.h"
