#include "QELListValQELUnicodeString.h"

#include "QELErrors.h"

#include <algorithm>
#include <utility>

QELListValQELUnicodeString::QELListValQELUnicodeString() = default;
QELListValQELUnicodeString::QELListValQELUnicodeString(const QELListValQELUnicodeString& other) = default;
QELListValQELUnicodeString::QELListValQELUnicodeString(QELListValQELUnicodeString&& other) noexcept = default;
QELListValQELUnicodeString::~QELListValQELUnicodeString() = default;
QELListValQELUnicodeString&
QELListValQELUnicodeString::operator=(const QELListValQELUnicodeString& other) = default;
QELListValQELUnicodeString&
QELListValQELUnicodeString::operator=(QELListValQELUnicodeString&& other) noexcept = default;

int QELListValQELUnicodeString::Append(const QELUnicodeString& text)
{
    _Items.push_back(text);
    return Size();
}

int QELListValQELUnicodeString::Append(QELUnicodeString&& text)
{
    _Items.push_back(std::move(text));
    return Size();
}

void QELListValQELUnicodeString::Reserve(int count)
{
    if (count > 0)
        _Items.reserve(static_cast<std::size_t>(count));
}

QELUnicodeString& QELListValQELUnicodeString::operator[](int position)
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Items[static_cast<std::size_t>(position - 1)];
}

const QELUnicodeString& QELListValQELUnicodeString::operator[](int position) const
{
    if (position < 1 || position > Size())
        throw QELIndexError(position, Size());
    return _Items[static_cast<std::size_t>(position - 1)];
}

bool QELListValQELUnicodeString::operator==(const QELListValQELUnicodeString& other) const noexcept
{
    return _Items == other._Items;
}

void QELListValQELUnicodeString::RemoveAll(QELCollec::MemoryHandling memory)
{
    _Items.clear();
    if (memory == QELCollec::FreeMemory)
        _Items.shrink_to_fit();
}

void QELListValQELUnicodeString::QuickSort(Comparison compare)
{
    if (compare == nullptr || _Items.size() < 2)
        return;
    // Most lists are a start tag's few attributes: insertion sort beats the general sort there.
    constexpr std::size_t kSmallList = 12;
    if (_Items.size() <= kSmallList)
    {
        for (std::size_t i = 1; i < _Items.size(); ++i)
        {
            std::size_t j = i;
            if (compare(&_Items[j - 1], &_Items[j]) <= 0)
                continue;
            QELUnicodeString moving = std::move(_Items[i]);
            do
            {
                _Items[j] = std::move(_Items[j - 1]);
                --j;
            } while (j > 0 && compare(&_Items[j - 1], &moving) > 0);
            _Items[j] = std::move(moving);
        }
        return;
    }
    std::sort(_Items.begin(), _Items.end(),
              [compare](const QELUnicodeString& a, const QELUnicodeString& b) { return compare(&a, &b) < 0; });
}
