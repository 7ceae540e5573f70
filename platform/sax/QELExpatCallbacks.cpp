#include "QELExpatCallbacks.h"

#include "QELInlining.h"
#include "QELSAXParseException.h"
#include "QELSingleByteEncoding.h"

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

QELExpatCallbacks::QELExpatCallbacks(const QELExpatParseSetup& setup, const QELUnicodeString& systemId,
                                     QELTextBuffer& text, const QELExpatFeeder& feeder)
    : _Setup(setup), _SystemId(systemId), _Feeder(feeder), _Locator(*setup.Locator), _LocatorHandle(setup.Locator),
      _AttributesHandle(setup.Attributes), _Text(text), _Names(setup.Namespaces, _TextStrings), _Resolver(_Names)
{
    _Text.Clear();
}

template <typename... Arguments, void (*Handler)(void*, Arguments...)>
struct QELExpatCallbacks::Guarded<Handler>
{
    static void XMLCALL Call(void* data, Arguments... arguments) noexcept
    {
        try
        {
            Handler(data, arguments...);
        }
        catch (const std::bad_alloc&)
        {
            Self(data)._State.OutOfMemory();
        }
    }
};

void QELExpatCallbacks::Install(XML_Parser parser, bool fast, bool protocolEncoding)
{
    _Parser = parser;
    _Fast = fast;
    _ProtocolEncoding = protocolEncoding;
    XML_SetUserData(parser, this);
    if (fast)
    {
        XML_SetElementHandler(parser, Guarded<OnFastStartElement>::Call, Guarded<OnFastEndElement>::Call);
        XML_SetProcessingInstructionHandler(parser, Guarded<OnFastProcessingInstruction>::Call);
        XML_SetDoctypeDeclHandler(parser, Guarded<OnFastStartDoctype>::Call, Guarded<OnEndDoctype>::Call);
    }
    else
    {
        XML_SetElementHandler(parser, Guarded<OnStartElement>::Call, Guarded<OnEndElement>::Call);
        XML_SetProcessingInstructionHandler(parser, Guarded<OnProcessingInstruction>::Call);
        XML_SetDoctypeDeclHandler(parser, Guarded<OnStartDoctype>::Call, Guarded<OnEndDoctype>::Call);
    }
    XML_SetCharacterDataHandler(parser, Guarded<OnCharacters>::Call);
    XML_SetCommentHandler(parser, Guarded<OnComment>::Call);
    XML_SetCdataSectionHandler(parser, Guarded<OnStartCdata>::Call, Guarded<OnEndCdata>::Call);
    XML_SetSkippedEntityHandler(parser, Guarded<OnSkippedEntity>::Call);
    XML_SetEntityDeclHandler(parser, Guarded<OnEntityDecl>::Call);
    // Reports external general entities as skipped instead of loading them.
    XML_SetExternalEntityRefHandler(parser, OnExternalEntityRef);
    XML_SetXmlDeclHandler(parser, Guarded<OnXmlDecl>::Call);
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, this);
    // Never reads an external DTD subset or external parameter entity.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    if (_Setup.Namespaces && !fast)
    {
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetNamespaceDeclHandler(parser, Guarded<OnStartNamespace>::Call, Guarded<OnEndNamespace>::Call);
    }
}

void QELExpatCallbacks::Restart()
{
    _Parser = nullptr;
    _Text.Clear();
    _Declarations.clear();
    _OpenElements.clear();
    _ExternalEntityNames.clear();
    _EncodingName.clear();
    _Count = 0;
}

bool QELExpatCallbacks::BeginDocument()
{
    _Locator.SetPosition(1, 1);
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    if (content == nullptr)
        return true;
    return Check(content->SetDocumentLocator(_LocatorHandle)) && Check(content->StartDocument());
}

bool QELExpatCallbacks::EndDocument()
{
    if (!FlushText())
        return false;
    MarkPosition();
    return _Setup.ContentHandler == nullptr || !Deliver() || Check(_Setup.ContentHandler->EndDocument());
}

HRESULT QELExpatCallbacks::ExpatFailure()
{
    XML_Error code = XML_GetErrorCode(_Parser);
    const XML_LChar* text = XML_ErrorString(code);
    std::string message = text != nullptr ? text : "unknown error";
    if (IsEncodingError(code) && !_EncodingName.empty())
        message.append(": \"").append(_EncodingName).append("\"");
    return Fail(StatusOfExpatError(code), QELUnicodeString(message.data(), message.size()), CurrentLine(),
                CurrentColumn());
}

HRESULT QELExpatCallbacks::Fail(HRESULT status, const QELUnicodeString& message, std::int32_t line,
                                std::int32_t column)
{
    if (_Setup.ErrorHandler != nullptr)
        _Setup.ErrorHandler->FatalError(QELSAXParseException(status, message, _SystemId, line, column));
    return status;
}

bool QELExpatCallbacks::BeginEvent()
{
    ++_Count;
    if (_State.Stopped() || !FlushText())
        return false;
    MarkPosition();
    return true;
}

