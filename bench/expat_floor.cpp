// Lower bound for any comparison: parse both documents with expat, namespace
// processing on, handlers that do nothing.
//
// usage: qel_expat_floor [--no-namespaces | --parallel] A.xml B.xml
//        qel_expat_floor --tree JOBS DIR1 DIR2
//        (exit 0 when every document parses, 2 otherwise)
// --tree parses every *.xml file below DIR1 and the file at the same path below DIR2, the
// pairs shared out among JOBS threads: the floor for comparing two trees.
// --parallel parses the two files at once, on a thread each: the floor of two threads.
// --no-namespaces parses without namespace processing: a reference that shows what
// expat's own namespace work costs, not a floor for a namespace-aware comparison.

#include <expat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <ftw.h>
#include <sys/stat.h>

namespace
{

// Fixed chunks, as a streaming tool would feed them. Note: expat before 2.6
// rescans a token that spans chunks on every new chunk, so one huge start
// tag (the attrs shape) costs quadratic time here, as it would in any tool
// fed the same way.
constexpr int kChunk = 64 * 1024;

void XMLCALL onStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL onEnd(void*, const XML_Char*) {}
void XMLCALL onText(void*, const XML_Char*, int) {}

bool parseFile(const char* path, bool namespaces)
{
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
    {
        std::fprintf(stderr, "qel_expat_floor: %s: %s\n", path, std::strerror(errno));
        return false;
    }
    XML_Parser p = namespaces ? XML_ParserCreateNS(nullptr, '\x01') : XML_ParserCreate(nullptr);
    if (!p)
    {
        std::fclose(f);
        std::fprintf(stderr, "qel_expat_floor: out of memory\n");
        return false;
    }
    XML_SetElementHandler(p, onStart, onEnd);
    XML_SetCharacterDataHandler(p, onText);
    bool ok = true;
    for (;;)
    {
        void* buf = XML_GetBuffer(p, kChunk);
        if (!buf)
        {
            std::fprintf(stderr, "qel_expat_floor: %s: out of memory\n", path);
            ok = false;
            break;
        }
        size_t n = std::fread(buf, 1, kChunk, f);
        if (std::ferror(f))
        {
            std::fprintf(stderr, "qel_expat_floor: %s: read error\n", path);
            ok = false;
            break;
        }
        bool last = n < static_cast<size_t>(kChunk);
        if (XML_ParseBuffer(p, static_cast<int>(n), last) == XML_STATUS_ERROR)
        {
            std::fprintf(stderr, "qel_expat_floor: %s:%lu:%lu: %s\n", path,
                         static_cast<unsigned long>(XML_GetCurrentLineNumber(p)),
                         static_cast<unsigned long>(XML_GetCurrentColumnNumber(p)),
                         XML_ErrorString(XML_GetErrorCode(p)));
            ok = false;
            break;
        }
        if (last)
            break;
    }
    XML_ParserFree(p);
    std::fclose(f);
    return ok;
}

// The *.xml files below the folder nftw walks, relative to it: the listing a tree comparison needs
// at the least, without a path object per file.
std::vector<std::string>* gListed = nullptr;
size_t gRootLength = 0;

int ListFile(const char* path, const struct stat*, int type, struct FTW*)
{
    const size_t length = std::strlen(path);
    if (type == FTW_F && length > 4 && std::strcmp(path + length - 4, ".xml") == 0)
        gListed->emplace_back(path + gRootLength + 1, length - gRootLength - 1);
    return 0;
}

// Each thread takes the next pair until none is left, as a pool of workers would.
int parseTrees(unsigned jobs, const std::string& first, const std::string& second)
{
    std::vector<std::string> relative;
    gListed = &relative;
    gRootLength = first.size();
    if (nftw(first.c_str(), ListFile, 64, FTW_PHYS) != 0)
    {
        std::fprintf(stderr, "qel_expat_floor: %s: %s\n", first.c_str(), std::strerror(errno));
        return 2;
    }
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back(
            [&]
            {
                for (size_t i; (i = next.fetch_add(1)) < relative.size();)
                {
                    const bool a = parseFile((first + "/" + relative[i]).c_str(), true);
                    const bool b = parseFile((second + "/" + relative[i]).c_str(), true);
                    if (!a || !b)
                        ok = false;
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    return ok ? 0 : 2;
}

// Both files parsed at once, each on a thread of its own: the floor of a comparison on two threads.
bool parseBoth(const char* first, const char* second)
{
    bool b = false;
    std::thread other([&] { b = parseFile(second, true); });
    const bool a = parseFile(first, true);
    other.join();
    return a && b;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--tree") == 0)
    {
        const int jobs = std::atoi(argv[2]);
        return jobs > 0 ? parseTrees(static_cast<unsigned>(jobs), argv[3], argv[4]) : 2;
    }
    if (argc == 4 && std::strcmp(argv[1], "--parallel") == 0)
        return parseBoth(argv[2], argv[3]) ? 0 : 2;
    const bool namespaces = !(argc == 4 && std::strcmp(argv[1], "--no-namespaces") == 0);
    if (argc != (namespaces ? 3 : 4))
    {
        std::fprintf(stderr, "usage: qel_expat_floor [--no-namespaces | --parallel] A.xml B.xml\n"
                             "       qel_expat_floor --tree JOBS DIR1 DIR2\n");
        return 2;
    }
    // Parse both even if the first fails, so both errors are reported.
    bool a = parseFile(argv[argc - 2], namespaces);
    bool b = parseFile(argv[argc - 1], namespaces);
    return a && b ? 0 : 2;
}
