#pragma once

#include "Operands.h"
#include "output/SourceExcerpt.h"

// An operand's bytes from its start, for views that quote the documents: a file read again by its
// path, a stream's bytes from its spool. A source that cannot be read reads as ending there.
ByteReader OperandBytes(const Operand& operand);
