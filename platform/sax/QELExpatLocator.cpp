/*
 * Hands out the position last stored in the locator and describes its class to the runtime.
 */
#include "sax/QELExpatLocator.h"

#include "runtime/QELMetaClass.h"

HRESULT QELExpatLocator::GetLineNumber(std::int32_t& line)
{
    line = _Line;
    return S_OK;
}

HRESULT QELExpatLocator::GetColumnNumber(std::int32_t& column)
{
    column = _Column;
    return S_OK;
}

HRESULT QELExpatLocator::GetByteRange(std::uint64_t& start, std::uint64_t& end)
{
    // Both values are written even when E_NOTIMPL is returned, so callers must check the result
    // before using them.
    start = _ByteStart;
    end = _ByteEnd;
    return _FollowsBytes ? S_OK : E_NOTIMPL;
}

QELMetaClass* QELExpatLocator::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELExpatLocator", TypeOfClass_Implementation, QELISAXLocator::MetaObject(), "QELnull",
                               "QelPlatform", static_cast<long>(sizeof(QELExpatLocator)));
    return meta;
}
