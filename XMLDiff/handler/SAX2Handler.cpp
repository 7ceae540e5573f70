#include "handler/SAX2Handler.h"

#include "QELPlatformExtensions.h"
#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXCommentEvent.h"
#include "events/SAXEndCDATAEvent.h"
#include "events/SAXEndElementEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartCDATAEvent.h"
#include "events/SAXStartElementEvent.h"
#include "handler/AttributeNameBook.h"
#include "handler/RecordSpans.h"
#include "string/QELShortRuns.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace
{
// The namespace name that Namespaces in XML binds to the prefix xmlns.
constexpr QELUCChar kXmlnsNamespace[] = u"http://www.w3.org/2000/xmlns/";
constexpr QELUCChar kXmlns[] = u"xmlns";
constexpr std::size_t kXmlnsLength = sizeof kXmlns / sizeof kXmlns[0] - 1;

// The pieces one attribute contributes to its canonical string.
struct AttributeParts
{
    QELUnicodeStringPiece QName;
    QELUnicodeStringPiece URI;
    QELUnicodeStringPiece LocalName;
    QELUnicodeStringPiece Value;
};

// True for a qualified name that begins with "xmlns" (so "xmlnsx" counts too).
bool IsNamespaceDeclaration(const QELUnicodeStringPiece& qName)
{
    return qName.Count() >= kXmlnsLength && std::memcmp(qName.Units(), kXmlns, sizeof kXmlns - sizeof kXmlns[0]) == 0;
}

// The declared prefix: what follows the first ":", or empty for the default namespace.
QELUnicodeStringPiece DeclaredPrefix(const QELUnicodeStringPiece& qName)
{
    const QELUCChar* colon = std::char_traits<QELUCChar>::find(qName.Units(), qName.Count(), u':');
    if (colon == nullptr)
        return QELUnicodeStringPiece(nullptr, 0);
    const QELUCChar* prefix = colon + 1;
    return QELUnicodeStringPiece(prefix, qName.Count() - static_cast<std::size_t>(prefix - qName.Units()));
}

// Copies a piece and returns where the next one goes.
inline QELUCChar* Put(QELUCChar* out, const QELUnicodeStringPiece& piece)
{
    QELShortRuns::CopyUnits(out, piece.Units(), piece.Count());
    return out + piece.Count();
}

// How the options shape every canonical string of a start tag, read once per tag.
struct CanonicalRule
{
    bool DropDeclarations;
    bool Expanded;
};

CanonicalRule RuleOf(const QELXMLDiffOptions& options)
{
    return CanonicalRule{options.IgnoreNsAttributes() != 0, options.IgnorePrefix() != 0};
}

// Inlined where attributes are recorded: a call per attribute costs as much as the carving.

// The number of units of an attribute's canonical string.
QEL_ALWAYS_INLINE std::size_t CanonicalLength(const AttributeParts& parts, bool expanded)
{
    const bool withURI = expanded && parts.URI.Count() > 0;
    const QELUnicodeStringPiece& name = expanded ? parts.LocalName : parts.QName;
    return (withURI ? parts.URI.Count() + 2 : 0) + name.Count() + parts.Value.Count() + 3;
}

// Writes an attribute's canonical string, CanonicalLength units, at out: name="value",
// or {uri}local="value" when expanded ({uri} only for a non-empty URI).
QEL_ALWAYS_INLINE void WriteCanonicalForm(QELUCChar* out, const AttributeParts& parts, bool expanded)
{
    if (expanded && parts.URI.Count() > 0)
    {
        *out++ = u'{';
        out = Put(out, parts.URI);
        *out++ = u'}';
    }
    out = Put(out, expanded ? parts.LocalName : parts.QName);
    out[0] = u'=';
    out[1] = u'"';
    out = Put(out + 2, parts.Value);
    *out = u'"';
}

// The canonical string made on the heap, for callers without an arena.
QEL_NOINLINE QELUnicodeString HeapCanonicalForm(const AttributeParts& parts, bool expanded)
{
    std::u16string units(CanonicalLength(parts, expanded), u'\0');
    WriteCanonicalForm(units.data(), parts, expanded);
    return QELUnicodeString(units.data(), units.size());
}

// The canonical string carved from an arena, or made on the heap without one.
QEL_ALWAYS_INLINE QELUnicodeString MakeCanonicalForm(QELUnicodeStringArena* arena, const AttributeParts& parts,
                                                     bool expanded)
{
    if (arena == nullptr)
        return HeapCanonicalForm(parts, expanded);
    const std::size_t length = CanonicalLength(parts, expanded);
    QELUCChar* out = nullptr;
    QELUnicodeString text = arena->Allocate(length, out);
    WriteCanonicalForm(out, parts, expanded);
    return text;
}

// Appends the canonical string of one attribute unless the rule drops it: name="value",
// or when expanded {uri}local="value" ({uri} only for a non-empty URI). The string
// is made in arena when there is one.
QEL_ALWAYS_INLINE void AppendCanonicalForm(AttributeParts& parts, CanonicalRule rule, QELUnicodeStringArena* arena,
                                           QELListValQELUnicodeString& list)
{
    if (IsNamespaceDeclaration(parts.QName))
    {
        if (rule.DropDeclarations)
            return;
        parts.URI = kXmlnsNamespace;
        parts.LocalName = DeclaredPrefix(parts.QName);
    }
    list.Append(MakeCanonicalForm(arena, parts, rule.Expanded));
}

// Code unit order, a proper prefix first, as the list's SortByUnits sorts. Attribute strings
// mostly part in their first unit (their names differ), which needs no call.
QEL_ALWAYS_INLINE bool UnitsBefore(const QELUnicodeString& a, const QELUnicodeString& b) noexcept
{
    const QELUCChar* const left = a.ConvertToUCChar();
    const QELUCChar* const right = b.ConvertToUCChar();
    if (left[0] != right[0])
        return left[0] < right[0];
    return QELShortRuns::CompareUnits(left, static_cast<std::size_t>(a.GetLengthInChar()), right,
                                      static_cast<std::size_t>(b.GetLengthInChar())) < 0;
}

// The most attribute strings sorted here by insertion; longer lists go to the list's own sort.
constexpr int kSortedByInsertion = 12;

// Sorts count strings, stored one after the other, by insertion in the order of UnitsBefore.
QEL_ALWAYS_INLINE void SortByInsertion(QELUnicodeString* items, int count) noexcept
{
    for (int i = 1; i < count; ++i)
    {
        if (!UnitsBefore(items[i], items[i - 1]))
            continue;
        QELUnicodeString moving = std::move(items[i]);
        int j = i;
        do
        {
            items[j] = std::move(items[j - 1]);
            --j;
        } while (j > 0 && UnitsBefore(moving, items[j - 1]));
        items[j] = std::move(moving);
    }
}

// Sorts a start tag's canonical strings by code units: the few of most tags here, without a call
// per comparison (a list keeps its strings one after the other), longer lists by the list itself.
QEL_ALWAYS_INLINE void SortAttributeStrings(QELListValQELUnicodeString& list)
{
    const int count = list.Size();
    if (count > kSortedByInsertion)
        list.SortByUnits();
    else if (count > 1)
        SortByInsertion(&list[1], count);
}

} // namespace

