#pragma once

#include "QELExpatAttributes.h"
#include "QELExpatLocator.h"
#include "QELExpatNameTable.h"
#include "QELNamedInputSource.h"
#include "QELSurrogateGuard.h"
#include "QELISAXContentHandler.h"
#include "QELISAXErrorHandler.h"
#include "QELISAXInputSource.h"
#include "QELISAXLexicalHandler.h"
#include "QELTextBuffer.h"
#include "QELUnicodeString.h"
#include "QELUnicodeStringArena.h"
#include "QELVar.h"

#include <expat.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// What a reader hands to one parse: its features, its handlers and the objects it
// reuses from parse to parse.
struct QELExpatParseSetup
{
    // NamespacesFeature.
    bool Namespaces = true;
    // NamespacePrefixFeature.
    bool NamespacePrefixes = false;
    // Namespaces resolved by the reader on a plain expat parser where the source can be
    // rewound, falling back to expat's namespace mode at the first doubt.
    bool NamespaceFastPath = true;
    // Bytes asked of the source per read.
    std::int32_t ReadSize = 65536;
    // The handlers, each possibly null.
    QELISAXContentHandler_var ContentHandler;
    QELISAXLexicalHandler_var LexicalHandler;
    QELISAXErrorHandler_var ErrorHandler;
    // The reader's one locator and one attribute list.
    QELVar<QELExpatLocator> Locator;
    QELVar<QELExpatAttributes> Attributes;
};

// One parse of one input source with a fresh expat parser: feeds the source's bytes
// to expat and turns expat's callbacks into SAX2 callbacks. Character data is
// gathered into one Characters call per run between two other events.
class QELExpatParse
{
public:
    // A parse of source; text is the reader's reusable buffer for character data.
    QELExpatParse(const QELExpatParseSetup& setup, const QELISAXInputSource_var& source, QELTextBuffer& text);

    // One parse is one object.
    QELExpatParse(const QELExpatParse&) = delete;
    QELExpatParse& operator=(const QELExpatParse&) = delete;

    // Parses the source to its end: S_OK, the failing callback's status, or the
    // status that was handed to the error handler's FatalError.
    HRESULT Run();

private:
    // A namespace declaration waiting to be reported among its start tag's attributes.
    struct Declaration
    {
        const QELExpatName* Name;
        QELUnicodeString URI;
    };
    // What a prefix (empty: the default namespace) is bound to now, while the fast
    // path resolves names: the interned URI (empty: none), null when unbound.
    struct PrefixState
    {
        std::string Prefix;
        const QELUnicodeString* PrefixText;
        const QELUnicodeString* URI;
        // The name of the attribute that declares the prefix, once asked for.
        const QELExpatName* DeclarationName = nullptr;
    };
    // A binding made by a start tag: the prefix's state and what it held before.
    struct Binding
    {
        PrefixState* State;
        const QELUnicodeString* Previous;
        std::size_t Depth;
    };
    // What the fast path learns of one attribute of a start tag, with what it resolves
    // through: the one name of an unprefixed attribute, the resolution of a prefixed one.
    struct AttributeShape
    {
        std::size_t Length = 0;
        std::size_t Colon = 0;
        bool Declaration = false;
        const QELExpatName* Plain = nullptr;
        QELExpatResolution* Resolution = nullptr;
    };
    // An attribute name met before, found again by the address expat hands it over at:
    // expat keeps one copy of each attribute name for the whole parse. The bytes are
    // compared all the same, so an address used again for another name is no harm.
    struct KnownAttribute
    {
        const char* Written = nullptr;
        std::string Bytes;
        AttributeShape Shape;
    };
    // Frees an expat parser.
    struct ParserFree
    {
        void operator()(XML_Parser parser) const noexcept { XML_ParserFree(parser); }
    };

    HRESULT OpenSource();
    HRESULT ParseOpenSource();
    HRESULT CreateParser(bool namespaceMode);
    HRESULT Replay();
    void ResetForReplay();
    // Stops the fast path: the parse is made again in namespace mode.
    void Doubt();
    // False for a handler call the replay has already delivered on the fast path.
    bool Deliver() noexcept
    {
        if (_Skip != 0)
        {
            --_Skip;
            return false;
        }
        ++_Delivered;
        return true;
    }
    void FastStartElement(const XML_Char* name, const XML_Char** attributes);
    void FastEndElement();
    bool ReadAttributes(const XML_Char** attributes);
    KnownAttribute& KnownSlot(const char* written);
    bool LearnAttribute(KnownAttribute& known, const char* written);
    void Bind(const XML_Char** attributes, std::size_t depth);
    PrefixState& StateOf(const char* prefix, std::size_t length);
    const QELExpatName* Resolve(const char* written, std::size_t length, std::size_t colon);
    const QELExpatName* Resolve(QELExpatResolution& resolution, const char* written, std::size_t length,
                                std::size_t colon);
    const QELExpatName* ResolveAgain(QELExpatResolution& resolution, const char* written, std::size_t length,
                                     std::size_t colon);
    bool ResolveAttributes(const XML_Char** attributes);
    bool SameExpandedNames() const;
    bool SameExpandedNamesSorted() const;
    void FillFastAttributes(const XML_Char** attributes);
    void InstallHandlers(bool namespaceMode);
    bool BeginDocument();
    HRESULT Feed();
    // The size of the next read: the set one after a read that brought callbacks, twice
    // the last one (up to kLongestRead) after one that did not.
    std::int32_t NextReadSize(std::int32_t readSize, bool progressed) const noexcept;
    HRESULT ParserFailure();
    HRESULT ExpatFailure();
    HRESULT Fail(HRESULT status, const QELUnicodeString& message, std::int32_t line, std::int32_t column);

