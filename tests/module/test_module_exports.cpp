// Links the real shared library: what it exports, and that it registered its adapters while loading.
#include "QELXMLDiffOptions.h"
#include "QELXMLToolsModule.h"
#include "runtime/QELBaseUnknown.h"
#include "runtime/QELMetaClass.h"
#include "runtime/QELVar.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace
{
// The loaded libQelXmlTools, found through one of its exports.
void* LibraryHandle()
{
    Dl_info info{};
    // dladdr returns 0 when no loaded object contains the address. The null result then makes the
    // ASSERT_NE in each calling test stop it before any lookup.
    if (dladdr(reinterpret_cast<void*>(&BRONVIK_WUX2_INTERNAL_QelXmlTools), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // RTLD_NOLOAD yields a handle only when the library is already mapped, so no further copy is
    // loaded here. A successful call still adds a reference, which the caller gives back with
    // dlclose.
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

TEST(LibraryExports, MarkerAndCreationFunctionsUnderPlainNames)
{
    void* library = LibraryHandle();
    ASSERT_NE(library, nullptr);
    for (const char* name : {"CreateTIEQELISAXContentHandlerSAX2Handler", "CreateTIEQELISAXLexicalHandlerSAX2Handler",
                             "BRONVIK_WUX2_INTERNAL_QelXmlTools"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // Calling through the address found by name shows that the lookup led to a working function,
    // not just to some symbol.
    auto marker = reinterpret_cast<int (*)()>(dlsym(library, "BRONVIK_WUX2_INTERNAL_QelXmlTools"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker(), 1);
    dlclose(library);
}

TEST(LibraryExports, InternalClassesStayHidden)
{
    void* library = LibraryHandle();
    ASSERT_NE(library, nullptr);
    // dlsym compares raw symbol names, so C++ members are given in mangled form, where the number
    // before a name is its length, as 11 for SAX2Handler. A misspelt name would give null too, so
    // these strings must follow a renamed class or method.
    for (const char* name : {
             "_ZN11SAX2Handler11ClearEventsEv",           // SAX2Handler::ClearEvents
             "_ZN11SAX2Handler10MetaObjectEv",            // SAX2Handler::MetaObject
             "_ZTV11SAX2Handler",                         // its vtable
             "_ZTV35TIEQELISAXContentHandlerSAX2Handler", // the adapters' vtables
             "_ZTV35TIEQELISAXLexicalHandlerSAX2Handler",
             "_ZTV20SAXStartElementEvent", // an event record
             "_ZN12SAXEventListD2Ev",      // the event list
         })
        EXPECT_EQ(dlsym(library, name), nullptr) << name;
    // The exported classes are there.
    EXPECT_NE(dlsym(library, "_ZTV17QELXMLDiffOptions"), nullptr);
    // The same handle must find these, which shows that the nulls above come from hidden names and
    // not from a failing lookup.
    EXPECT_NE(dlsym(library, "_ZTV10QELXMLDiff"), nullptr);
    dlclose(library);
}

// Stands for a recorder: a component of the recorder's class, which the library
// made and registered while it loaded. Its callbacks are never reached here.
class RecorderStandIn : public QELBaseUnknown
{
public:
    QELMetaClass* GetMetaObject() const override
    {
        // Same name, so the runtime hands out the meta-class the library made.
        return fct_RetrieveMetaObject("SAX2Handler", TypeOfClass_Implementation, nullptr, "QELnull", "Tests", 0);
    }
};

TEST(LibraryRegistrations, BothInterfacesAreServedByTheLibrarysAdapters)
{
    // The component ends through Release rather than delete, also when an ASSERT leaves the test
    // early.
    std::unique_ptr<RecorderStandIn, void (*)(RecorderStandIn*)> component(new RecorderStandIn(),
                                                                           [](RecorderStandIn* c) { c->Release(); });
    QELMetaClass* handlerMeta = component->GetMetaObject();
    ASSERT_NE(handlerMeta, nullptr);
    EXPECT_EQ(handlerMeta->GetTypeOfClass(), TypeOfClass_Implementation);
    EXPECT_STREQ(handlerMeta->GetFrameworkName(), "Pelorine");
    {
        QELISAXContentHandler_var content(component.get());
        QELISAXLexicalHandler_var lexical(component.get());
        ASSERT_NE(content, nullptr);
        ASSERT_NE(lexical, nullptr);
        EXPECT_STREQ(content->GetMetaObject()->GetName(), "QELISAXContentHandler");
        EXPECT_STREQ(lexical->GetMetaObject()->GetName(), "QELISAXLexicalHandler");
        EXPECT_EQ(content->GetMetaObject()->GetImplementationMeta(), handlerMeta);
        EXPECT_EQ(lexical->GetMetaObject()->GetImplementationMeta(), handlerMeta);
        EXPECT_EQ(content->GetMetaObject()->GetTypeOfClass(), TypeOfClass_TieAdapter);
    }
}

TEST(Options, AccessorsReturnTheStoredBytesUnchanged)
{
    // The values 2 and 255 would be lost if an accessor reduced its byte to 0 or 1.
    const QELXMLDiffOptions options(2, 0, 255, 0, 1);
    auto bytes = [](const QELXMLDiffOptions& o)
    {
        // The braces build a string of exactly five chars, so zero bytes count in the comparison
        // instead of ending it.
        return std::string{static_cast<char>(o.IgnoreWhiteSpace()), static_cast<char>(o.IgnorePrefix()),
                           static_cast<char>(o.IgnoreComments()), static_cast<char>(o.IgnoreNsAttributes()),
                           static_cast<char>(o.IgnoreCData())};
    };
    // 255 needs the cast because braces reject a narrowing constant where char is signed; 2, 0 and
    // 1 fit.
    const std::string expected{2, 0, static_cast<char>(255), 0, 1};
    EXPECT_EQ(bytes(options), expected);
    const QELXMLDiffOptions copy(options);
    EXPECT_EQ(bytes(copy), expected);
    QELXMLDiffOptions assigned(1, 1, 1, 1, 1);
    QELXMLDiffOptions& result = (assigned = options);
    EXPECT_EQ(&result, &assigned);
    EXPECT_EQ(bytes(assigned), expected);
}
} // namespace
