#pragma once

#include <cstdint>

// The 64-bit FNV-1a hash that the trees and the value rules share, so that equal units hash
// alike wherever they are hashed, and the word that spreads combined hashes.
namespace UnitHash
{
constexpr std::uint64_t kOffset = 0xCBF29CE484222325ull;
constexpr std::uint64_t kPrime = 0x100000001B3ull;
// 2^64 over the golden ratio: an odd word whose bits spread what it is mixed with.
constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ull;

// hash with one more unit (or word) taken in.
constexpr std::uint64_t Add(std::uint64_t hash, std::uint64_t unit) noexcept { return (hash ^ unit) * kPrime; }
} // namespace UnitHash
