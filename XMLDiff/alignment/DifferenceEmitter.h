#pragma once

#include "alignment/ChildAligner.h"
#include "alignment/MovedPairing.h"
#include "alignment/NodePlaces.h"
#include "differences/DifferenceKinds.h"
#include "placeholders/MatchedPlaceholder.h"
#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Walks the alignment of two trees depth first, in document order of the first document, and lists
// each difference with both places, up to a limit (0: none). Parents are aligned only where their
// subtrees differ.
class DifferenceEmitter
{
public:
    DifferenceEmitter(const NodeMatching& matching, NodePlaces& places1, NodePlaces& places2, std::size_t limit,
                      qelxml::Comparison& comparison) noexcept
        : _Matching(matching), _Aligner(matching), _Places1(places1), _Places2(places2), _Limit(limit),
          _Comparison(comparison)
    {
    }

    // Lists the differences of the two documents.
    void Run();
    // Lists the differences of two paired nodes and their subtrees.
    void RunFrom(std::int32_t node1, std::int32_t node2);
    // The only-in differences listed, with their nodes, in list order.
    const std::vector<OnlyInDifference>& OnlyIn() const noexcept { return _OnlyIn; }

private:
    // The children of two matched elements (-1: the documents) with where the walk stands in them.
    struct Frame
    {
        std::int32_t parent1;
        std::int32_t parent2;
        std::vector<AlignStep> steps;
        std::size_t next = 0;
    };

    // Takes the steps of the frames until none is left or the list is full.
    void Walk();
    // Reports a step of the children of parent1 and parent2; pushes the frame of a matched pair of
    // elements whose content differs.
    void Take(std::int32_t parent1, std::int32_t parent2, AlignStep step);
    void TakeElements(std::int32_t element1, std::int32_t element2);
    void TakeAttributes(std::int32_t element1, std::int32_t element2);
    // The place where a node of one side would stand in the other: before other, or at the parent's end.
    std::optional<qelxml::Place> OtherPlace(NodePlaces& places, std::int32_t other, std::int32_t parent);
    // Adds a difference unless the limit is reached, which marks the list incomplete.
    void Add(qelxml::DifferenceKind kind, std::optional<qelxml::Place> first, std::optional<qelxml::Place> second);
    // Lists a placeholder of the first document that matched, when the rules ask for them.
    void KeepMatched(MatchedPlaceholder::Kind kind, std::int32_t node1, std::int32_t node2);
    void KeepMatchedAttribute(std::int32_t element1, const CanonicalAttribute& attribute1, std::int32_t element2,
                              const CanonicalAttribute& attribute2);
    // Adds an only-in difference and remembers its node (of the first tree or of the second).
    void AddOnlyIn(bool inFirst, std::int32_t node, std::optional<qelxml::Place> first,
                   std::optional<qelxml::Place> second);
    bool Full() const noexcept { return !_Comparison.complete; }

    const NodeMatching& _Matching;
    ChildAligner _Aligner;
    NodePlaces& _Places1;
    NodePlaces& _Places2;
    std::size_t _Limit;
    qelxml::Comparison& _Comparison;
    std::vector<Frame> _Frames;
    std::vector<OnlyInDifference> _OnlyIn;
};
