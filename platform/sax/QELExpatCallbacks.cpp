/*
 * Handles what happens between expat and a SAX2 handler: opening and closing the document,
 * gathering character data, moving the locator, filling attribute lists and reporting errors. Text
 * stays in a shared buffer until an event arrives; BeginEvent then counts the event, flushes the
 * text at the place where the run began, and moves the locator on to the event itself. On the fast
 * path the resolver turns raw tag names into table entries, and a stack of open elements supplies
 * both the end tag's names and the depth at which its prefixes go out of scope.
 */
#include "sax/QELExpatCallbacks.h"

#include "runtime/QELInlining.h"
#include "sax/QELSAXParseException.h"
#include "sax/QELSingleByteEncoding.h"

#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include <strings.h>

static_assert(std::is_same<XML_Char, char>::value, "the reader expects expat's UTF-8 interface");

namespace
{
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
    // Any expat code not singled out above, including ones added later, ends up here as a document
    // that is not well formed.
    return QEL_E_SAX_NOT_WELL_FORMED;
}
} // namespace

// setup is held by reference too, so it must live as long as this object. _Names and _Resolver
// refer into the pool lease, so _ParseNames has to stay declared before them.
QELExpatCallbacks::QELExpatCallbacks(const QELExpatParseSetup& setup, const QELUnicodeString& systemId,
                                     QELTextBuffer& text, const QELExpatFeeder& feeder)
    : _Setup(setup), _SystemId(systemId), _Feeder(feeder), _Locator(*setup.Locator), _LocatorHandle(setup.Locator),
      _AttributesHandle(setup.Attributes), _Text(text), _ParseNames(QELExpatParseNamesPool::Take(setup.Namespaces)),
      _Names(_ParseNames->Table()), _Resolver(_ParseNames->Resolver()), _FollowBytes(setup.BytePositions)
{
    // The buffer is reused between parses and may still hold an earlier document's text.
    _Text.Clear();
}

void QELExpatCallbacks::Restart()
{
    // Nothing may ask for a position until Install provides the new parser.
    _Parser = nullptr;
    _Text.Clear();
    _Declarations.clear();
    _OpenElements.clear();
    _KeptNames.clear();
    _ExternalEntityNames.clear();
    _Nesting.Clear();
    _EncodingName.clear();
    _Count = 0;
}

bool QELExpatCallbacks::BeginDocument()
{
    // Set by hand, since the position does not come from the parser here; a byte range left by an
    // earlier document is dropped as well.
    _Locator.SetPosition(1, 1);
    _Locator.ForgetByteRange();
    if (_FollowBytes)
        _Locator.SetByteRange(0, 0);
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    if (content == nullptr)
        return true;
    _State.CountOnce(2);
    return Check(content->SetDocumentLocator(_LocatorHandle)) && Check(content->StartDocument());
}

bool QELExpatCallbacks::EndDocument()
{
    // Flushing moves the locator back to the start of the last run, so the end position is marked
    // only afterwards.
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
    // Names the encoding that was refused, giving for example: unknown encoding: "x-foo".
    if (IsEncodingError(code) && !_EncodingName.empty())
        message.append(": \"").append(_EncodingName).append("\"");
    const QELExpatPosition position = CurrentPosition();
    return Fail(StatusOfExpatError(code), QELUnicodeString(message.data(), message.size()), position.Line,
                position.Column);
}

HRESULT QELExpatCallbacks::Fail(HRESULT status, const QELUnicodeString& message, std::int32_t line, std::int32_t column)
{
    // The handler's answer is not consulted: the caller gets the same status with or without a
    // handler.
    if (_Setup.ErrorHandler != nullptr)
        _Setup.ErrorHandler->FatalError(QELSAXParseException(status, message, _SystemId, line, column));
    return status;
}

bool QELExpatCallbacks::BeginEvent()
{
    // Counted even when the parse has stopped or the flush fails, because the count tells whether
    // a read brought callbacks.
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
    _Locator.SetPosition(_TextStart.Line, _TextStart.Column);
    // The run ends where the event that ends it begins.
    if (_FollowBytes)
        _Locator.SetByteRange(SourceOffset(_TextStartByte), SourceOffset(XML_GetCurrentByteIndex(_Parser)));
    if (_Setup.ContentHandler == nullptr || !Deliver())
    {
        // Text that nobody receives is dropped and counts as success, so the event that ended the
        // run still goes ahead.
        _Text.Clear();
        return true;
    }
    // Short runs and indentation are shared; any other run is decoded once into a fresh
    // string. Both are carved from an arena, which tells a handler it may keep them by
    // sharing: the reader never changes them.
    const QELUnicodeString* interned = _Names.SharedValue(_Text.Data(), _Text.Size());
    if (interned != nullptr)
    {
        // Emptied before the handler runs, so a failing status cannot leave the same run to be
        // delivered twice.
        _Text.Clear();
        return Check(_Setup.ContentHandler->Characters(*interned));
    }
    QELUnicodeString run = _TextStrings.DecodeUtf8(_Text.Data(), _Text.Size());
    _Text.Clear();
    return Check(_Setup.ContentHandler->CharactersTaking(std::move(run)));
}

