#pragma once

#include "sax/QELEntityNesting.h"
#include "sax/QELExpatFeeder.h"
#include "sax/QELExpatNameTable.h"
#include "sax/QELExpatNamespaceResolver.h"
#include "sax/QELExpatParseNamesPool.h"
#include "sax/QELExpatParseSetup.h"
#include "sax/QELExpatParseState.h"
#include "sax/QELTextBuffer.h"
#include "string/QELUnicodeString.h"
#include "string/QELUnicodeStringArena.h"

#include <expat.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

// A 1-based line and column, as the locator reports them.
struct QELExpatPosition
{
    std::int32_t Line = 1;
    std::int32_t Column = 1;
};

// Turns expat's callbacks into SAX2 callbacks, with the locator moved before each.
// Character data is gathered into one Characters call per run between two other
// events. On the namespace fast path, names are resolved by the namespace resolver and
// anything it cannot vouch for stops the parse for a replay in namespace mode.
class QELExpatCallbacks
{
public:
    // Callbacks for one parse; text is the reader's reusable buffer for character data,
    // systemId and feeder the parse's (they must outlive this object).
    QELExpatCallbacks(const QELExpatParseSetup& setup, const QELUnicodeString& systemId, QELTextBuffer& text,
                      const QELExpatFeeder& feeder);

    QELExpatCallbacks(const QELExpatCallbacks&) = delete;
    QELExpatCallbacks& operator=(const QELExpatCallbacks&) = delete;

    // Installs the callbacks on a new parser: resolving namespaces on the fast path,
    // or taking names as the parser gives them. protocolEncoding tells that the source
    // names the encoding over what the document declares.
    void Install(XML_Parser parser, bool fast, bool protocolEncoding);
    // Forgets what the parse given up had open, for the parse made again.
    void Restart();
    // Where the parse stands, kept here: every callback asks.
    QELExpatParseState& State() noexcept { return _State; }
    // Whether the callbacks resolve namespaces themselves.
    bool Fast() const noexcept { return _Fast; }
    // Callbacks from expat so far, to tell whether a read brought any.
    std::uint64_t Count() const noexcept { return _Count; }

    // SetDocumentLocator and StartDocument; false when the parse stopped.
    bool BeginDocument();
    // The last run of text and EndDocument; false when the parse stopped.
    bool EndDocument();
    // Reports the parser's error at its position: its status.
    HRESULT ExpatFailure();
    // Hands status, with message and position, to the error handler: status.
    HRESULT Fail(HRESULT status, const QELUnicodeString& message, std::int32_t line, std::int32_t column);

private:
    // A namespace declaration waiting to be reported among its start tag's attributes.
    struct Declaration
    {
        const QELExpatName* Name;
        QELUnicodeString URI;
    };
    // The handler as expat calls it: expat is C, so no exception may unwind through it.
    template <auto Handler>
    struct Guarded;

    static QELExpatCallbacks& Self(void* data) noexcept { return *static_cast<QELExpatCallbacks*>(data); }
    bool Deliver() noexcept { return _State.Deliver(); }
    bool Check(HRESULT status) noexcept { return _State.Check(status); }
    bool BeginEvent();
    bool FlushText();
    void MarkPosition();
    // The locator's byte range set to the current event's, when the reader follows bytes.
    void MarkBytes();
    // An offset in what expat was fed, as an offset in the source.
    std::uint64_t SourceOffset(XML_Index fed) const noexcept
    {
        return _Feeder.SourceOffset(fed < 0 ? 0 : static_cast<std::uint64_t>(fed));
    }
    void BeginText(const XML_Char* text, std::size_t length);
    // Inline: every event and every run of text asks.
    QELExpatPosition CurrentPosition() const
    {
        // The first call counts expat's position up to the event, the second finds it counted;
        // the line, read once, also serves the byte order mark's correction.
        const XML_Size line = XML_GetCurrentLineNumber(_Parser);
        XML_Size column = XML_GetCurrentColumnNumber(_Parser) + 1;
        // expat counts a byte order mark as the first character of line 1; the document does not.
        if (line == 1 && column > 1 && _Feeder.StartsWithMark())
            --column;
        return QELExpatPosition{Clamped(line), Clamped(column)};
    }
    static std::int32_t Clamped(XML_Size position) noexcept
    {
        constexpr XML_Size kMost = static_cast<XML_Size>(std::numeric_limits<std::int32_t>::max());
        return static_cast<std::int32_t>(position > kMost ? kMost : position);
    }
    void FillAttributes(const XML_Char** attributes);
    void FillResolvedAttributes(const XML_Char** attributes);
    void ReportSkippedEntity(const QELUnicodeString& name);
    // Stops the parse at an entity declaration that nests too deep or comes back to itself.
    void CheckNesting(QELEntityNesting::Verdict verdict);
    void FastStartElement(const XML_Char* name, const XML_Char** attributes);
    void FastEndElement();
    // Before a start tag: once the table holds kMostNames names, the open elements' names are
    // kept here and the table forgets them all.
    void ForgetNamesIfMany();
    // After an end tag: the kept name of the element it closed goes.
    void DropClosedName() noexcept
    {
        // Most documents keep no names: an empty deque is told apart faster than measured.
        if (!_KeptNames.empty() && _KeptNames.size() > _OpenElements.size())
            _KeptNames.pop_back();
    }

