/*
 * Makes one SAX pass that gathers namespace declarations and finds out whether an element mixes
 * text containing the ignore opening with other children. Content and lexical callbacks share a
 * stack of open elements: child events set flags on the innermost one, and its end tag turns the
 * two flags into the result. Found is filled during the parse, so it is complete only when Read
 * returns true.
 */
#include "comparison/FirstDocumentScan.h"
#include "UnitsView.h"

#include "documents/DocumentOrigin.h"
#include "documents/ParseFailure.h"
#include "handler/RecordingReader.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELSAXXMLReaderOptions.h"

namespace
{

constexpr std::u16string_view kIgnoreOpening = u"${qel.ignore";

} // namespace

// The lexical events, each a child that is no text.
class FirstDocumentScan::Lexical : public QELISAXLexicalHandler
{
public:
    explicit Lexical(FirstDocumentScan& scan) noexcept : _Scan(scan) {}

    HRESULT Comment(const QELUnicodeString&) override { return _Scan.Other(); }
    HRESULT StartCDATA() override { return _Scan.Other(); }
    HRESULT EndCDATA() override { return _Scan.Other(); }
    HRESULT StartEntity(const QELUnicodeString&) override { return _Scan.Other(); }
    HRESULT EndEntity(const QELUnicodeString&) override { return _Scan.Other(); }
    HRESULT StartDTD(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&) override
    {
        return S_OK;
    }
    HRESULT EndDTD() override { return S_OK; }

private:
    FirstDocumentScan& _Scan;
};

HRESULT FirstDocumentScan::Other()
{
    // Outside the root element the stack is empty, so a comment or instruction there marks
    // nothing.
    if (!_Open.empty())
        _Open.back().otherChild = true;
    return S_OK;
}

HRESULT FirstDocumentScan::StartElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&,
                                        const QELISAXAttributes_var& attributes)
{
    if (attributes != nullptr)
        _Found.declarations.NoteDeclarations(*attributes);
    // Must come before the push: the new element is a child of the one now on top, not of itself.
    Other();
    _Open.push_back(Open());
    _Tail.clear();
    return S_OK;
}

HRESULT FirstDocumentScan::EndElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&)
{
    if (!_Open.empty())
    {
        // Judged only at the end tag, since the other child may come before or after the text.
        if (_Open.back().mentionsIgnore && _Open.back().otherChild)
            _Found.ignoredTextBesideOthers = true;
        _Open.pop_back();
    }
    _Tail.clear();
    return S_OK;
}

HRESULT FirstDocumentScan::Characters(const QELUnicodeString& text)
{
    if (_Open.empty())
        return S_OK;
    _Tail.append(View(text));
    // A parser may deliver one text in pieces: "${qel.ig" followed by "nore}" matches only once
    // joined in the tail.
    if (_Tail.find(kIgnoreOpening) != std::u16string::npos)
        _Open.back().mentionsIgnore = true;
    // Keeps one unit less than the opening's 12: the last 11 can still begin a split match, while
    // a whole one is never found again.
    if (_Tail.size() >= kIgnoreOpening.size())
        _Tail.erase(0, _Tail.size() - (kIgnoreOpening.size() - 1));
    return S_OK;
}

bool FirstDocumentScan::Read(const qelxml::Document& document, Found& found)
{
    QELIXMLSAX2Factory_var factory;
    if (CreateFactory(factory))
        return false;
    QELISAXInputSource_var source;
    if (QELFailed(MakeDocumentSource(qelxml::DocumentAccess::OriginOf(document), *factory, source)) ||
        source == nullptr)
        return false;
    FirstDocumentScan* scan = new FirstDocumentScan(found);
    const QELISAXContentHandler_var content = QELISAXContentHandler_var::Adopt(scan);
    // The lexical handler holds a plain reference to scan, which content keeps alive; content is
    // declared first and so is released after it.
    const QELBaseUnknown_var lexical = QELBaseUnknown_var::Adopt(new Lexical(*scan));
    // Errors are kept, not printed: the library prints nothing.
    const QELISAXErrorHandler_var errors = QELISAXErrorHandler_var::Adopt(new ParseErrorCollector);
    QELISAXXMLReader_var reader;
    if (QELFailed(factory->CreateReader(reader)) || reader == nullptr ||
        QELFailed(reader->SetContentHandler(content)) || QELFailed(reader->SetErrorHandler(errors)) ||
        QELFailed(reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, lexical)) ||
        QELFailed(SetComparisonFeatures(*reader)))
        return false;
    return QELSucceeded(reader->Parse(source));
}
