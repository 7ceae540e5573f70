#include "paths/NameCounts.h"

void NameCounts::Clear() noexcept
{
    _SingleCount = 0;
    if (_Indexed)
        _Index->Clear();
    _Indexed = false;
}

std::uint32_t NameCounts::Add(std::u16string_view name, const QELUnicodeString& uri)
{
    if (!_Indexed)
    {
        if (_SingleCount == 0)
        {
            _Single.assign(name);
            _SingleURI = uri;
            return _SingleCount = 1;
        }
        // Siblings of one name share their URI's buffer, mostly: one pointer compared.
        if (name == _Single && uri == _SingleURI)
            return ++_SingleCount;
        if (_Index == nullptr)
            _Index = std::make_unique<NameIndex>();
        _Index->AddNew(_Single, _SingleURI, _SingleCount);
        _Indexed = true;
    }
    return _Index->Add(name, uri);
}

std::u16string_view NameCounts::LastName() const noexcept
{
    if (_Indexed)
        return _Index->LastName();
    return _SingleCount == 0 ? std::u16string_view() : std::u16string_view(_Single);
}

const QELUnicodeString& NameCounts::LastURI() const noexcept { return _Indexed ? _Index->LastURI() : _SingleURI; }

std::uint32_t NameCounts::LastCount() const noexcept { return _Indexed ? _Index->LastCount() : _SingleCount; }

std::uint32_t NameCounts::CountOfExpandedName(std::u16string_view uri, std::u16string_view local) const
{
    if (_Indexed)
        return _Index->CountOfExpandedName(uri, local);
    const std::size_t colon = _Single.find(u':');
    const std::u16string_view singleLocal =
        colon == std::u16string::npos ? std::u16string_view(_Single) : std::u16string_view(_Single).substr(colon + 1);
    const std::u16string_view singleURI(_SingleURI.ConvertToUCChar(),
                                        static_cast<std::size_t>(_SingleURI.GetLengthInChar()));
    return singleLocal == local && singleURI == uri ? _SingleCount : 0;
}