SAX2Handler::SAX2Handler(QELXMLDiffOptions* options, SAXEventList* eventList) : _EventList(eventList), _Options(options)
{
}

SAX2Handler::~SAX2Handler()
{
    ClearEvents();
    _EventList = nullptr;
    _Options = nullptr;
    _Locator = nullptr;
}

inline HRESULT SAX2Handler::QueryPosition(std::int32_t& line, std::int32_t& column)
{
    line = 0;
    column = 0;
    QELISAXLocator* locator = _Locator.Get();
    if (locator == nullptr)
        return E_FAIL;
    const HRESULT status = locator->GetLineNumber(line);
    if (QELFailed(status))
        return status;
    return locator->GetColumnNumber(column);
}

inline void SAX2Handler::Append(void* record)
{
    int size = 0;
    // A record the list has no room for would hold its chunk for good.
    try
    {
        size = _EventList->Append(record);
    }
    catch (...)
    {
        DeleteRecords(&record, 1);
        throw;
    }
    if (size >= _AttendAt)
        Attend(size);
}

void SAX2Handler::Attend(int size)
{
    if (_Spans != nullptr)
        _Spans->Note(size, *_Locator.Get());
    if (size >= _HandOverAt)
        HandOver();
}

template <class Event, class... Args>
HRESULT SAX2Handler::Record(Args&&... args)
{
    std::int32_t line = 0;
    std::int32_t column = 0;
    const HRESULT status = QueryPosition(line, column);
    if (QELFailed(status) || _EventList == nullptr)
        return Unrecorded(status);
    Append(new (_Records) Event(std::forward<Args>(args)..., line, column));
    return status;
}

