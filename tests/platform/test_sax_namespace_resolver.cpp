// The namespace resolver against expat's own namespace mode: each document is parsed
// by a plain expat parser whose start tags go through the resolver, and by expat in
// namespace mode; wherever the resolver answers, its names must be namespace mode's.

#include "QELPlatformExtensions.h"
#include "sax/QELExpatNameTable.h"
#include "sax/QELExpatNamespaceResolver.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Log = std::vector<std::string>;

std::string Describe(const QELExpatName& name)
{
    return "{" + name.URI.ToUTF8() + "}" + name.LocalName.ToUTF8() + "|" + name.QName.ToUTF8();
}

// What a parse gives: whether the parser accepted the document, whether the resolver
// answered for every start tag, and the names, declarations and scope ends in order.
struct Outcome
{
    bool Accepted = false;
    bool Resolved = true;
    Log Events;
};

// A plain expat parse with the resolver answering for every start tag.
class ResolvedParse
{
public:
    Outcome Run(const std::string& document)
    {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        _Parser = parser;
        _Outcome.Accepted =
            XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        return _Outcome;
    }

private:
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        ResolvedParse& self = *static_cast<ResolvedParse*>(data);
        const QELExpatName* element = self._Resolver.StartTag(name, attributes, ++self._Depth);
        if (element == nullptr)
        {
            // The caller would parse again in namespace mode: nothing more to compare.
            self._Outcome.Resolved = false;
            XML_StopParser(self._Parser, XML_FALSE);
            return;
        }
        for (const QELExpatNamespaceResolver::PrefixState* declared : self._Resolver.Declared())
            self._Outcome.Events.push_back("bind " + declared->PrefixText->ToUTF8() + "=" + declared->URI->ToUTF8());
        self._Outcome.Events.push_back("start " + Describe(*element));
        self._Resolver.VisitAttributes(
            attributes, [&self](const QELExpatName& attribute, const XML_Char* value)
            { self._Outcome.Events.push_back("attribute " + Describe(attribute) + "=" + value); });
    }
    static void XMLCALL OnEnd(void* data, const XML_Char*)
    {
        ResolvedParse& self = *static_cast<ResolvedParse*>(data);
        self._Outcome.Events.push_back("end");
        while (const QELUnicodeString* prefix = self._Resolver.EndBinding(self._Depth))
            self._Outcome.Events.push_back("unbind " + prefix->ToUTF8());
        --self._Depth;
    }

    QELExpatNameTable _Names{true};
    QELExpatNamespaceResolver _Resolver{_Names};
    XML_Parser _Parser = nullptr;
    std::size_t _Depth = 0;
    Outcome _Outcome;
};

// The same document in expat's namespace mode, names as triplets.
class NamespaceModeParse
{
public:
    Outcome Run(const std::string& document)
    {
        XML_Parser parser = XML_ParserCreateNS(nullptr, QELExpatNameTable::kSeparator);
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetNamespaceDeclHandler(parser, OnBind, OnUnbind);
        _Outcome.Accepted =
            XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
        XML_ParserFree(parser);
        return _Outcome;
    }

private:
    static NamespaceModeParse& Self(void* data) { return *static_cast<NamespaceModeParse*>(data); }
    static void XMLCALL OnBind(void* data, const XML_Char* prefix, const XML_Char* uri)
    {
        Self(data)._Outcome.Events.push_back(std::string("bind ") + (prefix ? prefix : "") + "=" + (uri ? uri : ""));
    }
    static void XMLCALL OnUnbind(void* data, const XML_Char* prefix)
    {
        Self(data)._Outcome.Events.push_back(std::string("unbind ") + (prefix ? prefix : ""));
    }
    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        NamespaceModeParse& self = Self(data);
        self._Outcome.Events.push_back("start " + Describe(self._Names.Name(name)));
        for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
            self._Outcome.Events.push_back("attribute " + Describe(self._Names.Name(attributes[i])) + "=" +
                                           attributes[i + 1]);
    }
    static void XMLCALL OnEnd(void* data, const XML_Char*) { Self(data)._Outcome.Events.push_back("end"); }

    QELExpatNameTable _Names{true};
    Outcome _Outcome;
};

struct Case
{
    const char* Name;
    const char* Document;
    // Whether the resolver must answer for every tag (false: it may give up).
    bool MustResolve;
};

