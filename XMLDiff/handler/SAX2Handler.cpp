#include "SAX2Handler.h"

#include "AppendLiteral.h"
#include "QELXMLDiffOptions.h"
#include "SAXCharactersEvent.h"
#include "SAXCommentEvent.h"
#include "SAXEndCDATAEvent.h"
#include "SAXEndElementEvent.h"
#include "SAXEventList.h"
#include "SAXProcessingInstructionEvent.h"
#include "SAXStartCDATAEvent.h"
#include "SAXStartElementEvent.h"

#include <utility>

namespace
{
// The namespace name that Namespaces in XML binds to the prefix xmlns; copies share its buffer.
const QELUnicodeString& XmlnsNamespace()
{
    static const QELUnicodeString name("http://www.w3.org/2000/xmlns/");
    return name;
}

// True for a qualified name that begins with "xmlns" (so "xmlnsx" counts too).
bool IsNamespaceDeclaration(const QELUnicodeString& qName)
{
    static const QELUnicodeString xmlns("xmlns");
    return qName.SearchSubString(xmlns, 0, QELSearchForward) == 0;
}

// The declared prefix: what follows the first ":", or empty for the default namespace.
QELUnicodeString DeclaredPrefix(const QELUnicodeString& qName)
{
    static const QELUnicodeString colon(":");
    const int position = qName.SearchSubString(colon, 0, QELSearchForward);
    if (position < 0)
        return QELUnicodeString();
    return qName.SubString(position + 1, qName.GetLengthInChar() - position - 1);
}

// name="value", built in one allocation.
QELUnicodeString PrefixedForm(const QELUnicodeString& qName, const QELUnicodeString& value)
{
    QELUnicodeString text;
    text.Reserve(qName.GetLengthInChar() + 3 + value.GetLengthInChar());
    text.Append(qName);
    AppendLiteral(text, u"=\"");
    text.Append(value);
    AppendLiteral(text, u"\"");
    return text;
}

// {uri}local="value", or local="value" without a namespace, built in one allocation.
QELUnicodeString ExpandedForm(const QELUnicodeString& uri, const QELUnicodeString& localName,
                              const QELUnicodeString& value)
{
    const int uriLength = uri.GetLengthInChar();
    QELUnicodeString text;
    text.Reserve((uriLength > 0 ? uriLength + 2 : 0) + localName.GetLengthInChar() + 3 + value.GetLengthInChar());
    if (uriLength > 0)
    {
        AppendLiteral(text, u"{");
        text.Append(uri);
        AppendLiteral(text, u"}");
    }
    text.Append(localName);
    AppendLiteral(text, u"=\"");
    text.Append(value);
    AppendLiteral(text, u"\"");
    return text;
}
} // namespace

SAX2Handler::SAX2Handler(QELXMLDiffOptions* options, SAXEventList* eventList)
    : _EventList(eventList), _Options(options)
{
}

SAX2Handler::~SAX2Handler()
{
    ClearEvents();
    _EventList = nullptr;
    _Options = nullptr;
    _Locator = nullptr;
}

HRESULT SAX2Handler::QueryPosition(std::int32_t& line, std::int32_t& column)
{
    line = 0;
    column = 0;
    if (_Locator == nullptr)
        return E_FAIL;
    const HRESULT status = _Locator->GetLineNumber(line);
    if (QELFailed(status))
        return status;
    return _Locator->GetColumnNumber(column);
}

template <class Event, class... Args>
HRESULT SAX2Handler::Record(const Args&... args)
{
    std::int32_t line = 0;
    std::int32_t column = 0;
    const HRESULT status = QueryPosition(line, column);
    if (QELFailed(status) || _EventList == nullptr)
        return status;
    _EventList->Append(new Event(args..., line, column));
    return status;
}

HRESULT SAX2Handler::StartDocument()
{
    ClearEvents();
    return S_OK;
}

