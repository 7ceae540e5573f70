// Loads libQelXmlTools by path, compares through it, unloads it and loads it again,
// twice, as a host that takes the library as a plug-in does. The platform is linked
// here, so it stays loaded the whole time: it must forget what each load registered.
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "runtime/QELBaseUnknown.h"
#include "runtime/QELMetaClass.h"
#include "runtime/QELStatus.h"
#include "runtime/QELVar.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"
#include "string/QELUnicodeString.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

namespace
{
// The library as a plug-in: opened by path, its classes reached through their exported
// (mangled) names, since nothing here links it.
class LoadedLibrary
{
public:
    LoadedLibrary() : _Handle(dlopen(QEL_XMLTOOLS_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary() { Unload(); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool IsLoaded() const { return _Handle != nullptr; }
    void Unload()
    {
        if (_Handle != nullptr)
            dlclose(_Handle);
        _Handle = nullptr;
    }
    // Where the library is mapped.
    const void* Base() const
    {
        Dl_info info{};
        void* marker = dlsym(_Handle, "BRONVIK_WUX2_INTERNAL_QelXmlTools");
        return marker != nullptr && dladdr(marker, &info) != 0 ? info.dli_fbase : nullptr;
    }
    // RunWithMemoryBuffers on two texts; status E_NOTIMPL when an export is missing.
    HRESULT Compare(const char* text1, const char* text2, unsigned char& result) const
    {
        using Construct = void (*)(QELXMLDiff*);
        using Destroy = void (*)(QELXMLDiff*);
        using ConstructOptions =
            void (*)(QELXMLDiffOptions*, unsigned char, unsigned char, unsigned char, unsigned char, unsigned char);
        using DestroyOptions = void (*)(QELXMLDiffOptions*);
        using RunWithMemoryBuffers = HRESULT (*)(QELXMLDiff*, const QELUnicodeString&, const QELUnicodeString&,
                                                 QELXMLDiffOptions&, unsigned char&);
        auto construct = Function<Construct>("_ZN10QELXMLDiffC1Ev");
        auto destroy = Function<Destroy>("_ZN10QELXMLDiffD1Ev");
        auto constructOptions = Function<ConstructOptions>("_ZN17QELXMLDiffOptionsC1Ehhhhh");
        auto destroyOptions = Function<DestroyOptions>("_ZN17QELXMLDiffOptionsD1Ev");
        auto run = Function<RunWithMemoryBuffers>(
            "_ZN10QELXMLDiff20RunWithMemoryBuffersERK16QELUnicodeStringS2_R17QELXMLDiffOptionsRh");
        if (!construct || !destroy || !constructOptions || !destroyOptions || !run)
            return E_NOTIMPL;
        alignas(QELXMLDiff) unsigned char diffStorage[sizeof(QELXMLDiff)];
        alignas(QELXMLDiffOptions) unsigned char optionsStorage[sizeof(QELXMLDiffOptions)];
        auto* diff = reinterpret_cast<QELXMLDiff*>(diffStorage);
        auto* options = reinterpret_cast<QELXMLDiffOptions*>(optionsStorage);
        construct(diff);
        constructOptions(options, 0, 0, 0, 0, 0);
        const HRESULT status = run(diff, text1, text2, *options, result);
        destroyOptions(options);
        destroy(diff);
        return status;
    }

private:
    template <class F>
    F Function(const char* name) const
    {
        return reinterpret_cast<F>(dlsym(_Handle, name));
    }

    void* _Handle;
};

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
