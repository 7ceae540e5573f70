#include "sax/QELExpatParserPool.h"

#include "sax/QELExpatNameTable.h"

#include <array>
#include <cstddef>

namespace
{
// Two documents parse at once on a thread that compares them in turns.
constexpr std::size_t kKeptParsers = 4;

struct KeptParser
{
    XML_Parser Parser = nullptr;
    bool NamespaceMode = false;
};

// The parsers kept on this thread, freed when it ends.
class KeptParsers
{
public:
    KeptParsers() noexcept = default;
    KeptParsers(const KeptParsers&) = delete;
    KeptParsers& operator=(const KeptParsers&) = delete;
    ~KeptParsers()
    {
        for (std::size_t index = 0; index < _Count; ++index)
            XML_ParserFree(_Parsers[index].Parser);
    }

    // A kept parser of that mode, or null.
    XML_Parser Take(bool namespaceMode) noexcept
    {
        for (std::size_t index = _Count; index-- > 0;)
        {
            if (_Parsers[index].NamespaceMode != namespaceMode)
                continue;
            XML_Parser parser = _Parsers[index].Parser;
            _Parsers[index] = _Parsers[--_Count];
            return parser;
        }
        return nullptr;
    }
    // Keeps a reset parser; false when there is no room.
    bool Keep(XML_Parser parser, bool namespaceMode) noexcept
    {
        if (_Count >= kKeptParsers)
            return false;
        _Parsers[_Count++] = KeptParser{parser, namespaceMode};
        return true;
    }

private:
    // A fixed room: keeping a parser must not allocate, since it happens as a parse ends.
    std::array<KeptParser, kKeptParsers> _Parsers{};
    std::size_t _Count = 0;
};

KeptParsers& ThreadParsers()
{
    thread_local KeptParsers kept;
    return kept;
}

XML_Parser CreateParser(bool namespaceMode, const XML_Char* encoding)
{
    return namespaceMode ? XML_ParserCreateNS(encoding, QELExpatNameTable::kSeparator) : XML_ParserCreate(encoding);
}
} // namespace

QELExpatParserPool::Lease QELExpatParserPool::Take(bool namespaceMode, const XML_Char* encoding)
{
    const GiveBack giveBack{namespaceMode};
    XML_Parser parser = ThreadParsers().Take(namespaceMode);
    // A reset parser takes the encoding as a new one does; should it refuse, a new one serves.
    if (parser != nullptr && XML_SetEncoding(parser, encoding) == XML_STATUS_OK)
        return Lease(parser, giveBack);
    if (parser != nullptr)
        XML_ParserFree(parser);
    return Lease(CreateParser(namespaceMode, encoding), giveBack);
}

void QELExpatParserPool::GiveBack::operator()(XML_Parser parser) const noexcept
{
    // Reset at once: the handlers and user data of the parse that ends go with it.
    if (XML_ParserReset(parser, nullptr) != XML_TRUE || !ThreadParsers().Keep(parser, NamespaceMode))
        XML_ParserFree(parser);
}
