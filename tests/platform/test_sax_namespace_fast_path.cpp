// The reader resolves namespaces itself on a plain expat parser where it can read the
// source again, and hands over to expat's namespace mode at the first doubt. These tests
// parse each document both ways and demand the very same callbacks.

#include "runtime/QELStatus.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "string/QELUnicodeString.h"
#include "support/ReadSizes.h"
#include "support/RecordingSAXHandler.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

// The reader's internal feature that turns the fast path off.
const char* const kFastPathFeature = "urn:qelxmltools:reader:namespace-fast-path";
// Spliced into the reserved-URI cases in Documents(). The raw string literals there spell the same
// URI out by hand, so a change here does not reach them.
const std::string kXmlUri = "http://www.w3.org/XML/1998/namespace";
const std::string kXmlnsUri = "http://www.w3.org/2000/xmlns/";

// Both fields count in the comparison. A parse that delivers the same callbacks but returns
// another HRESULT is unequal, and so is one with the same status and a shorter log.
struct Outcome
{
    HRESULT Status;
    Log Callbacks;
    bool operator==(const Outcome& other) const { return Status == other.Status && Callbacks == other.Callbacks; }
};

// How one parse is made.
struct Way
{
    // The tests fill a Way by position, as in {true, false, true, 65536, SIZE_MAX}. The first
    // three fields are all bool, so reordering them would still compile and silently change what
    // is tested.
    bool Fast;
    bool Prefixes;
    bool FromFile;
    std::int32_t ReadSize;
    // Zero-based position handed to the handler's FailAt. SIZE_MAX means that no failure is set up
    // at all.
    std::size_t FailAt;
};

QELIXMLSAX2Factory_var Factory()
{
    // Returning a value rules out gtest's ASSERT macros, which need a void function, so a failed
    // creation is reported here and the caller still goes on with whatever the variable holds.
    QELIXMLSAX2Factory_var factory;
    EXPECT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
    return factory;
}

// With fromFile set, xml is not used: the text comes from disk, so the file must already hold the
// same document. Otherwise the file is ignored and the text is passed as a buffer with its
// explicit length.
QELISAXInputSource_var Source(const std::string& xml, const TemporaryFile& file, bool fromFile)
{
    QELISAXInputSource_var source;
    if (fromFile)
        EXPECT_EQ(Factory()->CreateInputSource(file.Path().c_str(), file.Path().c_str(), source), S_OK);
    else
        EXPECT_EQ(Factory()->CreateInputSourceFromBuffer(QELUnicodeString(xml.data(), xml.size()), "buffer", source),
                  S_OK);
    return source;
}

// Runs one document through a new handler and a new reader. Whatever carries over between two
// calls is therefore kept by the library itself, which the test of successive documents relies on.
// The status is returned and not checked, since many documents are malformed on purpose.
Outcome Parse(const std::string& xml, const TemporaryFile& file, const Way& way)
{
    QELVar<RecordingSAXHandler> handler = RecordingSAXHandler::Create();
    if (way.FailAt != SIZE_MAX)
        handler->FailAt(way.FailAt, E_FAIL);
    QELISAXXMLReader_var reader;
    EXPECT_EQ(Factory()->CreateReader(reader), S_OK);
    // One handler object receives content, error and lexical callbacks. They land in a single log,
    // so the comparison covers their order relative to each other as well as their content.
    reader->SetContentHandler(QELISAXContentHandler_var(handler));
    reader->SetErrorHandler(QELISAXErrorHandler_var(handler.Get()));
    EXPECT_EQ(reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, QELBaseUnknown_var(handler.Get())),
              S_OK);
    EXPECT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, way.Prefixes ? 1 : 0), S_OK);
    // This is the only setting that differs between a parse under test and its reference. It is
    // made before Parse, like the other features and the read size.
    EXPECT_EQ(reader->SetFeature(kFastPathFeature, way.Fast ? 1 : 0), S_OK);
    EXPECT_EQ(reader->SetReadSize(way.ReadSize), S_OK);
    HRESULT status = reader->Parse(Source(xml, file, way.FromFile));
    return {status, handler->Log()};
}

