/*
 * Tests how a SAX2 handler object appears to its callers: its meta-class, the adapters that
 * QueryInterface yields for the content and lexical interfaces, and the path of a callback through
 * an adapter to the handler. A spy handler logs calls and answers each with a status of its own,
 * which lets the forwarding tests tell callbacks apart. Adapters hold a reference to the handler,
 * so it lives until the last of them is released. The last fixture wires a recorder to a real
 * reader, parses a sample document and compares the resulting event list.
 */
#include "QELXMLDiffOptions.h"
#include "QELXMLToolsModule.h"
#include "SAXEventList.h"
#include "events/SAXEvent.h"
#include "handler/SAX2Handler.h"
#include "runtime/QELMetaClass.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "support/SAXTestFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A recorder that logs which callback ran with which arguments and answers with
// a status of its own per callback, so forwarding can be told apart.
class SpyHandler : public SAX2Handler
{
public:
    // Both constructor arguments can be null here because the callbacks overridden below only log
    // and remember pointers. The live count rises here and falls in the destructor, so a test can
    // see when the last reference went.
    SpyHandler() : SAX2Handler(nullptr, nullptr) { ++LiveCount(); }
    ~SpyHandler() override { --LiveCount(); }

    // One counter shared by all spies. It is a plain int, so spies must not be made or destroyed
    // on several threads at once.
    static int& LiveCount()
    {
        static int count = 0;
        return count;
    }

    // Statuses run from 101 to 111 for content callbacks and from 201 to 207 for lexical ones. No
    // two are equal, so a call sent to the wrong callback shows in the returned status as well as
    // in the log.
    HRESULT StartDocument() override { return Log("StartDocument", 101); }
    HRESULT EndDocument() override { return Log("EndDocument", 102); }
    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override
    {
        lastAttributes = attributes.Get();
        return Log("StartElement " + Join({uri, localName, qName}), 103);
    }
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override
    {
        return Log("EndElement " + Join({uri, localName, qName}), 104);
    }
    HRESULT Characters(const QELUnicodeString& text) override { return Log("Characters " + Join({text}), 105); }
    HRESULT IgnorableWhiteSpace(const QELUnicodeString& text) override
    {
        return Log("IgnorableWhiteSpace " + Join({text}), 106);
    }
    HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) override
    {
        return Log("ProcessingInstruction " + Join({target, data}), 107);
    }
    HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) override
    {
        lastLocator = locator.Get();
        return Log("SetDocumentLocator", 108);
    }
    HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri) override
    {
        return Log("StartPrefixMapping " + Join({prefix, uri}), 109);
    }
    HRESULT EndPrefixMapping(const QELUnicodeString& prefix) override
    {
        return Log("EndPrefixMapping " + Join({prefix}), 110);
    }
    HRESULT SkippedEntity(const QELUnicodeString& name) override { return Log("SkippedEntity " + Join({name}), 111); }
    HRESULT Comment(const QELUnicodeString& text) override { return Log("Comment " + Join({text}), 201); }
    HRESULT EndCDATA() override { return Log("EndCDATA", 202); }
    HRESULT EndDTD() override { return Log("EndDTD", 203); }
    HRESULT EndEntity(const QELUnicodeString& name) override { return Log("EndEntity " + Join({name}), 204); }
    HRESULT StartCDATA() override { return Log("StartCDATA", 205); }
    HRESULT StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                     const QELUnicodeString& systemId) override
    {
        return Log("StartDTD " + Join({name, publicId, systemId}), 206);
    }
    HRESULT StartEntity(const QELUnicodeString& name) override { return Log("StartEntity " + Join({name}), 207); }

    std::vector<std::string> log;
    // Bare pointers that hold no reference: they serve to compare addresses while the test keeps
    // the objects alive.
    QELISAXAttributes* lastAttributes = nullptr;
    QELISAXLocator* lastLocator = nullptr;

