#pragma once

#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "runtime/QELStatus.h"
#include "string/QELUnicodeString.h"

#include <dlfcn.h>

// The library as a plug-in: opened by path (QEL_XMLTOOLS_LIBRARY, set by the test's target), its
// classes reached through their exported (mangled) names, since nothing here links it.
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
