#pragma once

#include "QELBaseUnknown.h"
#include "QELUnicodeString.h"
#include "QELVar.h"

#include <cstddef>
#include <cstdint>

// Every part of one attribute at once, as views into what the attribute list holds;
// valid until the list changes (for a reader's list: until StartElement returns).
struct QELSAXAttributeView
{
    // The qualified name.
    const QELUnicodeString* QName = nullptr;
    // The local name.
    const QELUnicodeString* LocalName = nullptr;
    // The namespace URI.
    const QELUnicodeString* URI = nullptr;
    // The value's code units (not NUL-terminated) and their number.
    const QELUCChar* Value = nullptr;
    std::size_t ValueLength = 0;
};

// Identifies QELISAXAttributes.
extern QEL_PLATFORM_API const IID IID_QELISAXAttributes;

// The attributes of one start tag, valid during the StartElement callback only.
// Indices run from 0 to GetLength() - 1, in document order.
class QEL_PLATFORM_API QELISAXAttributes : public QELBaseUnknown
{
public:
    // The number of attributes.
    virtual HRESULT GetLength(std::int32_t& length) = 0;
    // The qualified name as written ("p:x", "x", "xmlns:p").
    virtual HRESULT GetQName(std::int32_t index, QELUnicodeString& qName) = 0;
    // The local name (empty when namespace processing is off).
    virtual HRESULT GetLocalName(std::int32_t index, QELUnicodeString& localName) = 0;
    // The namespace URI (empty for no namespace).
    virtual HRESULT GetURI(std::int32_t index, QELUnicodeString& uri) = 0;
    // The normalised value, with references replaced.
    virtual HRESULT GetValue(std::int32_t index, QELUnicodeString& value) = 0;
    // What GetQName, GetLocalName, GetURI and GetValue would give, without copying a
    // string. E_NOTIMPL from lists that offer only those four (the default).
    virtual HRESULT GetView(std::int32_t index, QELSAXAttributeView& view)
    {
        (void)index;
        view = QELSAXAttributeView();
        return E_NOTIMPL;
    }

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXAttributes, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXAttributes; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXAttributes"; }
};

// A counted handle on an attribute list.
using QELISAXAttributes_var = QELVar<QELISAXAttributes>;
