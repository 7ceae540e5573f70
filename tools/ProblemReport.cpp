/*
 * Turns a failed parse or a failure status into one line of text for the user. FindDocumentProblem
 * builds a reader, parses the document and lets a collecting error handler remember what the
 * reader reports. The remembered exception, when there is one, supplies the position and the
 * message; otherwise the returned status does. DescribeStatus also stands in for an exception
 * without a message, so a failed parse does not end in an empty reason.
 */
#include "ProblemReport.h"

#include "QELIXMLSAX2Factory.h"
#include "QELSAXDefaultHandler.h"
#include "QELSAXXMLReaderOptions.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace
{

// Keeps the first fatal error (or else the first error) that the reader reports.
class ProblemCollector : public QELSAXDefaultHandler
{
public:
    HRESULT FatalError(const QELSAXParseException& exception) override
    {
        // Copies the exception so that it outlives this call; the null test keeps a later report
        // from replacing the first.
        if (_Fatal == nullptr)
            _Fatal = std::make_unique<QELSAXParseException>(exception);
        return S_OK;
    }
    HRESULT Error(const QELSAXParseException& exception) override
    {
        if (_Error == nullptr)
            _Error = std::make_unique<QELSAXParseException>(exception);
        return S_OK;
    }
    // The error that ended the parse, or null.
    const QELSAXParseException* Reported() const noexcept { return _Fatal != nullptr ? _Fatal.get() : _Error.get(); }

private:
    // Preferred by Reported over _Error, even when the plain error came first.
    std::unique_ptr<QELSAXParseException> _Fatal;
    std::unique_ptr<QELSAXParseException> _Error;
};

// "NAME" followed by ":LINE:COLUMN" when the reader knew the position.
std::string Location(const std::string& name, const QELSAXParseException& exception)
{
    if (exception.GetLineNumber() <= 0)
        return name;
    return name + ":" + std::to_string(exception.GetLineNumber()) + ":" + std::to_string(exception.GetColumnNumber());
}

std::string DescribeException(const std::string& name, const QELSAXParseException& exception)
{
    const HRESULT status = exception.GetStatus();
    const std::string message =
        exception.GetMessage().IsEmpty() ? DescribeStatus(status) : exception.GetMessage().ToUTF8();
    // This status and the next return before Location is reached, so their lines carry no position
    // even if the exception has one.
    if (status == QEL_E_SAX_CANNOT_READ)
        return name + ": " + message;
    if (status == QEL_E_SAX_UNSUPPORTED_ENCODING)
        return name + ": unsupported encoding (" + message + ")";
    return Location(name, exception) + ": " + message;
}

// A reader set up as the comparison sets up its own: namespaces on, declarations among the attributes.
HRESULT CreateReader(const QELIXMLSAX2Factory_var& factory, const QELISAXErrorHandler_var& handler,
                     QELISAXXMLReader_var& reader)
{
    HRESULT status = factory->CreateReader(reader);
    // A success status with a null reader becomes E_FAIL, so the caller has to test the status
    // alone.
    if (QELFailed(status) || reader == nullptr)
        return QELFailed(status) ? status : E_FAIL;
    reader->SetErrorHandler(handler);
    reader->SetFeature(QELSAXXMLReaderOptions::ValidationFeature, 0);
    reader->SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, 1);
    reader->SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, 1);
    return S_OK;
}

} // namespace

std::string DescribeStatus(HRESULT status)
{
    if (status == QEL_E_SAX_CANNOT_READ)
        return "cannot read";
    if (status == QEL_E_SAX_NOT_WELL_FORMED)
        return "not well-formed";
    if (status == QEL_E_SAX_UNSUPPORTED_ENCODING)
        return "unsupported encoding";
    if (status == QEL_E_SAX_LIMIT_EXCEEDED)
        return "exceeds a safety limit of the reader";
    if (status == E_OUTOFMEMORY)
        return "out of memory";
    char text[32];
    // The cast to unsigned gives eight hex digits for a negative status: E_FAIL prints as status
    // 0x80004005, 17 characters, which fits the buffer.
    std::snprintf(text, sizeof text, "status 0x%08" PRIX32, static_cast<std::uint32_t>(status));
    return text;
}

std::string FindDocumentProblem(const Document& document)
{
    QELIXMLSAX2Factory_var factory;
    HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
    if (QELFailed(status) || factory == nullptr)
        return document.name + ": cannot create the XML reader (" + DescribeStatus(status) + ")";
    QELISAXInputSource_var source;
    status = document.MakeSource(factory, source);
    if (QELFailed(status) || source == nullptr)
        return document.name + ": cannot create an input source (" + DescribeStatus(status) + ")";
    ProblemCollector* collector = new ProblemCollector;
    if (collector == nullptr)
        return document.name + ": " + DescribeStatus(E_OUTOFMEMORY);
    // collector remains a plain pointer to the object that handler holds, so Reported is read
    // while handler is still in scope.
    QELISAXErrorHandler_var handler = QELISAXErrorHandler_var::Adopt(collector);
    QELISAXXMLReader_var reader;
    status = CreateReader(factory, handler, reader);
    if (QELFailed(status))
        return document.name + ": cannot create the XML reader (" + DescribeStatus(status) + ")";
    status = reader->Parse(source);
    if (QELSucceeded(status))
        return std::string();
    // The exception goes first because it can hold a position and the reader's own message, which
    // the bare status lacks.
    if (collector->Reported() != nullptr)
        return DescribeException(document.name, *collector->Reported());
    return document.name + ": " + DescribeStatus(status);
}
