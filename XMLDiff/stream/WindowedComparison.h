#pragma once

#include "Relaxations.h"
#include <QelXmlTools/Compare.h>

// The first difference of two documents found without holding either whole: with two threads
// each is parsed on a thread of its own, with one both are parsed in steps, in alternation, on
// the caller's thread; their records are compared on the caller's thread as they come and let
// go once compared. After a difference both are parsed on to their end unrecorded, so that the
// failure of a document that is not well-formed comes out as the whole lists give it (document
// 1's first). Fills comparison's difference or its failure; no thread outlives the call.
void CompareInWindows(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
                      unsigned threads, qelxml::Comparison& comparison);
