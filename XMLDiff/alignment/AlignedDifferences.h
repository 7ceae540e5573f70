#pragma once

#include "Relaxations.h"
#include "SAXEventList.h"
#include "handler/AttributeNameBook.h"
#include "rules/ComparisonRules.h"
#include "runtime/QELStatus.h"
#include <QelXmlTools/Compare.h>

#include <cstddef>

// Every difference of two recorded documents, up to limit (0: no limit), by aligning their trees;
// appended to comparison.differences in document order of the first document, with
// comparison.complete cleared when the limit cut the list. E_FAIL for a list that cannot be read.
// Rules, when given, shape both trees and how their values compare; a malformed placeholder of the
// first document sets comparison.failure.
HRESULT FindAlignedDifferences(const SAXEventList& list1, const AttributeNameBook& names1, const SAXEventList& list2,
                               const AttributeNameBook& names2, const Relaxations& relaxations,
                               const ComparisonRules* rules, std::size_t limit, qelxml::Comparison& comparison);
