#pragma once

#include "SAXEventList.h"
#include "paths/NodePath.h"

#include <string>

// The paths of the node of the record at a 1-based position of list, as PathTracker names it after
// taking the records up to that one ("/" for a position outside the list or an empty entry).
NodePath PathsOfRecord(const SAXEventList& list, int position);
