/*
 * Counts sibling names in place while they share one name and URI, and hands over to a NameIndex
 * once a second pair arrives. _Indexed tells which of the two holds the counts, so every query
 * tests it first.
 */
#include "paths/NameCounts.h"

#include "QELPlatformExtensions.h"

void NameCounts::Clear() noexcept
{
    // _Single keeps its old text; the zero count is what marks it as stale.
    _SingleCount = 0;
    if (_Indexed)
        _Index->Clear();
    _Indexed = false;
}

std::uint32_t NameCounts::Add(std::u16string_view name, std::uint32_t uri)
{
    if (!_Indexed)
    {
        if (_SingleCount == 0)
        {
            _Single.assign(name);
            _SingleURI = uri;
            return _SingleCount = 1;
        }
        if (name == _Single && uri == _SingleURI)
            return ++_SingleCount;
        if (_Index == nullptr)
            _Index = std::make_unique<NameIndex>();
        // The pair counted so far moves over with its count before the new one is added: after a,
        // a, b the index holds a with 2, and the Add below returns 1 for b.
        _Index->AddNew(_Single, _SingleURI, _SingleCount);
        _Indexed = true;
    }
    return _Index->Add(name, uri);
}

std::uint32_t NameCounts::AddElement(const QELUnicodeString& name, const QELUnicodeString& uri, NamespaceIds& ids)
{
    std::uint32_t id = 0;
    // Apart, so that the common case calls nothing but Add.
    if (!ids.Recalled(uri, id))
        return AddElementLookingUp(name, uri, ids);
    return Add(std::u16string_view(name.ConvertToUCChar(), static_cast<std::size_t>(name.GetLengthInChar())), id);
}

// IdOf ends in LookUp here, which stores this buffer as a recent one, so the next element sharing
// it can stay on the short way in AddElement.
QEL_NOINLINE std::uint32_t NameCounts::AddElementLookingUp(const QELUnicodeString& name, const QELUnicodeString& uri,
                                                           NamespaceIds& ids)
{
    return Add(std::u16string_view(name.ConvertToUCChar(), static_cast<std::size_t>(name.GetLengthInChar())),
               ids.IdOf(uri));
}

std::u16string_view NameCounts::LastName() const noexcept
{
    if (_Indexed)
        return _Index->LastName();
    return _SingleCount == 0 ? std::u16string_view() : std::u16string_view(_Single);
}

std::uint32_t NameCounts::LastCount() const noexcept { return _Indexed ? _Index->LastCount() : _SingleCount; }

std::uint32_t NameCounts::CountOfExpandedName(std::uint32_t uri, std::u16string_view local) const
{
    if (_Indexed)
        return _Index->CountOfExpandedName(uri, local);
    // For o:item the part compared is item; a name without a colon is compared whole.
    const std::size_t colon = _Single.find(u':');
    const std::u16string_view single(_Single);
    return uri == _SingleURI && (colon == std::u16string::npos ? single : single.substr(colon + 1)) == local
               ? _SingleCount
               : 0;
}
