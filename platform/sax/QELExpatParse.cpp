#include "QELExpatParse.h"

#include "QELInlining.h"
#include "QELSAXParseException.h"
#include "QELSingleByteEncoding.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include <strings.h>

static_assert(std::is_same<XML_Char, char>::value, "the reader expects expat's UTF-8 interface");


namespace
{
std::int32_t ClampPosition(XML_Size value)
{
    constexpr XML_Size kMax = static_cast<XML_Size>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value > kMax ? kMax : value);
}

// The name of the innermost entity in an expat context ("prefix=uri\fname").
QELUnicodeString EntityNameFromContext(const XML_Char* context)
{
    if (context == nullptr)
        return QELUnicodeString();
    std::string text(context);
    std::size_t separator = text.rfind('\f');
    return QELUnicodeString(separator == std::string::npos ? text.c_str() : text.c_str() + separator + 1);
}

// The two URIs no declaration may bind, as the namespaces recommendation reserves them.
constexpr const char* kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr const char* kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";
// What ScanName gives for a name that namespace mode may read otherwise than a plain parser.
constexpr std::size_t kIrregularName = std::numeric_limits<std::size_t>::max() - 1;
// Prefixed attributes of one tag compared pairwise for one expanded name; beyond, they are sorted.
constexpr std::size_t kMostComparedAttributes = 32;
// Prefixes looked through one by one before they are indexed.
constexpr std::size_t kScannedPrefixes = 16;

// Measures a name and finds where its one colon stands (npos: none), or gives
// kIrregularName for a name that namespace mode's tokenizer reads differently: more
// than one colon, a colon first or last, or a local part that does not start with an
// ASCII letter or an underscore.
inline std::size_t ScanName(const char* name, std::size_t& length) noexcept
{
    std::size_t colon = std::string::npos;
    std::size_t i = 0;
    for (;; ++i)
    {
        // Letters, the most of a name, lie above the colon; NUL, the colon, digits and
        // the other name characters below ASCII letters are looked at one by one.
        while (static_cast<unsigned char>(name[i]) > ':')
            ++i;
        if (name[i] == '\0')
            break;
        if (name[i] != ':')
            continue;
        if (colon != std::string::npos || i == 0)
            colon = kIrregularName;
        else if (colon != kIrregularName)
            colon = i;
    }
    length = i;
    if (colon == std::string::npos || colon == kIrregularName)
        return colon;
    const char next = name[colon + 1];
    const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_';
    return letter ? colon : kIrregularName;
}

// True when written holds the bytes of known and ends there (names hold no NUL). strcmp
// reads no further than the end of the shorter string.
inline bool IsSameWritten(const std::string& known, const char* written) noexcept
{
    return std::strcmp(written, known.c_str()) == 0;
}

// True for an attribute written xmlns or xmlns:prefix.
inline bool IsDeclaration(const char* name, std::size_t length) noexcept
{
    return length >= 5 && name[0] == 'x' && name[1] == 'm' && name[2] == 'l' && name[3] == 'n' && name[4] == 's' &&
           (length == 5 || name[5] == ':');
}

// True when a declaration is one the fast path leaves to namespace mode: the prefixes
// xml and xmlns, the reserved URIs, a prefix undeclared, a URI holding expat's separator.
bool IsIrregularDeclaration(const char* prefix, const char* uri) noexcept
{
    if (std::strcmp(prefix, "xml") == 0 || std::strcmp(prefix, "xmlns") == 0)
        return true;
    if (prefix[0] != '\0' && uri[0] == '\0')
        return true;
    return std::strcmp(uri, kXmlNamespace) == 0 || std::strcmp(uri, kXmlnsNamespace) == 0 ||
           std::strchr(uri, QELExpatNameTable::kSeparator) != nullptr;
}

bool IsEncodingError(XML_Error code)
{
    return code == XML_ERROR_UNKNOWN_ENCODING || code == XML_ERROR_INCORRECT_ENCODING;
}

// The reader status for an expat error.
HRESULT StatusOfExpatError(XML_Error code)
{
    if (code == XML_ERROR_NO_MEMORY)
        return E_OUTOFMEMORY;
    if (IsEncodingError(code))
        return QEL_E_SAX_UNSUPPORTED_ENCODING;
    if (code == XML_ERROR_AMPLIFICATION_LIMIT_BREACH)
        return QEL_E_SAX_LIMIT_EXCEEDED;
    return QEL_E_SAX_NOT_WELL_FORMED;
}
} // namespace

