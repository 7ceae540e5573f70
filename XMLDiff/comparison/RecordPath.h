#pragma once

#include "SAXEventList.h"

#include <string>

// The XPath location path of the node of the record at a 1-based position of list, in the terms
// that PathTracker names them (an end tag names its element, a CDATA mark the text it stands in),
// found by two passes over the records before it with no allocation per record: the first finds
// the open elements, the second counts each one's preceding siblings of its name.
std::string PathOfRecord(const SAXEventList& list, int position);