// Each attribute brings its own leading blank, so the result can directly follow a tag name. A
// count of 2 with prefix "p:" gives p:a0="0" p:a1="1". With "xmlns:" the same text becomes
// declarations, and as values repeat every five, a0 and a5 then bind the same URI "0".
std::string ManyAttributes(int count, const char* prefix)
{
    std::string tag;
    for (int i = 0; i < count; ++i)
        tag += " " + std::string(prefix) + "a" + std::to_string(i) + "=\"" + std::to_string(i % 5) + "\"";
    return tag;
}

// Siblings that each bind a prefix of their own, more prefixes than are looked through
// one by one; one prefix is bound again, then every one is used out of its scope (unbound)
// when tail asks for it.
std::string ManyPrefixesOnSiblings(int count, const std::string& tail)
{
    std::string xml = "<r>";
    for (int i = 0; i < count; ++i)
    {
        const std::string p = "p" + std::to_string(i);
        // For i = 9 this gives <p9:b xmlns:p9="u2" p9:x="1"/>. The element closes itself, so its
        // binding ends before the next sibling starts. URIs repeat every seven, so p2 and p9 share
        // u2 while their prefixes differ.
        xml += "<" + p + ":b xmlns:" + p + "=\"u" + std::to_string(i % 7) + "\" " + p + ":x=\"1\"/>";
    }
    // p3 was bound to u3 by its sibling and now gets another URI, while p4 gets u4 once more. The
    // inner element uses both by inheritance, so a resolution left from the siblings would show as
    // u3 on p3:y.
    xml += "<p3:c xmlns:p3=\"other\" xmlns:p4=\"u4\"><p4:d p3:y=\"2\"/></p3:c>";
    // The tail stands inside the root but after all the siblings. With <p20:e/> the prefix p20,
    // last bound to u6, is no longer in scope.
    return xml + tail + "</r>";
}

std::string DeepValidThenUnbound()
{
    std::string xml = "<r xmlns=\"urn:d\" xmlns:p=\"urn:p\">";
    for (int i = 0; i < 60; ++i)
        xml += "\n  <p:e n=\"" + std::to_string(i) + "\">t" + std::to_string(i) + "<x xmlns=\"\"/></p:e>";
    return xml + "\n  <q:e/></r>";
}

struct Document
{
    // Also part of the temporary file's name and the key by which
    // AFailingCallbackStopsBothWaysAlike picks its documents. Renaming one of those five here
    // without changing the list there drops it from that test without any failure.
    const char* Name;
    std::string Xml;
};

