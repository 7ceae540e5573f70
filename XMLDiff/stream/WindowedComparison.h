#pragma once

#include "Relaxations.h"
#include "rules/ComparisonRules.h"

#include <QelXmlTools/Compare.h>
#include <cstddef>

// The first difference of two documents found without holding either whole: with two threads
// each is parsed on a thread of its own, with one both are parsed in steps, in alternation, on
// the caller's thread; their records are compared on the caller's thread as they come and let
// go once compared. After a difference both are parsed on to their end unrecorded, so that the
// failure of a document that is not well-formed comes out as the whole lists give it (document
// 1's first). Fills comparison's difference or its failure; no thread outlives the call.
void CompareInWindows(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
                      unsigned threads, qelxml::Comparison& comparison);

// Every difference of two documents, up to limit (0: all), in windows, on one thread or two as
// CompareInWindows: only what WindowedDifferences holds is in memory at a time. Rules, when given,
// shape what is aligned; lookAhead is the records held on each side before the innermost element
// decides. Fills comparison's differences or its failure.
void CompareAllInWindows(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
                         const ComparisonRules* rules, unsigned threads, std::size_t limit, int lookAhead,
                         qelxml::Comparison& comparison);
