#include "runtime/QELStatus.h"
#include "sax/QELEntityNesting.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXSteppedReader.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "string/QELUnicodeString.h"
#include "support/Encodings.h"
#include "support/ReadSizes.h"
#include "support/RecordingSAXHandler.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <iconv.h>
#include <unistd.h>

namespace
{
using Log = std::vector<std::string>;

// How a test reader is wired.
struct Wiring
{
    // The tables below fill this struct by position, so the order of the fields matters: {true,
    // false, false} turns namespaces on and prefixes and the lexical handler off, and leaves
    // FastPath at its default. A field added in the middle would shift those initialisers without
    // a compile error, since the fields are of one type.
    bool Namespaces = true;
    bool Prefixes = false;
    bool Lexical = true;
    // On by default, so a test that does not choose runs with the fast path. ParseWithFastPath is
    // the helper that sets it both ways.
    bool FastPath = true;
};

// What one parse gave.
struct Outcome
{
    HRESULT Status;
    Log Callbacks;
};

// Makes a new factory through the registry at each call, so a creator that a test registers and
// does not put back would affect later callers. It uses EXPECT because the ASSERT macros return
// from the function without a value and so compile only in functions returning void.
QELIXMLSAX2Factory_var MakeFactory()
{
    QELIXMLSAX2Factory_var factory;
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    return factory;
}

// Registers one recorder as content, error and, if wanted, lexical handler. Callbacks of the three
// kinds therefore land in a single log, and their relative order can be checked.
QELISAXXMLReader_var MakeReader(const QELVar<RecordingSAXHandler>& handler, const Wiring& wiring)
{
    QELISAXXMLReader_var reader;
    // The factory is a temporary that is let go at the end of this statement, so the reader must
    // work without anyone holding its factory. The source helpers below depend on the same thing.
    EXPECT_EQ(MakeFactory()->CreateReader(reader), S_OK);
    reader->SetContentHandler(QELISAXContentHandler_var(handler));
    reader->SetErrorHandler(QELISAXErrorHandler_var(handler.Get()));
    // Without the property, comments and CDATA marks are not reported at all, which is what the
    // case "cdata_and_comment_without_lexical_handler" relies on.
    if (wiring.Lexical)
    {
        EXPECT_EQ(
            reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, QELBaseUnknown_var(handler.Get())),
            S_OK);
    }
    // Both features are set explicitly, even to the values a new reader has, so that a test's log
    // depends on its Wiring and not on the reader's defaults.
    EXPECT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, wiring.Namespaces ? 1 : 0), S_OK);
    EXPECT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, wiring.Prefixes ? 1 : 0), S_OK);
    EXPECT_EQ(
        reader->SetFeature(QELUnicodeString("urn:qelxmltools:reader:namespace-fast-path"), wiring.FastPath ? 1 : 0),
        S_OK);
    return reader;
}

// Each call has its own handler and reader, so nothing carries over between two calls except the
// source, which may be passed again. The log is held by value in the Outcome and outlives both.
// The default read size is larger than most documents here, so a caller interested in cut input
// must pass a small one.
Outcome Parse(const QELISAXInputSource_var& source, const Wiring& wiring = {}, std::int32_t readSize = 65536)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    QELISAXXMLReader_var reader = MakeReader(handler, wiring);
    EXPECT_EQ(reader->SetReadSize(readSize), S_OK);
    HRESULT status = reader->Parse(source);
    return {status, handler->Log()};
}

// The data directory macro must expand to a string literal or another value a std::string can be
// made from. An empty name gives the directory itself with a slash at the end, which the
// unreadable input test uses.
std::string DataPath(const char* name) { return std::string(QEL_TEST_DATA_DIR) + "/sax/" + name; }

// Gives the path a second time as the system id, so a FatalError line ends with the path and tests
// can build the expected line from it. Creating the source succeeds even for a missing file; the
// failure comes when the source is opened or parsed.
QELISAXInputSource_var FileSource(const std::string& path)
{
    QELISAXInputSource_var source;
    EXPECT_EQ(MakeFactory()->CreateInputSource(QELUnicodeString(path.c_str()), QELUnicodeString(path.c_str()), source),
              S_OK);
    return source;
}

// Passes the length along with the data, so a zero code unit inside the text is kept instead of
// ending it; the broken code unit test needs that. The encoding is set to UTF-16 on the source,
// which is why a declaration inside the text that says otherwise has no effect.
QELISAXInputSource_var BufferSource(const std::u16string& text, const char* systemId = "buffer")
{
    QELISAXInputSource_var source;
    EXPECT_EQ(MakeFactory()->CreateInputSourceFromBuffer(QELUnicodeString(text.data(), text.size()),
                                                         QELUnicodeString(systemId), source),
              S_OK);
    EXPECT_EQ(source->SetEncoding(QELUnicodeString("UTF-16")), S_OK);
    return source;
}

// Looks for the text anywhere in a line, so a callback's name is matched whatever its position and
// arguments are. A word that may also occur in the document's own text would match there too.
bool AnyLineContains(const Log& log, const char* text)
{
    return std::any_of(log.begin(), log.end(),
                       [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The UTF-8 of bytes in encoding, as iconv reads them.
std::string Decode(const std::string& bytes, const char* encoding) { return Encode(bytes, "UTF-8", encoding); }

// Names the byte order, so iconv writes no byte order mark: "<" becomes 00 00 00 3C and the
// document starts with that. The reader has to recognise the four-byte units from the bytes
// themselves.
std::string Utf32BigEndian(const std::string& ascii) { return Encode(ascii, "UTF-32BE"); }

// Leaves the other wiring at its defaults, so two calls that differ in fast give logs that may
// differ only because of the fast path.
Outcome ParseWithFastPath(const QELISAXInputSource_var& source, bool fast, std::int32_t readSize)
{
    Wiring wiring;
    wiring.FastPath = fast;
    return Parse(source, wiring, readSize);
}

// A source that serves some bytes and then fails like a broken disk.
class FailingSource : public QELISAXInputSource
{
public:
    explicit FailingSource(std::string bytes) : _Bytes(std::move(bytes)) {}
    HRESULT SetEncoding(const QELUnicodeString&) override { return S_OK; }
    HRESULT GetEncoding(QELUnicodeString& encoding) override
    {
        encoding = QELUnicodeString();
        return S_OK;
    }
    HRESULT GetSystemId(QELUnicodeString& systemId) override
    {
        systemId = QELUnicodeString("failing");
        return S_OK;
    }
    // Starts again at the first byte, so one object can be opened for a further parse.
    HRESULT Open(QELUnicodeString&) override
    {
        _Offset = 0;
        return S_OK;
    }
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override
    {
        bytesRead = 0;
        // Running out of bytes is reported as a failure with a reason, where an ordinary end would
        // be a success with a count of zero. The bytes served before have already reached the
        // parser, so the test sees callbacks first and the failure after them.
        if (_Offset == _Bytes.size())
        {
            reason = QELUnicodeString("Input/output error");
            return QEL_E_SAX_CANNOT_READ;
        }
        // Copies no more than the caller has room for and no more than is left. Ten bytes read
        // with a capacity of 4 go out as 4, 4 and 2, and the fourth call fails.
        std::size_t count = std::min(_Bytes.size() - _Offset, static_cast<std::size_t>(capacity));
        std::memcpy(buffer, _Bytes.data() + _Offset, count);
        _Offset += count;
        bytesRead = static_cast<std::int32_t>(count);
        return S_OK;
    }

private:
    std::string _Bytes;
    std::size_t _Offset = 0;
};

// ---------------------------------------------------------------------------
// Factory registry

HRESULT RefusingCreator(QELIXMLSAX2Factory_var& factory)
{
    // Clears the result as a failing creator should leave it. The status differs from the S_OK of
    // the real creator and from REGDB_E_CLASSNOTREG, so a test that sees it knows that this
    // function was called.
    factory = nullptr;
    return E_OUTOFMEMORY;
}

TEST(SAXFactory, KnownClassGivesFactoryUnknownClassGivesNull)
{
    QELIXMLSAX2Factory_var factory;
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    EXPECT_TRUE(factory != nullptr);

    const CLSID unknown = {0x12345678, 0x1, 0x2, {0, 0, 0, 0, 0, 0, 0, 3}};
    // The variable still holds the factory from the call above. Reusing it checks that a failed
    // lookup clears the result rather than leaving the old factory for a caller who overlooks the
    // status.
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, unknown), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(factory == nullptr);
}

TEST(SAXFactory, RegistrationReplacesTheCreatorAndReturnsThePreviousOne)
{
    // The registry outlives this test, so the creator that was in place has to be kept and put
    // back. While RefusingCreator is registered, MakeFactory and everything built on it would fail
    // with E_OUTOFMEMORY.
    QELSAX2FactoryCreator original = QELRegisterSAX2Factory(CLSID_XML4C_SAX, RefusingCreator);
    ASSERT_NE(original, nullptr);
    QELIXMLSAX2Factory_var factory;
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), E_OUTOFMEMORY);
    EXPECT_TRUE(factory == nullptr);

    // Restores the first creator and at the same time shows that registration returns the one it
    // replaces. The successful creation below proves that the restored creator is in use again.
    EXPECT_EQ(QELRegisterSAX2Factory(CLSID_XML4C_SAX, original), RefusingCreator);
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    EXPECT_TRUE(factory != nullptr);
}

TEST(SAXFactory, SourcesKeepTheirSystemIds)
{
    QELUnicodeString systemId;
    // No such file has to exist: asking for the system id does not open the source. The string
    // stays valid after the temporary source is gone.
    FileSource("dir/-")->GetSystemId(systemId);
    EXPECT_EQ(systemId, QELUnicodeString("dir/-"));
    BufferSource(u"<a/>", "src1")->GetSystemId(systemId);
    EXPECT_EQ(systemId, QELUnicodeString("src1"));
}

// ---------------------------------------------------------------------------
// Features and properties

