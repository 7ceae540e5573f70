#pragma once

#include "runtime/QELRawCollPV.h"

// The recorded events of one document, in document order, 1-based.
// It owns none of its events: the handler that fills it deletes them.
class SAXEventList : public QELRawCollPV
{
public:
    // An empty list; initialCapacity is passed to the collection.
    explicit SAXEventList(int initialCapacity);
    // Leaves every event alone.
    ~SAXEventList() override;
};
