#pragma once

#include "sax/QELExpatNameTable.h"
#include "string/QELUnicodeString.h"

#include <expat.h>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Resolves namespaces for a plain expat parser, giving each start tag and attribute the
// name that expat's namespace mode would give it. Where namespace mode might read a tag
// otherwise (an irregular name or declaration, an unbound prefix, two attributes with
// one expanded name), it gives up: the caller then parses again in namespace mode.
class QELExpatNamespaceResolver
{
public:
    // What a prefix (empty: the default namespace) is bound to now: the interned URI
    // (empty: none), null when unbound.
    struct PrefixState
    {
        std::string Prefix;
        const QELUnicodeString* PrefixText;
        const QELUnicodeString* URI;
        // The name of the attribute that declares the prefix, once asked for.
        const QELExpatName* DeclarationName = nullptr;
        // URI in UTF-8 as last converted, and the URI it was converted from: every name of a
        // scope that binds anew resolves again under the same URI.
        const QELUnicodeString* ConvertedURI = nullptr;
        std::string URIBytes = std::string();
    };

    // A resolver whose names come from names, which must outlive it.
    explicit QELExpatNamespaceResolver(QELExpatNameTable& names);

    QELExpatNamespaceResolver(const QELExpatNamespaceResolver&) = delete;
    QELExpatNamespaceResolver& operator=(const QELExpatNamespaceResolver&) = delete;

    // The expanded name of a start tag as expat hands it over, with its attributes, its
    // own declarations bound at depth (the number of elements open, this one included);
    // null when namespace mode might read the tag otherwise.
    const QELExpatName* StartTag(const XML_Char* name, const XML_Char** attributes, std::size_t depth);
    // Forgets what it learnt of attribute names, before the table forgets its names.
    void ForgetNames() noexcept;
    // Undoes the bindings left open by a parse that ended, so that the next parse begins with
    // every prefix as no declaration had bound it; what was learnt of names stays.
    void EndParse() noexcept;
    // The prefixes met so far.
    std::size_t PrefixCount() const noexcept { return _Prefixes.size(); }
    // Forgets the addresses of attribute names, before start tags come from another parser
    // (or one reset): the attribute names of one parser are known by their address.
    void NewParser() noexcept;
    // The prefixes that the last start tag declared, in their order.
    const std::vector<PrefixState*>& Declared() const noexcept { return _Declared; }
    // The name of the attribute that declares state's prefix.
    const QELExpatName& DeclarationName(PrefixState& state);
    // Calls visit(name, value) for each attribute of the last start tag that is not a
    // declaration, in their order; attributes are the ones handed to StartTag.
    template <class Visit>
    void VisitAttributes(const XML_Char** attributes, Visit&& visit) const
    {
        // Most tags declare nothing: their attributes and names go side by side.
        if (_DeclarationPlaces.empty())
        {
            for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
                visit(*_AttributeNames[i / 2], attributes[i + 1]);
            return;
        }
        std::size_t next = 0;
        for (std::size_t i = 0, k = 0; attributes[i] != nullptr; i += 2, ++k)
        {
            if (!_AttributeShapes[k].Declaration)
                visit(*_AttributeNames[next++], attributes[i + 1]);
        }
    }
    // Undoes the innermost binding made at depth: the prefix it bound, or null when
    // no binding at depth is left. Bindings end in the reverse order of their declarations.
    const QELUnicodeString* EndBinding(std::size_t depth) noexcept
    {
        if (_Bindings.empty() || _Bindings.back().Depth != depth)
            return nullptr;
        const Binding& binding = _Bindings.back();
        binding.State->URI = binding.Previous;
        const QELUnicodeString* prefix = binding.State->PrefixText;
        _Bindings.pop_back();
        return prefix;
    }
    // True for a processing instruction target that namespace mode refuses.
    static bool IsIrregularTarget(const XML_Char* target) noexcept;

private:
    // A binding made by a start tag: the prefix's state and what it held before.
    struct Binding
    {
        PrefixState* State;
        const QELUnicodeString* Previous;
        std::size_t Depth;
    };
    // What is learnt of one attribute of a start tag, with what it resolves through: the
    // one name of an unprefixed attribute, the resolution of a prefixed one.
    struct AttributeShape
    {
        std::size_t Length = 0;
        std::size_t Colon = 0;
        bool Declaration = false;
        const QELExpatName* Plain = nullptr;
        QELExpatResolution* Resolution = nullptr;
    };
    // An attribute name met before, found again by the address expat hands it over at:
    // a parser keeps one copy of each attribute name, never changed nor freed, until it is
    // freed or reset (NewParser forgets them all then, clearing only the slots filled since).
    struct KnownAttribute
    {
        const char* Written = nullptr;
        AttributeShape Shape;
    };
    // A namespace declaration among a start tag's attributes: the index of its name, and
    // the length of the URI it binds.
    struct DeclarationPlace
    {
        std::size_t Index;
        std::size_t URILength;
    };
    // The prefix states by prefix, once there are too many to look through.
    struct PrefixHash
    {
        const QELExpatNameTable* Table;
        std::size_t operator()(std::string_view prefix) const noexcept
        {
            return static_cast<std::size_t>(Table->Hash(prefix));
        }
    };

    bool ReadAttributes(const XML_Char** attributes);
    // The shape of an attribute name, learnt if need be; null for a name namespace mode may
    // read otherwise. It stays valid until the next name is looked up.
    const AttributeShape* ShapeOf(const char* written);
    bool RecordShapes(const XML_Char** attributes);
    KnownAttribute& KnownSlot(const char* written);
    bool LearnAttribute(KnownAttribute& known, const char* written);
    void Bind(const XML_Char** attributes, std::size_t depth);
    PrefixState& StateOf(const char* prefix, std::size_t length);
    // The resolution of a start tag's name, the one that came after the last start tag's
    // name last time when it is the same.
    QELExpatResolution& ElementResolution(const char* written, std::size_t length);
    const QELExpatName* Resolve(QELExpatResolution& resolution, const char* written, std::size_t length,
                                std::size_t colon);
    const QELExpatName* ResolveAgain(QELExpatResolution& resolution, const char* written, std::size_t length,
                                     std::size_t colon);
    bool ResolveAttributes(const XML_Char** attributes);
    // The attributes of a tag that declares, resolved once its declarations are bound.
    bool ResolveAttributesAgain(const XML_Char** attributes);
    bool SameExpandedNames() const;
    bool SameExpandedNamesSorted() const;

    QELExpatNameTable& _Names;
    std::deque<PrefixState> _Prefixes;
    std::unordered_map<std::string_view, PrefixState*, PrefixHash> _PrefixIndex;
    std::vector<Binding> _Bindings;
    // The name being resolved, as namespace mode writes it.
    std::string _Triplet;
    // The last start tag's attributes: their shapes (kept when the tag declares), the names
    // of those that are not declarations, where the declarations stand, and the prefixes they bind.
    std::vector<AttributeShape> _AttributeShapes;
    std::vector<const QELExpatName*> _AttributeNames;
    std::vector<DeclarationPlace> _DeclarationPlaces;
    std::vector<PrefixState*> _Declared;
    std::size_t _PrefixedAttributes = 0;
    // Whether every attribute of the tag read last resolved before its declarations were bound.
    bool _AttributesResolved = false;
    // The resolution of the last start tag's name; null before the first.
    QELExpatResolution* _LastElement = nullptr;
    std::vector<KnownAttribute> _KnownAttributes;
    // The pairs of slots filled since the last NewParser, up to a fixed number of them (beyond,
    // every slot is cleared).
    std::vector<KnownAttribute*> _FilledSlots;
};
