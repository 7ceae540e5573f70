#pragma once

#include "sax/QELExpatNameTable.h"
#include "sax/QELISAXAttributes.h"
#include "string/QELUnicodeString.h"
#include "string/QELUtf.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The attribute list that the reader hands to StartElement. One object serves every
// start tag of a reader: it is refilled for each tag, reusing its entries.
class QELExpatAttributes : public QELISAXAttributes
{
public:
    // One attribute as reported: its interned name and where its value's units lie.
    struct Entry
    {
        const QELExpatName* Name = nullptr;
        std::size_t ValueStart = 0;
        std::size_t ValueLength = 0;
    };

    // An empty list with one reference.
    QELExpatAttributes() noexcept = default;

    // Empties the list, keeping the entries' storage for the next tag.
    void Clear() noexcept
    {
        _Count = 0;
        _UnitCount = 0;
    }
    // Empties the list and gives its storage back.
    void Reset() noexcept;
    // Appends an attribute whose value is byteCount bytes of UTF-8, decoded into the
    // list's own buffer; name must outlive the list's current content. Inline: the
    // reader calls it for every attribute.
    void Add(const QELExpatName& name, const char* utf8Value, std::size_t byteCount)
    {
        Entry& entry = NextEntry(name);
        // UTF-8 never takes fewer bytes than UTF-16 takes units.
        entry.ValueLength = QELDecodeUtf8(utf8Value, byteCount, MakeRoom(byteCount));
        _UnitCount += entry.ValueLength;
    }
    // Appends an attribute with a copy of value's units.
    void Add(const QELExpatName& name, const QELUnicodeString& value);

    // The number of attributes of the current start tag.
    HRESULT GetLength(std::int32_t& length) override;
    // The qualified name; E_INVALIDARG out of range, as for the others.
    HRESULT GetQName(std::int32_t index, QELUnicodeString& qName) override;
    // The local name (the prefix for a namespace declaration).
    HRESULT GetLocalName(std::int32_t index, QELUnicodeString& localName) override;
    // The namespace URI (empty for a namespace declaration).
    HRESULT GetURI(std::int32_t index, QELUnicodeString& uri) override;
    // The value (the declared URI for a namespace declaration).
    HRESULT GetValue(std::int32_t index, QELUnicodeString& value) override;
    // All four at once, pointing into the list.
    HRESULT GetView(std::int32_t index, QELSAXAttributeView& view) override;
    // The meta-class of QELExpatAttributes.
    QELMetaClass* GetMetaObject() const override;

private:
    const Entry* Find(std::int32_t index) const noexcept;
    Entry& NextEntry(const QELExpatName& name)
    {
        if (_Count == _EntryRoom)
            AddEntry();
        Entry& entry = _Entries[_Count++];
        entry.Name = &name;
        entry.ValueStart = _UnitCount;
        return entry;
    }
    // Room for count more units after the ones held.
    QELUCChar* MakeRoom(std::size_t count)
    {
        if (count > _UnitCapacity - _UnitCount)
            GrowUnits(count);
        return _Units.get() + _UnitCount;
    }
    // The slow parts of the two: more entries, a larger buffer.
    void AddEntry();
    void GrowUnits(std::size_t count);

    std::vector<Entry> _Entries;
    // _Entries.size(), kept apart: the check on each attribute needs no division.
    std::size_t _EntryRoom = 0;
    std::size_t _Count = 0;
    // The values of the current tag, one after the other.
    std::unique_ptr<QELUCChar[]> _Units;
    std::size_t _UnitCount = 0;
    std::size_t _UnitCapacity = 0;
};
