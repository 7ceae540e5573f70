#pragma once

#include "QELXMLDiffOptions.h"
#include "Relaxations.h"
#include "SAXEventList.h"
#include "documents/ParseFailure.h"
#include "handler/AttributeNameBook.h"
#include "handler/RecordSpans.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include <QelXmlTools/Compare.h>

#include <optional>

// Two documents parsed whole into their recorded lists, document 1 first, as the classic
// entry points parse them; a failure names the document that failed. The records live as
// long as the pair.
class RecordedPair
{
public:
    // With keepAttributeNames, the qualified names of prefixed attributes are noted too; with
    // keepSpans, the source bytes of every record.
    explicit RecordedPair(const Relaxations& relaxations, bool keepAttributeNames = false, bool keepSpans = false)
        : _Relaxations(relaxations), _Options(relaxations.Classic()), _KeepAttributeNames(keepAttributeNames),
          _KeepSpans(keepSpans)
    {
    }
    RecordedPair(const RecordedPair&) = delete;
    RecordedPair& operator=(const RecordedPair&) = delete;

    // Parses both documents; the failure of the first that cannot be read, if any.
    std::optional<qelxml::Failure> Record(const qelxml::Document& first, const qelxml::Document& second);
    // Parses the first document alone, for callers that read one; the second list stays empty.
    std::optional<qelxml::Failure> RecordFirst(const qelxml::Document& first);

    const SAXEventList& List1() const noexcept { return _List1; }
    const SAXEventList& List2() const noexcept { return _List2; }
    // The qualified names of prefixed attributes, when they were asked for.
    const AttributeNameBook& Names1() const noexcept { return _Names1; }
    const AttributeNameBook& Names2() const noexcept { return _Names2; }
    // The source bytes of the records, when they were asked for.
    const RecordSpans& Spans1() const noexcept { return _Spans1; }
    const RecordSpans& Spans2() const noexcept { return _Spans2; }
    // The relaxations the records were made under, as the walk reads them.
    const Relaxations& Relaxed() const noexcept { return _Relaxations; }

private:
    // Parses one document into list through reader.
    std::optional<qelxml::Failure> RecordOne(int number, const qelxml::Document& document, SAXEventList& list,
                                             QELISAXXMLReader_var& reader, AttributeNameBook& names,
                                             RecordSpans& spans);

    Relaxations _Relaxations;
    // The recorders keep the options object they record under.
    QELXMLDiffOptions _Options;
    bool _KeepAttributeNames;
    AttributeNameBook _Names1;
    AttributeNameBook _Names2;
    bool _KeepSpans;
    RecordSpans _Spans1;
    RecordSpans _Spans2;
    // Declared in creation order, so they are released in reverse: each reader goes before
    // its list, since releasing a reader destroys its recorder, which deletes the records.
    QELIXMLSAX2Factory_var _Factory;
    SAXEventList _List1{0};
    QELISAXXMLReader_var _Reader1;
    SAXEventList _List2{0};
    QELISAXXMLReader_var _Reader2;
};