QELExpatParse::QELExpatParse(const QELExpatParseSetup& setup, const QELISAXInputSource_var& source,
                             QELTextBuffer& text)
    : _Setup(setup), _Locator(*setup.Locator), _Source(source), _LocatorHandle(setup.Locator),
      _AttributesHandle(setup.Attributes), _Text(text), _Names(setup.Namespaces, _TextStrings)
{
    _Text.Clear();
}

namespace
{
// Holds the claim of one of the platform's sources from its Open to the end of the
// parse, however the parse ends, since the parse may read it again from its start.
class SourceClaim
{
public:
    explicit SourceClaim(QELNamedInputSource* source) noexcept : _Source(source)
    {
        if (_Source != nullptr)
            _Source->KeepClaim();
    }
    ~SourceClaim()
    {
        if (_Source != nullptr)
            _Source->EndParse();
    }
    SourceClaim(const SourceClaim&) = delete;
    SourceClaim& operator=(const SourceClaim&) = delete;

private:
    QELNamedInputSource* _Source;
};
} // namespace

HRESULT QELExpatParse::Run()
{
    _Source->GetSystemId(_SystemId);
    HRESULT status = OpenSource();
    if (QELFailed(status))
        return status;
    QELNamedInputSource* const named = dynamic_cast<QELNamedInputSource*>(_Source.Get());
    const SourceClaim claim(named);
    // Only the reader's own sources are known to give the same bytes again.
    if (_Setup.Namespaces && _Setup.NamespaceFastPath)
    {
        _Rewindable = named;
        _Fast = _Rewindable != nullptr && _Rewindable->Rewindable();
        if (!_Fast)
            _Rewindable = nullptr;
    }
    status = ParseOpenSource();
    if (_Rewindable != nullptr)
        _Rewindable->EndRewinds();
    return status;
}

HRESULT QELExpatParse::ParseOpenSource()
{
    HRESULT status = CreateParser(_Setup.Namespaces && !_Fast);
    if (QELFailed(status))
        return status;
    if (!BeginDocument())
        return _StopStatus;
    status = Feed();
    if (_ReplayWanted)
        status = Replay();
    if (QELFailed(status))
        return status;
    if (!FlushText())
        return _StopStatus;
    MarkPosition();
    if (_Setup.ContentHandler != nullptr && Deliver() && !Check(_Setup.ContentHandler->EndDocument()))
        return _StopStatus;
    return S_OK;
}

HRESULT QELExpatParse::Replay()
{
    ResetForReplay();
    if (!_Rewindable->Rewind())
        return Fail(QEL_E_SAX_CANNOT_READ, QELUnicodeString("the input source could not be read again from its start"),
                    0, 0);
    HRESULT status = CreateParser(true);
    if (QELFailed(status))
        return status;
    return Feed();
}

void QELExpatParse::ResetForReplay()
{
    _Fast = false;
    _ReplayWanted = false;
    _StopStatus = S_OK;
    _Skip = _Delivered;
    _Parser.reset();
    _Text.Clear();
    _Declarations.clear();
    _OpenElements.clear();
    _Bindings.clear();
    _KnownAttributes.clear();
    _ExternalEntityNames.clear();
    _FirstBytes.clear();
    _StartsWithMark = false;
    _EncodingName.clear();
    _SurrogateGuard = QELSurrogateGuard();
    _Callbacks = 0;
}

QEL_RARE void QELExpatParse::Doubt()
{
    if (Stopped())
        return;
    _ReplayWanted = true;
    _StopStatus = E_FAIL;
    if (_Feeding)
        XML_StopParser(_Parser.get(), XML_FALSE);
}

HRESULT QELExpatParse::OpenSource()
{
    QELUnicodeString reason;
    HRESULT status = _Source->Open(reason);
    return QELFailed(status) ? Fail(status, reason, 0, 0) : S_OK;
}

HRESULT QELExpatParse::CreateParser(bool namespaceMode)
{
    QELUnicodeString encoding;
    _Source->GetEncoding(encoding);
    std::string protocolEncoding = encoding.ToUTF8();
    const XML_Char* encodingName = protocolEncoding.empty() ? nullptr : protocolEncoding.c_str();
    _HasProtocolEncoding = encodingName != nullptr;
    _Parser.reset(namespaceMode ? XML_ParserCreateNS(encodingName, QELExpatNameTable::kSeparator)
                                : XML_ParserCreate(encodingName));
    if (_Parser == nullptr)
        return Fail(E_OUTOFMEMORY, QELUnicodeString(XML_ErrorString(XML_ERROR_NO_MEMORY)), 0, 0);
    InstallHandlers(namespaceMode);
    return S_OK;
}

