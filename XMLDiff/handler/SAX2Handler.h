#pragma once

#include "QELPlatformExtensions.h"
#include "handler/RecordSink.h"
#include "handler/WrittenPrefixTable.h"
#include "memory/SAXEventAllocator.h"
#include "sax/QELISAXAttributes.h"
#include "sax/QELISAXLocator.h"
#include "sax/QELSAXDefaultHandler.h"
#include "string/QELListValQELUnicodeString.h"
#include "string/QELUnicodeString.h"

#include <cstdint>
#include <memory>

class AttributeNameBook;
class RecordSpans;
class QELXMLDiffOptions;
class SAXEventList;

// Records the parser callbacks of one document as events in an event list,
// each stamped with the locator's position. Owns the events it records.
class SAX2Handler : public QELSAXDefaultHandler
{
public:
    // Keeps both pointers (either may be null); copies neither object.
    SAX2Handler(QELXMLDiffOptions* options, SAXEventList* eventList);
    // Deletes every recorded event, then releases the locator.
    ~SAX2Handler() override;

    // The handler's meta-class (see MetaObject).
    QELMetaClass* GetMetaObject() const override;
    // "SAX2Handler", the name the meta-class holds.
    const char* IsA() const override;
    // Non-zero for "SAX2Handler" and the names of its ancestors.
    int IsAKindOf(const char* className) const override;

    HRESULT StartDocument() override;
    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override;
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override;
    HRESULT Characters(const QELUnicodeString& text) override;
    // Characters for a run the reader no longer needs, kept without one more reference when it may be.
    HRESULT CharactersTaking(QELUnicodeString&& text);
    HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) override;
    HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) override;

    // Lexical callbacks.
    virtual HRESULT Comment(const QELUnicodeString& text);
    virtual HRESULT EndCDATA();
    virtual HRESULT StartCDATA();
    virtual HRESULT EndDTD();
    virtual HRESULT EndEntity(const QELUnicodeString& name);
    virtual HRESULT StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                             const QELUnicodeString& systemId);
    virtual HRESULT StartEntity(const QELUnicodeString& name);

    // Deletes every event held in the list and empties it.
    void ClearEvents();
    // Hands the records to sink each time the list holds batchSize of them (the caller hands
    // over the last ones after the parse); null records into the list alone.
    void SetSink(RecordSink* sink, int batchSize) noexcept
    {
        _Sink = sink;
        _HandOverAt = sink != nullptr ? batchSize : kNoHandOver;
        _AttendAt = _Spans != nullptr ? 0 : _HandOverAt;
        // Handed-over records go soon after they are made: one stretch keeps few chunks alive.
        if (sink != nullptr)
            _Records.ShareOneStretch();
    }
    // Destroys count records and gives their blocks back, those of one chunk together.
    static void DeleteRecords(void* const* records, int count) noexcept;
    // DeleteRecords for records made on another thread that goes on copying their tag names:
    // the names' references go back together, one atomic operation for many records.
    static void DeleteRecordsOfAnotherThread(void* const* records, int count) noexcept;
    // From now on notes the qualified names of prefixed attributes in book (null: no more), which
    // must outlive the recording.
    void KeepAttributeNames(AttributeNameBook* book) noexcept { _AttributeNames = book; }
    // With keep, each start tag's record carries the prefixes its attributes were written with.
    void KeepWrittenPrefixesOnRecords(bool keep) noexcept { _WrittenPrefixesOnRecords = keep; }
    // From now on notes in spans the source bytes of each record (null: no more), which must
    // outlive the recording; the reader must follow bytes. Positions are the list's, so not with a sink.
    void KeepSpans(RecordSpans* spans) noexcept
    {
        _Spans = spans;
        _AttendAt = _Spans != nullptr ? 0 : _HandOverAt;
    }
    // Fills list with the canonical, sorted strings of the attributes under options.
    static HRESULT BuildAttributeList(const QELISAXAttributes_var& attributes, QELXMLDiffOptions& options,
                                      QELListValQELUnicodeString& list);
    // Orders two attribute strings for sorting: 0 when equal or either is null, -1 or 1.
    static int CompareAttributeStrings(const QELUnicodeString* a, const QELUnicodeString* b);

    // The handler's meta-class, made once per process.
    static QELMetaClass* MetaObject();

