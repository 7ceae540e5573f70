#include "QELXMLDiff.h"

// The object carries no state: there is nothing to set up, copy or release.
QELXMLDiff::QELXMLDiff() = default;

QELXMLDiff::QELXMLDiff(const QELXMLDiff& /*other*/) {}

QELXMLDiff& QELXMLDiff::operator=(const QELXMLDiff& /*other*/) { return *this; }

QELXMLDiff::~QELXMLDiff() = default;