template <typename... Arguments, void (*Handler)(void*, Arguments...)>
struct QELExpatParse::Guarded<Handler>
{
    static void XMLCALL Call(void* data, Arguments... arguments) noexcept
    {
        try
        {
            Handler(data, arguments...);
        }
        catch (const std::bad_alloc&)
        {
            Self(data).StopOutOfMemory();
        }
    }
};

void QELExpatParse::StopOutOfMemory() noexcept
{
    _ReplayWanted = false;
    _StopStatus = E_OUTOFMEMORY;
    if (_Feeding)
        XML_StopParser(_Parser.get(), XML_FALSE);
}

void QELExpatParse::InstallHandlers(bool namespaceMode)
{
    XML_Parser parser = _Parser.get();
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, Guarded<OnStartElement>::Call, Guarded<OnEndElement>::Call);
    XML_SetCharacterDataHandler(parser, Guarded<OnCharacters>::Call);
    XML_SetProcessingInstructionHandler(parser, Guarded<OnProcessingInstruction>::Call);
    XML_SetCommentHandler(parser, Guarded<OnComment>::Call);
    XML_SetCdataSectionHandler(parser, Guarded<OnStartCdata>::Call, Guarded<OnEndCdata>::Call);
    XML_SetDoctypeDeclHandler(parser, Guarded<OnStartDoctype>::Call, Guarded<OnEndDoctype>::Call);
    XML_SetSkippedEntityHandler(parser, Guarded<OnSkippedEntity>::Call);
    XML_SetEntityDeclHandler(parser, Guarded<OnEntityDecl>::Call);
    // Reports external general entities as skipped instead of loading them.
    XML_SetExternalEntityRefHandler(parser, OnExternalEntityRef);
    XML_SetXmlDeclHandler(parser, Guarded<OnXmlDecl>::Call);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, this);
    // Never reads an external DTD subset or external parameter entity.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (namespaceMode)
    {
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetNamespaceDeclHandler(parser, Guarded<OnStartNamespace>::Call, Guarded<OnEndNamespace>::Call);
    }
}

bool QELExpatParse::BeginDocument()
{
    _Locator.SetPosition(1, 1);
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    if (content == nullptr)
        return true;
    return Check(content->SetDocumentLocator(_LocatorHandle)) && Check(content->StartDocument());
}

HRESULT QELExpatParse::Feed()
{
    std::int32_t readSize = _Setup.ReadSize;
    // Bytes read but held back from expat until the bytes after them are known.
    std::string carried;
    for (;;)
    {
        const std::size_t carriedCount = carried.size();
        void* buffer = XML_GetBuffer(_Parser.get(), readSize + static_cast<int>(carriedCount));
        if (buffer == nullptr)
            return ParserFailure();
        unsigned char* bytes = static_cast<unsigned char*>(buffer);
        std::memcpy(bytes, carried.data(), carriedCount);
        std::int32_t count = 0;
        QELUnicodeString reason;
        HRESULT status = _Source->Read(bytes + carriedCount, readSize, count, reason);
        if (QELFailed(status))
            return Fail(status, reason, 0, 0);
        if (count < 0 || count > readSize)
            return Fail(QEL_E_SAX_CANNOT_READ, QELUnicodeString("the input source returned an invalid byte count"),
                        0, 0);
        NoteFirstBytes(bytes + carriedCount, count);
        bool last = count == 0;
        std::size_t total = carriedCount + static_cast<std::size_t>(count);
        std::size_t ready = _SurrogateGuard.Check(bytes, total, last);
        carried.assign(reinterpret_cast<const char*>(bytes) + ready, total - ready);
        const std::uint64_t callbacksBefore = _Callbacks;
        _Feeding = true;
        XML_Status parsed = XML_ParseBuffer(_Parser.get(), static_cast<int>(ready), last ? XML_TRUE : XML_FALSE);
        _Feeding = false;
        if (Stopped())
            return _StopStatus;
        if (parsed != XML_STATUS_OK)
            return ParserFailure();
        if (last)
            return S_OK;
        readSize = NextReadSize(readSize, _Callbacks != callbacksBefore);
    }
}

std::int32_t QELExpatParse::NextReadSize(std::int32_t readSize, bool progressed) const noexcept
{
    // expat reads a token that spans reads again from its start at every read, so a
    // token far longer than a read (a start tag with a million attributes, a huge
    // comment) would cost time that grows with its length squared. While no callback
    // comes, each read is twice the one before, which keeps the total linear; the
    // callbacks and their order do not depend on how the bytes are split.
    if (progressed)
        return _Setup.ReadSize;
    if (readSize >= kLongestRead)
        return readSize;
    return readSize > kLongestRead / 2 ? kLongestRead : readSize * 2;
}

