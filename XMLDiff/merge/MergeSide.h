#pragma once

#include "alignment/NodeMatching.h"
#include "comparison/RecordedPair.h"
#include "edits/EditDocument.h"
#include "merge/NodeCorrespondence.h"
#include <QelXmlTools/Edits.h>

#include <memory>
#include <optional>

// The base and one side of a merge, recorded and aligned: the side's trees, bytes and paths, which
// node of the side each base node stands for, and the edits that turn the base into the side.
class MergeSide
{
public:
    MergeSide(const Relaxations& relaxations, const ComparisonRules& rules)
        : _Rules(rules), _Pair(relaxations, true, true)
    {
    }
    MergeSide(const MergeSide&) = delete;
    MergeSide& operator=(const MergeSide&) = delete;

    // Reads base and side; a failure names the base as document 1 and the side as 2.
    std::optional<qelxml::Failure> Read(const qelxml::Document& base, const qelxml::Document& side,
                                        const qelxml::Options& options);

    EditDocument& Base() noexcept { return *_Base; }
    EditDocument& Side() noexcept { return *_Side; }
    const NodeCorrespondence& Counterparts() const noexcept { return *_Counterparts; }
    const std::vector<qelxml::Edit>& Edits() const noexcept { return _Edits; }

private:
    const ComparisonRules& _Rules;
    RecordedPair _Pair;
    std::unique_ptr<EditDocument> _Base;
    std::unique_ptr<EditDocument> _Side;
    std::unique_ptr<NodeMatching> _Matching;
    std::unique_ptr<NodeCorrespondence> _Counterparts;
    std::vector<qelxml::Edit> _Edits;
};