HRESULT SAX2Handler::StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                  const QELUnicodeString& qName, const QELISAXAttributes_var& attributes)
{
    std::int32_t line = 0;
    std::int32_t column = 0;
    HRESULT status = QueryPosition(line, column);
    if (QELFailed(status) || _EventList == nullptr || _Options == nullptr)
        return status;
    QELListValQELUnicodeString attributeList;
    status = BuildAttributeList(attributes, *_Options, attributeList);
    if (QELFailed(status))
        return status;
    _EventList->Append(new SAXStartElementEvent(uri, localName, qName, std::move(attributeList), line, column));
    return status;
}

HRESULT SAX2Handler::EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                const QELUnicodeString& qName)
{
    return Record<SAXEndElementEvent>(uri, localName, qName);
}

HRESULT SAX2Handler::Characters(const QELUnicodeString& text) { return Record<SAXCharactersEvent>(text); }

HRESULT SAX2Handler::ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data)
{
    return Record<SAXProcessingInstructionEvent>(target, data);
}

HRESULT SAX2Handler::SetDocumentLocator(const QELISAXLocator_var& locator)
{
    _Locator = locator;
    return S_OK;
}

HRESULT SAX2Handler::Comment(const QELUnicodeString& text) { return Record<SAXCommentEvent>(text); }

HRESULT SAX2Handler::EndCDATA() { return Record<SAXEndCDATAEvent>(); }

HRESULT SAX2Handler::StartCDATA() { return Record<SAXStartCDATAEvent>(); }

HRESULT SAX2Handler::EndDTD() { return S_OK; }

HRESULT SAX2Handler::EndEntity(const QELUnicodeString& /*name*/) { return S_OK; }

HRESULT SAX2Handler::StartDTD(const QELUnicodeString& /*name*/, const QELUnicodeString& /*publicId*/,
                              const QELUnicodeString& /*systemId*/)
{
    return S_OK;
}

HRESULT SAX2Handler::StartEntity(const QELUnicodeString& /*name*/) { return S_OK; }

void SAX2Handler::ClearEvents()
{
    if (_EventList == nullptr)
        return;
    const int size = _EventList->Size();
    for (int position = 1; position <= size; ++position)
    {
        void*& entry = (*_EventList)[position];
        if (entry == nullptr)
            continue;
        delete static_cast<SAXEvent*>(entry);
        entry = nullptr;
    }
    _EventList->RemoveAll(QELCollec::FreeMemory);
}

HRESULT SAX2Handler::BuildAttributeList(const QELISAXAttributes_var& attributes, QELXMLDiffOptions& options,
                                        QELListValQELUnicodeString& list)
{
    list.RemoveAll(QELCollec::FreeMemory);
    std::int32_t length = 0;
    HRESULT status = attributes->GetLength(length);
    const std::uint32_t count = static_cast<std::uint32_t>(length);
    if (QELSucceeded(status) && count != 0)
    {
        if (length > 0)
            list.Reserve(length);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            const std::int32_t at = static_cast<std::int32_t>(index);
            QELUnicodeString qName;
            QELUnicodeString value;
            QELUnicodeString uri;
            QELUnicodeString localName;
            // The first failing query leaves this attribute out.
            if (QELFailed(status = attributes->GetQName(at, qName)) ||
                QELFailed(status = attributes->GetValue(at, value)) ||
                QELFailed(status = attributes->GetURI(at, uri)) ||
                QELFailed(status = attributes->GetLocalName(at, localName)))
                continue;
            if (IsNamespaceDeclaration(qName))
            {
                if (options.IgnoreNsAttributes() != 0)
                    continue;
                uri = XmlnsNamespace();
                localName = DeclaredPrefix(qName);
            }
            list.Append(options.IgnorePrefix() != 0 ? ExpandedForm(uri, localName, value)
                                                    : PrefixedForm(qName, value));
        }
    }
    // Sorting fewer than two strings changes nothing.
    if (list.Size() > 1)
        list.QuickSort(&SAX2Handler::CompareAttributeStrings);
    return status;
}

int SAX2Handler::CompareAttributeStrings(const QELUnicodeString* a, const QELUnicodeString* b)
{
    if (a == nullptr || b == nullptr || *a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}
