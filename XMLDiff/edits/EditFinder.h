#pragma once

#include "alignment/ChildAligner.h"
#include "alignment/NodeMatching.h"
#include "edits/EditDocument.h"
#include <QelXmlTools/Edits.h>

#include <cstdint>
#include <vector>

// Walks the alignment of a base and another document depth first, as the list of every difference
// does, and turns each difference into the edit that removes it from the base.
class EditFinder
{
public:
    // ignoreWhitespace places inserts as Apply does under it; with keepDeclarations (namespace
    // declarations count as attributes), an element whose declarations go or change is replaced whole.
    EditFinder(const NodeMatching& matching, EditDocument& base, EditDocument& other, bool ignoreWhitespace,
               bool keepDeclarations, std::vector<qelxml::Edit>& edits)
        : _Matching(matching), _Aligner(matching), _Base(base), _Other(other), _IgnoreWhitespace(ignoreWhitespace),
          _KeepDeclarations(keepDeclarations), _Edits(edits)
    {
    }

    // Lists the edits; false when a node's bytes cannot be read as UTF-8.
    bool Run();
    // Lists one edit that replaces the base's root element by the other's; false when either has none
    // or the other's bytes cannot be read as UTF-8.
    bool ReplaceRoots();

private:
    struct Frame
    {
        std::int32_t parent1;
        std::int32_t parent2;
        std::vector<AlignStep> steps;
        std::size_t next = 0;
    };

    // The steps of two matched parents' children, arranged so that the splices keep texts apart.
    std::vector<AlignStep> Steps(std::int32_t parent1, std::int32_t parent2) const;
    // A step that is no insert (Run gathers those).
    bool Take(AlignStep step);
    // One insert of the nodes of the other document, in its order, before other (-1: at the end).
    bool Insert(std::int32_t parent1, std::int32_t other, const std::vector<std::int32_t>& nodes2);
    void Delete(std::int32_t node1);
    bool ReplaceLeaf(std::int32_t node1, std::int32_t node2);
    void TakeElements(std::int32_t element1, std::int32_t element2);
    // False when, under an unordered rule, the steps would insert or delete a text, or join two texts
    // by deleting what stands between them.
    bool KeepsTextsApart(std::int32_t element1, std::int32_t element2, const std::vector<AlignStep>& steps) const;
    // False when a step would change, or insert before, a node that an entity reference brought in.
    bool StepsSpliceable(const std::vector<AlignStep>& steps) const;
    // True when a namespace declaration of element1 is gone or bound otherwise in element2: removing
    // it would leave its prefix unbound in what the base keeps of the element.
    bool DropsDeclarations(std::int32_t element1, std::int32_t element2) const;
    // True for a step that inserts or deletes a CDATA mark alone.
    bool IsLoneMark(const AlignStep& step) const;
    // Replaces element1 whole by element2's markup.
    bool ReplaceElement(std::int32_t element1, std::int32_t element2);
    void TakeAttributes(std::int32_t element1, std::int32_t element2);
    // The namespace declarations that the markup of node2 relies on and makes outside itself.
    std::vector<std::pair<std::string, std::string>> NeededBindings(std::int32_t node2, const std::string& markup);
    // The binding of a prefixed attribute's prefix where element2 has it, which an added attribute
    // carries.
    std::vector<std::pair<std::string, std::string>> AttributeBinding(std::int32_t element2,
                                                                      const std::string& name) const;
    qelxml::Edit& Add(qelxml::EditKind kind, std::string target);

    const NodeMatching& _Matching;
    ChildAligner _Aligner;
    EditDocument& _Base;
    EditDocument& _Other;
    bool _IgnoreWhitespace;
    bool _KeepDeclarations;
    std::vector<qelxml::Edit>& _Edits;
    std::vector<Frame> _Frames;
};
