#pragma once

#include "ByteOrigin.h"

#include <QelXmlTools/Compare.h>

#include <cstdint>
#include <memory>
#include <string>

// The bytes of an origin from its first byte, as the comparison reads a document: each reader
// starts again at the start, so that a stream given twice or read again reads the same bytes.
class OriginReader final : public qelxml::ByteReader
{
public:
    explicit OriginReader(std::shared_ptr<ByteOrigin> origin) noexcept : _Origin(std::move(origin)) {}

    bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) override;

private:
    std::shared_ptr<ByteOrigin> _Origin;
    std::uint64_t _Position = 0;
};
