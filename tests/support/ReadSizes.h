#pragma once

#include <cstdint>

// Every read size a parse must give the same callbacks for: the reader's usual one, and sizes
// small enough that tokens, names and characters straddle reads.
inline constexpr std::int32_t kReadSizes[] = {65536, 1, 2, 3, 7};
