#pragma once

#include "QELBaseUnknown.h"
#include "QELSAXParseException.h"
#include "QELVar.h"

// Identifies QELISAXErrorHandler.
extern QEL_PLATFORM_API const IID IID_QELISAXErrorHandler;

// Receives the reader's errors and warnings.
class QEL_PLATFORM_API QELISAXErrorHandler : public QELBaseUnknown
{
public:
    // A recoverable error.
    virtual HRESULT Error(const QELSAXParseException& exception) = 0;
    // An error that ends the parse; Parse fails whatever this returns.
    virtual HRESULT FatalError(const QELSAXParseException& exception) = 0;
    // A warning.
    virtual HRESULT Warning(const QELSAXParseException& exception) = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXErrorHandler, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXErrorHandler; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXErrorHandler"; }
};

// A counted handle on an error handler.
using QELISAXErrorHandler_var = QELVar<QELISAXErrorHandler>;