private:
    // Puts each part in brackets with a bar between, so u, l and p:l become [u]|[l]|[p:l]. An
    // empty part still shows as [], which keeps the number of arguments visible, and spaces at the
    // ends of a part can be seen too.
    static std::string Join(std::initializer_list<QELUnicodeString> parts)
    {
        std::string joined;
        for (const QELUnicodeString& part : parts)
            joined += (joined.empty() ? "[" : "|[") + part.ToUTF8() + "]";
        return joined;
    }
    HRESULT Log(std::string entry, HRESULT status)
    {
        log.push_back(std::move(entry));
        return status;
    }
};

// ---------------------------------------------------------------- the handler's meta-class

TEST(HandlerMetaClass, NamesTheClassAndItsAncestors)
{
    ComponentPtr<SAX2Handler> handler(new SAX2Handler(nullptr, nullptr));
    EXPECT_STREQ(handler->IsA(), "SAX2Handler");
    EXPECT_EQ(handler->IsAKindOf("SAX2Handler"), 1);
    // Kinship covers the base class and the error handler interface, which the handler implements
    // itself. The content handler interface is reached through an adapter instead, so the answer
    // for it is 0, as it is for a null name.
    EXPECT_EQ(handler->IsAKindOf("QELSAXDefaultHandler"), 1);
    EXPECT_EQ(handler->IsAKindOf("QELISAXErrorHandler"), 1);
    EXPECT_EQ(handler->IsAKindOf("QELISAXContentHandler"), 0);
    EXPECT_EQ(handler->IsAKindOf(nullptr), 0);
}

TEST(HandlerMetaClass, IsRetrievedOnceWithTheDeclaredIdentity)
{
    ComponentPtr<SAX2Handler> first(new SAX2Handler(nullptr, nullptr));
    ComponentPtr<SAX2Handler> second(new SAX2Handler(nullptr, nullptr));
    QELMetaClass* meta = first->GetMetaObject();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(second->GetMetaObject(), meta);
    EXPECT_EQ(SAX2Handler::MetaObject(), meta);
    // The runtime hands out the same meta-class by name: it was made at load.
    EXPECT_EQ(fct_RetrieveMetaObject("SAX2Handler", TypeOfClass_Unknown, nullptr, "QELnull", "x", 0), meta);
    EXPECT_STREQ(meta->GetName(), "SAX2Handler");
    EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClass_Implementation);
    EXPECT_EQ(meta->GetParent(), QELSAXDefaultHandler::MetaObject());
    EXPECT_STREQ(meta->GetFrameworkName(), "Pelorine");
    EXPECT_EQ(meta->GetInstanceSize(), static_cast<long>(sizeof(SAX2Handler)));
}

TEST(ModuleMarker, ReturnsOne) { EXPECT_EQ(BRONVIK_WUX2_INTERNAL_QelXmlTools(), 1); }

// ---------------------------------------------------------------- adapters

struct AdapterKind
{
    const char* name;
    const IID* iid;
    // A function rather than a stored pointer, so the meta-class is asked for when a test runs and
    // not while the constants below are initialised.
    QELMetaClass* (*interfaceMeta)();
    QELBaseUnknown* (*create)(QELBaseUnknown*, QELBaseUnknown*);
};

void PrintTo(const AdapterKind& kind, std::ostream* out) { *out << kind.name; }

const AdapterKind kContent{"QELISAXContentHandler", &IID_QELISAXContentHandler, &QELISAXContentHandler::MetaObject,
                           &CreateTIEQELISAXContentHandlerSAX2Handler};
const AdapterKind kLexical{"QELISAXLexicalHandler", &IID_QELISAXLexicalHandler, &QELISAXLexicalHandler::MetaObject,
                           &CreateTIEQELISAXLexicalHandlerSAX2Handler};

class Adapter : public ::testing::TestWithParam<AdapterKind>
{
protected:
    // The adapter the runtime gives for a query of the handler; null when refused.
    ComponentPtr<QELBaseUnknown> Query(QELBaseUnknown* component)
    {
        // Starts null, so the check below can demand that success and a non-null object go
        // together. The returned ComponentPtr takes over the query's reference without adding one,
        // which is why a later AddRef on the adapter gives 2.
        QELBaseUnknown* object = nullptr;
        const HRESULT status = component->QueryInterface(*GetParam().iid, &object);
        EXPECT_EQ(QELSucceeded(status), object != nullptr);
        return ComponentPtr<QELBaseUnknown>(object);
    }

