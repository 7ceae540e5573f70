#include "sax/QELExpatNamespaceResolver.h"

#include "runtime/QELInlining.h"
#include "string/QELShortRuns.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
// The two URIs no declaration may bind, as the namespaces recommendation reserves them.
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
// What ScanName gives for a name that namespace mode may read otherwise than a plain parser.
constexpr std::size_t kIrregularName = std::numeric_limits<std::size_t>::max() - 1;
// Prefixed attributes of one tag compared pairwise for one expanded name; beyond, they are sorted.
constexpr std::size_t kMostComparedAttributes = 32;
// Attribute names known by their address, in pairs of slots.
constexpr std::size_t kKnownAttributes = 256;
// Pairs of slots filled during one parse that NewParser clears one by one; past it clears them all.
constexpr std::size_t kMostFilledSlots = 32;
// Prefixes looked through one by one before they are indexed.
constexpr std::size_t kScannedPrefixes = 16;

// Measures a name and finds where its one colon stands (npos: none), or gives
// kIrregularName for a name that namespace mode's tokenizer reads differently: more
// than one colon, a colon first or last, or a local part that does not start with an
// ASCII letter or an underscore.
inline std::size_t ScanName(const char* name, std::size_t& length) noexcept
{
    std::size_t colon = std::string::npos;
    std::size_t i = 0;
    for (;; ++i)
    {
        // Letters, the most of a name, lie above the colon; NUL, the colon, digits and
        // the other name characters below ASCII letters are looked at one by one.
        while (static_cast<unsigned char>(name[i]) > ':')
            ++i;
        if (name[i] == '\0')
            break;
        if (name[i] != ':')
            continue;
        if (colon != std::string::npos || i == 0)
            colon = kIrregularName;
        else if (colon != kIrregularName)
            colon = i;
    }
    length = i;
    if (colon == std::string::npos || colon == kIrregularName)
        return colon;
    const char next = name[colon + 1];
    const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_';
    return letter ? colon : kIrregularName;
}

// True for an attribute written xmlns or xmlns:prefix.
inline bool IsDeclaration(const char* name, std::size_t length) noexcept
{
    return length >= 5 && name[0] == 'x' && name[1] == 'm' && name[2] == 'l' && name[3] == 'n' && name[4] == 's' &&
           (length == 5 || name[5] == ':');
}

// True when a declaration is one the fast path leaves to namespace mode: the prefixes
// xml and xmlns, the reserved URIs, a prefix undeclared, a URI holding expat's separator.
bool IsIrregularDeclaration(std::string_view prefix, std::string_view uri) noexcept
{
    if (prefix == "xml" || prefix == "xmlns")
        return true;
    if (!prefix.empty() && uri.empty())
        return true;
    return uri == kXmlNamespace || uri == kXmlnsNamespace ||
           uri.find(QELExpatNameTable::kSeparator) != std::string_view::npos;
}

} // namespace

QELExpatNamespaceResolver::QELExpatNamespaceResolver(QELExpatNameTable& names)
    : _Names(names), _PrefixIndex(0, PrefixHash{&names})
{
}

// Inline: StartTag, its one caller, runs for every start tag.
QEL_ALWAYS_INLINE bool QELExpatNamespaceResolver::ReadAttributes(const XML_Char** attributes)
{
    _DeclarationPlaces.clear();
    _Declared.clear();
    _AttributeShapes.clear();
    _AttributeNames.clear();
    _PrefixedAttributes = 0;
    if (_KnownAttributes.empty())
        _KnownAttributes.resize(kKnownAttributes);
    // Resolved with the bindings in scope; a tag that declares resolves them again once
    // its declarations are bound.
    bool resolved = true;
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
    {
        const XML_Char* name = attributes[i];
        const AttributeShape* found = ShapeOf(name);
        if (found == nullptr)
            return false;
        const AttributeShape& shape = *found;
        if (!shape.Declaration)
        {
            // Unprefixed attributes are in no namespace.
            if (shape.Colon == std::string::npos)
            {
                _AttributeNames.push_back(shape.Plain);
                continue;
            }
            ++_PrefixedAttributes;
            const QELExpatName* expanded = Resolve(*shape.Resolution, name, shape.Length, shape.Colon);
            resolved = resolved && expanded != nullptr;
            _AttributeNames.push_back(expanded);
            continue;
        }
        // The URI's length, measured once, serves the checks and the binding.
        const std::string_view uri(attributes[i + 1]);
        const std::string_view prefix =
            shape.Length == 5 ? std::string_view() : std::string_view(name + 6, shape.Length - 6);
        if (IsIrregularDeclaration(prefix, uri))
            return false;
        _DeclarationPlaces.push_back(DeclarationPlace{i, uri.size()});
    }
    _AttributesResolved = resolved;
    return _DeclarationPlaces.empty() || RecordShapes(attributes);
}

