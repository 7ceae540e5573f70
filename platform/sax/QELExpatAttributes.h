#pragma once

#include "QELExpatNameTable.h"
#include "QELISAXAttributes.h"
#include "QELUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The attribute list that the reader hands to StartElement. One object serves every
// start tag of a reader: it is refilled for each tag, reusing its entries.
class QELExpatAttributes : public QELISAXAttributes
{
public:
    // One attribute as reported: its interned name and its value.
    struct Entry
    {
        const QELExpatName* Name = nullptr;
        QELUnicodeString Value;
    };

    // An empty list with one reference.
    QELExpatAttributes() noexcept = default;

    // Empties the list, keeping the entries' storage for the next tag.
    void Clear() noexcept { _Count = 0; }
    // Empties the list and drops every string it still holds.
    void Reset() noexcept;
    // Appends an attribute; name must outlive the list's current content.
    void Add(const QELExpatName& name, QELUnicodeString value);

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
    // The meta-class of QELExpatAttributes.
    QELMetaClass* GetMetaObject() const override;

private:
    const Entry* Find(std::int32_t index) const noexcept;

    std::vector<Entry> _Entries;
    std::size_t _Count = 0;
};