    ComponentPtr<SpyHandler> handler{new SpyHandler()};
};

TEST_P(Adapter, QueryGivesAnAdapterWithItsOwnMetaClass)
{
    ComponentPtr<QELBaseUnknown> adapter = Query(handler.get());
    ASSERT_NE(adapter, nullptr);
    EXPECT_NE(adapter.get(), static_cast<QELBaseUnknown*>(handler.get()));
    QELMetaClass* meta = adapter->GetMetaObject();
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta->GetName(), GetParam().name);
    EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClass_TieAdapter);
    ASSERT_NE(meta->GetInterfaceId(), nullptr);
    EXPECT_EQ(*meta->GetInterfaceId(), *GetParam().iid);
    EXPECT_EQ(meta->GetParent(), GetParam().interfaceMeta());
    EXPECT_EQ(meta->GetImplementationMeta(), SAX2Handler::MetaObject());
    // Not the interface's own meta-class, though it bears the same name.
    EXPECT_NE(meta, GetParam().interfaceMeta());
    ComponentPtr<QELBaseUnknown> another = Query(handler.get());
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(another->GetMetaObject(), meta);
}

TEST_P(Adapter, KeepsTheHandlerAliveUntilItsLastRelease)
{
    // Counts the fixture's handler too. With no other spy alive the value is 1: it stays 1 after
    // the fixture lets go, since the adapter holds a reference, and falls to 0 with the adapter.
    const int before = SpyHandler::LiveCount();
    ComponentPtr<QELBaseUnknown> adapter = Query(handler.get());
    ASSERT_NE(adapter, nullptr);
    handler.reset();
    EXPECT_EQ(SpyHandler::LiveCount(), before);
    EXPECT_EQ(adapter->AddRef(), 2u);
    EXPECT_EQ(adapter->Release(), 1u);
    adapter.reset();
    EXPECT_EQ(SpyHandler::LiveCount(), before - 1);
}

TEST_P(Adapter, AnswersQueriesForItselfAndForTheHandler)
{
    ComponentPtr<QELBaseUnknown> adapter = Query(handler.get());
    ASSERT_NE(adapter, nullptr);
    ComponentPtr<QELBaseUnknown> self = Query(adapter.get());
    EXPECT_EQ(self.get(), adapter.get());

    // The query for the base interface leads to the handler and not to the adapter, so whichever
    // adapter a caller starts from, it gets the same pointer to compare identities by.
    QELBaseUnknown* object = nullptr;
    ASSERT_EQ(adapter->QueryInterface(IID_QELBaseUnknown, &object), S_OK);
    ComponentPtr<QELBaseUnknown> base(object);
    EXPECT_EQ(base.get(), static_cast<QELBaseUnknown*>(handler.get()));

    QELISAXErrorHandler_var errors(adapter.get());
    EXPECT_EQ(errors.Get(), static_cast<QELISAXErrorHandler*>(handler.get()));

    const IID& other =
        GetParam().iid == &IID_QELISAXContentHandler ? IID_QELISAXLexicalHandler : IID_QELISAXContentHandler;
    ASSERT_EQ(adapter->QueryInterface(other, &object), S_OK);
    ComponentPtr<QELBaseUnknown> sibling(object);
    EXPECT_NE(sibling.get(), adapter.get());
    EXPECT_NE(sibling->GetMetaObject(), adapter->GetMetaObject());
}

// Allocation that fails on every call, for the storage of adapters.
void* NoMemory(std::size_t) { return nullptr; }

