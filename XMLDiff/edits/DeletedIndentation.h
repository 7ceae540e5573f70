#pragma once

#include "edits/EditDocument.h"
#include <QelXmlTools/Edits.h>

#include <vector>

// Where white space does not count, a deleted node takes the blank text before it along (or, when
// there is none, the one after it), unless another edit stands there: left behind, it would join a
// text beside the node into one text with the indentation in it (and leave an empty line). ranges
// are sorted by their beginning; deletes tells which of them delete a node.
void TakeIndentationOfDeletes(const EditDocument& document, std::vector<qelxml::ByteRange*>& ranges,
                              const std::vector<bool>& deletes);
