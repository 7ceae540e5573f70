/*
 * Turns what went wrong in a parse into a Failure that can be shown to a user. While a parse runs,
 * ParseErrorCollector keeps the first fatal error and the first plain error; afterwards
 * MakeFailure joins the one reported with the final status. The reader's own message and position
 * are preferred, and the words of DescribeStatus fill in when there is no message.
 */
#include "documents/ParseFailure.h"

#include <cinttypes>
#include <cstdio>

HRESULT ParseErrorCollector::FatalError(const QELSAXParseException& exception)
{
    // Later reports are dropped, since errors after the first often only follow from it. The
    // exception is copied, so Reported() does not depend on the reader's object.
    if (_Fatal == nullptr)
        _Fatal = std::make_unique<QELSAXParseException>(exception);
    return S_OK;
}

HRESULT ParseErrorCollector::Error(const QELSAXParseException& exception)
{
    if (_Error == nullptr)
        _Error = std::make_unique<QELSAXParseException>(exception);
    return S_OK;
}

std::string DescribeStatus(HRESULT status)
{
    // Words short enough to need no allocation where memory has just run out.
    switch (status)
    {
    case QEL_E_SAX_CANNOT_READ: return "cannot read";
    case QEL_E_SAX_NOT_WELL_FORMED: return "not well-formed";
    case QEL_E_SAX_UNSUPPORTED_ENCODING: return "unsupported encoding";
    case QEL_E_SAX_LIMIT_EXCEEDED: return "exceeds a safety limit of the reader";
    case QEL_E_SAX_SOURCE_BUSY: return "source busy";
    case E_OUTOFMEMORY: return "out of memory";
    case E_INVALIDARG: return "invalid argument";
    case E_POINTER: return "null pointer";
    case E_NOINTERFACE: return "no interface";
    case E_NOTIMPL: return "not implemented";
    case E_FAIL: return "internal error";
    default: break;
    }
    char text[32];
    // Nine characters, eight hexadecimal digits and the closing zero make 18 bytes, which fit in
    // the 32 of text.
    std::snprintf(text, sizeof text, "status 0x%08" PRIX32, static_cast<std::uint32_t>(status));
    return text;
}

qelxml::FailureKind KindOfStatus(HRESULT status) noexcept
{
    switch (status)
    {
    case QEL_E_SAX_CANNOT_READ: return qelxml::FailureKind::CannotRead;
    case QEL_E_SAX_NOT_WELL_FORMED: return qelxml::FailureKind::NotWellFormed;
    case QEL_E_SAX_UNSUPPORTED_ENCODING: return qelxml::FailureKind::UnsupportedEncoding;
    case QEL_E_SAX_LIMIT_EXCEEDED: return qelxml::FailureKind::LimitExceeded;
    case E_OUTOFMEMORY: return qelxml::FailureKind::OutOfMemory;
    default: return qelxml::FailureKind::Other;
    }
}

qelxml::Failure MakeFailure(int document, const std::string& name, HRESULT status, const QELSAXParseException* reported)
{
    qelxml::Failure failure;
    failure.status = status;
    failure.kind = KindOfStatus(status);
    // Running out of memory is the process's trouble, not the document's, whatever the reader
    // was told.
    if (status == E_OUTOFMEMORY)
    {
        // Returns before document and name are set, so the failure points at no document.
        failure.message = DescribeStatus(status);
        return failure;
    }
    failure.document = document;
    failure.name = name;
    if (reported != nullptr)
    {
        failure.message = reported->GetMessage().ToUTF8();
        // The column is taken only together with a positive line number; otherwise both keep their
        // defaults.
        if (reported->GetLineNumber() > 0)
        {
            failure.line = static_cast<std::uint32_t>(reported->GetLineNumber());
            failure.column = static_cast<std::uint32_t>(reported->GetColumnNumber());
        }
    }
    // Covers both a null report and a report whose message is empty.
    if (failure.message.empty())
        failure.message = DescribeStatus(failure.status);
    return failure;
}

qelxml::Failure CommonFailure(HRESULT status) { return MakeFailure(0, std::string(), status, nullptr); }