protected:
    // StartElement and EndElement for names the caller copied, taken over.
    HRESULT StartElementTaking(QELUnicodeString&& uri, QELUnicodeString&& localName, QELUnicodeString&& qName,
                               const QELISAXAttributes_var& attributes);
    HRESULT EndElementTaking(QELUnicodeString&& uri, QELUnicodeString&& localName, QELUnicodeString&& qName);
    // Characters for a text others hold too, which the caller copied, taken over.
    HRESULT SharedCharactersTaking(QELUnicodeString&& text);

private:
    // BuildAttributeList, making the strings in arena when it is not null.
    static HRESULT BuildAttributeList(const QELISAXAttributes_var& attributes, const QELXMLDiffOptions& options,
                                      QELUnicodeStringArena* arena, QELListValQELUnicodeString& list);
    // Appends the canonical strings of the length attributes to an empty list and sorts it;
    // the status of the last query made, or lengthStatus (GetLength's) when none is made.
    static HRESULT FillAttributeList(QELISAXAttributes& attributes, std::int32_t length, HRESULT lengthStatus,
                                     const QELXMLDiffOptions& options, QELUnicodeStringArena* arena,
                                     QELListValQELUnicodeString& list);
    // The canonical strings of a list that offers views of its attributes, the first
    // view (and its status) already taken; the status of the last view taken, or of the
    // queries made where a view failed.
    static HRESULT AppendViewedAttributes(QELISAXAttributes& attributes, std::uint32_t count, HRESULT firstStatus,
                                          const QELSAXAttributeView& first, const QELXMLDiffOptions& options,
                                          QELUnicodeStringArena* arena, QELListValQELUnicodeString& list);
    // The canonical strings from the four queries per attribute; the status of the last query made.
    static HRESULT AppendQueriedAttributes(QELISAXAttributes& attributes, std::uint32_t count,
                                           const QELXMLDiffOptions& options, QELUnicodeStringArena* arena,
                                           QELListValQELUnicodeString& list);
    // One attribute's canonical string from its four queries, unless one fails (its status).
    static HRESULT AppendQueriedAttribute(QELISAXAttributes& attributes, std::uint32_t index,
                                          const QELXMLDiffOptions& options, QELUnicodeStringArena* arena,
                                          QELListValQELUnicodeString& list);
    // Asks the locator for the line, then the column; E_FAIL without a locator.
    HRESULT QueryPosition(std::int32_t& line, std::int32_t& column);
    // Appends a new Event made from args and the locator's position, as every recording callback does.
    template <class Event, class... Args>
    HRESULT Record(Args&&... args);
    // StartElement with the names copied, or taken over when they come as temporaries.
    template <class Name>
    HRESULT RecordStart(Name&& uri, Name&& localName, Name&& qName, const QELISAXAttributes_var& attributes);
    // Appends a record, handing the batch over once it is full.
    void Append(void* record);
    // What a record appended at a list size of at least _AttendAt asks: its span, a hand-over.
    void Attend(int size);
    // Gives the list's records to the sink; when it wants no more, deletes them and stops recording.
    void HandOver();
    // The status of a callback that records nothing: a failure once the sink has abandoned the document.
    HRESULT Unrecorded(HRESULT status) const noexcept;

    SAXEventList* _EventList;
    QELXMLDiffOptions* _Options;
    // A size the list never reaches, so that a recording without a sink never hands over.
    static constexpr int kNoHandOver = 0x7FFFFFFF;
    RecordSink* _Sink = nullptr;
    // The list's size at which its records go to the sink: one test per record.
    int _HandOverAt = kNoHandOver;
    // The list's size from which Append attends to a record: 0 while spans are kept, so that a
    // recording without spans or a sink tests nothing more per record than the hand-over.
    int _AttendAt = kNoHandOver;
    QELISAXLocator_var _Locator;
    // The recorded texts and attribute strings, which all go when the records go.
    QELUnicodeStringArena _Strings;
    // The blocks of the records, which lie together.
    SAXEventAllocator::Carver _Records;
    AttributeNameBook* _AttributeNames = nullptr;
    bool _WrittenPrefixesOnRecords = false;
    // Made for the first start tag whose prefixes are kept.
    std::unique_ptr<WrittenPrefixTable> _WrittenPrefixTable;
    RecordSpans* _Spans = nullptr;
};