HRESULT QELExpatParse::ParserFailure()
{
    // Namespace mode reports its own error, at its own position.
    if (!_Fast)
        return ExpatFailure();
    Doubt();
    return _StopStatus;
}

HRESULT QELExpatParse::ExpatFailure()
{
    XML_Error code = XML_GetErrorCode(_Parser.get());
    const XML_LChar* text = XML_ErrorString(code);
    std::string message = text != nullptr ? text : "unknown error";
    if (IsEncodingError(code) && !_EncodingName.empty())
        message.append(": \"").append(_EncodingName).append("\"");
    return Fail(StatusOfExpatError(code), QELUnicodeString(message.data(), message.size()), CurrentLine(),
                CurrentColumn());
}

HRESULT QELExpatParse::Fail(HRESULT status, const QELUnicodeString& message, std::int32_t line,
                            std::int32_t column)
{
    if (_Setup.ErrorHandler != nullptr)
        _Setup.ErrorHandler->FatalError(QELSAXParseException(status, message, _SystemId, line, column));
    return status;
}

bool QELExpatParse::Check(HRESULT status)
{
    if (QELSucceeded(status))
        return true;
    _StopStatus = status;
    if (_Feeding)
        XML_StopParser(_Parser.get(), XML_FALSE);
    return false;
}

bool QELExpatParse::BeginEvent()
{
    ++_Callbacks;
    if (Stopped() || !FlushText())
        return false;
    MarkPosition();
    return true;
}

bool QELExpatParse::FlushText()
{
    if (_Text.Empty())
        return true;
    _Locator.SetPosition(_TextLine, _TextColumn);
    if (_Setup.ContentHandler == nullptr || !Deliver())
    {
        _Text.Clear();
        return true;
    }
    // Short runs and indentation are shared; any other run is decoded once into a fresh
    // string. Both are carved from an arena, which tells a handler it may keep them by
    // sharing: the reader never changes them.
    const QELUnicodeString* interned = _Names.SharedValue(_Text.Data(), _Text.Size());
    if (interned != nullptr)
    {
        _Text.Clear();
        return Check(_Setup.ContentHandler->Characters(*interned));
    }
    const QELUnicodeString run = _TextStrings.DecodeUtf8(_Text.Data(), _Text.Size());
    _Text.Clear();
    return Check(_Setup.ContentHandler->Characters(run));
}

void QELExpatParse::MarkPosition() { _Locator.SetPosition(CurrentLine(), CurrentColumn()); }

std::int32_t QELExpatParse::CurrentLine() const { return ClampPosition(XML_GetCurrentLineNumber(_Parser.get())); }

std::int32_t QELExpatParse::CurrentColumn() const
{
    XML_Size column = XML_GetCurrentColumnNumber(_Parser.get()) + 1;
    // expat counts a byte order mark as the first character of line 1; the document does not.
    if (_StartsWithMark && column > 1 && XML_GetCurrentLineNumber(_Parser.get()) == 1)
        --column;
    return ClampPosition(column);
}

void QELExpatParse::NoteFirstBytes(const void* bytes, std::int32_t count)
{
    constexpr std::size_t kLongestMark = 3;
    if (_FirstBytes.size() >= kLongestMark || count <= 0)
        return;
    std::size_t wanted = std::min(kLongestMark - _FirstBytes.size(), static_cast<std::size_t>(count));
    _FirstBytes.append(static_cast<const char*>(bytes), wanted);
    _StartsWithMark = _FirstBytes.rfind("\xEF\xBB\xBF", 0) == 0 || _FirstBytes.rfind("\xFF\xFE", 0) == 0 ||
                      _FirstBytes.rfind("\xFE\xFF", 0) == 0;
}

void QELExpatParse::FillAttributes(const XML_Char** attributes)
{
    QELExpatAttributes& list = *_Setup.Attributes;
    list.Clear();
    for (const Declaration& declaration : _Declarations)
        list.Add(*declaration.Name, declaration.URI);
    _Declarations.clear();
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
    {
        const XML_Char* value = attributes[i + 1];
        list.Add(_Names.Name(attributes[i]), value, std::strlen(value));
    }
}

