#pragma once

#include "output/TextReport.h"

#include <QelXmlTools/Compare.h>

#include <string>

// The classic report of a differing pair as the tool prints it, ending in a newline (empty for any
// other verdict): the library's report byte for byte when style has neither a width nor colour;
// with a width, its two nodes cut around the change; with colour, the names and nodes painted.
std::string ClassicText(const qelxml::Comparison& comparison, const TextStyle& style);