void QELExpatCallbacks::MarkPosition()
{
    const QELExpatPosition position = CurrentPosition();
    _Locator.SetPosition(position.Line, position.Column);
    if (_FollowBytes)
        MarkBytes();
}

void QELExpatCallbacks::MarkBytes()
{
    const XML_Index start = XML_GetCurrentByteIndex(_Parser);
    const int count = XML_GetCurrentByteCount(_Parser);
    // Both ends are mapped separately, as a converted character can differ in length from its
    // source. An event at 10 with 5 bytes maps 10 and 15; a count of 0 gives an empty range.
    _Locator.SetByteRange(SourceOffset(start), SourceOffset(start + (count > 0 ? count : 0)));
}

void QELExpatCallbacks::FillAttributes(const XML_Char** attributes)
{
    QELExpatAttributes& list = *_Setup.Attributes;
    list.Clear();
    for (const Declaration& declaration : _Declarations)
        list.Add(*declaration.Name, declaration.URI);
    // Cleared once listed, or the next start tag would report them again.
    _Declarations.clear();
    // expat passes names and values alternately and ends the array with a null name.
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

QEL_NOINLINE void QELExpatCallbacks::BeginText(const XML_Char* text, std::size_t length)
{
    // Taken now because by the time the run is flushed the parser already stands at the next
    // event.
    _TextStart = CurrentPosition();
    if (_FollowBytes)
        _TextStartByte = XML_GetCurrentByteIndex(_Parser);
    _Text.Append(text, length);
}

QEL_NOINLINE void QELExpatCallbacks::ForgetNamesIfMany()
{
    if (_Names.NameCount() < kMostNames)
        return;
    // _KeptNames[i] always belongs to _OpenElements[i], so copying resumes after those kept
    // earlier: with 3 kept and 5 open, only indexes 3 and 4 are copied. This must precede
    // ForgetNames, which would leave the stack pointing at forgotten entries.
    for (std::size_t index = _KeptNames.size(); index < _OpenElements.size(); ++index)
    {
        _KeptNames.push_back(*_OpenElements[index]);
        _OpenElements[index] = &_KeptNames.back();
    }
    _Resolver.ForgetNames();
    _Names.ForgetNames();
}

void QELExpatCallbacks::FastStartElement(const XML_Char* name, const XML_Char** attributes)
{
    if (_State.Stopped())
        return;
    // Must come before StartTag, whose result would otherwise be forgotten while still in use.
    // Testing here spares most tags the out-of-line call.
    if (_Names.NameCount() >= kMostNames)
        ForgetNamesIfMany();
    // The element is not on the stack yet, hence the 1: with two open, the third gets depth 3.
    // Resolving before BeginEvent means a doubtful tag flushes no text and reports nothing.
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
    // Pushed even without a content handler, so that depths still match at the end tags.
    _OpenElements.push_back(element);
    if (content == nullptr)
        return;
    FillResolvedAttributes(attributes);
    if (Deliver())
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
    _Resolver.VisitAttributes(attributes, [&list](const QELExpatName& name, const XML_Char* value)
                              { list.Add(name, value, std::strlen(value)); });
}

void QELExpatCallbacks::FastEndElement()
{
    if (!BeginEvent() || _OpenElements.empty())
        return;
    // Read before the pop, so it equals the depth given to StartTag for this element.
    const std::size_t depth = _OpenElements.size();
    const QELExpatName* element = _OpenElements.back();
    _OpenElements.pop_back();
    const QELISAXContentHandler_var& content = _Setup.ContentHandler;
    if (content != nullptr && Deliver())
        Check(content->EndElement(element->URI, element->LocalName, element->QName));
    // The loop runs on after a stop, so the remaining bindings of this depth are still ended,
    // though no longer reported.
    for (const QELUnicodeString* prefix = _Resolver.EndBinding(depth); prefix != nullptr;
         prefix = _Resolver.EndBinding(depth))
    {
        ++_Count;
        if (!_State.Stopped() && content != nullptr && Deliver())
            Check(content->EndPrefixMapping(*prefix));
    }
    // Left until last because element may point at the kept name that this removes.
    DropClosedName();
}