TEST(SAXReaderOptions, DefaultsAreNamespacesOnPrefixesOffValidationOff)
{
    QELISAXXMLReader_var reader;
    ASSERT_EQ(MakeFactory()->CreateReader(reader), S_OK);
    // Starts at a value that is neither on nor off, so the first check fails if GetFeature returns
    // S_OK without writing a result.
    unsigned char value = 9;
    EXPECT_EQ(reader->GetFeature(QELSAXXMLReaderOptions::NamespacesFeature, value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(reader->GetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(reader->GetFeature(QELSAXXMLReaderOptions::ValidationFeature, value), S_OK);
    EXPECT_EQ(value, 0);
}

TEST(SAXReaderOptions, FeaturesAcceptKnownNamesAndRefuseTheRest)
{
    struct Case
    {
        QELUnicodeString Name;
        unsigned char Value;
        HRESULT Expected;
    };
    // Two refusals are kept apart. A feature the reader knows, asked for a value it cannot give,
    // is NOT_SUPPORTED: validation may be turned off, which it is already, but not on. A name that
    // is not one of its features is NOT_RECOGNIZED, even if it is the name of a property. The
    // cases run in order on one reader, so a refusal must not spoil the calls after it.
    const Case cases[] = {
        {QELSAXXMLReaderOptions::ValidationFeature, 0, S_OK},
        {QELSAXXMLReaderOptions::ValidationFeature, 1, QEL_E_SAX_NOT_SUPPORTED},
        {QELSAXXMLReaderOptions::NamespacesFeature, 0, S_OK},
        {QELSAXXMLReaderOptions::NamespacePrefixFeature, 1, S_OK},
        {QELSAXXMLReaderOptions::LexicalHandlerProperty, 1, QEL_E_SAX_NOT_RECOGNIZED},
        {QELUnicodeString("http://xml.org/sax/features/external-general-entities"), 1, QEL_E_SAX_NOT_RECOGNIZED},
    };
    QELISAXXMLReader_var reader;
    ASSERT_EQ(MakeFactory()->CreateReader(reader), S_OK);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name.CastToCharPtr());
        EXPECT_EQ(reader->SetFeature(c.Name, c.Value), c.Expected);
    }
    unsigned char value = 0;
    EXPECT_EQ(reader->GetFeature(QELUnicodeString("x"), value), QEL_E_SAX_NOT_RECOGNIZED);
    // A read size of zero could bring in no input and so could not end a parse; it is refused when
    // it is set, before there is a source to read.
    EXPECT_EQ(reader->SetReadSize(0), E_INVALIDARG);
}

TEST(SAXReaderOptions, LexicalHandlerPropertyNeedsALexicalHandler)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    QELISAXXMLReader_var reader;
    ASSERT_EQ(MakeFactory()->CreateReader(reader), S_OK);
    const QELUnicodeString& name = QELSAXXMLReaderOptions::LexicalHandlerProperty;
    EXPECT_EQ(reader->SetProperty(QELUnicodeString("http://xml.org/sax/properties/declaration-handler"),
                                  QELBaseUnknown_var(handler.Get())),
              QEL_E_SAX_NOT_RECOGNIZED);
    // The reader is a valid object but no lexical handler, so this is a bad argument to a known
    // property. The unknown property above fails on its name, although the object passed with it
    // would do.
    EXPECT_EQ(reader->SetProperty(name, QELBaseUnknown_var(reader.Get())), E_INVALIDARG);
    EXPECT_EQ(reader->SetProperty(name, QELBaseUnknown_var(handler.Get())), S_OK);
    // Null is accepted and takes the handler off again. It follows a successful set, so there is
    // something to clear.
    EXPECT_EQ(reader->SetProperty(name, nullptr), S_OK);

    // Cleared: comments are no longer reported.
    reader->SetContentHandler(QELISAXContentHandler_var(handler));
    TemporaryFile file("cleared.xml", "<a><!--c--></a>");
    EXPECT_EQ(reader->Parse(FileSource(file.Path())), S_OK);
    EXPECT_FALSE(AnyLineContains(handler->Log(), "Comment"));
}

// ---------------------------------------------------------------------------
// Documents: each must give exactly these callbacks at every read size.

struct DocumentCase
{
    // Also becomes the name of the temporary file and part of the trace message, so it should hold
    // only characters a file name can have.
    const char* Name;
    std::string Xml;
    Wiring Setup;
    HRESULT Status;
    Log Callbacks;
};

// The columns in the logs follow from this text. The first start tag is 49 characters long, so b
// starts at 50; its tag takes 12, so t stands at 62, the end tag at 63 and c at 67. The empty
// xmlns takes b out of the default namespace, and c, after b has ended, is in urn:d again.
const std::string kNamespaceDocument =
    R"(<p:a xmlns:p="urn:p" xmlns="urn:d" x="1" p:y="2"><b xmlns="">t</b><c/></p:a>)";

// An element is logged as its URI in braces, local name and qualified name, an attribute likewise
// with its value. A declaration shown as an attribute has no URI; its local name is the prefix,
// and is empty for the default namespace. With namespaces off, both URI and local name are empty
// and the qualified name alone is filled. Mappings are announced before the start of their element
// and ended after its end, the last declared first.
std::vector<DocumentCase> DocumentCases()
{
    // Text is logged when its run ends but with the position where the run began, so a
    // SkippedEntity at column 35 can come before Characters at column 34. The end of an empty
    // element is placed just past its tag: "<c/>" at column 67 ends at 71. Lines count from 1, and
    // a carriage return, a newline or the two together are one line break, delivered as one
    // newline.
    return {
        {"namespaces_with_prefixes",
         kNamespaceDocument,
         {true, true, true},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", R"(1:1 StartPrefixMapping "p" "urn:p")",
          R"(1:1 StartPrefixMapping "" "urn:d")",
          R"(1:1 StartElement {urn:p}a p:a [{}p xmlns:p="urn:p", {} xmlns="urn:d", {}x x="1", {urn:p}y p:y="2"])",
          R"(1:50 StartPrefixMapping "" "")", R"(1:50 StartElement {}b b [{} xmlns=""])", R"(1:62 Characters "t")",
          "1:63 EndElement {}b b", R"(1:63 EndPrefixMapping "")", "1:67 StartElement {urn:d}c c []",
          "1:71 EndElement {urn:d}c c", "1:71 EndElement {urn:p}a p:a", R"(1:71 EndPrefixMapping "")",
          R"(1:71 EndPrefixMapping "p")", "1:77 EndDocument"}},
        {"namespaces_without_prefixes",
         kNamespaceDocument,
         {true, false, true},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", R"(1:1 StartPrefixMapping "p" "urn:p")",
          R"(1:1 StartPrefixMapping "" "urn:d")", R"(1:1 StartElement {urn:p}a p:a [{}x x="1", {urn:p}y p:y="2"])",
          R"(1:50 StartPrefixMapping "" "")", "1:50 StartElement {}b b []", R"(1:62 Characters "t")",
          "1:63 EndElement {}b b", R"(1:63 EndPrefixMapping "")", "1:67 StartElement {urn:d}c c []",
          "1:71 EndElement {urn:d}c c", "1:71 EndElement {urn:p}a p:a", R"(1:71 EndPrefixMapping "")",
          R"(1:71 EndPrefixMapping "p")", "1:77 EndDocument"}},
        {"namespaces_off",
         kNamespaceDocument,
         {false, true, true},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument",
          R"(1:1 StartElement {} p:a [{} xmlns:p="urn:p", {} xmlns="urn:d", {} x="1", {} p:y="2"])",
          R"(1:50 StartElement {} b [{} xmlns=""])", R"(1:62 Characters "t")", "1:63 EndElement {} b",
          "1:67 StartElement {} c []", "1:71 EndElement {} c", "1:71 EndElement {} p:a", "1:77 EndDocument"}},
        // Declarations come first, then the attributes in the order written.
        {"attribute_order",
         R"(<a z="1" a="2" xmlns:q="urn:q" m="&lt;" q:b="4"/>)",
         {true, true, true},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", R"(1:1 StartPrefixMapping "q" "urn:q")",
          R"(1:1 StartElement {}a a [{}q xmlns:q="urn:q", {}z z="1", {}a a="2", {}m m="<", {urn:q}b q:b="4"])",
          "1:50 EndElement {}a a", R"(1:50 EndPrefixMapping "q")", "1:50 EndDocument"}},
        {"text_split_by_references_and_line_ends",
         "<a>x &amp; y&#10;z\n w &lt;</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []",
          R"(1:4 Characters "x & y\nz\n w <")", "2:8 EndElement {}a a", "2:12 EndDocument"}},
        {"run_starting_with_a_reference",
         "<a>&amp;x<b/>&#233;</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "&x")",
          "1:10 StartElement {}b b []", "1:14 EndElement {}b b", R"(1:14 Characters "é")", "1:20 EndElement {}a a",
          "1:24 EndDocument"}},
        {"cdata_and_comment_with_lexical_handler",
         "<a>t<!--c--><![CDATA[<x>]]>u</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "t")",
          R"(1:5 Comment "c")", "1:13 StartCDATA", R"(1:22 Characters "<x>")", "1:25 EndCDATA",
          R"(1:28 Characters "u")", "1:29 EndElement {}a a", "1:33 EndDocument"}},
        // Unreported comments and CDATA marks still end a run.
        {"cdata_and_comment_without_lexical_handler",
         "<a>t<!--c--><![CDATA[<x>]]>u</a>",
         {true, false, false},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "t")",
          R"(1:22 Characters "<x>")", R"(1:28 Characters "u")", "1:29 EndElement {}a a", "1:33 EndDocument"}},
        {"processing_instructions_with_and_without_data",
         "<?t1 some data?><a><?t2?></a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", R"(1:1 ProcessingInstruction "t1" "some data")",
          "1:17 StartElement {}a a []", R"(1:20 ProcessingInstruction "t2" "")", "1:26 EndElement {}a a",
          "1:30 EndDocument"}},
        // Columns count characters: é is two bytes, the clef four.
        {"multi_byte_lines",
         "<a>\xC3\xA9<b/>\xF0\x9D\x84\x9E<c/>\n  <d>\xC3\xBC</d></a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "é")",
          "1:5 StartElement {}b b []", "1:9 EndElement {}b b", R"(1:9 Characters "𝄞")", "1:10 StartElement {}c c []",
          "1:14 EndElement {}c c", R"(1:14 Characters "\n  ")", "2:3 StartElement {}d d []", R"(2:6 Characters "ü")",
          "2:7 EndElement {}d d", "2:11 EndElement {}a a", "2:15 EndDocument"}},
        {"crlf_line_ends",
         "<a>\r\n<b/>\r\nx\ry\r\n</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "\n")",
          "2:1 StartElement {}b b []", "2:5 EndElement {}b b", R"(2:5 Characters "\nx\ny\n")", "5:1 EndElement {}a a",
          "5:5 EndDocument"}},
        {"internal_dtd_and_entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"ent\">]>\n<a>&e;</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", R"(2:13 StartDTD "a" "" "")", "2:32 EndDTD",
          "3:1 StartElement {}a a []", R"(3:4 Characters "ent")", "3:7 EndElement {}a a", "3:11 EndDocument"}},
        // The external subset is not read; its entity is skipped without ending the run.
        {"skipped_entity_keeps_the_run",
         "<!DOCTYPE a SYSTEM \"none.dtd\"><a>x&u;y</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", R"(1:30 StartDTD "a" "" "none.dtd")", "1:30 EndDTD",
          "1:31 StartElement {}a a []", R"(1:35 SkippedEntity "u")", R"(1:34 Characters "xy")", "1:39 EndElement {}a a",
          "1:43 EndDocument"}},
        // Indentation of every length the reader shares without hashing, one past it, and
        // line breaks that are not a newline followed by spaces.
        {"indentation_runs",
         "<a>\n  <b/>\n" + std::string(63, ' ') + "<b/>\n" + std::string(64, ' ') + "<b/>\r\n  <b/>\n \t<b/>\n</a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator",
          "1:1 StartDocument",
          "1:1 StartElement {}a a []",
          R"(1:4 Characters "\n  ")",
          "2:3 StartElement {}b b []",
          "2:7 EndElement {}b b",
          "2:7 Characters \"\\n" + std::string(63, ' ') + "\"",
          "3:64 StartElement {}b b []",
          "3:68 EndElement {}b b",
          "3:68 Characters \"\\n" + std::string(64, ' ') + "\"",
          "4:65 StartElement {}b b []",
          "4:69 EndElement {}b b",
          R"(4:69 Characters "\n  ")",
          "5:3 StartElement {}b b []",
          "5:7 EndElement {}b b",
          R"(5:7 Characters "\n \t")",
          "6:3 StartElement {}b b []",
          "6:7 EndElement {}b b",
          R"(6:7 Characters "\n")",
          "7:1 EndElement {}a a",
          "7:5 EndDocument"}},
        // Runs as long as an indentation met before, spaces after the newline but for one byte.
        {"almost_indentation_runs",
         "<a>\n     <b/>\n    x<b/>\n\t    <b/></a>",
         {},
         S_OK,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "\n     ")",
          "2:6 StartElement {}b b []", "2:10 EndElement {}b b", R"(2:10 Characters "\n    x")",
          "3:6 StartElement {}b b []", "3:10 EndElement {}b b", R"(3:10 Characters "\n\t    ")",
          "4:6 StartElement {}b b []", "4:10 EndElement {}b b", "4:10 EndElement {}a a", "4:14 EndDocument"}},
        {"mismatched_tag",
         "<a>\n<b></a>",
         {},
         QEL_E_SAX_NOT_WELL_FORMED,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "\n")",
          "2:1 StartElement {}b b []", "2:6 FatalError 0x80050002 \"mismatched tag\" \"@\""}},
        {"text_after_root",
         "<a/>x",
         {},
         QEL_E_SAX_NOT_WELL_FORMED,
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", "1:5 EndElement {}a a",
          "1:5 FatalError 0x80050002 \"junk after document element\" \"@\""}},
    };
}

