#pragma once

#include "SAXEventList.h"

#include <string>

// The XPath location path of the node of the record at a 1-based position of list, as PathTracker
// names it after taking the records up to that one ("/" for a position outside the list or an
// empty entry).
std::string PathOfRecord(const SAXEventList& list, int position);
