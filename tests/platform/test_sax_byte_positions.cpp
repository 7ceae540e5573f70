#include "runtime/QELStatus.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "string/QELUnicodeString.h"
#include "support/Encodings.h"
#include "support/RecordingSAXHandler.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

// A document whose every kind of event has markup worth splicing by: a declaration, a comment and an
// instruction outside the root, attributes in both quotes, an entity and a character reference, CDATA,
// an empty-element tag, CR LF line ends and characters beyond ASCII.
const char* const kDocument = "<?xml version=\"1.0\" encoding=\"%s\"?>\r\n"
                              "<!-- é -->\r\n"
                              "<r a='1' b=\"ü\"><?pi x?>t&amp;é&#x20AC;<![CDATA[<c>]]><e/>\r\n"
                              "  <f>ß</f></r>";

// What each event's bytes say, decoded: the event's first word and its markup.
const std::vector<std::string> kExpectedSlices = {
    "Comment <!-- é -->",
    "StartElement <r a='1' b=\"ü\">",
    "ProcessingInstruction <?pi x?>",
    "Characters t&amp;é&#x20AC;",
    "StartCDATA <![CDATA[",
    "Characters <c>",
    "EndCDATA ]]>",
    "StartElement <e/>",
    "EndElement ",
    "Characters \r\n  ",
    "StartElement <f>",
    "Characters ß",
    "EndElement </f>",
    "EndElement </r>",
};

std::string WithEncoding(const char* encoding)
{
    std::string text(kDocument);
    return text.replace(text.find("%s"), 2, encoding);
}

QELIXMLSAX2Factory_var MakeFactory()
{
    QELIXMLSAX2Factory_var factory;
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    return factory;
}

// The log of a parse of path with the byte ranges of each event.
std::vector<std::string> ParseFollowingBytes(const std::string& path, std::int32_t readSize, bool fastPath)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    handler->RecordByteRanges(true);
    QELIXMLSAX2Factory_var factory = MakeFactory();
    QELISAXXMLReader_var reader;
    EXPECT_EQ(factory->CreateReader(reader), S_OK);
    reader->SetContentHandler(QELISAXContentHandler_var(handler));
    reader->SetErrorHandler(QELISAXErrorHandler_var(handler.Get()));
    EXPECT_EQ(reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, QELBaseUnknown_var(handler.Get())),
              S_OK);
    EXPECT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::BytePositionsFeature, 1), S_OK);
    EXPECT_EQ(reader->SetFeature(QELUnicodeString("urn:qelxmltools:reader:namespace-fast-path"), fastPath ? 1 : 0),
              S_OK);
    EXPECT_EQ(reader->SetReadSize(readSize), S_OK);
    QELISAXInputSource_var source;
    EXPECT_EQ(factory->CreateInputSource(QELUnicodeString(path.c_str()), QELUnicodeString(path.c_str()), source), S_OK);
    EXPECT_EQ(reader->Parse(source), S_OK);
    return handler->Log();
}

// Each logged event's first word and its bytes of the document, decoded from encoding.
std::vector<std::string> Slices(const std::vector<std::string>& log, const std::string& bytes, const char* encoding)
{
    std::vector<std::string> slices;
    for (const std::string& line : log)
    {
        const std::size_t at = line.find('@');
        const std::size_t dash = line.find('-', at);
        const std::size_t space = line.find(' ', dash);
        if (at == std::string::npos)
            continue;
        const std::string event = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
        if (event == "SetDocumentLocator" || event == "StartDocument" || event == "EndDocument")
            continue;
        const std::uint64_t begin = std::stoull(line.substr(at + 1, dash - at - 1));
        const std::uint64_t end = std::stoull(line.substr(dash + 1, space - dash - 1));
        EXPECT_LE(begin, end) << line;
        EXPECT_LE(end, bytes.size()) << line;
        slices.push_back(event + " " + Encode(bytes.substr(begin, end - begin), "UTF-8", encoding));
    }
    return slices;
}

struct EncodingCase
{
    const char* label;
    // How the bytes are made, when the label is not an iconv name.
    const char* iconvName;
};

// UTF-8 and UTF-16 reach expat as they are, ISO-8859-15 through the reader's single-byte tables,
// EUC-JP and GB18030 through iconv, whose offsets are mapped back to the document's bytes.
const EncodingCase kEncodings[] = {
    {"UTF-8", "UTF-8"},   {"UTF-16", "UTF-16LE"}, {"ISO-8859-15", "ISO-8859-15"},
    {"EUC-JP", "EUC-JP"}, {"GB18030", "GB18030"},
};

TEST(SAXReaderBytePositions, EachEventsRangeHoldsItsMarkupInEveryEncodingAndReadSize)
{
    for (const EncodingCase& encoding : kEncodings)
    {
        std::string bytes = Encode(WithEncoding(encoding.label), encoding.iconvName);
        if (std::string(encoding.iconvName) == "UTF-16LE")
            bytes.insert(0, "\xFF\xFE");
        TemporaryFile file("positions.xml", bytes);
        for (std::int32_t readSize : {1, 3, 64, 65536})
            for (bool fastPath : {true, false})
            {
                SCOPED_TRACE(std::string(encoding.label) + " read size " + std::to_string(readSize) +
                             (fastPath ? " fast" : ""));
                const std::vector<std::string> log = ParseFollowingBytes(file.Path(), readSize, fastPath);
                EXPECT_EQ(Slices(log, bytes, encoding.iconvName), kExpectedSlices);
            }
    }
}

TEST(SAXReaderBytePositions, TheLocatorTellsNoRangeUnlessAsked)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    handler->RecordByteRanges(true);
    QELISAXXMLReader_var reader;
    ASSERT_EQ(MakeFactory()->CreateReader(reader), S_OK);
    reader->SetContentHandler(QELISAXContentHandler_var(handler));
    unsigned char value = 1;
    ASSERT_EQ(reader->GetFeature(QELSAXXMLReaderOptions::BytePositionsFeature, value), S_OK);
    EXPECT_EQ(value, 0);
    TemporaryFile file("plain.xml", "<a>x</a>");
    QELISAXInputSource_var source;
    ASSERT_EQ(MakeFactory()->CreateInputSource(QELUnicodeString(file.Path().c_str()),
                                               QELUnicodeString(file.Path().c_str()), source),
              S_OK);
    ASSERT_EQ(reader->Parse(source), S_OK);
    for (const std::string& line : handler->Log())
        EXPECT_EQ(line.find('@'), std::string::npos) << line;
}

} // namespace