// No case states its expected result, because the namespace mode parse supplies it. A new case
// needs only a unique name and its text, whether well-formed or not.
std::vector<Document> Documents()
{
    // A \x escape takes in every hexadecimal digit that follows it. Text after such a byte must
    // therefore start with another character, as the l after \xA9 does, or the literal must be
    // split in two.
    return {
        // Regular documents, all on the fast path.
        {"prefixes_and_default", R"(<p:a xmlns:p="urn:p" xmlns="urn:d" x="1" p:y="2"><b xmlns="">t</b><c/></p:a>)"},
        {"nested_defaults", R"(<a xmlns="u1"><b xmlns="u2"><c/></b><c/><d xmlns=""><e/></d></a>)"},
        {"prefix_redeclared_inside", R"(<p:a xmlns:p="u1"><p:b xmlns:p="u2" p:x="1"/><p:c p:y="2"/></p:a>)"},
        {"same_names_in_sibling_scopes",
         R"(<r><p:a xmlns:p="u1" p:k="1"/><p:a xmlns:p="u2" p:k="2"/><a xmlns="u3"/><a/><p:a xmlns:p="u1"/></r>)"},
        {"declaration_order", R"(<a xmlns:z="z" q="3" xmlns:a="a" xmlns="d" xmlns:m="m" z:q="1" a:q="2"/>)"},
        {"xml_prefix_without_declaration", R"(<a xml:lang="en" xml:space="preserve"><xml:b xml:id="i"/></a>)"},
        {"distinct_expanded_names", R"(<a xmlns:p="u" xmlns:q="v" p:x="1" q:x="2" x="3"/>)"},
        {"prefixes_that_only_look_reserved",
         R"(<a xmlns:xmlfoo="u" xmlns:p="http://www.w3.org/XML/1998/namespacex" xmlnsfoo="1" xmlfoo:b="2"><xmlns/></a>)"},
        {"text_comments_cdata_pis",
         "<?pi data?><!--c--><a xmlns=\"u\">x<b xmlns:p=\"v\">y<!--c--><![CDATA[<p:z>]]><?t d?></b>z</a>\n<!--e-->"},
        {"xml_declaration_and_lines",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a\n xmlns=\"u\"\n  b=\"1\">\n <c\n/></a>\n"},
        {"non_ascii_names", "<\xC3\xA9l xmlns=\"urn:\xC3\xA9\" xmlns:n=\"v\"><n:a n:b=\"\xE2\x82\xAC\"/>"
                            "<\xE6\x97\xA5\xE6\x9C\xAC/></\xC3\xA9l>"},
        {"non_ascii_prefixes", "<\xC3\xA9:a xmlns:\xC3\xA9=\"u\" \xC3\xA9:b=\"1\"><\xC3\xA9:a/></\xC3\xA9:a>"},
        {"declaration_values_with_references", R"(<a xmlns="u&amp;v" xmlns:p="&#x75;&lt;"><p:b/></a>)"},
        {"many_attributes", "<a xmlns:p=\"u\"" + ManyAttributes(3000, "") + ManyAttributes(30, "p:") + "/>"},
        // Attribute names met again, found by address: names that start alike, the same
        // names in another order and under another binding, more names than slots.
        {"attribute_names_met_again",
         R"(<r xmlns:p="u1"><e a="1" ab="2" abc="3" p:a="4" p:ab="5"/><e abc="1" ab="2" a="3" p:ab="4"/>)"
         R"(<f xmlns:p="u2" p:ab="6" p:a="7" xmlns:q="u1" q:a="8"/><e a="9" p:a="10"/></r>)"},
        // Attributes resolved before the tag's own declarations are bound, then again.
        {"attribute_before_its_declaration",
         R"(<r xmlns:p="u1"><a p:x="1" xmlns:p="u2"/><b p:x="2"/><c q:y="3" xmlns:q="u3"/><d p:x="4"/></r>)"},
        {"attribute_before_same_expanded_name", R"(<r xmlns:p="u1"><a p:x="1" q:x="2" xmlns:q="u1"/></r>)"},
        {"many_attributes_twice", "<r xmlns:p=\"u\"><a" + ManyAttributes(600, "") + ManyAttributes(20, "p:") + "/><a" +
                                      ManyAttributes(20, "p:") + ManyAttributes(600, "") + "/></r>"},
        {"many_declarations", "<a" + ManyAttributes(40, "xmlns:") + "><a0:b a1:c=\"1\" a39:d=\"2\"/></a>"},
        {"many_prefixes_on_siblings", ManyPrefixesOnSiblings(40, "")},
        // Names that namespace mode tokenizes otherwise.
        {"two_colons", R"(<a:b:c xmlns:a="u"/>)"},
        {"leading_colon", "<:a/>"},
        {"trailing_colon", "<a:/>"},
        {"attribute_leading_colon", R"(<a :b="1"/>)"},
        {"attribute_trailing_colon", R"(<a b:="1"/>)"},
        {"declaration_trailing_colon", R"(<a xmlns:="u"/>)"},
        {"local_part_digit", R"(<a:1b xmlns:a="u"/>)"},
        {"local_part_hyphen", R"(<r xmlns:a="u"><x a:-b="1"/></r>)"},
        {"local_part_non_ascii", "<a:\xC3\xA9 xmlns:a=\"u\"/>"},
        {"local_part_combining_mark", "<a:\xCC\x80 xmlns:a=\"u\"/>"},
        {"pi_target_with_colon_in_prolog", "<?a:b data?><r/>"},
        {"pi_target_with_colon_in_content", "<r>t<?x:y?></r>"},
        {"end_tag_with_two_colons", R"(<a xmlns:p="u"><p:b></p:b:c></a>)"},
        // Unbound prefixes.
        {"unbound_element_prefix", "<p:a/>"},
        {"unbound_attribute_prefix", R"(<a p:x="1"/>)"},
        {"prefix_out_of_scope", R"(<a><b xmlns:p="u"/>text<p:c/></a>)"},
        {"xmlns_prefix_on_element", R"(<xmlns:a/>)"},
        {"unbound_after_much_content", DeepValidThenUnbound()},
        {"unbound_after_many_prefixes", ManyPrefixesOnSiblings(40, "<p20:e/>")},
        // Reserved prefixes and URIs.
        {"xml_prefix_declared_right", R"(<a xmlns:xml="http://www.w3.org/XML/1998/namespace"><xml:b/></a>)"},
        {"xml_prefix_declared_wrong", R"(<a xmlns:xml="urn:other"/>)"},
        {"xmlns_prefix_declared", R"(<a xmlns:xmlns="urn:x"/>)"},
        {"xml_uri_other_prefix", "<a xmlns:p=\"" + kXmlUri + "\"/>"},
        {"xml_uri_default", "<a xmlns=\"" + kXmlUri + "\"/>"},
        {"xmlns_uri_prefix", "<a xmlns:p=\"" + kXmlnsUri + "\"/>"},
        {"xmlns_uri_default", "<a xmlns=\"" + kXmlnsUri + "\"/>"},
        {"prefix_undeclared", R"(<a xmlns:p="u"><b xmlns:p=""/></a>)"},
        // Attributes with one expanded name.
        {"same_expanded_name", R"(<a xmlns:p="u" xmlns:q="u" p:x="1" q:x="2"/>)"},
        {"same_expanded_name_inherited", R"(<a xmlns:p="u"><b xmlns:q="u" q:x="1" p:x="2"/></a>)"},
        {"same_raw_name", R"(<a x="1" x="2"/>)"},
        {"default_declared_twice", R"(<a xmlns="u" xmlns="v"/>)"},
        {"many_prefixed_attributes", "<a xmlns:p=\"u\" xmlns:q=\"u\"" + ManyAttributes(40, "p:") + " q:a7=\"x\"/>"},
        {"many_prefixed_distinct", "<a xmlns:p=\"u\"" + ManyAttributes(40, "p:") + "/>"},
        // Document type declarations.
        {"dtd_default_declarations",
         R"(<!DOCTYPE a [<!ATTLIST a xmlns:p CDATA #FIXED "urn:p" p:x CDATA "d" xmlns CDATA "urn:d">]><a><p:b/></a>)"},
        {"dtd_entity_with_colon", R"(<!DOCTYPE a [<!ENTITY e:x "v">]><a xmlns:e="u">&e:x;</a>)"},
        {"dtd_external_skipped", R"(<!DOCTYPE a SYSTEM "none.dtd"><a xmlns="u">x&u;y</a>)"},
        {"dtd_after_comment", "<!--c--><?p d?><!DOCTYPE a><a/>"},
        // Errors in and around start tags.
        {"mismatched_prefixed_end_tag", R"(<p:a xmlns:p="u" xmlns:q="u"></q:a>)"},
        {"unterminated_start_tag", R"(<a xmlns="u" b="1")"},
        {"attribute_without_value", R"(<a xmlns:p="u"><p:b att=></p:b></a>)"},
        {"unclosed_elements", R"(<a xmlns="u"><b>text)"},
        {"junk_after_root", "<a xmlns=\"u\"/>\n<b/>"},
        {"undefined_entity", R"(<a xmlns:p="u">&undefined;</a>)"},
        {"bad_encoding", "<?xml version=\"1.0\" encoding=\"bogus\"?><a/>"},
        {"bad_character", "<a xmlns=\"u\">\x01</a>"},
        {"empty", ""},
        {"only_blanks", "  \n "},
    };
}

// Every way of parsing one document, with fast path on, against namespace mode.
void ExpectSameBothWays(const Document& document)
{
    // Written once and shared by all the combinations below. The buffer parses receive it too but
    // do not read it.
    TemporaryFile file(std::string("same_") + document.Name, document.Xml);
    for (bool prefixes : {false, true})
        for (bool fromFile : {true, false})
            for (std::int32_t readSize : kReadSizes)
            {
                SCOPED_TRACE(std::string(document.Name) + (prefixes ? " prefixes" : "") +
                             (fromFile ? " file" : " buffer") + " read size " + std::to_string(readSize));
                // The two Ways differ in their first field alone. The expectations do not stop the
                // loops, so one run reports every combination that differs, each under its own
                // trace.
                Outcome fast = Parse(document.Xml, file, {true, prefixes, fromFile, readSize, SIZE_MAX});
                Outcome reference = Parse(document.Xml, file, {false, prefixes, fromFile, readSize, SIZE_MAX});
                EXPECT_EQ(fast.Status, reference.Status);
                EXPECT_EQ(fast.Callbacks, reference.Callbacks);
            }
}

TEST(SAXReaderNamespaceFastPath, GivesWhatNamespaceModeGives)
{
    for (const Document& document : Documents())
        ExpectSameBothWays(document);
}

// A thread keeps its names and resolutions from parse to parse: the same names as written, bound
// otherwise from one document to the next, left bound by a document that ends early, or unbound.
TEST(SAXReaderNamespaceFastPath, DocumentsOneAfterAnotherGiveWhatNamespaceModeGives)
{
    struct Step
    {
        const char* Xml;
        std::size_t FailAt;
    };
    // The order matters, as each step can trip over what the one before left behind. Steps one and
    // two write the same names but bind p to u1, then u2. The fourth ends with q still bound to
    // u3, so the fifth, which uses q:y without declaring it, would wrongly succeed if that binding
    // survived.
    const std::vector<Step> steps = {
        {R"(<p:a xmlns:p="u1" xmlns="d1" p:x="1" x="2"><b/></p:a>)", SIZE_MAX},
        {R"(<p:a xmlns:p="u2" xmlns="d2" p:x="1" x="2"><b/></p:a>)", SIZE_MAX},
        {R"(<p:a xmlns:p="u2" p:x="1"><b/></p:a>)", SIZE_MAX},
        // Ends with both prefixes and the default namespace bound.
        {R"(<p:a xmlns:p="u1" xmlns="d1"><q:b xmlns:q="u3" q:y="1">)", SIZE_MAX},
        {R"(<a q:y="1"><b/></a>)", SIZE_MAX},
        {R"(<p:a/>)", SIZE_MAX},
        // Stopped by its handler while the declarations are in scope.
        {R"(<p:a xmlns:p="u4" xmlns="d4"><q:b xmlns:q="u4" q:y="1"/><c/></p:a>)", 4},
        {R"(<b><q:b xmlns:q="u4" p:x="1" xmlns:p="u4"/></b>)", SIZE_MAX},
        {R"(<b><p:b/></b>)", SIZE_MAX},
    };
    // A deque builds each element in place and never moves it when growing, so TemporaryFile need
    // not be movable. All the files must outlive both loops below, since each is parsed twice.
    std::deque<TemporaryFile> files;
    for (std::size_t index = 0; index < steps.size(); ++index)
        files.emplace_back("in_turn_" + std::to_string(index), steps[index].Xml);
    // All the fast parses run first, back to back on this thread. Taking each reference in the
    // same loop would put a namespace mode parse between two fast ones, and the direct succession
    // under test would be lost.
    std::vector<Outcome> fast;
    for (std::size_t index = 0; index < steps.size(); ++index)
        fast.push_back(Parse(steps[index].Xml, files[index], {true, false, true, 65536, steps[index].FailAt}));
    for (std::size_t index = 0; index < steps.size(); ++index)
    {
        SCOPED_TRACE(steps[index].Xml);
        const Outcome reference =
            Parse(steps[index].Xml, files[index], {false, false, true, 65536, steps[index].FailAt});
        EXPECT_EQ(fast[index].Status, reference.Status);
        EXPECT_EQ(fast[index].Callbacks, reference.Callbacks);
    }
}

TEST(SAXReaderNamespaceFastPath, AFailingCallbackStopsBothWaysAlike)
{
    // Failures before, at and after the point where the fast path hands over.
    for (const char* name : {"prefixes_and_default", "prefix_out_of_scope", "same_expanded_name_inherited",
                             "dtd_default_declarations", "unclosed_elements"})
    {
        for (const Document& document : Documents())
        {
            // Converting one side to std::string compares the characters. Two const char pointers
            // would be compared by address.
            if (document.Name != std::string(name))
                continue;
            TemporaryFile file(std::string("failing_") + document.Name, document.Xml);
            // An undisturbed namespace mode parse tells how many positions there are to fail at.
            // If it logs 5 entries, the loop tries 0 to 4, so each recorded callback is once the
            // one that fails.
            const std::size_t calls = Parse(document.Xml, file, {false, true, true, 65536, SIZE_MAX}).Callbacks.size();
            for (std::size_t failAt = 0; failAt < calls; ++failAt)
            {
                SCOPED_TRACE(std::string(name) + " failing at " + std::to_string(failAt));
                EXPECT_EQ(Parse(document.Xml, file, {true, true, true, 65536, failAt}),
                          Parse(document.Xml, file, {false, true, true, 65536, failAt}));
            }
        }
    }
}

// Works on Linux, through /proc. Iterating the directory opens a descriptor of its own, which is
// counted as well, so the result means something only when compared with another call's.
std::size_t OpenDescriptors()
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(SAXReaderNamespaceFastPath, AFileKeptForReplayIsClosedWhenTheParseEnds)
{
    // A regular file stays open at its end so that a replay can seek back; a parse that
    // read it to its end closes it when done, replay or not, while the source lives on.
    for (const char* xml : {"<a xmlns=\"u\"/>", "<!DOCTYPE a><a/>", "<a:\xC3\xA9 xmlns:a=\"u\"/>", "<a>"})
    {
        // The four documents end in different ways: a plain one, one with a document type, one
        // with a non-ASCII local part, and one whose root is never closed.
        SCOPED_TRACE(xml);
        TemporaryFile file("descriptors", xml);
        // Held in a local variable so that the source is still alive at the second count. A
        // descriptor closed only by its destructor would then show as one too many.
        QELISAXInputSource_var source = Source(xml, file, true);
        QELISAXXMLReader_var reader;
        ASSERT_EQ(Factory()->CreateReader(reader), S_OK);
        // Taken after the reader and source exist, so anything they keep open from creation is
        // already in the baseline.
        const std::size_t before = OpenDescriptors();
        // The status is ignored, because <a> has no end tag and its parse fails. The descriptor
        // must be closed in that case too.
        reader->Parse(source);
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

TEST(SAXReaderNamespaceFastPath, FeatureIsReadBack)
{
    QELISAXXMLReader_var reader;
    ASSERT_EQ(Factory()->CreateReader(reader), S_OK);
    // Starts as the opposite of the expected default, so the 1 below must have been written by
    // GetFeature. In the same way the variable still holds 1 before the second read, which must
    // turn it to 0.
    unsigned char value = 0;
    EXPECT_EQ(reader->GetFeature(kFastPathFeature, value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(reader->SetFeature(kFastPathFeature, 0), S_OK);
    EXPECT_EQ(reader->GetFeature(kFastPathFeature, value), S_OK);
    EXPECT_EQ(value, 0);
}
} // namespace