HRESULT SAX2Handler::StartDocument()
{
    ClearEvents();
    return S_OK;
}

// Flattened: the steps of recording a start tag and its attributes are made without a call each.
QEL_FLATTEN HRESULT SAX2Handler::StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                              const QELUnicodeString& qName, const QELISAXAttributes_var& attributes)
{
    return RecordStart(uri, localName, qName, attributes);
}

QEL_FLATTEN HRESULT SAX2Handler::StartElementTaking(QELUnicodeString&& uri, QELUnicodeString&& localName,
                                                    QELUnicodeString&& qName, const QELISAXAttributes_var& attributes)
{
    return RecordStart(std::move(uri), std::move(localName), std::move(qName), attributes);
}

template <class Name>
QEL_ALWAYS_INLINE HRESULT SAX2Handler::RecordStart(Name&& uri, Name&& localName, Name&& qName,
                                                   const QELISAXAttributes_var& attributes)
{
    std::int32_t line = 0;
    std::int32_t column = 0;
    HRESULT status = QueryPosition(line, column);
    if (QELFailed(status) || _EventList == nullptr || _Options == nullptr)
        return Unrecorded(status);
    std::int32_t length = 0;
    status = attributes->GetLength(length);
    if (QELFailed(status))
        return status;
    // The strings are made straight into the record's own block; a list that fails goes with its record.
    std::unique_ptr<SAXStartElementEvent> record(
        SAXStartElementEvent::MakeToFill(std::forward<Name>(uri), std::forward<Name>(localName),
                                         std::forward<Name>(qName), length, line, column, &_Records));
    status = FillAttributeList(*attributes, length, status, *_Options, &_Strings, record->AttributesToFill());
    if (QELFailed(status))
        return status;
    if (_WrittenPrefixesOnRecords)
    {
        if (_WrittenPrefixTable == nullptr)
            _WrittenPrefixTable = std::make_unique<WrittenPrefixTable>();
        record->KeepWrittenPrefixes(_WrittenPrefixTable->Of(*attributes));
    }
    Append(record.release());
    if (_AttributeNames != nullptr)
        _AttributeNames->Note(_EventList->Size(), *attributes);
    return status;
}

HRESULT SAX2Handler::EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                const QELUnicodeString& qName)
{
    return Record<SAXEndElementEvent>(uri, localName, qName);
}

HRESULT SAX2Handler::EndElementTaking(QELUnicodeString&& uri, QELUnicodeString&& localName, QELUnicodeString&& qName)
{
    return Record<SAXEndElementEvent>(std::move(uri), std::move(localName), std::move(qName));
}

HRESULT SAX2Handler::Characters(const QELUnicodeString& text)
{
    // A text that others hold too stays shared, and so does one already carved from an
    // arena (the reader carves each run, or the interned string of a short one) or one
    // too long for the arena; any other is copied into the arena, where the texts of the
    // document lie together.
    const std::size_t length = static_cast<std::size_t>(text.GetLengthInChar());
    if (text.IsShared() || text.IsCarved() || length > QELUnicodeStringArena::kLongestCarved)
        return Record<SAXCharactersEvent>(text);
    std::int32_t line = 0;
    std::int32_t column = 0;
    const HRESULT status = QueryPosition(line, column);
    if (QELFailed(status) || _EventList == nullptr)
        return Unrecorded(status);
    Append(new (_Records) SAXCharactersEvent(_Strings.Make(text.ConvertToUCChar(), length), line, column));
    return status;
}

HRESULT SAX2Handler::CharactersTaking(QELUnicodeString&& text)
{
    // A carved run that no one else holds is recorded as it is, without one more reference;
    // any other is taken as Characters takes it (a recorder may copy a shared one).
    if (text.IsCarved() && !text.IsShared())
        return Record<SAXCharactersEvent>(std::move(text));
    return Characters(text);
}

HRESULT SAX2Handler::SharedCharactersTaking(QELUnicodeString&& text)
{
    return Record<SAXCharactersEvent>(std::move(text));
}