// Puts the document's system id where the expectation says "@".
Log WithSystemId(Log log, const std::string& systemId)
{
    // The log was taken by value, so the table's own copy keeps its "@" marks. Lines without the
    // mark pass unchanged.
    for (std::string& line : log)
    {
        // The search includes the quotes, so an "@" inside other text is not taken for the mark.
        // The match begins at the opening quote, which is why the replacement starts one character
        // later and leaves both quotes standing.
        std::size_t at = line.find("\"@\"");
        if (at != std::string::npos)
            line.replace(at + 1, 1, systemId);
    }
    return log;
}

TEST(SAXReaderDocuments, GiveTheSameCallbacksAtEveryReadSize)
{
    for (const DocumentCase& c : DocumentCases())
    {
        TemporaryFile file(std::string(c.Name) + ".xml", c.Xml);
        Log expected = WithSystemId(c.Callbacks, file.Path());
        // One expected log serves all read sizes. A small size can cut a tag, a reference, a line
        // end or a multi-byte character in two, and the reader has to join the parts without
        // splitting a text run or moving a position.
        for (std::int32_t readSize : kReadSizes)
        {
            SCOPED_TRACE(std::string(c.Name) + " read size " + std::to_string(readSize));
            Outcome outcome = Parse(FileSource(file.Path()), c.Setup, readSize);
            EXPECT_EQ(outcome.Status, c.Status);
            EXPECT_EQ(outcome.Callbacks, expected);
        }
    }
}

TEST(SAXReaderDocuments, TokensFarLongerThanAReadGiveTheSameCallbacksAtEveryReadSize)
{
    // A start tag, a comment and a processing instruction each far longer than the
    // reads: the reader reads more at a time while no callback comes, which must not
    // change what the handler sees, nor where a fault inside such a token is reported.
    std::string tag = "<r";
    // The 3000 attributes make a start tag of nearly 32,000 bytes, against 1, 7 and 4096 for the
    // read sizes compared below. Attribute names must differ or the document would not be well
    // formed; the values may repeat and run from v0 to v6.
    for (int i = 0; i < 3000; ++i)
        tag += " a" + std::to_string(i) + "=\"v" + std::to_string(i % 7) + "\"";
    // Brings the document to about 102,000 bytes, so the reference parse at 65536 does not get it
    // in a single read of that size either.
    const std::string body = ">text<!--" + std::string(40000, 'c') + "--><?pi " + std::string(30000, 'd') + "?></r>";
    std::string broken = tag;
    // The middle of the tag falls inside the name a1550, which turns into "a15 bad50": a name
    // without a value, and so an error halfway through one long token. Changing the number of
    // attributes or the form of their values moves this point, and inside a value the added text
    // would do no harm.
    broken.insert(broken.size() / 2, " bad");
    const std::pair<std::string, HRESULT> documents[] = {{tag + body, S_OK},
                                                         {broken + body, QEL_E_SAX_NOT_WELL_FORMED}};
    for (const auto& [xml, status] : documents)
    {
        TemporaryFile file("long_tokens.xml", xml);
        const Outcome reference = Parse(FileSource(file.Path()), {}, 65536);
        EXPECT_EQ(reference.Status, status);
        // Guards against two logs that agree because both are nearly empty. The good document
        // gives eight callbacks: locator, start of document, start of r, text, comment, processing
        // instruction, end of r and end of document. The broken one gives the locator, the start
        // of the document and the error.
        EXPECT_GE(reference.Callbacks.size(), status == S_OK ? 8u : 3u);
        for (std::int32_t readSize : {1, 7, 4096})
        {
            SCOPED_TRACE("read size " + std::to_string(readSize));
            const Outcome outcome = Parse(FileSource(file.Path()), {}, readSize);
            EXPECT_EQ(outcome.Status, reference.Status);
            EXPECT_EQ(outcome.Callbacks, reference.Callbacks);
        }
    }
}

// ---------------------------------------------------------------------------
// Encodings

TEST(SAXReaderEncodings, Utf16FilesWithByteOrderMarksReadLikeUtf8)
{
    // One log for three files that hold the same text. Positions count characters, not bytes or
    // code units: the clef takes four bytes in UTF-8 and two units in UTF-16 but one column, so b
    // follows the two characters at column 10 in column 12.
    Log expected = {"1:1 SetDocumentLocator",  "1:1 StartDocument",          R"(2:1 StartElement {}a a [{}x x="é"])",
                    R"(2:10 Characters "é𝄞")", "2:12 StartElement {}b b []", "2:16 EndElement {}b b",
                    R"(2:16 Characters "\n")", "3:1 EndElement {}a a",       "3:5 EndDocument"};
    for (const char* name : {"utf8.xml", "utf16le.xml", "utf16be.xml"})
        for (std::int32_t readSize : kReadSizes)
        {
            SCOPED_TRACE(std::string(name) + " read size " + std::to_string(readSize));
            Outcome outcome = Parse(FileSource(DataPath(name)), {}, readSize);
            EXPECT_EQ(outcome.Status, S_OK);
            EXPECT_EQ(outcome.Callbacks, expected);
        }
}

TEST(SAXReaderEncodings, SingleByteEncodingsDecodeThroughTheirTables)
{
    struct Case
    {
        const char* File;
        const char* Text;
        // Given separately because Text is UTF-8 in the source and its size counts bytes: "€é" is
        // two characters in five bytes.
        int Characters;
    };
    const Case cases[] = {
        {"windows-1252.xml", "€é", 2}, {"iso-8859-2.xml", "ą", 1}, {"iso-8859-15.xml", "€", 1}, {"koi8-r.xml", "а", 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.File);
        Outcome outcome = Parse(FileSource(DataPath(c.File)), {}, 1);
        EXPECT_EQ(outcome.Status, S_OK);
        // The text starts at column 4 after "<a>", so the end tag stands at 4 plus the number of
        // characters and the document ends four further on. For the two characters of windows-1252
        // that gives columns 6 and 10.
        Log expected = {"1:1 SetDocumentLocator",
                        "1:1 StartDocument",
                        "2:1 StartElement {}a a []",
                        "2:4 Characters \"" + std::string(c.Text) + "\"",
                        "2:" + std::to_string(4 + c.Characters) + " EndElement {}a a",
                        "2:" + std::to_string(8 + c.Characters) + " EndDocument"};
        EXPECT_EQ(outcome.Callbacks, expected);
    }
}

TEST(SAXReaderEncodings, UndecodableInputFailsNamingTheEncoding)
{
    struct Case
    {
        const char* Name;
        std::string Xml;
        HRESULT Status;
        // Written as it appears in the log, where a quote inside a message has a backslash before
        // it. The comparison adds the enclosing quotes, so the message must match as a whole and
        // not just in part.
        std::string Message;
    };
    // Three kinds of failure. A label the reader cannot use for these bytes is an unknown
    // encoding; IBM037 and UTF-32 are among them because the file is plain ASCII, while files
    // really written in them are read in the twin test below. A label that contradicts the width
    // of the units already recognised is an incorrect declaration. A usable encoding with a byte
    // it has no character for is a document that is not well formed.
    const Case cases[] = {
        {"unknown_name", "<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>", QEL_E_SAX_UNSUPPORTED_ENCODING,
         "unknown encoding: \\\"x-no-such\\\""},
        {"web_replacement", "<?xml version=\"1.0\" encoding=\"replacement\"?><a/>", QEL_E_SAX_UNSUPPORTED_ENCODING,
         "unknown encoding: \\\"replacement\\\""},
        {"web_user_defined", "<?xml version=\"1.0\" encoding=\"x-user-defined\"?><a/>", QEL_E_SAX_UNSUPPORTED_ENCODING,
         "unknown encoding: \\\"x-user-defined\\\""},
        {"not_ascii_compatible", "<?xml version=\"1.0\" encoding=\"IBM037\"?><a/>", QEL_E_SAX_UNSUPPORTED_ENCODING,
         "unknown encoding: \\\"IBM037\\\""},
        {"four_byte_units_declared_in_bytes", "<?xml version=\"1.0\" encoding=\"UTF-32\"?><a/>",
         QEL_E_SAX_UNSUPPORTED_ENCODING, "unknown encoding: \\\"UTF-32\\\""},
        {"declaration_contradicts_bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
         QEL_E_SAX_UNSUPPORTED_ENCODING, "encoding specified in XML declaration is incorrect: \\\"UTF-16\\\""},
        {"four_byte_units_declaring_bytes", Utf32BigEndian("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"),
         QEL_E_SAX_UNSUPPORTED_ENCODING, "encoding specified in XML declaration is incorrect: \\\"UTF-8\\\""},
        {"byte_without_character", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x81</a>",
         QEL_E_SAX_NOT_WELL_FORMED, "not well-formed (invalid byte sequence for the encoding \\\"windows-1252\\\")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TemporaryFile file(std::string(c.Name) + ".xml", c.Xml);
        Outcome outcome = Parse(FileSource(file.Path()));
        EXPECT_EQ(outcome.Status, c.Status);
        ASSERT_FALSE(outcome.Callbacks.empty());
        std::string last = outcome.Callbacks.back();
        EXPECT_NE(last.find(" FatalError "), std::string::npos) << last;
        EXPECT_NE(last.find("\"" + c.Message + "\""), std::string::npos) << last;
    }
}

// The same document in an encoding libexpat does not know and in UTF-8: one declaration
// line, then text with characters outside ASCII in an attribute and in content.
struct Twin
{
    // The name iconv writes the bytes with. It may differ from the label in the declaration, as
    // with CP949 for a document that says EUC-KR, or GBK for one that says gb2312.
    const char* Converter;
    const char* Label;
    const char* Text;
    // Set for the two documents labelled plain UTF-32, a label that does not say which byte order
    // follows. The others are written without a mark.
    bool ByteOrderMark;
};

std::string TwinDocument(const char* label, const char* text)
{
    return std::string("<?xml version=\"1.0\" encoding=\"") + label + "\"?>\n<doc a=\"" + text + "\">\n  <p>" + text +
           "</p>\r\n  <p>x" + text + "x</p><!--" + text + "-->\n</doc>\n";
}

const Twin kTwins[] = {
    {"SHIFT_JIS", "Shift_JIS", "日本語のテキスト", false},
    {"CP932", "windows-31j", "日本語のテキスト", false},
    {"EUC-JP", "EUC-JP", "日本語のテキスト", false},
    {"ISO-2022-JP", "ISO-2022-JP", "日本語のテキスト", false},
    {"CP949", "EUC-KR", "한국어 텍스트", false},
    {"BIG5", "Big5", "繁體中文", false},
    {"GBK", "GBK", "简体中文", false},
    {"GBK", "gb2312", "简体中文", false},
    {"GB18030", "GB18030", "简体中文 𠀀", false},
    {"UTF-32BE", "UTF-32", "Ünïcödé 𝄞", true},
    {"UTF-32LE", "UTF-32", "Ünïcödé 𝄞", true},
    {"UTF-32LE", "UTF-32LE", "Ünïcödé 𝄞", false},
    {"UTF-32BE", "UTF-32BE", "Ünïcödé 𝄞", false},
    {"CP1255", "windows-1255", "שלום עולם", false},
    {"CP1258", "windows-1258", "Tiếng Việt có dấu", false},
    {"MACINTOSH", "MacRoman", "café ∂ƒ", false},
    {"IBM037", "IBM037", "EBCDIC ¢¬", false},
    {"CP1252", "cp1252", "€ café", false},
};

TEST(SAXReaderEncodings, ConvertedEncodingsReadLikeTheirUtf8TwinAtEveryReadSize)
{
    for (const Twin& twin : kTwins)
    {
        SCOPED_TRACE(std::string(twin.Converter) + " as " + twin.Label);
        std::string bytes = Encode(TwinDocument(twin.Label, twin.Text), twin.Converter);
        // The three bytes are U+FEFF in UTF-8; converting them gives 00 00 FE FF or FF FE 00 00.
        // They are added by hand because a converter whose name states the byte order writes no
        // mark itself.
        if (twin.ByteOrderMark)
            bytes = Encode("\xEF\xBB\xBF", twin.Converter) + bytes;
        TemporaryFile converted("converted.xml", bytes);
        TemporaryFile utf8("twin.xml", TwinDocument("UTF-8", twin.Text));
        // The UTF-8 twin supplies the expected log. It must parse with S_OK before anything is
        // compared, since otherwise two parses failing alike would pass.
        const Outcome expected = Parse(FileSource(utf8.Path()));
        ASSERT_EQ(expected.Status, S_OK);
        for (std::int32_t readSize : kReadSizes)
        {
            SCOPED_TRACE("read size " + std::to_string(readSize));
            const Outcome outcome = Parse(FileSource(converted.Path()), {}, readSize);
            EXPECT_EQ(outcome.Status, S_OK);
            EXPECT_EQ(outcome.Callbacks, expected.Callbacks);
        }
    }
}

// Where an encoding's own table and its superset's part, each reads its own characters, and
// the superset's beyond them; Shift_JIS keeps the C library's YEN SIGN and OVERLINE.
TEST(SAXReaderEncodings, EachEncodingReadsItsOwnTableAndItsSupersetsBeyondIt)
{
    struct Case
    {
        const char* Label;
        const char* Bytes;
        const char* Text;
    };
    const Case cases[] = {
        {"gb2312", "\xA1\xA4\xA1\xAA", "\u30FB\u2015"}, {"GB2312", "x\x81\x40\xD6\xD0", "x\u4E02\u4E2D"},
        {"GBK", "\xA1\xA4\xA1\xAA", "\u00B7\u2014"},    {"EUC-KR", "\xA2\xE6\xA2\xE7\xA2\xE8", "\u20AC\u00AE\u327E"},
        {"EUC-KR", "\x81\x41\xC7\xD1", "\uAC02\uD55C"}, {"windows-949", "\x81\x41", "\uAC02"},
        {"Shift_JIS", "\x5C\x7E", "\u00A5\u203E"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Label) + " " + c.Text);
        TemporaryFile file("table.xml", std::string("<?xml version=\"1.0\" encoding=\"") + c.Label + "\"?>\n<a>" +
                                            c.Bytes + "<b/></a>");
        for (std::int32_t readSize : kReadSizes)
        {
            SCOPED_TRACE("read size " + std::to_string(readSize));
            const Outcome outcome = Parse(FileSource(file.Path()), {}, readSize);
            EXPECT_EQ(outcome.Status, S_OK);
            ASSERT_GT(outcome.Callbacks.size(), 3u);
            EXPECT_EQ(outcome.Callbacks[3], std::string("2:4 Characters \"") + c.Text + "\"");
        }
    }
}