const Case kCases[] = {
    {"no namespaces", "<a x='1'><b/>t<c y='2' z='3'/></a>", true},
    {"default namespace", "<a xmlns='urn:a'><b/><c xmlns=''><d/></c></a>", true},
    {"prefixed element and attribute", "<p:a xmlns:p='urn:p' p:x='1' y='2'><p:b p:z='3'/></p:a>", true},
    {"declaration after use in one tag", "<p:a p:x='1' xmlns:p='urn:p'/>", true},
    {"rebinding in a child", "<p:a xmlns:p='urn:1'><p:b xmlns:p='urn:2' p:x='1'/><p:c/></p:a>", true},
    {"several prefixes, one tag", "<a xmlns:p='urn:p' xmlns:q='urn:q' xmlns='urn:d' p:x='1' q:x='2' x='3'/>", true},
    {"same local name, different URIs", "<a xmlns:p='urn:1' xmlns:q='urn:2' p:x='1' q:x='2'/>", true},
    {"xml prefix predeclared", "<a xml:lang='en'><b xml:space='preserve'/></a>", true},
    // A start tag's name is first compared with the one that followed the last tag's name last time.
    {"names that follow in turn, then not",
     "<r xmlns:p='urn:1'><p:ab/><p:cd/><p:ab xmlns:p='urn:2'/><p:cd/><p:ab/><p:ce/><ab/><p:ab/><abc/></r>", true},
    {"prefix used in a sibling after its scope ends", "<r><p:a xmlns:p='urn:p'/><p:b/></r>", false},
    {"unbound prefix", "<p:a/>", false},
    {"unbound attribute prefix", "<a p:x='1'/>", false},
    {"two prefixes, one URI, one local name", "<a xmlns:p='urn:1' xmlns:q='urn:1' p:x='1' q:x='2'/>", false},
    {"undeclaring a prefix", "<p:a xmlns:p='urn:p'><b xmlns:p=''/></p:a>", false},
    {"binding the xmlns URI", "<a xmlns:p='http://www.w3.org/2000/xmlns/'/>", false},
    {"binding the xml prefix elsewhere", "<a xmlns:xml='urn:x'/>", false},
    {"two colons", "<a:b:c xmlns:a='urn:a'/>", false},
    {"colon first", "<a :x='1'/>", false},
    {"local part not a letter", "<p:1a xmlns:p='urn:p'/>", false},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.Name; }

class ResolverAgainstNamespaceMode : public testing::TestWithParam<Case>
{
};

TEST_P(ResolverAgainstNamespaceMode, GivesNamespaceModesNamesOrGivesUp)
{
    const Case& c = GetParam();
    const Outcome resolved = ResolvedParse().Run(c.Document);
    const Outcome expected = NamespaceModeParse().Run(c.Document);
    if (c.MustResolve)
    {
        EXPECT_TRUE(resolved.Resolved);
        EXPECT_TRUE(expected.Accepted);
    }
    if (!resolved.Resolved)
        return;
    // Wherever the resolver answered to the end, namespace mode agrees, document and names.
    EXPECT_EQ(resolved.Accepted, expected.Accepted);
    EXPECT_EQ(resolved.Events, expected.Events);
}