HRESULT SAX2Handler::ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data)
{
    return Record<SAXProcessingInstructionEvent>(target, data);
}

HRESULT SAX2Handler::SetDocumentLocator(const QELISAXLocator_var& locator)
{
    _Locator = locator;
    return S_OK;
}

HRESULT SAX2Handler::Comment(const QELUnicodeString& text) { return Record<SAXCommentEvent>(text); }

HRESULT SAX2Handler::EndCDATA() { return Record<SAXEndCDATAEvent>(); }

HRESULT SAX2Handler::StartCDATA() { return Record<SAXStartCDATAEvent>(); }

HRESULT SAX2Handler::EndDTD() { return S_OK; }

HRESULT SAX2Handler::EndEntity(const QELUnicodeString& /*name*/) { return S_OK; }

HRESULT SAX2Handler::StartDTD(const QELUnicodeString& /*name*/, const QELUnicodeString& /*publicId*/,
                              const QELUnicodeString& /*systemId*/)
{
    return S_OK;
}

HRESULT SAX2Handler::StartEntity(const QELUnicodeString& /*name*/) { return S_OK; }

namespace
{
// Destroys a record, without a call for the kinds that are many: their classes are
// final, so the kind tells the class.
inline void DestroyRecord(SAXEvent* event) noexcept
{
    switch (event->GetType())
    {
    case SAXCharactersEventType: static_cast<SAXCharactersEvent*>(event)->~SAXCharactersEvent(); return;
    case SAXStartElementEventType: static_cast<SAXStartElementEvent*>(event)->~SAXStartElementEvent(); return;
    case SAXEndElementEventType: static_cast<SAXEndElementEvent*>(event)->~SAXEndElementEvent(); return;
    default: event->~SAXEvent();
    }
}
} // namespace

void SAX2Handler::DeleteRecords(void* const* records, int count) noexcept
{
    // Each record is deleted: destroyed, then its block given back, those of one chunk together.
    SAXEventAllocator::Releaser blocks;
    for (int index = 0; index < count; ++index)
    {
        SAXEvent* event = static_cast<SAXEvent*>(records[index]);
        if (event == nullptr)
            continue;
        DestroyRecord(event);
        blocks.Free(event);
    }
}

void SAX2Handler::DeleteRecordsOfAnotherThread(void* const* records, int count) noexcept
{
    QELUnicodeStringReleaser names;
    SAXEventAllocator::Releaser blocks;
    for (int index = 0; index < count; ++index)
    {
        SAXEvent* event = static_cast<SAXEvent*>(records[index]);
        if (event == nullptr)
            continue;
        if (event->GetType() == SAXStartElementEventType)
            static_cast<SAXStartElementEvent*>(event)->ReleaseNames(names);
        else if (event->GetType() == SAXEndElementEventType)
            static_cast<SAXEndElementEvent*>(event)->ReleaseNames(names);
        else if (event->GetType() == SAXCharactersEventType)
            static_cast<SAXCharactersEvent*>(event)->ReleaseText(names);
        DestroyRecord(event);
        blocks.Free(event);
    }
}

void SAX2Handler::ClearEvents()
{
    if (_EventList == nullptr)
        return;
    DeleteRecords(_EventList->Entries(), _EventList->Size());
    _EventList->RemoveAll(QELCollec::FreeMemory);
}

HRESULT SAX2Handler::Unrecorded(HRESULT status) const noexcept
{
    return QELSucceeded(status) && _Sink != nullptr && _Sink->Abandoned() ? E_FAIL : status;
}

void SAX2Handler::HandOver()
{
    if (_Sink->Take(*_EventList))
        return;
    ClearEvents();
    _EventList = nullptr;
}

HRESULT SAX2Handler::BuildAttributeList(const QELISAXAttributes_var& attributes, QELXMLDiffOptions& options,
                                        QELListValQELUnicodeString& list)
{
    return BuildAttributeList(attributes, options, nullptr, list);
}

HRESULT SAX2Handler::BuildAttributeList(const QELISAXAttributes_var& attributes, const QELXMLDiffOptions& options,
                                        QELUnicodeStringArena* arena, QELListValQELUnicodeString& list)
{
    if (list.Size() != 0)
        list.RemoveAll(QELCollec::KeepMemory);
    std::int32_t length = 0;
    const HRESULT status = attributes->GetLength(length);
    if (QELFailed(status))
    {
        list.SortByUnits();
        return status;
    }
    return FillAttributeList(*attributes, length, status, options, arena, list);
}