TEST(SAXReaderEncodings, ACombiningSequenceTheConverterComposesIsOneCharacter)
{
    // Bet and dagesh in windows-1255, a and a combining acute accent in windows-1258.
    const std::pair<const char*, const char*> cases[] = {{"windows-1255", "\xE1\xCC"}, {"windows-1258", "a\xEC"}};
    for (const auto& [label, letter] : cases)
    {
        SCOPED_TRACE(label);
        TemporaryFile file("combining.xml", std::string("<?xml version=\"1.0\" encoding=\"") + label + "\"?>\n<a>" +
                                                letter + "<b/>" + letter + "</a>");
        // A read may end between the letter and its combining mark, so the letter cannot be passed
        // on until it is known whether the next byte joins it.
        for (std::int32_t readSize : kReadSizes)
        {
            const Outcome outcome = Parse(FileSource(file.Path()), {}, readSize);
            EXPECT_EQ(outcome.Status, S_OK);
            // The expected text comes from iconv too, so the test does not depend on whether the
            // pair has a single composed code point in Unicode.
            const std::string composed = Decode(letter, label);
            // The first text follows three callbacks: the locator, the start of the document and
            // the start of a. Two bytes must count as one column: the letter stands at 4, b at 5
            // and ends at 9, the second letter stands at 9 and the end tag at 10. Counting bytes
            // or uncomposed characters would put b at 6.
            EXPECT_EQ(outcome.Callbacks[3], "2:4 Characters \"" + composed + "\"");
            EXPECT_EQ(outcome.Callbacks[4], "2:5 StartElement {}b b []");
            EXPECT_EQ(outcome.Callbacks[6], "2:9 Characters \"" + composed + "\"");
            EXPECT_EQ(outcome.Callbacks[7], "2:10 EndElement {}a a");
        }
    }
}

TEST(SAXReaderEncodings, InvalidSequencesFailWhereTheyStandNamingTheEncoding)
{
    struct Case
    {
        const char* Label;
        std::string Body;
        const char* Position;
    };
    const Case cases[] = {
        // A lead byte with a trail byte out of range, in text after two characters.
        {"Shift_JIS", "<a>\x93\xfa\x96\x7b\x82\x20</a>", "2:6"},
        // The same in an attribute value, on a later line.
        {"EUC-JP", "<a>\n\n <b c='\xa4\xa2\xa4'/></a>", "4:9"},
        // A lead byte cut off by the end of the document.
        {"Big5", "<a/>\xa4", "2:5"},
        {"GBK", "<a>\xd6\xd0\xff\xff</a>", "2:5"},
        // A byte the fallback table reads alone (EUC-KR's C1 controls) is no character here,
        // nor a GBK lead byte without its trail byte in gb2312.
        {"EUC-KR", "<a>\xb0\xa1\x81 </a>", "2:5"},
        {"gb2312", "<a>\xa1\xa4\x81</a>", "2:5"},
        // Half a two-byte character before the shift back to ASCII.
        {"ISO-2022-JP", "<a>x\x1b$B\x30\x1b(B</a>", "2:5"},
        {"windows-1252", "<a>\r\n\r\x81</a>", "4:1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Label);
        TemporaryFile file("invalid.xml",
                           std::string("<?xml version=\"1.0\" encoding=\"") + c.Label + "\"?>\n" + c.Body);
        const std::string error = std::string(c.Position) +
                                  " FatalError 0x80050002 \"not well-formed (invalid byte sequence for the encoding "
                                  "\\\"" +
                                  c.Label + "\\\")\" \"" + file.Path() + "\"";
        for (bool fast : {true, false})
            for (std::int32_t readSize : kReadSizes)
            {
                SCOPED_TRACE("read size " + std::to_string(readSize) + (fast ? " fast" : ""));
                Outcome outcome = ParseWithFastPath(FileSource(file.Path()), fast, readSize);
                EXPECT_EQ(outcome.Status, QEL_E_SAX_NOT_WELL_FORMED);
                ASSERT_FALSE(outcome.Callbacks.empty());
                EXPECT_EQ(outcome.Callbacks.back(), error);
            }
    }
}

TEST(SAXReaderEncodings, ASourcesEncodingIsConvertedToo)
{
    TemporaryFile file("undeclared.xml", Encode("<a>日本</a>", "EUC-JP"));
    // The document has no declaration, so its two-byte characters can be read only with the
    // encoding set on the source. The lower case label shows that case does not matter. The same
    // source is parsed twice with different settings, so the second parse must begin at the first
    // byte again.
    QELISAXInputSource_var source = FileSource(file.Path());
    ASSERT_EQ(source->SetEncoding(QELUnicodeString("euc-jp")), S_OK);
    const Outcome outcome = Parse(source);
    EXPECT_EQ(outcome.Status, S_OK);
    EXPECT_TRUE(AnyLineContains(outcome.Callbacks, "1:4 Characters \"日本\""));
    // iconv would read what follows "//" as options.
    ASSERT_EQ(source->SetEncoding(QELUnicodeString("EUC-JP//IGNORE")), S_OK);
    // The source accepted the name; it is the parse that refuses it, with the same status as an
    // unknown name in a declaration.
    EXPECT_EQ(Parse(source).Status, QEL_E_SAX_UNSUPPORTED_ENCODING);
}

// ---------------------------------------------------------------------------
// Buffer sources: the string's code units whatever the declaration says.

TEST(SAXReaderBuffers, ReadTheStringAsUtf16WhateverItDeclares)
{
    struct Case
    {
        const char* Name;
        std::u16string Text;
        Log Callbacks;
    };
    // A byte order mark at the start takes no column, so that case has the positions of the plain
    // one. The UTF-8 declaration is 38 characters long and puts a at column 39. The last case has
    // a character that ISO-8859-1 does not contain, so it could not come out right if the
    // declaration were followed. The clef is two code units and one column.
    const Case cases[] = {
        {"plain",
         u"<a>\u00e9\U0001D11E</a>",
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "é𝄞")",
          "1:6 EndElement {}a a", "1:10 EndDocument"}},
        {"own_byte_order_mark",
         u"\ufeff<a>\u00e9\U0001D11E</a>",
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []", R"(1:4 Characters "é𝄞")",
          "1:6 EndElement {}a a", "1:10 EndDocument"}},
        {"leading_white_space",
         u"\n <a>\u00e9</a>",
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "2:2 StartElement {}a a []", R"(2:5 Characters "é")",
          "2:6 EndElement {}a a", "2:10 EndDocument"}},
        {"declares_utf8",
         u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\u00e9</a>",
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:39 StartElement {}a a []", R"(1:42 Characters "é")",
          "1:43 EndElement {}a a", "1:47 EndDocument"}},
        {"declares_latin1",
         u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u0101</a>",
         {"1:1 SetDocumentLocator", "1:1 StartDocument", "1:44 StartElement {}a a []", R"(1:47 Characters "ā")",
          "1:48 EndElement {}a a", "1:52 EndDocument"}},
    };
    for (const Case& c : cases)
        for (std::int32_t readSize : kReadSizes)
        {
            SCOPED_TRACE(std::string(c.Name) + " read size " + std::to_string(readSize));
            Outcome outcome = Parse(BufferSource(c.Text), {}, readSize);
            EXPECT_EQ(outcome.Status, S_OK);
            EXPECT_EQ(outcome.Callbacks, c.Callbacks);
        }
}

