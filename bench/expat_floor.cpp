// Lower bound for any comparison: parse both documents with expat, namespace
// processing on, handlers that do nothing.
//
// usage: qel_expat_floor [--no-namespaces] A.xml B.xml
//        qel_expat_floor --tree JOBS DIR1 DIR2
//        (exit 0 when every document parses, 2 otherwise)
// --tree parses every *.xml file below DIR1 and the file at the same path below DIR2, the
// pairs shared out among JOBS threads: the floor for comparing two trees.
// --no-namespaces parses without namespace processing: a reference that shows what
// expat's own namespace work costs, not a floor for a namespace-aware comparison.

#include <expat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// Each thread takes the next pair until none is left, as a pool of workers would.
int parseTrees(unsigned jobs, const std::string& first, const std::string& second)
{
    std::vector<std::string> relative;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(first, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".xml")
            relative.push_back(std::filesystem::relative(it->path(), first).string());
    if (ec)
    {
        std::fprintf(stderr, "qel_expat_floor: %s: %s\n", first.c_str(), ec.message().c_str());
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

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--tree") == 0)
    {
        const int jobs = std::atoi(argv[2]);
        return jobs > 0 ? parseTrees(static_cast<unsigned>(jobs), argv[3], argv[4]) : 2;
    }
    const bool namespaces = !(argc == 4 && std::strcmp(argv[1], "--no-namespaces") == 0);
    if (argc != (namespaces ? 3 : 4))
    {
        std::fprintf(stderr, "usage: qel_expat_floor [--no-namespaces] A.xml B.xml\n"
                             "       qel_expat_floor --tree JOBS DIR1 DIR2\n");
        return 2;
    }
    // Parse both even if the first fails, so both errors are reported.
    bool a = parseFile(argv[argc - 2], namespaces);
    bool b = parseFile(argv[argc - 1], namespaces);
    return a && b ? 0 : 2;
}
