#pragma once

#include "edits/EditDocument.h"
#include "edits/NodesByStep.h"
#include <QelXmlTools/Edits.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Applies edits to one document by splicing its bytes: each edit is located by its path, checked
// against its old value and turned into a splice (a byte range and what replaces it); the splices of
// the edits that do not conflict are made together, and every other byte is copied.
class EditApplier
{
public:
    // ignoreCData: CDATA marks join the text around them, so a text's range spans whole sections;
    // ignoreWhitespace: inserted markup takes the indentation of its siblings.
    EditApplier(EditDocument& document, bool ignoreCData, bool ignoreWhitespace);

    // Applies edits into patched (bytes, conflicts, applied).
    void Apply(const std::vector<qelxml::Edit>& edits, qelxml::Patched& patched);

private:
    struct Splice
    {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        std::string bytes;
        std::size_t edit = 0;
        // What an insert into an empty-element tag writes around its markup: ">" and the end tag.
        std::string opening;
        std::string closing;
        bool deletes = false;
        // The range the splice replaces, as the deleted indentation moves it.
        qelxml::ByteRange Range() const noexcept { return qelxml::ByteRange{begin, end}; }
    };
    // Each returns why the edit conflicts, or nothing with its splice filled.
    using Outcome = std::optional<std::string>;

    Outcome Plan(const qelxml::Edit& edit, Splice& splice);
    Outcome ReplaceText(std::int32_t node, const qelxml::Edit& edit, Splice& splice);
    Outcome ChangeAttribute(std::int32_t element, const qelxml::Edit& edit, Splice& splice);
    Outcome ReplaceNode(std::int32_t node, const qelxml::Edit& edit, Splice& splice);
    Outcome Delete(std::int32_t node, const qelxml::Edit& edit, Splice& splice);
    Outcome Insert(std::int32_t parent, const qelxml::Edit& edit, Splice& splice);
    // The node at a path ("/": -1), or nothing.
    std::optional<std::int32_t> Locate(const std::string& path) const;
    // " name" of an added attribute: its prefix as the patch has it where the element binds it to the
    // patch's URI, else a prefix the element binds to that URI, else the patch's with its declaration.
    std::string BoundAttribute(std::int32_t element, const qelxml::Edit& edit, char quote) const;
    // The child an insert before child goes before (-1: at the end), once deleted children are gone.
    std::int32_t KeptFrom(std::int32_t parent, std::int32_t child) const;
    // Where an insert into parent goes, before (-1: at the end), with the white space that keeps
    // the siblings' indentation when white space does not count; a text at the start replaces the
    // blank text it would join.
    void PlaceInsert(std::int32_t parent, std::int32_t before, bool startsWithText, bool endsWithText, Splice& splice,
                     std::string& indentation) const;
    // The namespace bindings in scope in an element (-1: none) once the patch's own declarations are
    // made, which inserted markup relies on as much as on the document's.
    std::map<std::string, std::string> BindingsAfterEdits(std::int32_t element) const;
    // Notes the namespace declarations that the edits add or change, by their elements' paths.
    void NotePatchDeclarations(const std::vector<qelxml::Edit>& edits);
    // The markup with the declarations it needs where parent does not make them.
    std::string Declared(const std::string& markup, std::int32_t parent,
                         const std::vector<std::pair<std::string, std::string>>& namespaces) const;
    // UTF-8 in the document's encoding into bytes; false when a character cannot be written.
    bool Encode(const std::string& utf8, bool references, std::string& bytes) const;
    // Where white space does not count, deletes take the blank text before them along.
    void TakeIndentation(std::vector<Splice>& splices) const;
    // Joins the inserts into one empty-element tag, which all replace its "/>".
    static void JoinInserts(std::vector<Splice>& splices);
    // Drops the splices that overlap one before them, as conflicts.
    void DropOverlaps(std::vector<Splice>& splices, const std::vector<qelxml::Edit>& edits,
                      std::vector<qelxml::Conflict>& conflicts) const;

    EditDocument& _Document;
    bool _IgnoreCData;
    bool _IgnoreWhitespace;
    NodesByStep _Nodes;
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> _PatchDeclarations;
};