    bool Stopped() const noexcept { return QELFailed(_StopStatus); }
    bool Check(HRESULT status);
    bool BeginEvent();
    bool FlushText();
    void MarkPosition();
    // Starts a run of character data with its first piece.
    void BeginText(const XML_Char* text, std::size_t length);
    std::int32_t CurrentLine() const;
    std::int32_t CurrentColumn() const;
    void NoteFirstBytes(const void* bytes, std::int32_t count);
    void FillAttributes(const XML_Char** attributes);
    void ReportSkippedEntity(const QELUnicodeString& name);

    static QELExpatParse& Self(void* data) noexcept { return *static_cast<QELExpatParse*>(data); }
    // Stops the parse with E_OUTOFMEMORY: a handler ran out of memory.
    void StopOutOfMemory() noexcept;
    // The handler as expat calls it: expat is C, so no exception may unwind through it.
    template <auto Handler>
    struct Guarded;
    static void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEndElement(void* data, const XML_Char* name);
    static void XMLCALL OnCharacters(void* data, const XML_Char* text, int length);
    static void XMLCALL OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text);
    static void XMLCALL OnComment(void* data, const XML_Char* text);
    static void XMLCALL OnStartCdata(void* data);
    static void XMLCALL OnEndCdata(void* data);
    static void XMLCALL OnStartNamespace(void* data, const XML_Char* prefix, const XML_Char* uri);
    static void XMLCALL OnEndNamespace(void* data, const XML_Char* prefix);
    static void XMLCALL OnStartDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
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
    // The setup's locator, moved before each callback.
    QELExpatLocator& _Locator;
    QELISAXInputSource_var _Source;
    QELISAXLocator_var _LocatorHandle;
    QELISAXAttributes_var _AttributesHandle;
    QELTextBuffer& _Text;
    // Where each run of character data is decoded into a fresh string, which a handler
    // may keep by sharing it: the reader never changes a string it has handed over.
    // The shared values of _Names come from it too (it is made first).
    QELUnicodeStringArena _TextStrings;
    QELExpatNameTable _Names;
    std::vector<Declaration> _Declarations;
    std::vector<const QELExpatName*> _OpenElements;
    // The fast path's state: on, the source it rewinds, the bindings in scope, the stamp
    // that changes with them, and the handler calls delivered or still to skip.
    bool _Fast = false;
    bool _ReplayWanted = false;
    QELNamedInputSource* _Rewindable = nullptr;
    std::deque<PrefixState> _Prefixes;
    // The prefix states by prefix, once there are too many to look through.
    struct PrefixHash
    {
        const QELExpatNameTable* Table;
        std::size_t operator()(std::string_view prefix) const noexcept
        {
            return static_cast<std::size_t>(Table->Hash(prefix));
        }
    };
    std::unordered_map<std::string_view, PrefixState*, PrefixHash> _PrefixIndex{0, PrefixHash{&_Names}};
    std::vector<Binding> _Bindings;
    std::string _Triplet;
    std::vector<const QELExpatName*> _AttributeNames;
    std::vector<std::size_t> _DeclarationIndexes;
    // The prefixes a start tag's declarations bind, in their order, bound as declared.
    std::vector<PrefixState*> _Declared;
    std::vector<AttributeShape> _AttributeShapes;
    std::vector<KnownAttribute> _KnownAttributes;
    std::size_t _PrefixedAttributes = 0;
    // Whether every attribute of the tag read last resolved before its declarations were bound.
    bool _AttributesResolved = false;
    std::uint64_t _Delivered = 0;
    std::uint64_t _Skip = 0;
    std::unordered_map<const XML_Char*, QELUnicodeString> _ExternalEntityNames;
    QELUnicodeString _SystemId;
    std::string _EncodingName;
    std::unique_ptr<XML_ParserStruct, ParserFree> _Parser;
    QELSurrogateGuard _SurrogateGuard;
    std::string _FirstBytes;
    bool _StartsWithMark = false;
    bool _HasProtocolEncoding = false;
    bool _Feeding = false;
    HRESULT _StopStatus = S_OK;
    // Callbacks from expat so far, to tell whether a read brought any.
    std::uint64_t _Callbacks = 0;
    // The longest read, in bytes.
    static constexpr std::int32_t kLongestRead = std::int32_t(1) << 28;
    std::int32_t _TextLine = 1;
    std::int32_t _TextColumn = 1;
};