INSTANTIATE_TEST_SUITE_P(Documents, ResolverAgainstNamespaceMode, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param)
                         {
                             std::string name;
                             for (const char* c = param.param.Name; *c != '\0'; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A tag with very many prefixed attributes takes the sorted check for one expanded name.
TEST(NamespaceResolver, FindsOneExpandedNameAmongManyAttributes)
{
    std::string distinct = "<a xmlns:p='urn:1' xmlns:q='urn:1'";
    for (int i = 0; i < 40; ++i)
        distinct += " p:x" + std::to_string(i) + "='v'";
    const std::string clash = distinct + " q:x39='w'/>";
    distinct += "/>";
    const Outcome fine = ResolvedParse().Run(distinct);
    EXPECT_TRUE(fine.Resolved);
    EXPECT_EQ(fine.Events, NamespaceModeParse().Run(distinct).Events);
    EXPECT_FALSE(ResolvedParse().Run(clash).Resolved);
    EXPECT_FALSE(NamespaceModeParse().Run(clash).Accepted);
}

// Past the prefixes looked through one by one, the index must find each again.
TEST(NamespaceResolver, ManyPrefixesResolveThroughTheIndex)
{
    std::string document = "<r";
    for (int i = 0; i < 40; ++i)
        document += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    document += ">";
    for (int i = 39; i >= 0; --i)
        document += "<p" + std::to_string(i) + ":e p" + std::to_string(i) + ":a='1'/>";
    document += "</r>";
    const Outcome resolved = ResolvedParse().Run(document);
    EXPECT_TRUE(resolved.Resolved);
    EXPECT_EQ(resolved.Events, NamespaceModeParse().Run(document).Events);
}

// More attribute names than the resolver keeps known: names share slots, drive one another
// out and come back in another order, on tags that declare and tags that do not, and resolve
// as namespace mode reads them every time.
TEST(NamespaceResolver, AttributeNamesThatShareSlotsResolveEveryTime)
{
    constexpr int kNames = 600;
    std::string document = "<r xmlns:p='urn:p'>";
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < kNames; ++i)
        {
            const int k = (i * 7 + round * 13) % kNames;
            const std::string next = std::to_string((k + 1) % kNames);
            document += "<e a" + std::to_string(k) + "='1' p:b" + std::to_string(k) + "='2' p:b" + next + "='3'";
            if (i % 3 == round)
                document += " xmlns:q='urn:q' q:c" + next + "='4' a" + next + "='5'";
            document += "/>";
        }
    }
    document += "</r>";
    const Outcome resolved = ResolvedParse().Run(document);
    EXPECT_TRUE(resolved.Resolved);
    EXPECT_EQ(resolved.Events, NamespaceModeParse().Run(document).Events);
}

// Attribute names are known by the address a parser keeps them at; another parser may keep
// other names at the same address, so they are read again after NewParser.
TEST(NamespaceResolver, AttributeNamesOfANewParserAreReadAgain)
{
    QELExpatNameTable names(true);
    QELExpatNamespaceResolver resolver(names);
    char written[] = "ab";
    const XML_Char* attributes[] = {written, "1", nullptr};
    const auto firstName = [&]
    {
        std::string qName;
        EXPECT_NE(resolver.StartTag("e", attributes, 1), nullptr);
        resolver.VisitAttributes(attributes,
                                 [&qName](const QELExpatName& name, const XML_Char*) { qName = name.QName.ToUTF8(); });
        return qName;
    };
    EXPECT_EQ(firstName(), "ab");
    written[0] = 'c';
    resolver.NewParser();
    EXPECT_EQ(firstName(), "cb");
}

// A few names are forgotten pair by pair, many all at once; either way none is left known,
// wherever in its pair of slots another name moved it.
TEST(NamespaceResolver, EveryAttributeNameOfANewParserIsReadAgain)
{
    for (const std::size_t count : {std::size_t{3}, std::size_t{24}, std::size_t{200}})
    {
        SCOPED_TRACE(count);
        QELExpatNameTable names(true);
        QELExpatNamespaceResolver resolver(names);
        std::vector<std::string> written;
        for (std::size_t i = 0; i < count; ++i)
            written.push_back("a" + std::to_string(i));
        const auto qNames = [&]
        {
            std::vector<std::string> read;
            for (const std::string& name : written)
            {
                const XML_Char* attributes[] = {name.c_str(), "1", nullptr};
                EXPECT_NE(resolver.StartTag("e", attributes, 1), nullptr);
                resolver.VisitAttributes(attributes, [&read](const QELExpatName& attribute, const XML_Char*)
                                         { read.push_back(attribute.QName.ToUTF8()); });
            }
            return read;
        };
        const std::vector<std::string> first = qNames();
        for (std::string& name : written)
            name[0] = 'b';
        resolver.NewParser();
        const std::vector<std::string> second = qNames();
        ASSERT_EQ(second.size(), count);
        for (std::size_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(first[i], "a" + std::to_string(i));
            EXPECT_EQ(second[i], "b" + std::to_string(i));
        }
    }
}

TEST(NamespaceResolver, ProcessingInstructionTargetWithAColonIsIrregular)
{
    EXPECT_TRUE(QELExpatNamespaceResolver::IsIrregularTarget("a:b"));
    EXPECT_FALSE(QELExpatNamespaceResolver::IsIrregularTarget("ab"));
}
} // namespace