bool QELExpatCallbacks::FlushText()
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

void QELExpatCallbacks::MarkPosition() { _Locator.SetPosition(CurrentLine(), CurrentColumn()); }

std::int32_t QELExpatCallbacks::CurrentLine() const { return ClampPosition(XML_GetCurrentLineNumber(_Parser)); }

std::int32_t QELExpatCallbacks::CurrentColumn() const
{
    XML_Size column = XML_GetCurrentColumnNumber(_Parser) + 1;
    // expat counts a byte order mark as the first character of line 1; the document does not.
    if (_Feeder.StartsWithMark() && column > 1 && XML_GetCurrentLineNumber(_Parser) == 1)
        --column;
    return ClampPosition(column);
}

void QELExpatCallbacks::FillAttributes(const XML_Char** attributes)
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

void QELExpatCallbacks::ReportSkippedEntity(const QELUnicodeString& name)
{
    // A skipped entity does not end the run of character data around it.
    ++_Count;
    if (_Fast)
        _State.Doubt();
    if (_State.Stopped())
        return;
    MarkPosition();
    if (_Setup.ContentHandler != nullptr && Deliver())
        Check(_Setup.ContentHandler->SkippedEntity(name));
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnStartElement(void* data, const XML_Char* name,
                                                                 const XML_Char** attributes)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent())
        return;
    const QELExpatName& element = self._Names.Name(name);
    self._OpenElements.push_back(&element);
    self.FillAttributes(attributes);
    if (self._Setup.ContentHandler != nullptr && self.Deliver())
        self.Check(self._Setup.ContentHandler->StartElement(element.URI, element.LocalName, element.QName,
                                                            self._AttributesHandle));
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnEndElement(void* data, const XML_Char* name)
{
    QELExpatCallbacks& self = Self(data);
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

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnFastStartElement(void* data, const XML_Char* name,
                                                                     const XML_Char** attributes)
{
    Self(data).FastStartElement(name, attributes);
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnFastEndElement(void* data, const XML_Char*)
{
    Self(data).FastEndElement();
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnCharacters(void* data, const XML_Char* text, int length)
{
    QELExpatCallbacks& self = Self(data);
    ++self._Count;
    if (self._State.Stopped() || length <= 0)
        return;
    // Most pieces continue a run: that path makes no call.
    if (self._Text.Empty())
    {
        self.BeginText(text, static_cast<std::size_t>(length));
        return;
    }
    self._Text.Append(text, static_cast<std::size_t>(length));
}

QEL_NOINLINE void QELExpatCallbacks::BeginText(const XML_Char* text, std::size_t length)
{
    _TextLine = CurrentLine();
    _TextColumn = CurrentColumn();
    _Text.Append(text, length);
}

void XMLCALL QELExpatCallbacks::OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.ContentHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.ContentHandler->ProcessingInstruction(self._Names.Text(target), QELUnicodeString(text)));
}

void XMLCALL QELExpatCallbacks::OnFastProcessingInstruction(void* data, const XML_Char* target,
                                                            const XML_Char* text)
{
    if (QELExpatNamespaceResolver::IsIrregularTarget(target))
        Self(data)._State.Doubt();
    else
        OnProcessingInstruction(data, target, text);
}

void XMLCALL QELExpatCallbacks::OnComment(void* data, const XML_Char* text)
{
    // A comment ends a run of character data whether or not it is reported.
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->Comment(QELUnicodeString(text)));
}

void XMLCALL QELExpatCallbacks::OnStartCdata(void* data)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->StartCDATA());
}

void XMLCALL QELExpatCallbacks::OnEndCdata(void* data)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->EndCDATA());
}

void XMLCALL QELExpatCallbacks::OnStartNamespace(void* data, const XML_Char* prefix, const XML_Char* uri)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent())
        return;
    const QELUnicodeString& prefixText = self._Names.Text(prefix);
    const QELUnicodeString& uriText = self._Names.Text(uri);
    if (self._Setup.NamespacePrefixes)
        self._Declarations.push_back(Declaration{&self._Names.DeclarationName(prefix), uriText});
    if (self._Setup.ContentHandler != nullptr && self.Deliver())
        self.Check(self._Setup.ContentHandler->StartPrefixMapping(prefixText, uriText));
}

void XMLCALL QELExpatCallbacks::OnEndNamespace(void* data, const XML_Char* prefix)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.ContentHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.ContentHandler->EndPrefixMapping(self._Names.Text(prefix)));
}

void XMLCALL QELExpatCallbacks::OnStartDoctype(void* data, const XML_Char* name, const XML_Char* systemId,
                                               const XML_Char* publicId, int)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->StartDTD(self._Names.Text(name), self._Names.Text(publicId),
                                                    self._Names.Text(systemId)));
}

void XMLCALL QELExpatCallbacks::OnFastStartDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*,
                                                   int)
{
    // A document type declaration is left to namespace mode with all it may declare.
    Self(data)._State.Doubt();
}

void XMLCALL QELExpatCallbacks::OnEndDoctype(void* data)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->EndDTD());
}

