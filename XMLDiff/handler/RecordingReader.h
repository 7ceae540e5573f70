#pragma once

#include "QELXMLDiffOptions.h"
#include "SAXEventList.h"
#include "handler/RecordSink.h"
#include "runtime/QELStatus.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"

class AttributeNameBook;
class RecordSpans;

// Makes a reader of factory whose new SAX2Handler records into eventList under options:
// content and lexical handler the recorder, error handler errors (or, when null, the
// recorder itself), validation off, namespaces and their declarations reported. When a step
// fails, E_OUTOFMEMORY when memory ran out and E_FAIL otherwise; reader is then left null. With a book, the recorder also notes there the
// qualified names of prefixed attributes. With a sink, the recorder hands its records over
// batchSize at a time (SAX2Handler::SetSink). With spans, the reader follows bytes and the recorder
// notes each record's source bytes there. With prefixesOnRecords, each start tag's record carries the
// prefixes its attributes were written with.
HRESULT CreateRecordingReader(QELXMLDiffOptions& options, const QELIXMLSAX2Factory_var& factory,
                              SAXEventList* eventList, QELISAXErrorHandler* errors, QELISAXXMLReader_var& reader,
                              AttributeNameBook* names = nullptr, RecordSink* sink = nullptr, int batchSize = 0,
                              RecordSpans* spans = nullptr, bool prefixesOnRecords = false);

// Sets what every reader of a comparison parses with: validation off, namespaces and their
// declarations reported. E_FAIL when the reader refuses any of them.
HRESULT SetComparisonFeatures(QELISAXXMLReader& reader);
