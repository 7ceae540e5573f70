#pragma once

#include <cstddef>

// Makes unpaired UTF-16 surrogates visible to expat, which takes any high surrogate
// as the first half of a pair whatever follows it. It watches the bytes of a
// document on their way to expat; when they are UTF-16 (by byte order mark or by a
// zero byte among the first two, as expat decides) it overwrites every unpaired
// surrogate with U+FFFF, which expat refuses at that very position.
class QELSurrogateGuard
{
public:
    // Checks bytes[0, count), the stream's next bytes, in place. Returns how many of
    // them may go to expat now; the rest (at most three: an odd byte, a high surrogate
    // whose partner has not been read) must be passed again in front of the next bytes.
    // With last set, all of them may go.
    std::size_t Check(unsigned char* bytes, std::size_t count, bool last);

private:
    enum class Order
    {
        Unknown,
        LittleEndian,
        BigEndian,
        NotUtf16
    };

    void Decide(const unsigned char* bytes, std::size_t count, bool last);
    unsigned Unit(const unsigned char* bytes) const noexcept;

    Order _Order = Order::Unknown;
};
