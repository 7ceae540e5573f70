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
    // The bytes of the source that the event being reported was read from, [start, end): a tag,
    // a run of character data up to the next event, a comment or an instruction whole, the
    // opening or closing mark of a CDATA section; an empty range at the close of an empty-element
    // tag. Offsets count the source's own bytes, whatever its encoding. E_NOTIMPL from a locator
    // that does not follow bytes, or when the reader was not asked to.
    virtual HRESULT GetByteRange(std::uint64_t& start, std::uint64_t& end)
    {
        start = end = 0;
        return E_NOTIMPL;
    }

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
