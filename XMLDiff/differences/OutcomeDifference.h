#pragma once

#include "Relaxations.h"
#include "events/SAXEvent.h"
#include "walk/WalkOutcome.h"
#include <QelXmlTools/Compare.h>

#include <string>

// A record's place: its line, column and text form, named by path.
qelxml::Place PlaceOf(const SAXEvent& event, std::string path);

// The difference that a walk's outcome (not Same) tells; path1 and path2 name its records,
// and the path of an exhausted side is not read.
qelxml::Difference DifferenceOf(const WalkOutcome& outcome, std::string path1, std::string path2,
                                const Relaxations& relaxations);