void QELExpatParse::ReportSkippedEntity(const QELUnicodeString& name)
{
    // A skipped entity does not end the run of character data around it.
    ++_Callbacks;
    if (_Fast)
        Doubt();
    if (Stopped())
        return;
    MarkPosition();
    if (_Setup.ContentHandler != nullptr && Deliver())
        Check(_Setup.ContentHandler->SkippedEntity(name));
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatParse::OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    QELExpatParse& self = Self(data);
    if (self._Fast)
    {
        self.FastStartElement(name, attributes);
        return;
    }
    if (!self.BeginEvent())
        return;
    const QELExpatName& element = self._Names.Name(name);
    self._OpenElements.push_back(&element);
    self.FillAttributes(attributes);
    if (self._Setup.ContentHandler != nullptr && self.Deliver())
        self.Check(self._Setup.ContentHandler->StartElement(element.URI, element.LocalName, element.QName,
                                                            self._AttributesHandle));
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatParse::OnEndElement(void* data, const XML_Char* name)
{
    QELExpatParse& self = Self(data);
    if (self._Fast)
    {
        self.FastEndElement();
        return;
    }
    if (!self.BeginEvent())
        return;
    // An end tag always closes the innermost open element, whose name is already known.
    const QELExpatName* element = nullptr;
    if (self._OpenElements.empty())
        element = &self._Names.Name(name);
    else
    {
        element = self._OpenElements.back();
        self._OpenElements.pop_back();
    }
    if (self._Setup.ContentHandler != nullptr && self.Deliver())
        self.Check(self._Setup.ContentHandler->EndElement(element->URI, element->LocalName, element->QName));
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatParse::OnCharacters(void* data, const XML_Char* text, int length)
{
    QELExpatParse& self = Self(data);
    ++self._Callbacks;
    if (self.Stopped() || length <= 0)
        return;
    // Most pieces continue a run: that path makes no call.
    if (self._Text.Empty())
    {
        self.BeginText(text, static_cast<std::size_t>(length));
        return;
    }
    self._Text.Append(text, static_cast<std::size_t>(length));
}

QEL_NOINLINE void QELExpatParse::BeginText(const XML_Char* text, std::size_t length)
{
    _TextLine = CurrentLine();
    _TextColumn = CurrentColumn();
    _Text.Append(text, length);
}

void XMLCALL QELExpatParse::OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text)
{
    QELExpatParse& self = Self(data);
    // Namespace mode refuses a colon in a target.
    if (self._Fast && std::strchr(target, ':') != nullptr)
    {
        self.Doubt();
        return;
    }
    if (!self.BeginEvent() || self._Setup.ContentHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.ContentHandler->ProcessingInstruction(self._Names.Text(target), QELUnicodeString(text)));
}

void XMLCALL QELExpatParse::OnComment(void* data, const XML_Char* text)
{
    // A comment ends a run of character data whether or not it is reported.
    QELExpatParse& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->Comment(QELUnicodeString(text)));
}

void XMLCALL QELExpatParse::OnStartCdata(void* data)
{
    QELExpatParse& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->StartCDATA());
}

void XMLCALL QELExpatParse::OnEndCdata(void* data)
{
    QELExpatParse& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->EndCDATA());
}

void XMLCALL QELExpatParse::OnStartNamespace(void* data, const XML_Char* prefix, const XML_Char* uri)
{
    QELExpatParse& self = Self(data);
    if (!self.BeginEvent())
        return;
    const QELUnicodeString& prefixText = self._Names.Text(prefix);
    const QELUnicodeString& uriText = self._Names.Text(uri);
    if (self._Setup.NamespacePrefixes)
        self._Declarations.push_back(Declaration{&self._Names.DeclarationName(prefix), uriText});
    if (self._Setup.ContentHandler != nullptr && self.Deliver())
        self.Check(self._Setup.ContentHandler->StartPrefixMapping(prefixText, uriText));
}

void XMLCALL QELExpatParse::OnEndNamespace(void* data, const XML_Char* prefix)
{
    QELExpatParse& self = Self(data);
    if (!self.BeginEvent() || self._Setup.ContentHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.ContentHandler->EndPrefixMapping(self._Names.Text(prefix)));
}

void XMLCALL QELExpatParse::OnStartDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
                                           const XML_Char* publicId, int)
{
    QELExpatParse& self = Self(data);
    // A document type declaration is left to namespace mode with all it may declare.
    if (self._Fast)
    {
        self.Doubt();
        return;
    }
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(
        self._Setup.LexicalHandler->StartDTD(self._Names.Text(name), self._Names.Text(publicId),
                                             self._Names.Text(systemId)));
}

void XMLCALL QELExpatParse::OnEndDoctype(void* data)
{
    QELExpatParse& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->EndDTD());
}

void XMLCALL QELExpatParse::OnSkippedEntity(void* data, const XML_Char* name, int isParameterEntity)
{
    std::string reported = isParameterEntity ? "%" : "";
    reported.append(name);
    Self(data).ReportSkippedEntity(QELUnicodeString(reported.data(), reported.size()));
}

