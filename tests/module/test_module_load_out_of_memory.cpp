// Loads libQelXmlTools by path while memory runs out at each allocation of its load in turn:
// the registrations it makes while loading must not end the process; the library then compares,
// or fails with a status, and once loaded with memory enough it compares as ever.
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "runtime/QELStatus.h"
#include "string/QELUnicodeString.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{

// The allocation to fail, counted from when it was armed; 0 when none is to fail.
std::atomic<long> gFailAt{0};
std::atomic<long> gCounted{0};
std::atomic<bool> gFailed{false};

void* Allocate(std::size_t size) noexcept
{
    const long failAt = gFailAt.load();
    if (failAt != 0 && gCounted.fetch_add(1) + 1 == failAt)
    {
        gFailed = true;
        return nullptr;
    }
    return std::malloc(size > 0 ? size : 1);
}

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

// A fresh process loads the library while allocation failAt fails: 0 when no allocation
// failed and the library compared, 10 when one failed and the process went on to its end.
int LoadInChild(long failAt)
{
    gFailed = false;
    gCounted = 0;
    gFailAt = failAt;
    LoadedLibrary library;
    gFailAt = 0;
    if (!library.IsLoaded())
        return 2;
    unsigned char result = 7;
    const HRESULT status = library.Compare("<a x='1'>t</a>", "<a  x='1'>t</a>", result);
    if (gFailed)
        return 10;
    return status == S_OK && result == 1 ? 0 : 1;
}

TEST(LibraryLoadOutOfMemory, EachFailingAllocationOfTheLoadLeavesTheProcessRunning)
{
    for (long failAt = 1; failAt < 10000; ++failAt)
    {
        SCOPED_TRACE(testing::Message() << "allocation " << failAt);
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(LoadInChild(failAt));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        ASSERT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 10) << WEXITSTATUS(status);
        if (WEXITSTATUS(status) == 0)
            return;
    }
    FAIL() << "the load never ran without a failing allocation";
}

} // namespace

// The replacements pair malloc with free; the compiler cannot tell that they replace the
// global operators, and takes free after new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    if (void* storage = Allocate(size))
        return storage;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete[](void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t) noexcept { std::free(storage); }

void operator delete[](void* storage, std::size_t) noexcept { std::free(storage); }
