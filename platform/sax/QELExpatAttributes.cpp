#include "QELExpatAttributes.h"

#include "QELMetaClass.h"

#include <utility>

void QELExpatAttributes::Reset() noexcept
{
    _Entries.clear();
    _Count = 0;
}

void QELExpatAttributes::Add(const QELExpatName& name, QELUnicodeString value)
{
    if (_Count == _Entries.size())
        _Entries.emplace_back();
    Entry& entry = _Entries[_Count++];
    entry.Name = &name;
    entry.Value = std::move(value);
}

const QELExpatAttributes::Entry* QELExpatAttributes::Find(std::int32_t index) const noexcept
{
    if (index < 0 || static_cast<std::size_t>(index) >= _Count)
        return nullptr;
    return &_Entries[static_cast<std::size_t>(index)];
}

HRESULT QELExpatAttributes::GetLength(std::int32_t& length)
{
    length = static_cast<std::int32_t>(_Count);
    return S_OK;
}

HRESULT QELExpatAttributes::GetQName(std::int32_t index, QELUnicodeString& qName)
{
    const Entry* entry = Find(index);
    if (entry == nullptr)
        return E_INVALIDARG;
    qName = entry->Name->QName;
    return S_OK;
}

HRESULT QELExpatAttributes::GetLocalName(std::int32_t index, QELUnicodeString& localName)
{
    const Entry* entry = Find(index);
    if (entry == nullptr)
        return E_INVALIDARG;
    localName = entry->Name->LocalName;
    return S_OK;
}

HRESULT QELExpatAttributes::GetURI(std::int32_t index, QELUnicodeString& uri)
{
    const Entry* entry = Find(index);
    if (entry == nullptr)
        return E_INVALIDARG;
    uri = entry->Name->URI;
    return S_OK;
}

HRESULT QELExpatAttributes::GetValue(std::int32_t index, QELUnicodeString& value)
{
    const Entry* entry = Find(index);
    if (entry == nullptr)
        return E_INVALIDARG;
    value = entry->Value;
    return S_OK;
}

QELMetaClass* QELExpatAttributes::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELExpatAttributes", TypeOfClass_Implementation, QELISAXAttributes::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELExpatAttributes)));
    return meta;
}
