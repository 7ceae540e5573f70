#pragma once

#include "runtime/QELStatus.h"
#include "sax/QELSAXDefaultHandler.h"
#include "sax/QELSAXParseException.h"
#include <QelXmlTools/Compare.h>

#include <memory>
#include <new>
#include <optional>
#include <string>

// An error handler that keeps the first fatal error (or else the first error) a reader reports.
class ParseErrorCollector : public QELSAXDefaultHandler
{
public:
    HRESULT FatalError(const QELSAXParseException& exception) override;
    HRESULT Error(const QELSAXParseException& exception) override;
    // The error that ended the parse, or null.
    const QELSAXParseException* Reported() const noexcept { return _Fatal != nullptr ? _Fatal.get() : _Error.get(); }

private:
    std::unique_ptr<QELSAXParseException> _Fatal;
    std::unique_ptr<QELSAXParseException> _Error;
};

// Words for a failure status: "not well-formed", "out of memory"; "status 0x80001234" only
// for a status that has none.
std::string DescribeStatus(HRESULT status);

// The kind of failure a status is.
qelxml::FailureKind KindOfStatus(HRESULT status) noexcept;

// The failure of document number document, named name, whose parse ended with status; reported
// is what its reader told the error handler (may be null). Out of memory is no document's.
qelxml::Failure MakeFailure(int document, const std::string& name, HRESULT status,
                            const QELSAXParseException* reported);
// A failure that is no document's: set-up or memory, with words for its status.
qelxml::Failure CommonFailure(HRESULT status);

// Runs body, which gives a failure or none, turning any exception it lets out into a failure that
// is no document's, so that none leaves the library.
template <typename Body>
std::optional<qelxml::Failure> Guarded(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return CommonFailure(E_OUTOFMEMORY);
    }
    catch (...)
    {
        return CommonFailure(E_FAIL);
    }
}