void XMLCALL QELExpatParse::OnEntityDecl(void* data, const XML_Char* name, int isParameterEntity, const XML_Char*,
                                         int, const XML_Char*, const XML_Char* systemId, const XML_Char*,
                                         const XML_Char* notationName)
{
    // expat hands the declaration's own system id string to the reference handler,
    // which tells it which entity is referenced.
    ++Self(data)._Callbacks;
    if (isParameterEntity || systemId == nullptr || notationName != nullptr)
        return;
    Self(data)._ExternalEntityNames[systemId] = QELUnicodeString(name);
}

int XMLCALL QELExpatParse::OnExternalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char*,
                                               const XML_Char* systemId, const XML_Char*)
{
    QELExpatParse& self = Self(XML_GetUserData(parser));
    try
    {
        auto found = self._ExternalEntityNames.find(systemId);
        self.ReportSkippedEntity(found != self._ExternalEntityNames.end() ? found->second
                                                                          : EntityNameFromContext(context));
    }
    catch (const std::bad_alloc&)
    {
        self.StopOutOfMemory();
    }
    return XML_STATUS_OK;
}

void XMLCALL QELExpatParse::OnXmlDecl(void* data, const XML_Char*, const XML_Char* encoding, int)
{
    QELExpatParse& self = Self(data);
    if (encoding == nullptr)
        return;
    self._EncodingName = encoding;
    // expat lets a UTF-8 byte order mark and another declared encoding pass, and then decodes
    // differently depending on where the reads split the input; the document contradicts itself.
    bool utf8Mark = self._FirstBytes.rfind("\xEF\xBB\xBF", 0) == 0;
    if (utf8Mark && !self._HasProtocolEncoding && strcasecmp(encoding, "UTF-8") != 0)
    {
        std::string message = std::string(XML_ErrorString(XML_ERROR_INCORRECT_ENCODING)) + ": \"" + encoding + "\"";
        self.Check(self.Fail(QEL_E_SAX_UNSUPPORTED_ENCODING, QELUnicodeString(message.data(), message.size()),
                             self.CurrentLine(), self.CurrentColumn()));
    }
}

int XMLCALL QELExpatParse::OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info)
{
    try
    {
        Self(data)._EncodingName = name != nullptr ? name : "";
    }
    catch (const std::bad_alloc&)
    {
        Self(data).StopOutOfMemory();
        return XML_STATUS_ERROR;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return QELSingleByteEncoding::FillMap(name, info->map) ? XML_STATUS_OK : XML_STATUS_ERROR;
}

bool QELExpatParse::ReadAttributes(const XML_Char** attributes)
{
    _DeclarationIndexes.clear();
    _Declared.clear();
    _AttributeShapes.clear();
    _AttributeNames.clear();
    _PrefixedAttributes = 0;
    // Resolved with the bindings in scope; a tag that declares resolves them again once
    // its declarations are bound.
    bool resolved = true;
    for (std::size_t i = 0; attributes[i] != nullptr; i += 2)
    {
        const XML_Char* name = attributes[i];
        KnownAttribute& known = KnownSlot(name);
        if ((known.Written != name || !IsSameWritten(known.Bytes, name)) && !LearnAttribute(known, name))
            return false;
        const AttributeShape& shape = known.Shape;
        _AttributeShapes.push_back(shape);
        if (!shape.Declaration)
        {
            // Unprefixed attributes are in no namespace.
            if (shape.Colon == std::string::npos)
            {
                _AttributeNames.push_back(shape.Plain);
                continue;
            }
            ++_PrefixedAttributes;
            const QELExpatName* expanded = Resolve(*shape.Resolution, name, shape.Length, shape.Colon);
            resolved = resolved && expanded != nullptr;
            _AttributeNames.push_back(expanded);
            continue;
        }
        if (IsIrregularDeclaration(shape.Length == 5 ? "" : name + 6, attributes[i + 1]))
            return false;
        _DeclarationIndexes.push_back(i);
    }
    _AttributesResolved = resolved;
    return true;
}

inline QELExpatParse::KnownAttribute& QELExpatParse::KnownSlot(const char* written)
{
    constexpr std::size_t kKnownAttributes = 256;
    if (_KnownAttributes.empty())
        _KnownAttributes.resize(kKnownAttributes);
    // The top bits of the address times an odd constant: 256 slots.
    const std::uint64_t address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(written));
    return _KnownAttributes[static_cast<std::size_t>((address * 0x9E3779B97F4A7C15ull) >> 56)];
}

