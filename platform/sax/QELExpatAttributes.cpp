/*
 * Keeps the attributes of one start tag as entries over a single buffer of UTF-16 units. Adding an
 * attribute puts its units at the buffer's end and records their start and length in an entry; the
 * getters find that entry by index. Entries hold offsets, not pointers, because the buffer may
 * move while a tag is being filled.
 */
#include "sax/QELExpatAttributes.h"

#include "runtime/QELMetaClass.h"
#include "string/QELUtf.h"

#include <cstring>
#include <vector>

void QELExpatAttributes::Reset() noexcept
{
    // Swapping with an empty vector frees the storage, which clear() would keep. _EntryRoom must
    // drop to zero with it, or NextEntry would index an empty vector.
    std::vector<Entry>().swap(_Entries);
    _EntryRoom = 0;
    _Units.reset();
    _UnitCount = 0;
    _UnitCapacity = 0;
    _Count = 0;
}

void QELExpatAttributes::GrowUnits(std::size_t count)
{
    std::size_t capacity = _UnitCapacity < 256 ? 256 : _UnitCapacity;
    // With 256 units of room, 250 held and 20 wanted, only 6 are free, so the capacity becomes
    // 512.
    while (capacity - _UnitCount < count)
        capacity *= 2;
    std::unique_ptr<QELUCChar[]> units(new QELUCChar[capacity]);
    if (_UnitCount > 0)
        std::memcpy(units.get(), _Units.get(), _UnitCount * sizeof(QELUCChar));
    _Units = std::move(units);
    _UnitCapacity = capacity;
}

void QELExpatAttributes::AddEntry()
{
    _Entries.emplace_back();
    _EntryRoom = _Entries.size();
}

void QELExpatAttributes::Add(const QELExpatName& name, const QELUnicodeString& value)
{
    Entry& entry = NextEntry(name);
    entry.ValueLength = static_cast<std::size_t>(value.GetLengthInChar());
    if (entry.ValueLength == 0)
        return;
    std::memcpy(MakeRoom(entry.ValueLength), value.ConvertToUCChar(), entry.ValueLength * sizeof(QELUCChar));
    _UnitCount += entry.ValueLength;
}

const QELExpatAttributes::Entry* QELExpatAttributes::Find(std::int32_t index) const noexcept
{
    // The check is against _Count, not the vector's size: after a tag of five attributes, one of
    // two leaves stale entries at indexes 2 to 4.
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
    value = QELUnicodeString(_Units.get() + entry->ValueStart, entry->ValueLength);
    return S_OK;
}

HRESULT QELExpatAttributes::GetView(std::int32_t index, QELSAXAttributeView& view)
{
    const Entry* entry = Find(index);
    if (entry == nullptr)
    {
        view = QELSAXAttributeView();
        return E_INVALIDARG;
    }
    view.QName = &entry->Name->QName;
    view.LocalName = &entry->Name->LocalName;
    view.URI = &entry->Name->URI;
    // A later Add may move the buffer and the next tag overwrites it, so this pointer is good only
    // for the current tag.
    view.Value = _Units.get() + entry->ValueStart;
    view.ValueLength = entry->ValueLength;
    return S_OK;
}

QELMetaClass* QELExpatAttributes::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELExpatAttributes", TypeOfClass_Implementation, QELISAXAttributes::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELExpatAttributes)));
    return meta;
}
