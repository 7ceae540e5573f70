/*
 * Adds nothing to the base collection's construction and destruction, deleting no event.
 */
#include "SAXEventList.h"

SAXEventList::SAXEventList(int initialCapacity) : QELRawCollPV(initialCapacity) {}

SAXEventList::~SAXEventList() = default;
