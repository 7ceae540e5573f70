#pragma once

#include "QELBaseUnknown.h"
#include "QELVar.h"

#include <cstdint>

// Identifies QELISAXLocator.
extern QEL_PLATFORM_API const IID IID_QELISAXLocator;

// Tells where in the document the reader is during a callback.
class QEL_PLATFORM_API QELISAXLocator : public QELBaseUnknown
{
public:
    // The 1-based line of the event being reported.
    virtual HRESULT GetLineNumber(std::int32_t& line) = 0;
    // The 1-based column, in characters, of the event being reported.
    virtual HRESULT GetColumnNumber(std::int32_t& column) = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXLocator, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXLocator; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXLocator"; }
};

// A counted handle on a locator.
using QELISAXLocator_var = QELVar<QELISAXLocator>;