// Only a tag that declares reads its attributes' shapes again, to bind and resolve once more.
QEL_RARE bool QELExpatNamespaceResolver::RecordShapes(const XML_Char** attributes)
{
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
    {
        // Every slot that holds one of the tag's addresses was checked or learnt from its bytes
        // a moment ago; a name driven out since by another of the tag's names is learnt again.
        const XML_Char* name = attributes[i];
        KnownAttribute& known = KnownSlot(name);
        if (known.Written != name && !LearnAttribute(known, name))
            return false;
        _AttributeShapes.push_back(known.Shape);
    }
    return true;
}

void QELExpatNamespaceResolver::ForgetNames() noexcept
{
    _LastElement = nullptr;
    _KnownAttributes.clear();
    _FilledSlots.clear();
    _AttributeShapes.clear();
    _AttributeNames.clear();
}

void QELExpatNamespaceResolver::EndParse() noexcept
{
    for (; !_Bindings.empty(); _Bindings.pop_back())
        _Bindings.back().State->URI = _Bindings.back().Previous;
    _DeclarationPlaces.clear();
    _Declared.clear();
    _AttributeShapes.clear();
    _AttributeNames.clear();
    _PrefixedAttributes = 0;
    _AttributesResolved = false;
}

void QELExpatNamespaceResolver::NewParser() noexcept
{
    // A small document fills a few slots: clearing those costs less than clearing all.
    if (_FilledSlots.size() < kMostFilledSlots)
    {
        for (KnownAttribute* pair : _FilledSlots)
            pair[0].Written = pair[1].Written = nullptr;
    }
    else
    {
        for (KnownAttribute& slot : _KnownAttributes)
            slot.Written = nullptr;
    }
    _FilledSlots.clear();
}

const QELExpatName* QELExpatNamespaceResolver::StartTag(const XML_Char* name, const XML_Char** attributes,
                                                        std::size_t depth)
{
    std::size_t length = 0;
    const std::size_t colon = ScanName(name, length);
    if (colon == kIrregularName || !ReadAttributes(attributes))
        return nullptr;
    // A tag's own declarations apply to its own name and attributes.
    if (!_DeclarationPlaces.empty())
        Bind(attributes, depth);
    const QELExpatName* element = Resolve(ElementResolution(name, length), name, length, colon);
    if (element == nullptr || !ResolveAttributes(attributes))
        return nullptr;
    return element;
}

const QELExpatName& QELExpatNamespaceResolver::DeclarationName(PrefixState& state)
{
    if (state.DeclarationName == nullptr)
        state.DeclarationName = &_Names.DeclarationName(state.Prefix.empty() ? nullptr : state.Prefix.c_str());
    return *state.DeclarationName;
}

bool QELExpatNamespaceResolver::IsIrregularTarget(const XML_Char* target) noexcept
{
    return std::strchr(target, ':') != nullptr;
}

inline const QELExpatNamespaceResolver::AttributeShape* QELExpatNamespaceResolver::ShapeOf(const char* written)
{
    KnownAttribute& known = KnownSlot(written);
    if (known.Written != written && !LearnAttribute(known, written))
        return nullptr;
    return &known.Shape;
}

inline QELExpatNamespaceResolver::KnownAttribute& QELExpatNamespaceResolver::KnownSlot(const char* written)
{
    // 128 pairs of slots (made by ReadAttributes), a pair chosen by the address scrambled: two
    // names whose addresses share a pair both stay known, where one slot each would have them
    // drive each other out.
    const std::uint64_t address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(written));
    static_assert(kKnownAttributes == 2 << 7, "a pair of slots for each of 2^7 scrambled addresses");
    KnownAttribute* pair = &_KnownAttributes[2 * QELShortRuns::Scramble(address, 7)];
    if (pair[0].Written == written)
        return pair[0];
    if (pair[1].Written == written)
        return pair[1];
    // A name new to the pair takes the first slot, the name there moving to the second.
    std::swap(pair[0], pair[1]);
    return pair[0];
}