TEST_P(Adapter, WithoutStorageTheCreationFunctionGivesNullAndTheHandleStaysNull)
{
    // The fixture has already made the handler, so the failing allocator meets only the adapters.
    // No ASSERT stands between the two allocator calls, because an early return would leave the
    // failing one in place for later tests.
    QELSetComponentAllocator(&NoMemory, &std::free);
    QELBaseUnknown* created = GetParam().create(handler.get(), nullptr);
    QELBaseUnknown* queried = nullptr;
    const HRESULT status = handler->QueryInterface(*GetParam().iid, &queried);
    QELSetComponentAllocator(nullptr, nullptr);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(status, E_NOINTERFACE);
    EXPECT_EQ(queried, nullptr);
    EXPECT_EQ(handler->log.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothInterfaces, Adapter, ::testing::Values(kContent, kLexical),
                         [](const ::testing::TestParamInfo<AdapterKind>& param)
                         { return std::string(param.param.name); });

TEST(AdapterMetaClasses, HandlersMadeOnSeveralThreadsAtOnceShareThem)
{
    constexpr int kThreads = 8;
    struct Seen
    {
        QELMetaClass* handler = nullptr;
        QELMetaClass* content = nullptr;
        QELMetaClass* lexical = nullptr;
    };
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed, and the vector must not grow while they run.
    std::vector<Seen> seen(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&seen, &ready, i]
            {
                // Each thread reports in and then waits until all 8 have, so that handlers and
                // adapters are created close together and a race in making the meta-classes has a
                // chance to show.
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                ComponentPtr<SAX2Handler> handler(new SAX2Handler(nullptr, nullptr));
                QELISAXContentHandler_var content(handler.get());
                QELISAXLexicalHandler_var lexical(handler.get());
                // A null entry stands for a failed query and is reported by the checks after the
                // join.
                seen[static_cast<std::size_t>(i)] = {handler->GetMetaObject(),
                                                     content != nullptr ? content->GetMetaObject() : nullptr,
                                                     lexical != nullptr ? lexical->GetMetaObject() : nullptr};
            });
    for (std::thread& thread : threads)
        thread.join();
    for (const Seen& s : seen)
    {
        EXPECT_EQ(s.handler, SAX2Handler::MetaObject());
        ASSERT_NE(s.content, nullptr);
        ASSERT_NE(s.lexical, nullptr);
        EXPECT_EQ(s.content, seen[0].content);
        EXPECT_EQ(s.lexical, seen[0].lexical);
    }
    EXPECT_NE(seen[0].content, seen[0].lexical);
}

// ---------------------------------------------------------------- forwarding

struct ForwardCase
{
    const char* name;
    // Gets both interfaces and uses the one that owns the operation, so a single table covers both
    // adapters.
    std::function<HRESULT(QELISAXContentHandler&, QELISAXLexicalHandler&)> call;
    std::string logged;
    HRESULT status;
};

void PrintTo(const ForwardCase& c, std::ostream* out) { *out << c.name; }

class Forwarding : public ::testing::TestWithParam<ForwardCase>
{
};

TEST_P(Forwarding, RunsTheHandlerCallbackOfTheSameNameAndReturnsItsStatus)
{
    ComponentPtr<SpyHandler> handler(new SpyHandler());
    QELISAXContentHandler_var content(handler.get());
    QELISAXLexicalHandler_var lexical(handler.get());
    ASSERT_NE(content, nullptr);
    ASSERT_NE(lexical, nullptr);
    // The status has to come back as the exact number, not just as success. The whole log is
    // compared next, so an extra or a missing callback fails as surely as a wrong one.
    EXPECT_EQ(GetParam().call(*content, *lexical), GetParam().status);
    EXPECT_EQ(handler->log, std::vector<std::string>{GetParam().logged});
}

