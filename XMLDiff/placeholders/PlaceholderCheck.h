#pragma once

#include "alignment/DocumentTree.h"
#include "alignment/NodePlaces.h"
#include <QelXmlTools/Compare.h>

#include <optional>
#include <string>

// The first value of the first document, in document order, that is a malformed placeholder (or holds
// an expression that does not compile), as a failure of document 1 named name, at its node's line and
// column; nothing when every placeholder is sound. The tree must be built under rules with placeholders.
std::optional<qelxml::Failure> CheckPlaceholders(const DocumentTree& tree, NodePlaces& places, const std::string& name);
