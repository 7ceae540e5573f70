#pragma once

#include "events/SAXEvent.h"
#include "events/SAXTagNameRule.h"
#include "events/WrittenPrefixes.h"
#include "string/QELListValQELUnicodeString.h"
#include "string/QELUnicodeStringReleaser.h"

#include <memory>
#include <utility>

// A start tag with its canonical, sorted attribute strings.
class SAXStartElementEvent final : public SAXEvent
{
public:
    SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELListValQELUnicodeString& attributes, std::int32_t line, std::int32_t column);
    // Takes the attribute list over instead of copying it.
    SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         QELListValQELUnicodeString&& attributes, std::int32_t line, std::int32_t column);
    // A record like the one above that keeps the attribute strings in its own block,
    // right after its fields, wherever they fit a block of SAXEventAllocator: one block
    // per start tag, from carver when there is one. Deleted like any record; throws
    // std::bad_alloc as new does.
    static SAXStartElementEvent* Make(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                      const QELUnicodeString& qName, QELListValQELUnicodeString&& attributes,
                                      std::int32_t line, std::int32_t column,
                                      SAXEventAllocator::Carver* carver = nullptr);

    // A record as Make makes it, with an empty attribute list and room in its block for
    // attributes strings wherever they fit: its maker fills the list in place, through
    // AttributesToFill, before anything else sees the record.
    // The names are copied, or taken over when they come as temporaries.
    template <class Name>
    static SAXStartElementEvent* MakeToFill(Name&& uri, Name&& localName, Name&& qName, int attributes,
                                            std::int32_t line, std::int32_t column, SAXEventAllocator::Carver* carver);
    // The attribute list of a record from MakeToFill, for its maker alone.
    QELListValQELUnicodeString& AttributesToFill() noexcept { return _Attributes; }

    using SAXEvent::operator new;
    using SAXEvent::operator delete;

    // "<qName attr1 attr2>"
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
    // IsEqual for another start tag, the attribute lists counting only once the
    // names match.
    bool Matches(const SAXStartElementEvent& other, bool ignorePrefix) const
    {
        return SAXTagNamesMatch(_URI, _LocalName, _QName, other._URI, other._LocalName, other._QName, ignorePrefix) &&
               _Attributes == other._Attributes;
    }
    // The names as the parser gave them.
    const QELUnicodeString& GetURI() const noexcept { return _URI; }
    const QELUnicodeString& GetLocalName() const noexcept { return _LocalName; }
    const QELUnicodeString& GetQName() const noexcept { return _QName; }
    // Hands the names' references to releaser, before the record is destroyed.
    void ReleaseNames(QELUnicodeStringReleaser& releaser) noexcept
    {
        releaser.Drop(_URI);
        releaser.Drop(_LocalName);
        releaser.Drop(_QName);
    }
    // The canonical, sorted attribute strings.
    const QELListValQELUnicodeString& GetAttributes() const noexcept { return _Attributes; }
    // The prefixes its attributes were written with, for its maker to set before anything else sees
    // the record; kept only when a window must name attributes as written.
    void KeepWrittenPrefixes(std::unique_ptr<const WrittenPrefixes> prefixes) noexcept
    {
        _WrittenPrefixes = std::move(prefixes);
    }
    // Null when none were kept.
    const WrittenPrefixes* GetWrittenPrefixes() const noexcept { return _WrittenPrefixes.get(); }

private:
    // The number of attribute strings a record's block has room for after its fields.
    struct Tail
    {
        int Strings;
    };
    // A block with room for tail.Strings strings after the record, from carver when there is one.
    static void* operator new(std::size_t size, Tail tail, SAXEventAllocator::Carver* carver)
    {
        const std::size_t bytes = size + static_cast<std::size_t>(tail.Strings) * sizeof(QELUnicodeString);
        // The allocator's own calls, as SAXEvent's operators make them: inline, and so
        // paired with the delete below in the compiler's eyes too.
        void* block = carver == nullptr ? SAXEventAllocator::Allocate(bytes) : carver->Allocate(bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    // Pairs with the new above when the constructor throws.
    static void operator delete(void* block, Tail tail, SAXEventAllocator::Carver* carver) noexcept;
    SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         QELListValQELUnicodeString&& attributes, std::int32_t line, std::int32_t column, Tail tail);
    // An empty attribute list that keeps its strings in the tail; the names as MakeToFill takes them.
    template <class Name>
    SAXStartElementEvent(Name&& uri, Name&& localName, Name&& qName, std::int32_t line, std::int32_t column,
                         Tail tail) noexcept;
    // The room a block has after the record's fields for count strings: all of them where they
    // fit a block of SAXEventAllocator, none otherwise.
    static Tail TailFor(std::size_t count) noexcept
    {
        const bool fits =
            sizeof(SAXStartElementEvent) + count * sizeof(QELUnicodeString) <= SAXEventAllocator::kLargestBlock;
        return Tail{fits ? static_cast<int>(count) : 0};
    }
    // The room after the record's fields.
    void* TailRoom() noexcept { return reinterpret_cast<char*>(this) + sizeof(SAXStartElementEvent); }

    QELUnicodeString _URI;
    QELUnicodeString _LocalName;
    QELUnicodeString _QName;
    QELListValQELUnicodeString _Attributes;
    std::unique_ptr<const WrittenPrefixes> _WrittenPrefixes;
};

// Inline where records are made: one start tag costs a call less.
inline SAXStartElementEvent::SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                                  const QELUnicodeString& qName,
                                                  QELListValQELUnicodeString&& attributes, std::int32_t line,
                                                  std::int32_t column, Tail tail)
    : SAXEvent(line, column, SAXStartElementEventType), _URI(uri), _LocalName(localName), _QName(qName),
      _Attributes(std::move(attributes), TailRoom(), tail.Strings)
{
}

inline SAXStartElementEvent* SAXStartElementEvent::Make(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                                        const QELUnicodeString& qName,
                                                        QELListValQELUnicodeString&& attributes, std::int32_t line,
                                                        std::int32_t column, SAXEventAllocator::Carver* carver)
{
    // Strings that do not fit keep the list's own storage.
    const Tail tail = TailFor(static_cast<std::size_t>(attributes.Size()));
    return new (tail, carver) SAXStartElementEvent(uri, localName, qName, std::move(attributes), line, column, tail);
}

template <class Name>
inline SAXStartElementEvent::SAXStartElementEvent(Name&& uri, Name&& localName, Name&& qName, std::int32_t line,
                                                  std::int32_t column, Tail tail) noexcept
    : SAXEvent(line, column, SAXStartElementEventType), _URI(std::forward<Name>(uri)),
      _LocalName(std::forward<Name>(localName)), _QName(std::forward<Name>(qName)),
      _Attributes(TailRoom(), tail.Strings)
{
}

template <class Name>
inline SAXStartElementEvent* SAXStartElementEvent::MakeToFill(Name&& uri, Name&& localName, Name&& qName,
                                                              int attributes, std::int32_t line, std::int32_t column,
                                                              SAXEventAllocator::Carver* carver)
{
    // More strings than the tail holds move the list to its own storage as it fills.
    const Tail tail = TailFor(attributes > 0 ? static_cast<std::size_t>(attributes) : 0);
    return new (tail, carver) SAXStartElementEvent(std::forward<Name>(uri), std::forward<Name>(localName),
                                                   std::forward<Name>(qName), line, column, tail);
}
