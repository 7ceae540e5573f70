/*
 * Connects an expat parser to SAX2 handlers: Install registers one of two sets of callbacks, fast
 * or namespace-aware, and must run before parsing starts. A typical callback recovers its object
 * with Self, asks BeginEvent whether to go on, updates its own state, asks Deliver, then calls the
 * handler and passes the result to Check. Start and end tags share the stack of open elements,
 * which points into records owned by the name table. Running out of memory is noted in _State
 * instead of being thrown through expat.
 */
#include "sax/QELExpatCallbacks.h"

#include "runtime/QELInlining.h"
#include "sax/QELEncodingLabels.h"
#include "sax/QELSingleByteEncoding.h"

#include <cstring>
#include <new>
#include <string>

#include <strings.h>

// The functions that expat calls, each turning one of its callbacks into the SAX2
// callback; the hot ones are inlined into their guards.

namespace
{
// The name of the innermost entity in an expat context ("prefix=uri\fname").
QELUnicodeString EntityNameFromContext(const XML_Char* context)
{
    // expat may pass a null context; the entity then has no name to report and the empty string
    // stands for it.
    if (context == nullptr)
        return QELUnicodeString();
    std::string text(context);
    // Form feeds separate the parts of the context, so "a=urn:x\fchap" gives "chap"; a context
    // without one, such as "chap", is taken whole.
    std::size_t separator = text.rfind('\f');
    return QELUnicodeString(separator == std::string::npos ? text.c_str() : text.c_str() + separator + 1);
}
} // namespace