TEST(SAXReaderBuffers, BrokenCodeUnitsFailWhereTheyStand)
{
    struct Case
    {
        std::u16string Text;
        const char* Error;
    };
    // Built from a number because a string literal cannot contain half of a surrogate pair.
    const std::u16string high(1, char16_t(0xD800));
    const std::u16string low(1, char16_t(0xDC00));
    // The position is that of the first code unit that cannot stand where it is. Two high halves
    // in a row fail at the first, and a low half with none before it fails at once. A high half at
    // the very end fails as well, instead of being held back while more input is awaited. The zero
    // unit needs the string constructor with a count, as a literal would end there.
    const Case cases[] = {
        {u"<a>" + high + u"x</a>", "1:4 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
        {u"<a>x" + high + u"</a>", "1:5 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
        {u"<a>" + std::u16string(1, char16_t(0xDBFF)) + high + u"</a>",
         "1:4 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
        {u"<a>" + low + high + u"</a>", "1:4 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
        {u"<a x='" + high + u"y'/>", "1:7 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
        {u"<a>x" + high, "1:5 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
        {u"<a>x" + std::u16string(1, char16_t(0)) + u"</a>",
         "1:5 FatalError 0x80050002 \"not well-formed (invalid token)\" \"src1\""},
    };
    for (const Case& c : cases)
        for (std::int32_t readSize : kReadSizes)
        {
            SCOPED_TRACE(std::string(c.Error) + " read size " + std::to_string(readSize));
            Outcome outcome = Parse(BufferSource(c.Text, "src1"), {}, readSize);
            EXPECT_EQ(outcome.Status, QEL_E_SAX_NOT_WELL_FORMED);
            ASSERT_FALSE(outcome.Callbacks.empty());
            EXPECT_EQ(outcome.Callbacks.back(), c.Error);
            // Some cases have an x before the broken unit. The run it began is still open when the
            // parse fails, and it is dropped: the error comes without the text.
            EXPECT_FALSE(AnyLineContains(outcome.Callbacks, "Characters"));
        }
}

TEST(SAXReaderEncodings, UnpairedSurrogatesInUtf16FilesFailInEitherByteOrder)
{
    for (const char* order : {"UTF-16LE", "UTF-16BE"})
    {
        SCOPED_TRACE(order);
        bool little = std::string(order) == "UTF-16LE";
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        // The bytes are put together by hand, because a converter would refuse the lone half. The
        // "<" becomes 3C 00 in little-endian order and 00 3C in big-endian order, after the mark
        // that tells the reader which it is.
        for (char16_t unit : std::u16string(u"<a>") + char16_t(0xD800) + u"x</a>")
        {
            char low = static_cast<char>(unit & 0xFF);
            char high = static_cast<char>(unit >> 8);
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        TemporaryFile file(std::string(order) + ".xml", bytes);
        for (std::int32_t readSize : kReadSizes)
        {
            Outcome outcome = Parse(FileSource(file.Path()), {}, readSize);
            EXPECT_EQ(outcome.Status, QEL_E_SAX_NOT_WELL_FORMED);
            ASSERT_FALSE(outcome.Callbacks.empty());
            EXPECT_EQ(outcome.Callbacks.back(),
                      "1:4 FatalError 0x80050002 \"not well-formed (invalid token)\" \"" + file.Path() + "\"");
        }
    }
}

// ---------------------------------------------------------------------------
// Input failures and stopping callbacks

TEST(SAXReaderFailures, UnreadableInputReportsTheSystemsReasonAtLineZero)
{
    struct Case
    {
        const char* Name;
        std::string Path;
        const char* Reason;
    };
    // The reasons are the system's own error texts. The directory case uses the data directory
    // itself, and the empty path is an error of opening, not an empty document.
    const Case cases[] = {
        {"missing file", DataPath("no-such-file.xml"), "No such file or directory"},
        {"directory", DataPath(""), "Is a directory"},
        {"empty path", "", "No such file or directory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Outcome outcome = Parse(FileSource(c.Path));
        EXPECT_EQ(outcome.Status, QEL_E_SAX_CANNOT_READ);
        // The whole log is one line: a source that cannot be read gives neither a locator nor a
        // start of document. Position 0:0 means that the error belongs to no place in the text.
        EXPECT_EQ(outcome.Callbacks,
                  Log({"0:0 FatalError 0x80050001 \"" + std::string(c.Reason) + "\" \"" + c.Path + "\""}));
    }
}

TEST(SAXReaderFailures, ASourceFailingHalfWayEndsTheParseWithItsReason)
{
    QELISAXInputSource_var source = QELISAXInputSource_var::Adopt(new FailingSource("<a><b>text"));
    Outcome outcome = Parse(source, {}, 4);
    EXPECT_EQ(outcome.Status, QEL_E_SAX_CANNOT_READ);
    // The markup that came through whole has been reported, but "text" has not: its run was still
    // open when the source failed. The system id in the error is the one the source itself gives.
    EXPECT_EQ(outcome.Callbacks,
              Log({"1:1 SetDocumentLocator", "1:1 StartDocument", "1:1 StartElement {}a a []",
                   "1:4 StartElement {}b b []", R"(0:0 FatalError 0x80050001 "Input/output error" "failing")"}));
}

// A caller's source that throws instead of failing with a status.
class ThrowingSource : public FailingSource
{
public:
    // Takes over the other methods from the base class. The bytes are not served, since Read is
    // replaced and throws before it delivers anything.
    ThrowingSource() : FailingSource("<a>") {}
    HRESULT Read(void*, std::int32_t, std::int32_t&, QELUnicodeString&) override
    {
        throw std::runtime_error("the caller's source gave up");
    }
};

TEST(SAXReaderFailures, ASourceThatThrowsEndsTheParseWithEFailAndTheReaderParsesAgain)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    QELISAXXMLReader_var reader = MakeReader(handler, {});
    // The exception must not pass through Parse to the caller; it becomes a status. The parse that
    // follows on the same reader shows that the reader did not stay marked as busy and kept no
    // half-read input.
    EXPECT_EQ(reader->Parse(QELISAXInputSource_var::Adopt(new ThrowingSource())), E_FAIL);
    handler->ClearLog();
    EXPECT_EQ(reader->Parse(BufferSource(u"<a/>")), S_OK);
    EXPECT_TRUE(AnyLineContains(handler->Log(), "EndDocument"));
}

// A source that, within its first read and after filling the buffer, parses another document on
// the same thread, as a source that reads from a document of its own would.
class NestingSource : public FailingSource
{
public:
    NestingSource(std::string bytes, std::string inner)
        : FailingSource(bytes), _Left(bytes.size()), _Inner(std::move(inner))
    {
    }
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override
    {
        bytesRead = 0;
        if (_Left == 0)
            return S_OK;
        const HRESULT status = FailingSource::Read(buffer, capacity, bytesRead, reason);
        _Left -= static_cast<std::size_t>(bytesRead);
        if (InnerOutcome.Callbacks.empty())
            InnerOutcome = Parse(QELISAXInputSource_var::Adopt(new NestingSource(_Inner, "")));
        return status;
    }

    Outcome InnerOutcome{S_OK, {}};

private:
    std::size_t _Left;
    std::string _Inner;
};

TEST(SAXReaderLifetime, ADocumentParsedWhileASourceReadsLeavesTheSourcesBytesAlone)
{
    const std::string outerText = '"' + std::string(3000, 'o') + '"';
    const std::string innerText = '"' + std::string(3000, 'i') + '"';
    const std::string outer = "<outer>" + std::string(3000, 'o') + "</outer>";
    const std::string inner = "<inner>" + std::string(3000, 'i') + "</inner>";
    QELVar<NestingSource> source = QELVar<NestingSource>::Adopt(new NestingSource(outer, inner));
    const Outcome outcome = Parse(QELISAXInputSource_var(source.Get()));
    EXPECT_EQ(outcome.Status, S_OK);
    EXPECT_TRUE(AnyLineContains(outcome.Callbacks, "StartElement {}outer"));
    EXPECT_TRUE(AnyLineContains(outcome.Callbacks, outerText.c_str()));
    EXPECT_EQ(source->InnerOutcome.Status, S_OK);
    EXPECT_TRUE(AnyLineContains(source->InnerOutcome.Callbacks, innerText.c_str()));
}

TEST(SAXReaderFailures, AFailingCallbackStopsTheParseWithItsStatus)
{
    const std::string xml = "<a>t<!--c--><b x='1'/>u<?p?></a>";
    TemporaryFile file("stop.xml", xml);
    // A parse without a failure gives the number and order of callbacks. The loop then lets each
    // of them fail in turn, from the locator to the end of the document.
    Outcome full = Parse(FileSource(file.Path()));
    ASSERT_EQ(full.Status, S_OK);
    const HRESULT refusal = QELFailure(0x8000FFFFu);
    for (std::size_t index = 0; index < full.Callbacks.size(); ++index)
        for (std::int32_t readSize : {65536, 1})
        {
            SCOPED_TRACE(full.Callbacks[index] + " read size " + std::to_string(readSize));
            QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
            handler->FailAt(index, refusal);
            QELISAXXMLReader_var reader = MakeReader(handler, {});
            reader->SetReadSize(readSize);
            EXPECT_EQ(reader->Parse(FileSource(file.Path())), refusal);
            // The callback that fails is in the log as its last entry, hence the one added to
            // index. Nothing may follow it: no error callback, no ends for elements still open and
            // no end of document, since the handler itself asked to stop.
            EXPECT_EQ(handler->Log(),
                      Log(full.Callbacks.begin(), full.Callbacks.begin() + static_cast<long>(index) + 1));
        }
}

TEST(SAXReaderFailures, RunningOutOfMemoryInACallbackStopsTheParseWithAStatus)
{
    // The second document makes the reader start again in expat's namespace mode.
    for (const std::string xml : {"<a xmlns:p='u'>t<!--c--><p:b x='1'/>u<![CDATA[d]]><?p?></a>",
                                  "<!DOCTYPE a [<!ENTITY e SYSTEM 'x'>]><a xmlns:p='u'>t&e;<p:b x='1'/>u</a>"})
    {
        TemporaryFile file("memory.xml", xml);
        // For the second document this full run includes the restart, and its log is the one the
        // loop takes its prefixes from. A callback made before the restart must therefore not be
        // made a second time after it.
        Outcome full = Parse(FileSource(file.Path()));
        ASSERT_EQ(full.Status, S_OK);
        for (std::size_t index = 0; index < full.Callbacks.size(); ++index)
            for (std::int32_t readSize : {65536, 1})
            {
                SCOPED_TRACE(full.Callbacks[index] + " read size " + std::to_string(readSize));
                QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
                handler->RunOutOfMemoryAt(index);
                QELISAXXMLReader_var reader = MakeReader(handler, {});
                reader->SetReadSize(readSize);
                // Here the test supplies no status of its own; E_OUTOFMEMORY has to come from what
                // happens inside the callback. The log again ends with the callback in which
                // memory ran out.
                EXPECT_EQ(reader->Parse(FileSource(file.Path())), E_OUTOFMEMORY);
                EXPECT_EQ(handler->Log(),
                          Log(full.Callbacks.begin(), full.Callbacks.begin() + static_cast<long>(index) + 1));
            }
    }
}

// ---------------------------------------------------------------------------
// Steps: any pattern of stops gives the callbacks of a whole parse.

// Parses source in steps of the batches of pattern, taken in turn. Each step that does
// not end the parse makes at least its batch of callbacks.
Outcome ParseInSteps(const QELISAXInputSource_var& source, std::int32_t readSize,
                     const std::vector<std::uint32_t>& pattern, const Wiring& wiring = {},
                     std::size_t failAt = static_cast<std::size_t>(-1))
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    // The default index is the largest value of its type, which no log reaches, so the handler
    // does not fail unless the caller asks for it.
    handler->FailAt(failAt, QELFailure(0x8000FFFFu));
    QELISAXXMLReader_var reader = MakeReader(handler, wiring);
    EXPECT_EQ(reader->SetReadSize(readSize), S_OK);
    // Asks the reader object for its stepped interface; both variables then refer to one reader,
    // with the handlers and read size already set on it.
    QELISAXSteppedReader_var stepped(reader.Get());
    EXPECT_TRUE(stepped != nullptr);
    // A failure here skips the loop and is returned with an empty or partial log, just as a
    // failing step would be.
    HRESULT status = stepped->BeginSteps(source);
    bool finished = false;
    for (std::size_t step = 0; QELSucceeded(status) && !finished; ++step)
    {
        const std::size_t before = handler->Log().size();
        // The pattern repeats: {1, 5, 2} gives batches of 1, 5, 2, 1, 5 and so on, so that stops
        // fall in different places from one round to the next.
        const std::uint32_t batch = pattern[step % pattern.size()];
        status = stepped->Step(batch, finished);
        if (QELSucceeded(status) && !finished)
        {
            // At least, not exactly: input already handed to the parser may give more callbacks
            // than the batch. A finishing step is exempt because fewer may be left.
            EXPECT_GE(handler->Log().size() - before, batch);
        }
    }
    return {status, handler->Log()};
}

// A batch of 1 stops as often as the reader can, the small numbers put stops at varying places
// between related callbacks, and 1000 is more than the documents here produce, so that the first
// step also finishes.
const std::vector<std::vector<std::uint32_t>> kStopPatterns = {{1}, {2}, {3}, {1, 5, 2}, {7}, {1000}};

TEST(SAXReaderSteps, AnyPatternOfStopsGivesTheCallbacksOfAWholeParse)
{
    struct Case
    {
        const char* Name;
        std::string Bytes;
    };
    // The documents put state across the stops that the reader has to keep: open text runs, prefix
    // mappings, CDATA sections, entities being expanded, a converter, and a parse started over.
    // Several fail late, so that steps have succeeded before the failure, which must come with the
    // same status and line as in one go.
    const Case cases[] = {
        {"namespaces", "<a xmlns='urn:d' xmlns:p='urn:p'><p:b p:x='1' y='2'>t</p:b><c xmlns:p='urn:q'><p:d/></c></a>"},
        {"text_in_pieces", "<a>one &amp; two &#x263A; <![CDATA[three]]>\r\nfour<b/>five\n\n\n</a>"},
        {"lexical", "<?xml version='1.0'?><!--c--><a><?p d?><!--e--><![CDATA[]]></a><!--f-->"},
        // The namespace fast path gives up half-way: the rest is parsed again in namespace mode.
        {"replayed", "<a xmlns:p='urn:p'><p:b>t</p:b><c xmlns:xml='http://www.w3.org/XML/1998/namespace'>u</c></a>"},
        {"doctype", "<!DOCTYPE a [<!ENTITY e 'ee'><!ENTITY x SYSTEM 'x.txt'>]><a>t&e;u&x;v</a>"},
        // Positions inside an internal entity's markup depend on how expat was fed.
        {"markup_in_entity", "<!DOCTYPE r [<!ENTITY e '<b>in<c/></b>'>]>\n<r>x&e;y&e;</r>"},
        {"not_well_formed_late", "<a>\n<b>text</b>\n<c></b></a>"},
        {"unbound_prefix_late", "<a><b/><p:c/></a>"},
        {"cut_off", "<a><b>text"},
        {"converted",
         Encode("<?xml version='1.0' encoding='Shift_JIS'?>\n<a x='日本'>日本語<b/>テキスト</a>", "SHIFT_JIS")},
        {"invalid_sequence_late",
         "<?xml version='1.0' encoding='Shift_JIS'?>\n<a>" + Encode("日本語", "SHIFT_JIS") + "<b/>\x82\x20</a>"},
    };
    for (const Case& c : cases)
    {
        TemporaryFile file(std::string(c.Name) + ".xml", c.Bytes);
        for (std::int32_t readSize : {65536, 1, 3, 7})
        {
            // The reference is parsed again for each read size. Comparing with a single reference
            // would mix up differences caused by stepping with those a read size may cause inside
            // an entity.
            const Outcome whole = Parse(FileSource(file.Path()), {}, readSize);
            for (const std::vector<std::uint32_t>& pattern : kStopPatterns)
            {
                SCOPED_TRACE(std::string(c.Name) + " read size " + std::to_string(readSize) + " first batch " +
                             std::to_string(pattern[0]));
                const Outcome stepped = ParseInSteps(FileSource(file.Path()), readSize, pattern);
                EXPECT_EQ(stepped.Status, whole.Status);
                EXPECT_EQ(stepped.Callbacks, whole.Callbacks);
            }
        }
    }
}

TEST(SAXReaderSteps, BufferSourcesAndEveryWiringStepAlike)
{
    // Has a surrogate pair in the text. With reads of 2 bytes the pair is cut between its halves,
    // and with reads of 3 a code unit is cut as well, so stops and incomplete characters meet.
    const std::u16string text = u"<a xmlns:p='urn:p' p:x='\u00e9'>\U0001D11E<p:b/><!--c--></a>";
    for (bool namespaces : {true, false})
        for (bool prefixes : {true, false})
            for (std::int32_t readSize : {65536, 2, 3})
            {
                Wiring wiring;
                wiring.Namespaces = namespaces;
                wiring.Prefixes = prefixes;
                const Outcome whole = Parse(BufferSource(text), wiring, readSize);
                ASSERT_EQ(whole.Status, S_OK);
                for (const std::vector<std::uint32_t>& pattern : kStopPatterns)
                {
                    const Outcome stepped = ParseInSteps(BufferSource(text), readSize, pattern, wiring);
                    EXPECT_EQ(stepped.Status, S_OK);
                    EXPECT_EQ(stepped.Callbacks, whole.Callbacks);
                }
            }
}

TEST(SAXReaderSteps, AFailingCallbackEndsTheSteppedParseWithItsStatus)
{
    TemporaryFile file("stepped-stop.xml", "<a xmlns:p='u'>t<!--c--><p:b x='1'/>u<?p?></a>");
    const Outcome whole = Parse(FileSource(file.Path()));
    ASSERT_EQ(whole.Status, S_OK);
    for (std::size_t index = 0; index < whole.Callbacks.size(); ++index)
        for (const std::vector<std::uint32_t>& pattern : kStopPatterns)
        {
            SCOPED_TRACE(whole.Callbacks[index]);
            // At one byte per read with different patterns, the failing callback can be the first
            // of a batch, one inside it or its last. In each place the status must come back
            // unchanged and the log must end there.
            const Outcome stepped = ParseInSteps(FileSource(file.Path()), 1, pattern, {}, index);
            EXPECT_EQ(stepped.Status, QELFailure(0x8000FFFFu));
            EXPECT_EQ(stepped.Callbacks,
                      Log(whole.Callbacks.begin(), whole.Callbacks.begin() + static_cast<long>(index) + 1));
        }
}

TEST(SAXReaderSteps, OneParseAtATimeAndAnAbandonedOneLeavesNothingBehind)
{
    TemporaryFile file("steps.xml", "<a><b/><c/></a>");
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    QELISAXXMLReader_var reader = MakeReader(handler, {});
    // A byte per read: a step ends as soon as its batch is made.
    ASSERT_EQ(reader->SetReadSize(1), S_OK);
    QELISAXSteppedReader_var stepped(reader.Get());
    ASSERT_TRUE(stepped != nullptr);
    // Set to true so that the failed call below has to clear it; a caller looping until finished
    // would otherwise stop as though the document had been read.
    bool finished = true;
    // No parse has begun, so there is nothing to step.
    EXPECT_EQ(stepped->Step(1, finished), E_FAIL);
    EXPECT_FALSE(finished);
    // A null source is refused without beginning a parse, so the proper call that follows still
    // succeeds.
    EXPECT_EQ(stepped->BeginSteps(QELISAXInputSource_var()), E_POINTER);
    ASSERT_EQ(stepped->BeginSteps(FileSource(file.Path())), S_OK);
    // Beginning makes no callback; even the locator waits for the first step.
    EXPECT_TRUE(handler->Log().empty());
    // A batch of zero could make no progress. The refusal leaves the parse open, as do the two
    // refused attempts below to start another one on the same reader.
    EXPECT_EQ(stepped->Step(0, finished), E_INVALIDARG);
    EXPECT_EQ(stepped->BeginSteps(FileSource(file.Path())), E_FAIL);
    EXPECT_EQ(reader->Parse(FileSource(file.Path())), E_FAIL);
    EXPECT_EQ(stepped->Step(3, finished), S_OK);
    EXPECT_FALSE(finished);
    // The three are the locator, the start of the document and the start of a. The exact count
    // holds because of the one-byte reads, and it shows that the refused calls before it took
    // nothing from the document.
    EXPECT_EQ(handler->Log().size(), 3u) << ::testing::PrintToString(handler->Log());
    // Gives up the parse after three callbacks. The reader is then as before BeginSteps: a step
    // fails, and a whole parse works and starts from the beginning.
    stepped->EndSteps();
    EXPECT_EQ(stepped->Step(1, finished), E_FAIL);
    handler->ClearLog();
    EXPECT_EQ(reader->Parse(FileSource(file.Path())), S_OK);
    const Log whole = handler->Log();
    handler->ClearLog();
    ASSERT_EQ(stepped->BeginSteps(FileSource(file.Path())), S_OK);
    // The batch is larger than the log, so the document ends first. That is a success with
    // finished set, not an error, and the parse is closed without a call to EndSteps: the next
    // step fails.
    EXPECT_EQ(stepped->Step(1000, finished), S_OK);
    EXPECT_TRUE(finished);
    EXPECT_EQ(handler->Log(), whole);
    EXPECT_EQ(stepped->Step(1, finished), E_FAIL);
}

TEST(SAXReaderSteps, HandlersTakenOffBetweenStepsLeaveOnlyTheFailure)
{
    // The first document is well formed; the others break off after the first three callbacks
    // through a wrong end tag, an unbound prefix and a missing end. Each failure thus falls in the
    // part that runs without a content handler.
    const char* const documents[] = {
        "<a xmlns:p='urn:p'><p:b x='1'>t</p:b><!--c--><![CDATA[d]]><?e f?><b/></a>",
        "<a><b>text</b>\n<c></b></a>",
        "<a><b/><c/><p:c/></a>",
        "<a><b/><c/><d>",
    };
    for (const char* document : documents)
    {
        SCOPED_TRACE(document);
        TemporaryFile file("handlers-off.xml", document);
        const Outcome whole = Parse(FileSource(file.Path()), {}, 1);
        QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
        QELISAXXMLReader_var reader = MakeReader(handler, {});
        ASSERT_EQ(reader->SetReadSize(1), S_OK);
        QELISAXSteppedReader_var stepped(reader.Get());
        ASSERT_EQ(stepped->BeginSteps(FileSource(file.Path())), S_OK);
        bool finished = false;
        ASSERT_EQ(stepped->Step(3, finished), S_OK);
        ASSERT_FALSE(finished);
        // What was recorded before the handlers go. It must be the beginning of the whole log, and
        // apart from a possible error nothing may be added to it.
        Log expected = handler->Log();
        ASSERT_EQ(expected, Log(whole.Callbacks.begin(), whole.Callbacks.begin() + long(expected.size())));
        // The recorder is taken off as content and as lexical handler but stays the error handler.
        // The reader must not go on calling a handler it was given at the start of the parse.
        reader->SetContentHandler(nullptr);
        reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, nullptr);
        HRESULT status = S_OK;
        while (QELSucceeded(status) && !finished)
            status = stepped->Step(2, finished);
        // With nobody listening, the rest of the document is still checked to its end, and the
        // status is that of the whole parse.
        EXPECT_EQ(status, whole.Status);
        // The error handler stays: a failure still reaches it, at its place.
        if (QELFailed(whole.Status))
            expected.push_back(whole.Callbacks.back());
        EXPECT_EQ(handler->Log(), expected);
    }
}

// ---------------------------------------------------------------------------
// Safety

TEST(SAXReaderSafety, ExternalEntitiesAreSkippedAndNeverRead)
{
    // Both files have to exist and contain the word SECRET for the check below to mean anything:
    // that word in a log would show that one of them had been opened.
    const std::string secret = DataPath("secret.txt");
    const std::string dtd = DataPath("secret.dtd");
    struct Case
    {
        const char* Name;
        std::string Xml;
        const char* Skipped;
    };
    // Three ways to name an outside file: an entity used in the text, the document type's external
    // subset, and a parameter entity inside the internal subset. In the last two the entity leak
    // is not declared in anything the parser has read. XML lets a parser that skips such
    // declarations treat the reference as skipped, so it is no error.
    const Case cases[] = {
        {"general_entity", "<!DOCTYPE a [<!ENTITY ext SYSTEM \"" + secret + "\">]><a>x&ext;y</a>", "ext"},
        {"external_subset", "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>x&leak;y</a>", "leak"},
        {"parameter_entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + dtd + "\"> %p;]><a>x&leak;y</a>", "leak"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TemporaryFile file(std::string(c.Name) + ".xml", c.Xml);
        Outcome outcome = Parse(FileSource(file.Path()));
        EXPECT_EQ(outcome.Status, S_OK);
        EXPECT_FALSE(AnyLineContains(outcome.Callbacks, "SECRET"));
        EXPECT_TRUE(AnyLineContains(outcome.Callbacks, (std::string("SkippedEntity \"") + c.Skipped + "\"").c_str()));
        // The text before and after the reference arrives as one run, so a skipped entity leaves
        // no gap in it.
        EXPECT_TRUE(AnyLineContains(outcome.Callbacks, "Characters \"xy\""));
    }
}

TEST(SAXReaderSafety, BillionLaughsIsRefused)
{
    // Level 0 is three letters and each level refers ten times to the one below, so l9 stands for
    // 3 × 10^9 characters in a document of well under a kilobyte. Expanding it fully would take
    // about 3 GB.
    std::string xml = "<!DOCTYPE r [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
    {
        xml += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            xml += "&l" + std::to_string(i - 1) + ";";
        xml += "\">";
    }
    xml += "]><r>&l9;</r>";
    TemporaryFile file("laughs.xml", xml);
    Outcome outcome = Parse(FileSource(file.Path()));
    // The limit has a status of its own, so a caller can tell it from a document that is not well
    // formed. None of the expansion reaches the handler as text before the parse is stopped.
    EXPECT_EQ(outcome.Status, QEL_E_SAX_LIMIT_EXCEEDED);
    ASSERT_FALSE(outcome.Callbacks.empty());
    EXPECT_NE(outcome.Callbacks.back().find("FatalError 0x80050006"), std::string::npos) << outcome.Callbacks.back();
    EXPECT_FALSE(AnyLineContains(outcome.Callbacks, "Characters"));
}

// A chain of count entities, one a line from line 2 on, each referring to the one before
// (forward: to the one after), the last used where use says.
std::string EntityChain(int count, bool forward, const std::string& use)
{
    std::string xml = "<!DOCTYPE r [\n";
    for (int i = 0; i < count; ++i)
    {
        const int next = forward ? i + 1 : i - 1;
        const bool leaf = forward ? next == count : next < 0;
        xml += "<!ENTITY e" + std::to_string(i) + " \"" +
               (leaf ? std::string("x") : "&e" + std::to_string(next) + ";") + "\">\n";
    }
    const std::string used = "&e" + std::to_string(forward ? 0 : count - 1) + ";";
    if (use == "attribute default")
        return xml + "<!ATTLIST r a CDATA \"" + used + "\">\n]><r/>";
    return xml + "]><r>" + used + "</r>";
}

// Entity references nest at most kMostNested levels: a deeper chain is refused at the value
// of the declaration that makes it too deep, before the parser expands it, whatever the order of
// the declarations and wherever it is used.
TEST(SAXReaderSafety, EntitiesNestedTooDeepAreRefusedWhereTheyAreDeclared)
{
    constexpr int kMost = QELEntityNesting::kMostNested;
    static_assert(kMost >= 20, "documents nest entities a few dozen levels deep");
    struct Case
    {
        const char* Name;
        std::string Xml;
        // The refusal's line and message, or empty when the document is read.
        std::string Refusal;
    };
    const std::string tooDeep =
        "FatalError 0x80050002 \"entity references nested more than " + std::to_string(kMost) + " levels deep\"";
    const Case cases[] = {
        {"at_the_limit", EntityChain(kMost, false, "content"), ""},
        {"at_the_limit_forward", EntityChain(kMost, true, "content"), ""},
        {"past_the_limit", EntityChain(kMost + 1, false, "content"), std::to_string(kMost + 2) + ":14 " + tooDeep},
        {"past_the_limit_forward", EntityChain(kMost + 1, true, "content"),
         std::to_string(kMost + 2) + ":14 " + tooDeep},
        {"long_chain", EntityChain(50000, false, "content"), std::to_string(kMost + 2) + ":14 " + tooDeep},
        {"long_chain_in_an_attribute_default", EntityChain(50000, false, "attribute default"),
         std::to_string(kMost + 2) + ":14 " + tooDeep},
        {"long_chain_forward_unused", EntityChain(50000, true, "none"), std::to_string(kMost + 2) + ":14 " + tooDeep},
        {"recursive", "<!DOCTYPE r [\n<!ENTITY a \"&b;\">\n<!ENTITY b \"x&a;\">\n]><r/>",
         "3:12 FatalError 0x80050002 \"recursive entity reference\""},
        {"itself", "<!DOCTYPE r [\n<!ENTITY a \"&a;\">\n]><r/>",
         "2:12 FatalError 0x80050002 \"recursive entity reference\""},
        {"character_references_and_text", "<!DOCTYPE r [<!ENTITY a \"&#38;#60; &amp; &#x26;amp;\">]><r>&a;</r>", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TemporaryFile file(std::string(c.Name) + ".xml", c.Xml);
        const Outcome outcome = Parse(FileSource(file.Path()));
        if (c.Refusal.empty())
        {
            EXPECT_EQ(outcome.Status, S_OK);
            continue;
        }
        EXPECT_EQ(outcome.Status, QEL_E_SAX_NOT_WELL_FORMED);
        ASSERT_FALSE(outcome.Callbacks.empty());
        EXPECT_EQ(outcome.Callbacks.back().rfind(c.Refusal, 0), 0u) << outcome.Callbacks.back();
        EXPECT_FALSE(AnyLineContains(outcome.Callbacks, "StartElement"));
    }
}

// The element and attribute events of a log, without their positions.
Log NameEvents(const Log& log)
{
    Log events;
    for (const std::string& line : log)
    {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos &&
            (line.compare(space + 1, 13, "StartElement ") == 0 || line.compare(space + 1, 11, "EndElement ") == 0))
            events.push_back(line.substr(space + 1));
    }
    return events;
}

// A document of ever new names: the reader's table forgets the names it holds now and then,
// while elements opened before stay open, and every event still carries its own names, with
// namespaces resolved on the fast path and by libexpat alike.
TEST(SAXReaderSafety, EverNewNamesAreReportedRightAfterTheTableForgetsThem)
{
    constexpr int kNames = 24000;
    std::string xml = "<p:root xmlns:p='urn:p' a='1'><p:mid>";
    Log expected = {"StartElement {urn:p}root p:root [{}a a=\"1\"]", "StartElement {urn:p}mid p:mid []"};
    for (int i = 0; i < kNames; ++i)
    {
        const std::string n = std::to_string(i);
        xml += "<e" + n + " p:x" + n + "='v'><p:f" + n + "/></e" + n + ">";
        expected.push_back("StartElement {}e" + n + " e" + n + " [{urn:p}x" + n + " p:x" + n + "=\"v\"]");
        expected.push_back("StartElement {urn:p}f" + n + " p:f" + n + " []");
        expected.push_back("EndElement {urn:p}f" + n + " p:f" + n);
        expected.push_back("EndElement {}e" + n + " e" + n);
    }
    xml += "</p:mid><p:last a='2'/></p:root>";
    expected.insert(expected.end(), {"EndElement {urn:p}mid p:mid", "StartElement {urn:p}last p:last [{}a a=\"2\"]",
                                     "EndElement {urn:p}last p:last", "EndElement {urn:p}root p:root"});
    TemporaryFile file("ever-new-names.xml", xml);
    for (bool fast : {true, false})
    {
        SCOPED_TRACE(fast ? "fast path" : "namespace mode");
        const Outcome outcome = ParseWithFastPath(FileSource(file.Path()), fast, 65536);
        EXPECT_EQ(outcome.Status, S_OK);
        EXPECT_EQ(NameEvents(outcome.Callbacks), expected);
    }
}

TEST(SAXReaderSafety, HugeDocumentsParseWithoutRecursionOrSplitting)
{
    struct Case
    {
        const char* Name;
        std::string Xml;
        // Counted by hand. The locator and the start and end of the document are three, to which
        // each element adds two and each text run one.
        std::size_t Callbacks;
    };
    // At this depth, a reader that called itself once per open element could use up the stack. The
    // document gives 200,003 callbacks.
    const std::size_t depth = 100000;
    std::string deep;
    for (std::size_t i = 0; i < depth; ++i)
        deep += "<d>";
    for (std::size_t i = 0; i < depth; ++i)
        deep += "</d>";
    std::string manyAttributes = "<a";
    for (int i = 0; i < 20000; ++i)
        manyAttributes += " a" + std::to_string(i) + "='v'";
    manyAttributes += "/>";
    // Just over eight million characters with a reference and a newline at the end. Six callbacks
    // mean that all of it came as a single run, although it was read in many pieces and the
    // reference is a break for the parser.
    std::string longText = "<a>" + std::string(8 << 20, 'x') + "&amp;\n</a>";
    const Case cases[] = {
        {"deep", deep, 2 + 2 * depth + 1},
        {"many_attributes", manyAttributes, 5},
        {"long_text", longText, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TemporaryFile file(std::string(c.Name) + ".xml", c.Xml);
        QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
        // The number of callbacks is compared here, not a log, which for these documents would be
        // very large.
        handler->Mute(true);
        QELISAXXMLReader_var reader = MakeReader(handler, {});
        EXPECT_EQ(reader->Parse(FileSource(file.Path())), S_OK);
        EXPECT_EQ(handler->CallbackCount(), c.Callbacks);
    }
}

// ---------------------------------------------------------------------------
// Reuse and ownership

TEST(SAXReaderLifetime, OneReaderParsesAgainAfterSuccessAndFailure)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    QELISAXXMLReader_var reader = MakeReader(handler, {});
    // The same source object is parsed before and after the failure, so it has to start again from
    // its beginning as the reader does.
    QELISAXInputSource_var good = BufferSource(u"<a>x</a>");
    QELISAXInputSource_var bad = BufferSource(u"<a>x</b>");
    ASSERT_EQ(reader->Parse(good), S_OK);
    Log first = handler->Log();
    handler->ClearLog();
    EXPECT_EQ(reader->Parse(bad), QEL_E_SAX_NOT_WELL_FORMED);
    handler->ClearLog();
    // After the mismatched tag an element was still open. Equal logs show that no depth, text or
    // position from the failed parse is left in the reader.
    EXPECT_EQ(reader->Parse(good), S_OK);
    EXPECT_EQ(handler->Log(), first);
}

// A thread keeps reset parsers and names from one parse for the next: whatever was parsed before
// on the thread, a document gives what it gives on a thread of its own, positions and failures
// included.
TEST(SAXReaderLifetime, ADocumentParsesAlikeWhateverTheThreadParsedBefore)
{
    struct Case
    {
        const char* Name;
        std::string Bytes;
        std::size_t FailAt;
    };
    const std::string text =
        "<r xmlns:p=\"urn:p\">\r\n <p:a p:k=\"\xC3\xA9\xE2\x82\xAC\">\xF0\x9F\x98\x80 x</p:a>\r\n</r>";
    const std::vector<Case> cases = {
        {"utf8_crlf", text, SIZE_MAX},
        {"utf16_bom", Encode("\xEF\xBB\xBF" + text, "UTF-16LE"), SIZE_MAX},
        {"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a b=\"\xE9\">\xE9\xE8</a>", SIZE_MAX},
        {"windows1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<a>\x80\xE9</a>", SIZE_MAX},
        {"entity_declared", "<!DOCTYPE a [<!ENTITY e \"v\">]>\n<a>&e;</a>", SIZE_MAX},
        {"entity_undeclared", "<a>\n&e;</a>", SIZE_MAX},
        {"unclosed", "<a xmlns=\"urn:d\"><b>\nt", SIZE_MAX},
        {"handler_fails", text, 4},
    };
    std::deque<TemporaryFile> files;
    for (const Case& c : cases)
        files.emplace_back(std::string("after_") + c.Name + ".xml", c.Bytes);
    const auto parse = [&](std::size_t index, std::int32_t readSize)
    {
        QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
        handler->FailAt(cases[index].FailAt, E_FAIL);
        QELISAXXMLReader_var reader = MakeReader(handler, {});
        EXPECT_EQ(reader->SetReadSize(readSize), S_OK);
        const HRESULT status = reader->Parse(FileSource(files[index].Path()));
        return Outcome{status, handler->Log()};
    };
    for (std::int32_t readSize : {7, 65536})
    {
        std::vector<Outcome> alone(cases.size());
        for (std::size_t index = 0; index < cases.size(); ++index)
            std::thread([&, index] { alone[index] = parse(index, readSize); }).join();
        for (std::size_t before = 0; before < cases.size(); ++before)
            for (std::size_t index = 0; index < cases.size(); ++index)
            {
                SCOPED_TRACE(std::string(cases[index].Name) + " after " + cases[before].Name + " read size " +
                             std::to_string(readSize));
                parse(before, readSize);
                const Outcome outcome = parse(index, readSize);
                EXPECT_EQ(outcome.Status, alone[index].Status);
                EXPECT_EQ(outcome.Callbacks, alone[index].Callbacks);
            }
    }
}

TEST(SAXReaderLifetime, TheReaderLeavesNoReferenceOnItsHandlerOrSource)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    QELISAXInputSource_var source = BufferSource(u"<a>x</a>");
    {
        QELISAXXMLReader_var reader = MakeReader(handler, {});
        ASSERT_EQ(reader->Parse(source), S_OK);
        // A refused call is included so that the failing way out, too, is seen to leave no
        // reference behind when the reader goes.
        EXPECT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::ValidationFeature, 1), QEL_E_SAX_NOT_SUPPORTED);
    }
    // The handler still holds the locator, which outlives the reader without holding it.
    handler->AddRef();
    // Release returns the number of references left, so raising the count first and lowering it
    // again reads it without destroying the object: from 1 to 2 and back to 1. The one left is the
    // variable in this test. The source is checked in the same way.
    EXPECT_EQ(handler->Release(), 1u);
    source->AddRef();
    EXPECT_EQ(source->Release(), 1u);
}
// ---------------------------------------------------------------------------
// One source, two parses at once

// A content handler that counts elements and text and holds the parse inside its first
// element until released, so another parse can be tried while this one holds its source.
class PausingHandler : public QELISAXContentHandler
{
public:
    // Waits until the parse stands inside its first element.
    void WaitUntilInside()
    {
        std::unique_lock<std::mutex> lock(_Lock);
        // Waits on the flag and not just on the signal, so it returns at once if the parse reached
        // the element before this call.
        _Changed.wait(lock, [this] { return _Inside; });
    }
    // Lets the parse go on.
    void LetGo()
    {
        // The flag is set under the lock, so the parsing thread cannot check it, find it unset and
        // miss the signal before it starts to wait.
        std::lock_guard<std::mutex> lock(_Lock);
        _Released = true;
        _Changed.notify_all();
    }
    // Read without the lock, as is the count below, so these may be called only after the parsing
    // thread has been joined.
    int Elements() const { return _Elements; }
    std::size_t TextUnits() const { return _TextUnits; }

    HRESULT StartElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&,
                         const QELISAXAttributes_var&) override
    {
        // Holds the parse at the first element alone; later ones are just counted. While it waits,
        // the lock is free, so that WaitUntilInside can see the flag and LetGo can set the other
        // one. Without a call to LetGo the parse would stay here for good.
        if (_Elements++ == 0)
        {
            std::unique_lock<std::mutex> lock(_Lock);
            _Inside = true;
            _Changed.notify_all();
            _Changed.wait(lock, [this] { return _Released; });
        }
        return S_OK;
    }
    HRESULT Characters(const QELUnicodeString& text) override
    {
        _TextUnits += static_cast<std::size_t>(text.GetLengthInChar());
        return S_OK;
    }
    // The remaining callbacks have nothing to record but must return success, since a failure
    // would stop the parse.
    HRESULT StartDocument() override { return S_OK; }
    HRESULT EndDocument() override { return S_OK; }
    HRESULT EndElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&) override
    {
        return S_OK;
    }
    HRESULT IgnorableWhiteSpace(const QELUnicodeString&) override { return S_OK; }
    HRESULT ProcessingInstruction(const QELUnicodeString&, const QELUnicodeString&) override { return S_OK; }
    HRESULT SetDocumentLocator(const QELISAXLocator_var&) override { return S_OK; }
    HRESULT StartPrefixMapping(const QELUnicodeString&, const QELUnicodeString&) override { return S_OK; }
    HRESULT EndPrefixMapping(const QELUnicodeString&) override { return S_OK; }
    HRESULT SkippedEntity(const QELUnicodeString&) override { return S_OK; }

private:
    std::mutex _Lock;
    std::condition_variable _Changed;
    // This flag and the next pass between the two threads and are touched only under _Lock. The
    // two counters after them belong to the parsing thread and take no lock.
    bool _Inside = false;
    bool _Released = false;
    int _Elements = 0;
    std::size_t _TextUnits = 0;
};

// Many elements, read in many pieces: the held parse has most of the source still to read.
std::string ManyItems()
{
    // Gives 32,903 characters, so with reads of 64 bytes the first element is reached while nearly
    // all of the source is still unread. It is plain ASCII, which lets the test widen it to UTF-16
    // one character at a time.
    std::string text = "<list>";
    for (int i = 0; i < 2000; ++i)
        text += "<item>" + std::to_string(i) + "</item>";
    return text + "</list>";
}

std::size_t DigitsOfTheItems()
{
    // Works out the expected length of text apart from the parser: 10 numbers of one digit, 90 of
    // two, 900 of three and 1000 of four make 6890.
    std::size_t digits = 0;
    for (int i = 0; i < 2000; ++i)
        digits += std::to_string(i).size();
    return digits;
}

struct SharedSourceCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    bool file;
    Wiring wiring;
};

