#pragma once

#include "Relaxations.h"
#include "alignment/DocumentTree.h"
#include "alignment/NodeMatching.h"
#include "handler/AttributeNameBook.h"
#include "rules/ComparisonRules.h"
#include "runtime/QELStatus.h"
#include "stream/HeldFragment.h"
#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <optional>
#include <string>

// Two held fragments aligned as whole documents are, by the same trees, matching and aligner: the
// elements open where the holds began pair with each other, and the records before the holds,
// equal on both sides, take no part.
class HeldAlignment
{
public:
    // Rules, when given, shape both trees and how their values compare; they must outlive the alignment.
    HeldAlignment(const HeldFragment& fragment1, const HeldFragment& fragment2, const Relaxations& relaxations,
                  const ComparisonRules* rules);
    HeldAlignment(const HeldAlignment&) = delete;
    HeldAlignment& operator=(const HeldAlignment&) = delete;

    // Builds the trees; E_FAIL for a fragment that cannot be read.
    HRESULT Build();
    // The first malformed placeholder of the first fragment, as the whole lists report it, or none.
    std::optional<qelxml::Failure> PlaceholderFailure(const std::string& name) const;
    // Appends the differences, up to limit (0: no limit) counted with those already in comparison.
    void Emit(std::size_t limit, qelxml::Comparison& comparison);
    // The depth (0: the outermost) of the outermost element open where the holds began whose
    // children pair regardless of order, or -1.
    int OutermostUnorderedOpen() const;
    // The last children of the innermost open elements that are equal as whole subtrees, as the
    // count of held records through them on each side; false when there is none.
    bool LastAnchor(int& count1, int& count2) const;

private:
    // The node of the innermost element open where a hold began, or -1.
    static std::int32_t InnermostOpen(const DocumentTree& tree, int openCount);
    // Notes, by their positions in the fragment's list, the prefixes its start tags carry.
    static void NotePrefixes(const HeldFragment& fragment, AttributeNameBook& names);

    const HeldFragment& _Fragment1;
    const HeldFragment& _Fragment2;
    const Relaxations& _Relaxations;
    const ComparisonRules* _Rules;
    // When prefixes are ignored, attributes are named as written, by the prefixes their records
    // carry; otherwise by their canonical strings, and no names are noted.
    AttributeNameBook _Names1;
    AttributeNameBook _Names2;
    DocumentTree _Tree1;
    DocumentTree _Tree2;
    NodeMatching _Matching;
};