QEL_RARE bool QELExpatParse::LearnAttribute(KnownAttribute& known, const char* written)
{
    known.Written = nullptr;
    std::size_t length = 0;
    const std::size_t colon = ScanName(written, length);
    if (colon == kIrregularName)
        return false;
    AttributeShape shape;
    shape.Length = length;
    shape.Colon = colon;
    shape.Declaration = IsDeclaration(written, length);
    if (!shape.Declaration && colon == std::string::npos)
        shape.Plain = &_Names.Name(std::string_view(written, length));
    else if (!shape.Declaration)
        shape.Resolution = &_Names.Resolution(std::string_view(written, length));
    known.Bytes.assign(written, length);
    known.Shape = shape;
    known.Written = written;
    return true;
}

QEL_RARE QELExpatParse::PrefixState& QELExpatParse::StateOf(const char* prefix, std::size_t length)
{
    const std::string_view key(prefix, length);
    // Most documents use a handful of prefixes, looked through faster than hashed; a
    // document with thousands of them must not cost time quadratic in their number.
    if (_PrefixIndex.empty())
    {
        for (PrefixState& state : _Prefixes)
        {
            if (state.Prefix == key)
                return state;
        }
    }
    else if (const auto found = _PrefixIndex.find(key); found != _PrefixIndex.end())
        return *found->second;
    const QELUnicodeString* uri = nullptr;
    if (length == 0)
        uri = &_Names.Text(nullptr);
    else if (key == "xml")
        uri = &_Names.Text(kXmlNamespace);
    PrefixState& added =
        _Prefixes.emplace_back(PrefixState{std::string(prefix, length), &_Names.Text(prefix, length), uri});
    if (!_PrefixIndex.empty())
        _PrefixIndex.emplace(added.Prefix, &added);
    else if (_Prefixes.size() > kScannedPrefixes)
    {
        for (PrefixState& state : _Prefixes)
            _PrefixIndex.emplace(state.Prefix, &state);
    }
    return added;
}

void QELExpatParse::Bind(const XML_Char** attributes, std::size_t depth)
{
    for (std::size_t index : _DeclarationIndexes)
    {
        const XML_Char* name = attributes[index];
        const std::size_t length = _AttributeShapes[index / 2].Length;
        PrefixState& state = length > 5 ? StateOf(name + 6, length - 6) : StateOf("", 0);
        _Bindings.push_back(Binding{&state, state.URI, depth});
        state.URI = &_Names.Text(attributes[index + 1]);
        _Declared.push_back(&state);
    }
}

inline const QELExpatName* QELExpatParse::Resolve(const char* written, std::size_t length, std::size_t colon)
{
    return Resolve(_Names.Resolution(std::string_view(written, length)), written, length, colon);
}

inline const QELExpatName* QELExpatParse::Resolve(QELExpatResolution& resolution, const char* written,
                                                  std::size_t length, std::size_t colon)
{
    if (resolution.Name != nullptr && static_cast<const PrefixState*>(resolution.Scope)->URI == resolution.Key)
        return resolution.Name;
    return ResolveAgain(resolution, written, length, colon);
}

QEL_RARE const QELExpatName* QELExpatParse::ResolveAgain(QELExpatResolution& resolution, const char* written,
                                                std::size_t length, std::size_t colon)
{
    const bool prefixed = colon != std::string::npos;
    PrefixState& state = prefixed ? StateOf(written, colon) : StateOf("", 0);
    if (state.URI == nullptr)
        return nullptr;
    // The name as namespace mode gives it: "uri\x01local\x01prefix", "uri\x01local" or "local".
    const std::string uri = state.URI->ToUTF8();
    _Triplet.clear();
    if (!uri.empty())
        _Triplet.append(uri).append(1, QELExpatNameTable::kSeparator);
    if (prefixed)
        _Triplet.append(written + colon + 1, length - colon - 1)
            .append(1, QELExpatNameTable::kSeparator)
            .append(written, colon);
    else
        _Triplet.append(written, length);
    resolution.Name = &_Names.Name(_Triplet);
    resolution.Scope = &state;
    resolution.Key = state.URI;
    return resolution.Name;
}

bool QELExpatParse::ResolveAttributes(const XML_Char** attributes)
{
    if (_DeclarationIndexes.empty() && !_AttributesResolved)
        return false;
    if (!_DeclarationIndexes.empty())
    {
        _AttributeNames.clear();
        for (std::size_t i = 0, k = 0; attributes[i] != nullptr; i += 2, ++k)
        {
            const AttributeShape& shape = _AttributeShapes[k];
            if (shape.Declaration)
                continue;
            const QELExpatName* resolved = shape.Colon == std::string::npos
                                               ? shape.Plain
                                               : Resolve(*shape.Resolution, attributes[i], shape.Length, shape.Colon);
            if (resolved == nullptr)
                return false;
            _AttributeNames.push_back(resolved);
        }
    }
    return _PrefixedAttributes < 2 || !SameExpandedNames();
}