// Takes the handler as a template argument, so that Call is a plain function with the exact
// signature expat expects and the handler can be inlined into it.
template <typename... Arguments, void (*Handler)(void*, Arguments...)>
struct QELExpatCallbacks::Guarded<Handler>
{
    // expat is C code and cannot be unwound by an exception, hence noexcept: bad_alloc becomes a
    // state below, and anything else thrown ends the program.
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
    _Resolver.NewParser();
    // The parser keeps this raw pointer and the callbacks get it back as data, so this object must
    // stay at its address for as long as the parser runs.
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
    // expat gives this callback a data pointer of its own instead of the user data, so the object
    // is passed once more.
    XML_SetUnknownEncodingHandler(parser, OnUnknownEncoding, this);
    // Never reads an external DTD subset or external parameter entity.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // Triplets make expat append the prefix to URI and local name; without it the qualified name
    // "p:b" could not be rebuilt from what expat reports.
    if (_Setup.Namespaces && !fast)
    {
        XML_SetReturnNSTriplet(parser, XML_TRUE);
        XML_SetNamespaceDeclHandler(parser, Guarded<OnStartNamespace>::Call, Guarded<OnEndNamespace>::Call);
    }
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnStartElement(void* data, const XML_Char* name,
                                                                 const XML_Char** attributes)
{
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent())
        return;
    // Must come before the lookup below: forgetting names destroys their records, and a reference
    // taken earlier would dangle.
    if (self._Names.NameCount() >= kMostNames)
        self.ForgetNamesIfMany();
    const QELExpatName& element = self._Names.Name(name);
    // Pushed whether or not a handler is set, because OnEndElement pops one entry per end tag. The
    // pointer stays good while the table grows, since its entries do not move.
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
        // Popping removes only the pointer; the record belongs to the name table, so element can
        // still be reported below.
        self._OpenElements.pop_back();
    }
    if (self._Setup.ContentHandler != nullptr && self.Deliver())
        self.Check(self._Setup.ContentHandler->EndElement(element->URI, element->LocalName, element->QName));
    // Comes last because the report above still reads the strings of the closed element.
    self.DropClosedName();
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnFastStartElement(void* data, const XML_Char* name,
                                                                     const XML_Char** attributes)
{
    Self(data).FastStartElement(name, attributes);
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnFastEndElement(void* data, const XML_Char*)
{
    // The name is not passed on: expat has already checked that the end tag matches its start tag.
    Self(data).FastEndElement();
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnCharacters(void* data, const XML_Char* text, int length)
{
    QELExpatCallbacks& self = Self(data);
    // Counts the event here and does not call BeginEvent, since a further piece of text must not
    // end the run being gathered.
    ++self._Count;
    // Without a content handler nobody receives the run.
    if (self._State.Stopped() || length <= 0 || self._Setup.ContentHandler == nullptr)
        return;
    // Most pieces continue a run: that path makes no call.
    if (self._Text.Empty())
    {
        // expat may split one run: "a&amp;b" arrives as "a", "&" and "b". The first piece starts
        // the run here and the other two are appended below.
        self.BeginText(text, static_cast<std::size_t>(length));
        return;
    }
    self._Text.Append(text, static_cast<std::size_t>(length));
}

void XMLCALL QELExpatCallbacks::OnProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text)
{
    QELExpatCallbacks& self = Self(data);
    // The order matters: BeginEvent runs even when no handler is set, while Deliver is asked only
    // when there is one to call.
    if (!self.BeginEvent() || self._Setup.ContentHandler == nullptr || !self.Deliver())
        return;
    // Targets tend to repeat and come from the shared texts; the data is decoded anew each time.
    self.Check(self._Setup.ContentHandler->ProcessingInstruction(self._Names.Text(target), QELUnicodeString(text)));
}

void XMLCALL QELExpatCallbacks::OnFastProcessingInstruction(void* data, const XML_Char* target, const XML_Char* text)
{
    // An irregular target raises doubt and is not reported; a regular one takes the same path as
    // in namespace mode, under the guard already around this call.
    if (QELExpatNamespaceResolver::IsIrregularTarget(target))
        Self(data)._State.Doubt();
    else
        OnProcessingInstruction(data, target, text);
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnComment(void* data, const XML_Char* text)
{
    // A comment ends a run of character data whether or not it is reported.
    QELExpatCallbacks& self = Self(data);
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->Comment(QELUnicodeString(text)));
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnStartCdata(void* data)
{
    QELExpatCallbacks& self = Self(data);
    // BeginEvent stands first so that the section's start counts as an event of its own even
    // without a lexical handler.
    if (!self.BeginEvent() || self._Setup.LexicalHandler == nullptr || !self.Deliver())
        return;
    self.Check(self._Setup.LexicalHandler->StartCDATA());
}

QEL_ALWAYS_INLINE void XMLCALL QELExpatCallbacks::OnEndCdata(void* data)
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
    // expat passes null for the default prefix and for an undeclared URI; Text turns both into the
    // empty string.
    const QELUnicodeString& prefixText = self._Names.Text(prefix);
    const QELUnicodeString& uriText = self._Names.Text(uri);
    // expat reports declarations before the start tag that carries them, so they are gathered here
    // for its attributes: xmlns:a="urn:x" is kept as the name "xmlns:a" with the value "urn:x".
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
    // SAX2 wants the public id before the system id, the reverse of expat's order. An absent id
    // arrives as null and is reported as empty.
    self.Check(self._Setup.LexicalHandler->StartDTD(self._Names.Text(name), self._Names.Text(publicId),
                                                    self._Names.Text(systemId)));
}

void XMLCALL QELExpatCallbacks::OnFastStartDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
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
    // SAX2 marks a skipped parameter entity with a leading percent sign, so "ext" is reported as
    // "%ext".
    std::string reported = isParameterEntity ? "%" : "";
    reported.append(name);
    Self(data).ReportSkippedEntity(QELUnicodeString(reported.data(), reported.size()));
}

void XMLCALL QELExpatCallbacks::OnEntityDecl(void* data, const XML_Char* name, int isParameterEntity,
                                             const XML_Char* value, int valueLength, const XML_Char*,
                                             const XML_Char* systemId, const XML_Char*, const XML_Char* notationName)
{
    QELExpatCallbacks& self = Self(data);
    ++self._Count;
    // A value means an internal entity. It is not NUL-terminated, so its length goes along, with a
    // negative one taken as zero before it could turn into a huge unsigned size.
    if (value != nullptr)
    {
        self.CheckNesting(self._Nesting.Declare(isParameterEntity != 0, name, value,
                                                static_cast<std::size_t>(valueLength > 0 ? valueLength : 0)));
        return;
    }
    // expat hands the declaration's own system id string to the reference handler,
    // which tells it which entity is referenced.
    if (isParameterEntity || systemId == nullptr || notationName != nullptr)
        return;
    // Only external parsed general entities get here: parameter entities, those without a system
    // id and those with a notation have returned above.
    self._ExternalEntityNames[systemId] = QELUnicodeString(name);
}