void PrintTo(const SharedSourceCase& c, std::ostream* os) { *os << c.name; }

class SourceConcurrency : public testing::TestWithParam<SharedSourceCase>
{
};

TEST_P(SourceConcurrency, ASecondParseWhileTheFirstHoldsTheSourceIsRefusedAndTheFirstReadsItWhole)
{
    const std::string document = ManyItems();
    TemporaryFile file("shared.xml", document);
    const std::u16string units(document.begin(), document.end());
    QELISAXInputSource_var source = GetParam().file ? FileSource(file.Path()) : BufferSource(units);

    QELVar<PausingHandler> pausing = QELVar<PausingHandler>::Adopt(new PausingHandler());
    QELISAXXMLReader_var first;
    // Wired by hand because MakeReader takes a recording handler. With no error handler set, this
    // parse reports through its status alone.
    ASSERT_EQ(MakeFactory()->CreateReader(first), S_OK);
    first->SetContentHandler(QELISAXContentHandler_var(pausing));
    first->SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, GetParam().wiring.Namespaces ? 1 : 0);
    ASSERT_EQ(first->SetReadSize(64), S_OK);
    HRESULT firstStatus = E_FAIL;
    // The thread uses these locals by reference, so they must live until the join. An ASSERT
    // between here and the join would leave the function with the thread still running and end the
    // program, so the checks come afterwards.
    std::thread holder([&] { firstStatus = first->Parse(source); });
    // Without this wait the second parse might reach the source first, and the wrong one would be
    // refused.
    pausing->WaitUntilInside();

    // Must return while the first parse is still held. If a busy source made the second caller
    // wait, LetGo would not be reached and both threads would hang.
    const Outcome second = Parse(source, GetParam().wiring, 64);
    pausing->LetGo();
    holder.join();

    // The second parse is turned away with a status of its own and an error callback. The first
    // has lost nothing to it: the list and its 2000 items make 2001 elements, and the length of
    // the text shows that no piece was skipped or read twice.
    EXPECT_EQ(second.Status, QEL_E_SAX_SOURCE_BUSY);
    EXPECT_TRUE(AnyLineContains(second.Callbacks, "FatalError")) << testing::PrintToString(second.Callbacks);
    EXPECT_EQ(firstStatus, S_OK);
    EXPECT_EQ(pausing->Elements(), 2001);
    EXPECT_EQ(pausing->TextUnits(), DigitsOfTheItems());
    // The claim ended with the first parse: the source serves the next one.
    EXPECT_EQ(Parse(source, GetParam().wiring).Status, S_OK);
}

