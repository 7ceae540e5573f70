#include "paths/NameCounts.h"

void NameCounts::Clear() noexcept
{
    _SingleCount = 0;
    if (_Indexed)
        _Index->Clear();
    _Indexed = false;
}

std::uint32_t NameCounts::Add(std::u16string_view name)
{
    if (!_Indexed)
    {
        if (_SingleCount == 0)
        {
            _Single.assign(name);
            return _SingleCount = 1;
        }
        if (name == _Single)
            return ++_SingleCount;
        if (_Index == nullptr)
            _Index = std::make_unique<NameIndex>();
        _Index->AddNew(_Single, _SingleCount);
        _Indexed = true;
    }
    return _Index->Add(name);
}

std::u16string_view NameCounts::LastName() const noexcept
{
    if (_Indexed)
        return _Index->LastName();
    return _SingleCount == 0 ? std::u16string_view() : std::u16string_view(_Single);
}

std::uint32_t NameCounts::LastCount() const noexcept { return _Indexed ? _Index->LastCount() : _SingleCount; }
