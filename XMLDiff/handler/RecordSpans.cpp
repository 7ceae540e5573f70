/*
 * Stores each span at index position - 1, so a position skipped by Note reads back as an empty
 * span.
 */
#include "handler/RecordSpans.h"

void RecordSpans::Note(int position, QELISAXLocator& locator)
{
    Span span;
    if (QELFailed(locator.GetByteRange(span.begin, span.end)))
    {
        // Drops whatever the failed query wrote, so both ends are 0.
        span = Span();
        _Complete = false;
    }
    const std::size_t index = static_cast<std::size_t>(position - 1);
    if (_Spans.size() <= index)
        _Spans.resize(index + 1);
    _Spans[index] = span;
}

RecordSpans::Span RecordSpans::Of(int position) const noexcept
{
    const std::size_t index = static_cast<std::size_t>(position - 1);
    return position >= 1 && index < _Spans.size() ? _Spans[index] : Span();
}
