// The reader's table of encoding labels: built on the web's labels with XML's meaning
// kept, and every label opening, through the reader, the encoding it names.

#include "runtime/QELStatus.h"
#include "sax/QELEncodingLabels.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "string/QELUnicodeString.h"
#include "support/RecordingSAXHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <iconv.h>
#include <unistd.h>

namespace
{
using QELEncodingLabels::Way;

// The web's labels and the encodings they name there.
std::map<std::string, std::string> WebLabels()
{
    std::map<std::string, std::string> labels;
    std::ifstream file(std::string(QEL_TEST_DATA_DIR) + "/sax/encoding-labels.tsv");
    std::string line;
    while (std::getline(file, line))
    {
        const std::size_t tab = line.find('\t');
        // Skips blank lines, comments and lines without a tab, so that both substr calls below
        // have a real tab to split at.
        if (line.empty() || line[0] == '#' || tab == std::string::npos)
            continue;
        labels[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return labels;
}

// utf8 converted by iconv to encoding; false when a character has no form there.
bool Encode(const std::string& utf8, const std::string& encoding, std::string& out)
{
    iconv_t converter = iconv_open(encoding.c_str(), "UTF-8");
    // iconv_open reports an encoding it does not know by this value and not by a null pointer, and
    // such a descriptor must not be closed.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    // Room for eight bytes per input byte, plus 16 for a byte order mark or shift sequences that
    // short texts would not leave space for: one letter gets 24 bytes.
    out.assign(utf8.size() * 8 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* at = &out[0];
    std::size_t outLeft = out.size();
    // The second call, with no input, writes what is needed to return to the initial shift state,
    // which stateful encodings such as ISO-2022-JP need at the end. It is skipped when the first
    // call has failed.
    const bool converted = iconv(converter, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1) &&
                           iconv(converter, nullptr, nullptr, &at, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    // iconv lowers outLeft as it writes, so the difference is the number of bytes written. After a
    // failure out holds just the part converted so far.
    out.resize(out.size() - outLeft);
    return converted;
}

// The converters a name joins with '+': the first reads, the second what the first refuses.
std::vector<std::string> Converters(const std::string& name)
{
    const std::size_t joined = name.find('+');
    // A plain name gives a list of one, so callers can loop over the result or take its front
    // without a special case; EUC-CN+GBK would give EUC-CN and then GBK.
    if (joined == std::string::npos)
        return {name};
    return {name.substr(0, joined), name.substr(joined + 1)};
}

// True when a label may stand in an XML declaration (letters, digits, '.', '_', '-').
bool IsDeclarableName(const std::string& label)
{
    // The first character has to be a letter, so a label that starts with a digit is not
    // declarable, nor is one with a colon or a space. The casts keep bytes above 127 from reaching
    // the character functions as negative values.
    return std::isalpha(static_cast<unsigned char>(label[0])) &&
           std::all_of(label.begin(), label.end(),
                       [](char c)
                       { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'; });
}

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Parses bytes from a file, the encoding named by the source when sourceEncoding is set.
std::pair<HRESULT, std::vector<std::string>> ParseBytes(const std::string& bytes, const std::string& sourceEncoding)
{
    // The process number keeps test processes running at the same time from overwriting each
    // other's file.
    const std::string path = ::testing::TempDir() + "encoding_labels_" + std::to_string(::getpid()) + ".xml";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    QELIXMLSAX2Factory_var factory;
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    QELISAXInputSource_var source;
    EXPECT_EQ(factory->CreateInputSource(QELUnicodeString(path.c_str()), QELUnicodeString("doc"), source), S_OK);
    if (!sourceEncoding.empty())
    {
        EXPECT_EQ(source->SetEncoding(QELUnicodeString(sourceEncoding.c_str())), S_OK);
    }
    QELISAXXMLReader_var reader;
    EXPECT_EQ(factory->CreateReader(reader), S_OK);
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    reader->SetContentHandler(QELISAXContentHandler_var(handler));
    reader->SetErrorHandler(QELISAXErrorHandler_var(handler.Get()));
    const HRESULT status = reader->Parse(source);
    std::remove(path.c_str());
    return {status, handler->Log()};
}

TEST(EncodingLabels, TheTableIsSortedInLowerCaseForItsSearch)
{
    for (const QELEncodingLabels::Label* label = QELEncodingLabels::Begin(); label != QELEncodingLabels::End(); ++label)
    {
        const std::string text = label->Text;
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isupper(c); })) << text;
        // The last label has no successor to compare with. The strict comparison also rules out
        // the same label appearing twice.
        if (label + 1 != QELEncodingLabels::End())
        {
            EXPECT_LT(text, std::string(label[1].Text));
        }
    }
}

TEST(EncodingLabels, EveryWebLabelIsReadWithXmlsMeaningKept)
{
    // Where the web reads a name otherwise, XML's meaning stands: libexpat's own decoders.
    const std::map<std::string, std::string> expatOwn = {
        {"iso-8859-1", "ISO-8859-1"}, {"latin1", "ISO-8859-1"}, {"l1", "ISO-8859-1"}, {"cp819", "ISO-8859-1"},
        {"us-ascii", "US-ASCII"},     {"ascii", "US-ASCII"},    {"utf-16", "UTF-16"}, {"utf-8", "UTF-8"},
        {"utf-16le", "UTF-16LE"},     {"utf-16be", "UTF-16BE"}, {"utf8", "UTF-8"},
    };
    for (const auto& [label, web] : WebLabels())
    {
        SCOPED_TRACE(label + " (the web's " + web + ")");
        // The table is in lower case, so asking in upper case also proves that the search ignores
        // case.
        const QELEncodingLabels::Reading reading = QELEncodingLabels::Resolve(Upper(label));
        // Of the labels the web maps to replacement, just the one with that very name must be
        // refused here; the others go on to the checks below.
        if ((web == "replacement" && label == web) || web == "x-user-defined")
        {
            EXPECT_EQ(reading.How, Way::Refused);
        }
        else if (const auto own = expatOwn.find(label); own != expatOwn.end())
        {
            // These win over the web's meaning: latin1, for example, is windows-1252 on the web
            // but has to stay ISO-8859-1 here.
            EXPECT_EQ(reading.How, Way::Expat);
            EXPECT_EQ(reading.Name, own->second);
        }
        else if (reading.How == Way::Converter)
        {
            // A joined name is not one iconv knows, so each of its parts has to open by itself.
            for (const std::string& name : Converters(reading.Name))
            {
                iconv_t converter = iconv_open("UTF-8", name.c_str());
                EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << name;
                if (converter != reinterpret_cast<iconv_t>(-1))
                    iconv_close(converter);
            }
        }
        // Every label is the table's, none left to iconv's own reading of it.
        EXPECT_TRUE(std::any_of(QELEncodingLabels::Begin(), QELEncodingLabels::End(),
                                [&label = label](const QELEncodingLabels::Label& entry)
                                { return label == entry.Text; }));
    }
}

TEST(EncodingLabels, EveryLabelOpensTheEncodingItNames)
{
    // Each document holds the first of these its encoding has.
    const char* const kSamples[] = {"é", "€", "ж", "א", "ع", "Ω", "ą", "ğ", "ก", "日", "한", "中", "A"};
    for (const QELEncodingLabels::Label* label = QELEncodingLabels::Begin(); label != QELEncodingLabels::End(); ++label)
    {
        const std::string text = Upper(label->Text);
        SCOPED_TRACE(text);
        const bool declared = IsDeclarableName(label->Text);
        const std::string declaration = declared ? "<?xml version=\"1.0\" encoding=\"" + text + "\"?>" : "";
        // A label that cannot stand in a declaration is given through the input source instead, so
        // each label reaches the reader by exactly one of the two ways.
        const std::string sourceEncoding = declared ? "" : text;
        if (label->How == Way::Refused)
        {
            // The document is plain ASCII, so the refusal comes from the label and not from the
            // bytes. There is no encoding to write a sample in, hence the continue.
            EXPECT_EQ(ParseBytes(declaration + "<a/>", sourceEncoding).first, QEL_E_SAX_UNSUPPORTED_ENCODING);
            continue;
        }
        std::string sample;
        std::string bytes;
        for (const char* candidate : kSamples)
        {
            sample = candidate;
            // The whole document is converted, declaration included, so the bytes agree with the
            // label even where ASCII is not kept as single bytes. KOI8-R, for example, has neither
            // é nor €, so it takes ж; the A at the end serves encodings with none of the others.
            // The first converter of a joined name is enough, as it is the one that reads first.
            if (Encode(declaration + "<a>" + sample + "</a>", Converters(label->Name).front(), bytes))
                break;
        }
        const auto [status, log] = ParseBytes(bytes, sourceEncoding);
        EXPECT_EQ(status, S_OK);
        // A status of S_OK would not show that the right encoding was used, so the sample must
        // also come back as the same character.
        EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                [&sample = sample](const std::string& line)
                                { return line.find("Characters \"" + sample + "\"") != std::string::npos; }))
            << label->Name;
    }
}

TEST(EncodingLabels, LabelsOutsideTheTableGoToIconvAsWritten)
{
    // The name keeps its capitals, unlike a label found in the table, whose Name comes from its
    // entry.
    EXPECT_EQ(QELEncodingLabels::Resolve("IBM037").How, Way::Converter);
    EXPECT_EQ(QELEncodingLabels::Resolve("IBM037").Name, "IBM037");
    // A suffix after // is an instruction to iconv and + is the table's own joining mark, so
    // neither is accepted from a document's label.
    EXPECT_EQ(QELEncodingLabels::Resolve("EUC-JP//TRANSLIT").How, Way::Refused);
    EXPECT_EQ(QELEncodingLabels::Resolve("EUC-CN+GBK").How, Way::Refused);
    EXPECT_EQ(QELEncodingLabels::Resolve("").How, Way::Refused);
}
} // namespace