QEL_RARE bool QELExpatNamespaceResolver::LearnAttribute(KnownAttribute& known, const char* written)
{
    known.Written = nullptr;
    std::size_t length = 0;
    const std::size_t colon = ScanName(written, length);
    if (colon == kIrregularName)
        return false;
    AttributeShape shape;
    shape.Length = length;
    shape.Colon = colon;
    shape.Declaration = IsDeclaration(written, length);
    if (!shape.Declaration && colon == std::string::npos)
        shape.Plain = &_Names.Name(std::string_view(written, length));
    else if (!shape.Declaration)
        shape.Resolution = &_Names.Resolution(std::string_view(written, length));
    known.Shape = shape;
    known.Written = written;
    // The pair is noted, not the slot: the name moves to the pair's other slot when a new
    // one comes to the pair.
    if (_FilledSlots.size() < kMostFilledSlots)
        _FilledSlots.push_back(
            &_KnownAttributes[static_cast<std::size_t>(&known - _KnownAttributes.data()) & ~std::size_t{1}]);
    return true;
}

QEL_RARE QELExpatNamespaceResolver::PrefixState& QELExpatNamespaceResolver::StateOf(const char* prefix,
                                                                                    std::size_t length)
{
    const std::string_view key(prefix, length);
    // Most documents use a handful of prefixes, looked through faster than hashed; a
    // document with thousands of them must not cost time quadratic in their number.
    if (_PrefixIndex.empty())
    {
        for (PrefixState& state : _Prefixes)
        {
            if (state.Prefix == key)
                return state;
        }
    }
    else if (const auto found = _PrefixIndex.find(key); found != _PrefixIndex.end())
        return *found->second;
    const QELUnicodeString* uri = nullptr;
    if (length == 0)
        uri = &_Names.Text(nullptr);
    else if (key == "xml")
        uri = &_Names.Text(kXmlNamespace.data(), kXmlNamespace.size());
    PrefixState& added =
        _Prefixes.emplace_back(PrefixState{std::string(prefix, length), &_Names.Text(prefix, length), uri});
    if (!_PrefixIndex.empty())
        _PrefixIndex.emplace(added.Prefix, &added);
    else if (_Prefixes.size() > kScannedPrefixes)
    {
        for (PrefixState& state : _Prefixes)
            _PrefixIndex.emplace(state.Prefix, &state);
    }
    return added;
}

void QELExpatNamespaceResolver::Bind(const XML_Char** attributes, std::size_t depth)
{
    for (const DeclarationPlace& place : _DeclarationPlaces)
    {
        const XML_Char* name = attributes[place.Index];
        const std::size_t length = _AttributeShapes[place.Index / 2].Length;
        PrefixState& state = length > 5 ? StateOf(name + 6, length - 6) : StateOf("", 0);
        _Bindings.push_back(Binding{&state, state.URI, depth});
        state.URI = &_Names.Text(attributes[place.Index + 1], place.URILength);
        _Declared.push_back(&state);
    }
}

inline QELExpatResolution& QELExpatNamespaceResolver::ElementResolution(const char* written, std::size_t length)
{
    QELExpatResolution* predicted = _LastElement != nullptr ? _LastElement->NextElement : nullptr;
    QELExpatResolution& resolution = predicted != nullptr && predicted->Written.size() == length &&
                                             QELShortRuns::SameBytes(predicted->Written.data(), written, length)
                                         ? *predicted
                                         : _Names.Resolution(std::string_view(written, length));
    if (_LastElement != nullptr)
        _LastElement->NextElement = &resolution;
    _LastElement = &resolution;
    return resolution;
}

inline const QELExpatName* QELExpatNamespaceResolver::Resolve(QELExpatResolution& resolution, const char* written,
                                                              std::size_t length, std::size_t colon)
{
    if (resolution.Name != nullptr && static_cast<const PrefixState*>(resolution.Scope)->URI == resolution.Key)
        return resolution.Name;
    return ResolveAgain(resolution, written, length, colon);
}