HRESULT SAX2Handler::FillAttributeList(QELISAXAttributes& attributes, std::int32_t length, HRESULT lengthStatus,
                                       const QELXMLDiffOptions& options, QELUnicodeStringArena* arena,
                                       QELListValQELUnicodeString& list)
{
    HRESULT status = lengthStatus;
    const std::uint32_t count = static_cast<std::uint32_t>(length);
    if (count != 0)
    {
        if (length > 0)
            list.Reserve(length);
        QELSAXAttributeView first;
        const HRESULT firstStatus = attributes.GetView(0, first);
        // A list that shows its attributes in place spares four string copies each.
        if (firstStatus != E_NOTIMPL)
            status = AppendViewedAttributes(attributes, count, firstStatus, first, options, arena, list);
        else
            status = AppendQueriedAttributes(attributes, count, options, arena, list);
    }
    // The order of CompareAttributeStrings, which sees no null here.
    SortAttributeStrings(list);
    return status;
}

HRESULT SAX2Handler::AppendViewedAttributes(QELISAXAttributes& attributes, std::uint32_t count, HRESULT firstStatus,
                                            const QELSAXAttributeView& first, const QELXMLDiffOptions& options,
                                            QELUnicodeStringArena* arena, QELListValQELUnicodeString& list)
{
    const CanonicalRule rule = RuleOf(options);
    HRESULT status = firstStatus;
    QELSAXAttributeView view = first;
    for (std::uint32_t index = 0;;)
    {
        // A view that could not show the attribute leaves it to the queries.
        if (QELFailed(status) || view.QName == nullptr || view.LocalName == nullptr || view.URI == nullptr)
            status = AppendQueriedAttribute(attributes, index, options, arena, list);
        else
        {
            AttributeParts parts{*view.QName, *view.URI, *view.LocalName,
                                 QELUnicodeStringPiece(view.Value, view.ValueLength)};
            AppendCanonicalForm(parts, rule, arena, list);
        }
        if (++index == count)
            return status;
        view = QELSAXAttributeView();
        status = attributes.GetView(static_cast<std::int32_t>(index), view);
    }
}

HRESULT SAX2Handler::AppendQueriedAttributes(QELISAXAttributes& attributes, std::uint32_t count,
                                             const QELXMLDiffOptions& options, QELUnicodeStringArena* arena,
                                             QELListValQELUnicodeString& list)
{
    HRESULT status = S_OK;
    for (std::uint32_t index = 0; index < count; ++index)
        status = AppendQueriedAttribute(attributes, index, options, arena, list);
    return status;
}

HRESULT SAX2Handler::AppendQueriedAttribute(QELISAXAttributes& attributes, std::uint32_t index,
                                            const QELXMLDiffOptions& options, QELUnicodeStringArena* arena,
                                            QELListValQELUnicodeString& list)
{
    const std::int32_t at = static_cast<std::int32_t>(index);
    QELUnicodeString qName;
    QELUnicodeString value;
    QELUnicodeString uri;
    QELUnicodeString localName;
    HRESULT status = S_OK;
    // The first failing query leaves this attribute out.
    if (QELFailed(status = attributes.GetQName(at, qName)) || QELFailed(status = attributes.GetValue(at, value)) ||
        QELFailed(status = attributes.GetURI(at, uri)) || QELFailed(status = attributes.GetLocalName(at, localName)))
        return status;
    AttributeParts parts{qName, uri, localName, value};
    AppendCanonicalForm(parts, RuleOf(options), arena, list);
    return status;
}

int SAX2Handler::CompareAttributeStrings(const QELUnicodeString* a, const QELUnicodeString* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    // Attribute strings mostly differ in their first unit (the names differ); an empty
    // string's first unit is its NUL, which comes first as it should.
    const QELUCChar first = a->ConvertToUCChar()[0];
    const QELUCChar otherFirst = b->ConvertToUCChar()[0];
    if (first != otherFirst)
        return first < otherFirst ? -1 : 1;
    const int order = QELUnicodeString::Compare(*a, *b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}