    static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEndElement(void* data, const XML_Char* name);
    static void XMLCALL OnFastStartElement(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnFastEndElement(void* data, const XML_Char* name);
    static void XMLCALL OnCharacters(void* data, const XML_Char* text, int length);
    static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text);
    static void XMLCALL OnFastProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text);
    static void XMLCALL OnComment(void* data, const XML_Char* text);
    static void XMLCALL OnStartCdata(void* data);
    static void XMLCALL OnEndCdata(void* data);
    static void XMLCALL OnStartNamespace(void* data, const XML_Char* prefix, const XML_Char* uri);
    static void XMLCALL OnEndNamespace(void* data, const XML_Char* prefix);
    static void XMLCALL OnStartDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
                                       const XML_Char* publicId, int hasInternalSubset);
    static void XMLCALL OnFastStartDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
                                           const XML_Char* publicId, int hasInternalSubset);
    static void XMLCALL OnEndDoctype(void* data);
    static void XMLCALL OnSkippedEntity(void* data, const XML_Char* name, int isParameterEntity);
    static void XMLCALL OnEntityDecl(void* data, const XML_Char* name, int isParameterEntity, const XML_Char* value,
                                     int valueLength, const XML_Char* base, const XML_Char* systemId,
                                     const XML_Char* publicId, const XML_Char* notationName);
    static int XMLCALL OnExternalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                           const XML_Char* systemId, const XML_Char* publicId);
    static void XMLCALL OnXmlDecl(void* data, const XML_Char* version, const XML_Char* encoding, int standalone);
    static int XMLCALL OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info);

    const QELExpatParseSetup& _Setup;
    const QELUnicodeString& _SystemId;
    QELExpatParseState _State;
    const QELExpatFeeder& _Feeder;
    // The setup's locator, moved before each callback.
    QELExpatLocator& _Locator;
    XML_Parser _Parser = nullptr;
    bool _Fast = false;
    bool _ProtocolEncoding = false;
    QELISAXLocator_var _LocatorHandle;
    QELISAXAttributes_var _AttributesHandle;
    QELTextBuffer& _Text;
    // Where each run of character data is decoded into a fresh string, which a handler
    // may keep by sharing it: the reader never changes a string it has handed over.
    // The shared values of _Names come from the table's own arena: the table outlives the parse.
    QELUnicodeStringArena _TextStrings;
    // The names and resolutions of earlier parses on this thread, kept for this one.
    QELExpatParseNamesPool::Lease _ParseNames;
    QELExpatNameTable& _Names;
    QELExpatNamespaceResolver& _Resolver;
    std::vector<Declaration> _Declarations;
    std::vector<const QELExpatName*> _OpenElements;
    // Names the table holds at most: a few megabytes, far more than most documents use.
    static constexpr std::size_t kMostNames = 16384;
    // The names of the open elements that the table has forgotten since they opened: those of
    // the outermost ones, in order (the deque keeps their addresses as it grows).
    std::deque<QELExpatName> _KeptNames;
    std::unordered_map<const XML_Char*, QELUnicodeString> _ExternalEntityNames;
    QELEntityNesting _Nesting;
    std::string _EncodingName;
    std::uint64_t _Count = 0;
    // Where the run of character data being gathered began.
    QELExpatPosition _TextStart;
    // The setup's BytePositions, kept here, where the callbacks test it.
    const bool _FollowBytes;
    // Where it began in the bytes fed to expat, when the reader follows bytes.
    XML_Index _TextStartByte = 0;
};