void XMLCALL QELExpatCallbacks::OnSkippedEntity(void* data, const XML_Char* name, int isParameterEntity)
{
    std::string reported = isParameterEntity ? "%" : "";
    reported.append(name);
    Self(data).ReportSkippedEntity(QELUnicodeString(reported.data(), reported.size()));
}

void XMLCALL QELExpatCallbacks::OnEntityDecl(void* data, const XML_Char* name, int isParameterEntity,
                                             const XML_Char*, int, const XML_Char*, const XML_Char* systemId,
                                             const XML_Char*, const XML_Char* notationName)
{
    // expat hands the declaration's own system id string to the reference handler,
    // which tells it which entity is referenced.
    ++Self(data)._Count;
    if (isParameterEntity || systemId == nullptr || notationName != nullptr)
        return;
    Self(data)._ExternalEntityNames[systemId] = QELUnicodeString(name);
}

int XMLCALL QELExpatCallbacks::OnExternalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char*,
                                                   const XML_Char* systemId, const XML_Char*)
{
    QELExpatCallbacks& self = Self(XML_GetUserData(parser));
    try
    {
        auto found = self._ExternalEntityNames.find(systemId);
        self.ReportSkippedEntity(found != self._ExternalEntityNames.end() ? found->second
                                                                          : EntityNameFromContext(context));
    }
    catch (const std::bad_alloc&)
    {
        self._State.OutOfMemory();
    }
    return XML_STATUS_OK;
}

void XMLCALL QELExpatCallbacks::OnXmlDecl(void* data, const XML_Char*, const XML_Char* encoding, int)
{
    QELExpatCallbacks& self = Self(data);
    if (encoding == nullptr)
        return;
    self._EncodingName = encoding;
    // expat lets a UTF-8 byte order mark and another declared encoding pass, and then decodes
    // differently depending on where the reads split the input; the document contradicts itself.
    if (self._Feeder.StartsWithUtf8Mark() && !self._ProtocolEncoding && strcasecmp(encoding, "UTF-8") != 0)
    {
        std::string message = std::string(XML_ErrorString(XML_ERROR_INCORRECT_ENCODING)) + ": \"" + encoding + "\"";
        self.Check(self.Fail(QEL_E_SAX_UNSUPPORTED_ENCODING, QELUnicodeString(message.data(), message.size()),
                             self.CurrentLine(), self.CurrentColumn()));
    }
}

int XMLCALL QELExpatCallbacks::OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info)
{
    try
    {
        Self(data)._EncodingName = name != nullptr ? name : "";
    }
    catch (const std::bad_alloc&)
    {
        Self(data)._State.OutOfMemory();
        return XML_STATUS_ERROR;
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return QELSingleByteEncoding::FillMap(name, info->map) ? XML_STATUS_OK : XML_STATUS_ERROR;
}

void QELExpatCallbacks::FastStartElement(const XML_Char* name, const XML_Char** attributes)
{
    if (_State.Stopped())
        return;
    const QELExpatName* element = _Resolver.StartTag(name, attributes, _OpenElements.size() + 1);
    if (element == nullptr)
    {
        _State.Doubt();
        return;
    }
    if (!BeginEvent())
        return;
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    for (const QELExpatNamespaceResolver::PrefixState* declared : _Resolver.Declared())
    {
        if (_State.Stopped())
            return;
        ++_Count;
        if (content != nullptr && Deliver())
            Check(content->StartPrefixMapping(*declared->PrefixText, *declared->URI));
    }
    if (_State.Stopped())
        return;
    _OpenElements.push_back(element);
    FillResolvedAttributes(attributes);
    if (content != nullptr && Deliver())
        Check(content->StartElement(element->URI, element->LocalName, element->QName, _AttributesHandle));
}

void QELExpatCallbacks::FillResolvedAttributes(const XML_Char** attributes)
{
    QELExpatAttributes& list = *_Setup.Attributes;
    list.Clear();
    if (_Setup.NamespacePrefixes)
    {
        for (QELExpatNamespaceResolver::PrefixState* declared : _Resolver.Declared())
            list.Add(_Resolver.DeclarationName(*declared), *declared->URI);
    }
    _Resolver.VisitAttributes(attributes, [&list](const QELExpatName& name, const XML_Char* value) {
        list.Add(name, value, std::strlen(value));
    });
}

void QELExpatCallbacks::FastEndElement()
{
    if (!BeginEvent() || _OpenElements.empty())
        return;
    const std::size_t depth = _OpenElements.size();
    const QELExpatName* element = _OpenElements.back();
    _OpenElements.pop_back();
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    if (content != nullptr && Deliver())
        Check(content->EndElement(element->URI, element->LocalName, element->QName));
    for (const QELUnicodeString* prefix = _Resolver.EndBinding(depth); prefix != nullptr;
         prefix = _Resolver.EndBinding(depth))
    {
        ++_Count;
        if (!_State.Stopped() && content != nullptr && Deliver())
            Check(content->EndPrefixMapping(*prefix));
    }
}
