#pragma once

#include "alignment/DocumentTree.h"
#include "handler/AttributeNameBook.h"
#include "paths/NodePath.h"
#include "paths/PathTracker.h"
#include <QelXmlTools/Compare.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The places of one document's nodes as differences show them: line and column, the XPath location
// path (positions counted among the siblings as written, skipped nodes included), and the text form.
// The positions of a parent's children are counted the first time one of them is named.
class NodePlaces
{
public:
    NodePlaces(const DocumentTree& tree, const AttributeNameBook& names) : _Tree(tree), _Names(names) {}

    // The place of a node.
    qelxml::Place Of(std::int32_t index);
    // The place of an element's end tag, named by the element's path.
    qelxml::Place EndTagOf(std::int32_t element);
    // The place of an attribute of an element, given by its canonical name and value.
    qelxml::Place AttributeOf(std::int32_t element, std::u16string_view name, std::u16string_view value);
    // The last step of a node's path (item[2]), without walking up to the root.
    std::string StepOf(std::int32_t index);

    // For a tree of a held part of a document: its list begins with the start tags of the openCount
    // elements open where the part begins, and before reaches that point, so siblings count on from it.
    void CountAfter(const PathTracker& before, int openCount) noexcept
    {
        _Before = &before;
        _OpenCount = openCount;
    }

private:
    NodePath PathOf(std::int32_t index);
    // Counts the children of parent (-1: the document) as written and keeps their positions.
    void CountChildren(std::int32_t parent);
    // The list position of the end tag of the element whose start tag is at start, at most to.
    static std::int32_t EndOfLeftOut(void* const* entries, std::int32_t start, std::int32_t to);
    // The text form of a node, a run's pieces joined.
    std::string TextForm(const TreeNode& node) const;

    const DocumentTree& _Tree;
    const AttributeNameBook& _Names;
    // The counter parent's children start from: where the held part begins, or none.
    SiblingCounter StartingCounter(std::int32_t parent) const;

    const PathTracker* _Before = nullptr;
    int _OpenCount = 0;
    // Per node, its position among its siblings (0 until its parent's children are counted), and
    // for an element its position among those of its local name and namespace.
    std::vector<std::uint32_t> _Positions;
    std::vector<std::uint32_t> _PositionsByNamespace;
};