// The wirings are positional again: {false, false, true} turns namespaces and prefixes off and
// leaves the lexical handler and the fast path on.
const SharedSourceCase kSharedSourceCases[] = {
    {"Buffer", false, {}},
    {"File", true, {}},
    {"BufferWithoutNamespaces", false, {false, false, true}},
    {"FileWithoutNamespaces", true, {false, false, true}},
};

INSTANTIATE_TEST_SUITE_P(Sources, SourceConcurrency, testing::ValuesIn(kSharedSourceCases),
                         [](const testing::TestParamInfo<SharedSourceCase>& param) { return param.param.name; });

// A reader other than the platform's ends its claim by reading the source to its end,
// or by a read that fails.
TEST(SourceClaims, EndWithTheLastByteForAReaderThatOpensAndReadsItself)
{
    QELISAXInputSource_var source = BufferSource(u"<a/>");
    QELUnicodeString reason;
    // Opening claims the source, and a second Open on the same object is refused with a reason
    // until the claim ends.
    ASSERT_EQ(source->Open(reason), S_OK);
    EXPECT_EQ(source->Open(reason), QEL_E_SAX_SOURCE_BUSY);
    EXPECT_FALSE(reason.IsEmpty());
    char bytes[64];
    std::int32_t count = -1;
    ASSERT_EQ(source->Read(bytes, sizeof bytes, count, reason), S_OK);
    // Four code units take eight bytes; the other two come from a byte order mark that the source
    // puts before them.
    EXPECT_EQ(count, 10);
    // Every byte has been handed out, but the source is still claimed: the reader has not yet been
    // told that this was the end. The read below that returns a count of zero ends the claim, and
    // the next Open succeeds.
    EXPECT_EQ(source->Open(reason), QEL_E_SAX_SOURCE_BUSY);
    ASSERT_EQ(source->Read(bytes, sizeof bytes, count, reason), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(source->Open(reason), S_OK);

    QELISAXInputSource_var missing = FileSource(DataPath("no-such-file.xml"));
    EXPECT_EQ(missing->Open(reason), QEL_E_SAX_CANNOT_READ);
    EXPECT_EQ(missing->Open(reason), QEL_E_SAX_CANNOT_READ) << "a failed Open holds no claim";
}
} // namespace