QEL_RARE const QELExpatName* QELExpatNamespaceResolver::ResolveAgain(QELExpatResolution& resolution,
                                                                     const char* written, std::size_t length,
                                                                     std::size_t colon)
{
    const bool prefixed = colon != std::string::npos;
    PrefixState& state = prefixed ? StateOf(written, colon) : StateOf("", 0);
    if (state.URI == nullptr)
        return nullptr;
    // The name as namespace mode gives it: "uri\x01local\x01prefix", "uri\x01local" or "local".
    if (state.ConvertedURI != state.URI)
    {
        state.URIBytes = state.URI->ToUTF8();
        state.ConvertedURI = state.URI;
    }
    const std::string& uri = state.URIBytes;
    _Triplet.clear();
    if (!uri.empty())
        _Triplet.append(uri).append(1, QELExpatNameTable::kSeparator);
    if (prefixed)
        _Triplet.append(written + colon + 1, length - colon - 1)
            .append(1, QELExpatNameTable::kSeparator)
            .append(written, colon);
    else
        _Triplet.append(written, length);
    resolution.Name = &_Names.Name(_Triplet);
    resolution.Scope = &state;
    resolution.Key = state.URI;
    return resolution.Name;
}

inline bool QELExpatNamespaceResolver::ResolveAttributes(const XML_Char** attributes)
{
    // Inline: most tags declare nothing, and then their attributes are resolved already.
    if (_DeclarationPlaces.empty() ? !_AttributesResolved : !ResolveAttributesAgain(attributes))
        return false;
    return _PrefixedAttributes < 2 || !SameExpandedNames();
}

bool QELExpatNamespaceResolver::ResolveAttributesAgain(const XML_Char** attributes)
{
    _AttributeNames.clear();
    for (std::size_t i = 0, k = 0; attributes[i] != nullptr; i += 2, ++k)
    {
        const AttributeShape& shape = _AttributeShapes[k];
        if (shape.Declaration)
            continue;
        const QELExpatName* resolved = shape.Colon == std::string::npos
                                           ? shape.Plain
                                           : Resolve(*shape.Resolution, attributes[i], shape.Length, shape.Colon);
        if (resolved == nullptr)
            return false;
        _AttributeNames.push_back(resolved);
    }
    return true;
}

bool QELExpatNamespaceResolver::SameExpandedNames() const
{
    if (_PrefixedAttributes > kMostComparedAttributes)
        return SameExpandedNamesSorted();
    for (std::size_t i = 0; i < _AttributeNames.size(); ++i)
    {
        const QELExpatName& one = *_AttributeNames[i];
        if (one.URI.IsEmpty())
            continue;
        for (std::size_t j = i + 1; j < _AttributeNames.size(); ++j)
        {
            const QELExpatName& other = *_AttributeNames[j];
            if (&one != &other && one.ExpandedHash == other.ExpandedHash && one.LocalName == other.LocalName &&
                one.URI == other.URI)
                return true;
        }
    }
    return false;
}

QEL_RARE bool QELExpatNamespaceResolver::SameExpandedNamesSorted() const
{
    // A tag with very many prefixed attributes: sorted by expanded name, equal names
    // end up side by side, in O(n log n) rather than the pairs' O(n squared).
    std::vector<const QELExpatName*> names;
    names.reserve(_PrefixedAttributes);
    for (const QELExpatName* name : _AttributeNames)
    {
        if (!name->URI.IsEmpty())
            names.push_back(name);
    }
    const auto order = [](const QELExpatName* a, const QELExpatName* b)
    {
        const int uri = QELUnicodeString::Compare(a->URI, b->URI);
        return uri != 0 ? uri < 0 : QELUnicodeString::Compare(a->LocalName, b->LocalName) < 0;
    };
    std::sort(names.begin(), names.end(), order);
    for (std::size_t i = 1; i < names.size(); ++i)
    {
        const QELExpatName& one = *names[i - 1];
        const QELExpatName& other = *names[i];
        if (&one != &other && one.LocalName == other.LocalName && one.URI == other.URI)
            return true;
    }
    return false;
}
