// Loads libQelXmlTools by path, compares through it, unloads it and loads it again,
// twice, as a host that takes the library as a plug-in does. The platform is linked
// here, so it stays loaded the whole time: it must forget what each load registered.
#include "runtime/QELBaseUnknown.h"
#include "runtime/QELMetaClass.h"
#include "runtime/QELStatus.h"
#include "runtime/QELVar.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"
#include "support/LoadedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

namespace
{
bool IsStillLoaded()
{
    void* handle = dlopen(QEL_XMLTOOLS_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// A component of the recorder's class: the platform serves its handler interfaces
// through the adapters that the loaded library registered. Its callbacks are never reached.
class RecorderStandIn : public QELBaseUnknown
{
public:
    QELMetaClass* GetMetaObject() const override
    {
        return fct_RetrieveMetaObject("SAX2Handler", TypeOfClass_Implementation, nullptr, "QELnull", "Tests", 0);
    }
};

// Where the code of an adapter lies, through its first word, the table of its virtual functions.
const void* BaseOfAdapter(const QELBaseUnknown* adapter)
{
    Dl_info info{};
    const void* table = *reinterpret_cast<void* const*>(adapter);
    return dladdr(table, &info) != 0 ? info.dli_fbase : nullptr;
}

TEST(LibraryReload, ComparesAfterEachLoadAndLeavesNoRegistrationBehind)
{
    ASSERT_FALSE(IsStillLoaded()) << "the test must be the one that loads the library";
    std::unique_ptr<RecorderStandIn, void (*)(RecorderStandIn*)> recorder(new RecorderStandIn(),
                                                                          [](RecorderStandIn* c) { c->Release(); });
    for (int load = 1; load <= 3; ++load)
    {
        SCOPED_TRACE(testing::Message() << "load " << load);
        LoadedLibrary library;
        ASSERT_TRUE(library.IsLoaded()) << dlerror();
        unsigned char result = 7;
        EXPECT_EQ(library.Compare("<a x='1'>t</a>", "<a  x='1'>t</a>", result), S_OK);
        EXPECT_EQ(result, 1);
        {
            QELISAXContentHandler_var content(recorder.get());
            QELISAXLexicalHandler_var lexical(recorder.get());
            ASSERT_NE(content, nullptr);
            ASSERT_NE(lexical, nullptr);
            EXPECT_EQ(BaseOfAdapter(content.Get()), library.Base());
            EXPECT_EQ(BaseOfAdapter(lexical.Get()), library.Base());
        }
        library.Unload();
        ASSERT_FALSE(IsStillLoaded());
        // Nothing answers for the unloaded library (before, the lookup jumped into unmapped code).
        EXPECT_EQ(QELISAXContentHandler_var(recorder.get()), nullptr);
        EXPECT_EQ(QELISAXLexicalHandler_var(recorder.get()), nullptr);
    }
}
} // namespace