void QELExpatCallbacks::CheckNesting(QELEntityNesting::Verdict verdict)
{
    // Once the parse has stopped, an earlier outcome stands and is not replaced by this one.
    if (verdict == QELEntityNesting::Verdict::Accepted || _State.Stopped())
        return;
    // Recursion borrows expat's own wording, while too deep a nesting names the limit; both fail
    // with the same code.
    const std::string message =
        verdict == QELEntityNesting::Verdict::Recursive
            ? std::string(XML_ErrorString(XML_ERROR_RECURSIVE_ENTITY_REF))
            : "entity references nested more than " + std::to_string(QELEntityNesting::kMostNested) + " levels deep";
    const QELExpatPosition position = CurrentPosition();
    Check(Fail(QEL_E_SAX_NOT_WELL_FORMED, QELUnicodeString(message.data(), message.size()), position.Line,
               position.Column));
}

// Registered without Guarded, because expat passes the parser instead of the user data and expects
// a status back; it therefore catches bad_alloc itself.
int XMLCALL QELExpatCallbacks::OnExternalEntityRef(XML_Parser parser, const XML_Char* context, const XML_Char*,
                                                   const XML_Char* systemId, const XML_Char*)
{
    QELExpatCallbacks& self = Self(XML_GetUserData(parser));
    try
    {
        // The name recorded at the declaration is preferred; the context serves only when the
        // system id was not recorded.
        auto found = self._ExternalEntityNames.find(systemId);
        self.ReportSkippedEntity(found != self._ExternalEntityNames.end() ? found->second
                                                                          : EntityNameFromContext(context));
    }
    catch (const std::bad_alloc&)
    {
        self._State.OutOfMemory();
    }
    // Zero would make expat fail with an external entity error. Success is returned even after
    // running out of memory, which _State already holds.
    return XML_STATUS_OK;
}

void XMLCALL QELExpatCallbacks::OnXmlDecl(void* data, const XML_Char*, const XML_Char* encoding, int)
{
    QELExpatCallbacks& self = Self(data);
    // A declaration such as <?xml version="1.0"?> names no encoding and leaves _EncodingName as it
    // was.
    if (encoding == nullptr)
        return;
    self._EncodingName = encoding;
    // expat lets a UTF-8 byte order mark and another declared encoding pass, and then decodes
    // differently depending on where the reads split the input; the document contradicts itself.
    if (self._Feeder.StartsWithUtf8Mark() && !self._ProtocolEncoding && strcasecmp(encoding, "UTF-8") != 0)
    {
        std::string message = std::string(XML_ErrorString(XML_ERROR_INCORRECT_ENCODING)) + ": \"" + encoding + "\"";
        const QELExpatPosition position = self.CurrentPosition();
        self.Check(self.Fail(QEL_E_SAX_UNSUPPORTED_ENCODING, QELUnicodeString(message.data(), message.size()),
                             position.Line, position.Column));
    }
}

int XMLCALL QELExpatCallbacks::OnUnknownEncoding(void* data, const XML_Char* name, XML_Encoding* info)
{
    try
    {
        // Recorded before the checks below, so the name is kept even when the encoding is refused.
        Self(data)._EncodingName = name != nullptr ? name : "";
    }
    catch (const std::bad_alloc&)
    {
        Self(data)._State.OutOfMemory();
        return XML_STATUS_ERROR;
    }
    // A name for no encoding is refused whatever iconv may make of it.
    if (name == nullptr || QELEncodingLabels::Resolve(name).How == QELEncodingLabels::Way::Refused)
        return XML_STATUS_ERROR;
    // With no convert function expat takes each byte as a whole character through the map, so only
    // single-byte encodings can be served; nothing is allocated, so there is nothing to release.
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    // An error status makes expat end the parse with an unknown encoding error.
    return QELSingleByteEncoding::FillMap(name, info->map) ? XML_STATUS_OK : XML_STATUS_ERROR;
}