// Arguments differ within a case, so swapped ones would show: StartElement must deliver u, l and
// p:l in that order, giving the entry StartElement [u]|[l]|[p:l] and status 103. Texts with spaces
// at their ends check that nothing is trimmed on the way. A new operation needs a row here and a
// spy callback with its own status.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, Forwarding,
    ::testing::Values(
        ForwardCase{"StartDocument", [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.StartDocument(); },
                    "StartDocument", 101},
        ForwardCase{"EndDocument", [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.EndDocument(); },
                    "EndDocument", 102},
        ForwardCase{"StartElement",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&)
                    { return c.StartElement("u", "l", "p:l", MakeAttributes({})); },
                    "StartElement [u]|[l]|[p:l]", 103},
        ForwardCase{"EndElement",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.EndElement("u", "l", "p:l"); },
                    "EndElement [u]|[l]|[p:l]", 104},
        ForwardCase{"Characters", [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.Characters(" t"); },
                    "Characters [ t]", 105},
        ForwardCase{"IgnorableWhiteSpace",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.IgnorableWhiteSpace("  "); },
                    "IgnorableWhiteSpace [  ]", 106},
        ForwardCase{"ProcessingInstruction",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.ProcessingInstruction("t", "d"); },
                    "ProcessingInstruction [t]|[d]", 107},
        ForwardCase{"SetDocumentLocator",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&)
                    { return c.SetDocumentLocator(QELISAXLocator_var::Adopt(new FakeLocator())); },
                    "SetDocumentLocator", 108},
        ForwardCase{"StartPrefixMapping",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.StartPrefixMapping("p", "u"); },
                    "StartPrefixMapping [p]|[u]", 109},
        ForwardCase{"EndPrefixMapping",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.EndPrefixMapping("p"); },
                    "EndPrefixMapping [p]", 110},
        ForwardCase{"SkippedEntity",
                    [](QELISAXContentHandler& c, QELISAXLexicalHandler&) { return c.SkippedEntity("e"); },
                    "SkippedEntity [e]", 111},
        ForwardCase{"Comment", [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.Comment(" c "); },
                    "Comment [ c ]", 201},
        ForwardCase{"EndCDATA", [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.EndCDATA(); },
                    "EndCDATA", 202},
        ForwardCase{"EndDTD", [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.EndDTD(); }, "EndDTD",
                    203},
        ForwardCase{"EndEntity", [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.EndEntity("e"); },
                    "EndEntity [e]", 204},
        ForwardCase{"StartCDATA", [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.StartCDATA(); },
                    "StartCDATA", 205},
        ForwardCase{"StartDTD",
                    [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.StartDTD("d", "p", "s"); },
                    "StartDTD [d]|[p]|[s]", 206},
        ForwardCase{"StartEntity", [](QELISAXContentHandler&, QELISAXLexicalHandler& l) { return l.StartEntity("e"); },
                    "StartEntity [e]", 207}),
    [](const ::testing::TestParamInfo<ForwardCase>& param) { return std::string(param.param.name); });

TEST(Forwarding, PassesTheSameAttributesAndLocatorHandles)
{
    ComponentPtr<SpyHandler> handler(new SpyHandler());
    QELISAXContentHandler_var content(handler.get());
    ASSERT_NE(content, nullptr);
    QELISAXAttributes_var attributes = MakeAttributes({{"a", "1", "", "a"}});
    QELISAXLocator_var locator = QELISAXLocator_var::Adopt(new FakeLocator());
    content->StartElement("", "a", "a", attributes);
    content->SetDocumentLocator(locator);
    EXPECT_EQ(handler->lastAttributes, attributes.Get());
    EXPECT_EQ(handler->lastLocator, locator.Get());
}

