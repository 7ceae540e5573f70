#pragma once

#include "Relaxations.h"
#include "events/SAXEvent.h"
#include "paths/NodePath.h"
#include "walk/WalkOutcome.h"
#include <QelXmlTools/Compare.h>

#include <string>

// A record's place: its line, column and text form, named by paths.
qelxml::Place PlaceOf(const SAXEvent& event, NodePath paths);

// The difference that a walk's outcome (not Same) tells; path1 and path2 name its records,
// and the path of an exhausted side is not read.
qelxml::Difference DifferenceOf(const WalkOutcome& outcome, NodePath path1, NodePath path2,
                                const Relaxations& relaxations);