bool QELExpatParse::SameExpandedNames() const
{
    if (_PrefixedAttributes > kMostComparedAttributes)
        return SameExpandedNamesSorted();
    for (std::size_t i = 0; i < _AttributeNames.size(); ++i)
    {
        const QELExpatName& one = *_AttributeNames[i];
        if (one.URI.IsEmpty())
            continue;
        for (std::size_t j = i + 1; j < _AttributeNames.size(); ++j)
        {
            const QELExpatName& other = *_AttributeNames[j];
            if (&one != &other && one.ExpandedHash == other.ExpandedHash && one.LocalName == other.LocalName &&
                one.URI == other.URI)
                return true;
        }
    }
    return false;
}

QEL_RARE bool QELExpatParse::SameExpandedNamesSorted() const
{
    // A tag with very many prefixed attributes: sorted by expanded name, equal names
    // end up side by side, in O(n log n) rather than the pairs' O(n squared).
    std::vector<const QELExpatName*> names;
    names.reserve(_PrefixedAttributes);
    for (const QELExpatName* name : _AttributeNames)
    {
        if (!name->URI.IsEmpty())
            names.push_back(name);
    }
    const auto order = [](const QELExpatName* a, const QELExpatName* b) {
        const int uri = QELUnicodeString::Compare(a->URI, b->URI);
        return uri != 0 ? uri < 0 : QELUnicodeString::Compare(a->LocalName, b->LocalName) < 0;
    };
    std::sort(names.begin(), names.end(), order);
    for (std::size_t i = 1; i < names.size(); ++i)
    {
        const QELExpatName& one = *names[i - 1];
        const QELExpatName& other = *names[i];
        if (&one != &other && one.LocalName == other.LocalName && one.URI == other.URI)
            return true;
    }
    return false;
}

void QELExpatParse::FillFastAttributes(const XML_Char** attributes)
{
    QELExpatAttributes& list = *_Setup.Attributes;
    list.Clear();
    if (_Setup.NamespacePrefixes)
    {
        for (PrefixState* declared : _Declared)
        {
            if (declared->DeclarationName == nullptr)
                declared->DeclarationName =
                    &_Names.DeclarationName(declared->Prefix.empty() ? nullptr : declared->Prefix.c_str());
            list.Add(*declared->DeclarationName, *declared->URI);
        }
    }
    std::size_t next = 0;
    for (std::size_t i = 0, k = 0; attributes[i] != nullptr; i += 2, ++k)
    {
        if (_AttributeShapes[k].Declaration)
            continue;
        const XML_Char* value = attributes[i + 1];
        list.Add(*_AttributeNames[next++], value, std::strlen(value));
    }
}

void QELExpatParse::FastStartElement(const XML_Char* name, const XML_Char** attributes)
{
    if (Stopped())
        return;
    std::size_t length = 0;
    const std::size_t colon = ScanName(name, length);
    if (colon == kIrregularName || !ReadAttributes(attributes))
    {
        Doubt();
        return;
    }
    // A tag's own declarations apply to its own name and attributes.
    if (!_DeclarationIndexes.empty())
        Bind(attributes, _OpenElements.size() + 1);
    const QELExpatName* element = Resolve(name, length, colon);
    if (element == nullptr || !ResolveAttributes(attributes))
    {
        Doubt();
        return;
    }
    if (!BeginEvent())
        return;
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    for (const PrefixState* declared : _Declared)
    {
        if (Stopped())
            return;
        ++_Callbacks;
        if (content != nullptr && Deliver())
            Check(content->StartPrefixMapping(*declared->PrefixText, *declared->URI));
    }
    if (Stopped())
        return;
    _OpenElements.push_back(element);
    FillFastAttributes(attributes);
    if (content != nullptr && Deliver())
        Check(content->StartElement(element->URI, element->LocalName, element->QName, _AttributesHandle));
}

void QELExpatParse::FastEndElement()
{
    if (!BeginEvent() || _OpenElements.empty())
        return;
    const std::size_t depth = _OpenElements.size();
    const QELExpatName* element = _OpenElements.back();
    _OpenElements.pop_back();
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    if (content != nullptr && Deliver())
        Check(content->EndElement(element->URI, element->LocalName, element->QName));
    // Bindings end in the reverse order of their declarations.
    for (; !_Bindings.empty() && _Bindings.back().Depth == depth; _Bindings.pop_back())
    {
        ++_Callbacks;
        Binding& binding = _Bindings.back();
        binding.State->URI = binding.Previous;
        if (!Stopped() && content != nullptr && Deliver())
            Check(content->EndPrefixMapping(*binding.State->PrefixText));
    }
}