TEST(Forwarding, RecorderCallbacksThroughTheAdaptersRecordAndReportTheirStatus)
{
    QELXMLDiffOptions options(0, 0, 0, 0, 0);
    SAXEventList list(0);
    ComponentPtr<SAX2Handler> handler(new SAX2Handler(&options, &list));
    QELISAXContentHandler_var content(handler.get());
    QELISAXLexicalHandler_var lexical(handler.get());
    ASSERT_NE(content, nullptr);
    ASSERT_NE(lexical, nullptr);
    // Before a locator is set the recorder refuses the text with E_FAIL and adds nothing, which is
    // why it is missing from the list below.
    EXPECT_EQ(content->Characters("early"), E_FAIL);
    auto* locator = new FakeLocator();
    // With this set to 2, the comment and the end tag below return 2 yet are still recorded, while
    // the start tag returns S_OK.
    locator->columnStatus = 2;
    EXPECT_EQ(content->SetDocumentLocator(QELISAXLocator_var::Adopt(locator)), S_OK);
    EXPECT_EQ(content->StartElement("", "a", "a", MakeAttributes({{"x", "1", "", "x"}})), S_OK);
    EXPECT_EQ(lexical->Comment("c"), 2);
    // The DTD and entity callbacks report S_OK but leave no record, so the list ends up with 3
    // entries: start tag, comment and end tag.
    EXPECT_EQ(lexical->StartDTD("d", "", ""), S_OK);
    EXPECT_EQ(lexical->EndDTD(), S_OK);
    EXPECT_EQ(lexical->StartEntity("e"), S_OK);
    EXPECT_EQ(lexical->EndEntity("e"), S_OK);
    EXPECT_EQ(content->EndElement("", "a", "a"), 2);
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(static_cast<const SAXEvent*>(list[1])->ToString().ToUTF8(), "<a x=\"1\">");
    EXPECT_EQ(static_cast<const SAXEvent*>(list[2])->ToString().ToUTF8(), "<!--c-->");
    EXPECT_EQ(static_cast<const SAXEvent*>(list[3])->ToString().ToUTF8(), "</a>");
}
} // namespace

// ---------------------------------------------------------------- the whole wiring, with the platform's reader

// A real reader wired to a recorder the way the comparison wires it: content and
// lexical handler through the adapters, the handler itself as error handler.
class ReaderWiring : public ::testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests may use the reader
    // without checking it. The local handles end with this function; from then on the reader's own
    // references keep the adapters alive.
    void SetUp() override
    {
        ASSERT_EQ(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX), S_OK);
        ASSERT_NE(factory, nullptr);
        ASSERT_EQ(factory->CreateReader(reader), S_OK);
        ASSERT_NE(reader, nullptr);
        QELISAXContentHandler_var content(handler.get());
        QELISAXLexicalHandler_var lexical(handler.get());
        QELISAXErrorHandler_var errors(handler.get());
        ASSERT_NE(content, nullptr);
        ASSERT_NE(lexical, nullptr);
        ASSERT_NE(errors, nullptr);
        ASSERT_EQ(reader->SetContentHandler(content), S_OK);
        ASSERT_EQ(reader->SetErrorHandler(errors), S_OK);
        // In SAX2 a lexical handler is set as a property, not through a setter of its own; here it
        // is passed through a handle to the base interface.
        ASSERT_EQ(reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, QELBaseUnknown_var(lexical)),
                  S_OK);
        // Validation is off, so the document need not match a DTD. With namespaces and prefixes
        // both on, the reported attributes include the xmlns declarations and carry qualified
        // names, and the expected forms below rely on that.
        ASSERT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::ValidationFeature, 0), S_OK);
        ASSERT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, 1), S_OK);
        ASSERT_EQ(reader->SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, 1), S_OK);
    }

    HRESULT ParseFile(const char* name)
    {
        const QELUnicodeString path((std::string(QEL_TEST_DATA_DIR) + "/module/" + name).c_str());
        QELISAXInputSource_var source;
        // If the source cannot be created, its failing status goes back to the caller, whose check
        // then fails, and Parse is not reached.
        const HRESULT status = factory->CreateInputSource(path, path, source);
        if (QELFailed(status))
            return status;
        return reader->Parse(source);
    }

    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> forms;
        // Positions in the list run from 1 up to and including Size().
        for (int position = 1; position <= list.Size(); ++position)
            forms.push_back(static_cast<const SAXEvent*>(list[position])->ToString().ToUTF8());
        return forms;
    }

    // Does no range check of its own. The reference is good only until the list is emptied, as the
    // next parse does.
    const SAXEvent& At(int position) const { return *static_cast<const SAXEvent*>(list[position]); }

    // The handler is given the address of this object, so a test changes the settings by assigning
    // to it, without building a new handler.
    QELXMLDiffOptions options{0, 0, 0, 0, 0};
    // Declared before the reader: the list must outlive the handler that the reader holds.
    SAXEventList list{0};
    ComponentPtr<SAX2Handler> handler{new SAX2Handler(&options, &list)};
    // Members are destroyed in reverse order: the reader goes first, then the factory, then the
    // fixture's own reference to the handler, while list and options still exist.
    QELIXMLSAX2Factory_var factory;
    QELISAXXMLReader_var reader;
};

TEST_F(ReaderWiring, RecordsARealDocumentInOrderThroughTheAdapters)
{
    ASSERT_EQ(ParseFile("wiring.xml"), S_OK);
    // White space between elements is recorded as text of its own, the CDATA section becomes three
    // records, and e gives a start and an end though it has no content. No record stands for the
    // start or end of the document, so the list runs from the processing instruction to the
    // closing tag, 15 entries in all.
    const std::vector<std::string> expected = {
        "<?pi some data?>",
        "<r b=\"2\" p:a=\"1\" xmlns:p=\"urn:p\" xmlns=\"urn:d\">",
        "\"\n  \"",
        "<!-- note -->",
        "\"\n  \"",
        "<p:c>",
        "<![CDATA[",
        "\"x<y\"",
        "]]>",
        "</p:c>",
        "\"\n  \"",
        "<e>",
        "</e>",
        "\"\n\"",
        "</r>",
    };
    EXPECT_EQ(Recorded(), expected);
    ASSERT_EQ(list.Size(), static_cast<int>(expected.size()));
    // Record 1 is the processing instruction, 6 the start of p:c and 15 the end of r. The size
    // check above must be fatal, since a shorter list would make position 15 invalid.
    EXPECT_EQ(At(1).GetLine(), 3);
    EXPECT_EQ(At(2).GetLine(), 4);
    EXPECT_EQ(At(6).GetLine(), 6);
    EXPECT_EQ(At(12).GetLine(), 7);
    EXPECT_EQ(At(15).GetLine(), 8);
}

TEST_F(ReaderWiring, IgnorePrefixGivesNamespaceFormsOfNamesAndDeclarations)
{
    // The second argument turns names into {namespace}local form: p:a becomes {urn:p}a, while b
    // has no namespace and stays as it is. The declarations change too, and the default one now
    // comes before the one for p, the reverse of their order in the plain form.
    options = QELXMLDiffOptions(0, 1, 0, 0, 0);
    ASSERT_EQ(ParseFile("wiring.xml"), S_OK);
    ASSERT_GE(list.Size(), 2);
    EXPECT_EQ(At(2).ToString().ToUTF8(), "<r b=\"2\" {http://www.w3.org/2000/xmlns/}=\"urn:d\" "
                                         "{http://www.w3.org/2000/xmlns/}p=\"urn:p\" {urn:p}a=\"1\">");
    // With the fourth argument set too, the namespace declarations are left out. Position 2 is the
    // root element again only because a new parse empties the list.
    options = QELXMLDiffOptions(0, 1, 0, 1, 0);
    ASSERT_EQ(ParseFile("wiring.xml"), S_OK);
    EXPECT_EQ(At(2).ToString().ToUTF8(), "<r b=\"2\" {urn:p}a=\"1\">");
}

TEST_F(ReaderWiring, ASecondParseStartsFromAnEmptyList)
{
    ASSERT_EQ(ParseFile("wiring.xml"), S_OK);
    // Kept as strings, since the second parse discards the records themselves. If it appended
    // instead, the second result would hold 30 entries, not 15.
    const std::vector<std::string> first = Recorded();
    ASSERT_EQ(ParseFile("wiring.xml"), S_OK);
    EXPECT_EQ(Recorded(), first);
}

TEST_F(ReaderWiring, ReleasingTheReaderReleasesTheAdaptersAndSoTheHandler)
{
    ASSERT_EQ(ParseFile("wiring.xml"), S_OK);
    // The adapters held by the reader still refer to the handler, so dropping the fixture's
    // reference leaves the records in place.
    handler.reset();
    EXPECT_GT(list.Size(), 0);
    // The handler's end empties the list, although the list itself belongs to the fixture and
    // lives on. The factory is still held at this point, so it must not keep the reader alive.
    reader = nullptr;
    // The last reference went with the reader's adapters: the records are gone.
    EXPECT_EQ(list.Size(), 0);
}
