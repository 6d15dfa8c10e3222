/*
 * Enciphers and deciphers 64-bit blocks with tables that depend on the key. SetKey has to run
 * first for a keyed result: it restores the initial tables, mixes in the key bytes and then
 * replaces the tables with the cipher's own output. After that the block methods only read the
 * tables. DecryptBuffer deciphers a copy of its input block by block and then removes the padding.
 */
#include "engine/foundation/TBlowfish.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace KW50
{

namespace
{

constexpr int kRounds = 16;
constexpr std::size_t kWordBytes = 4;

std::uint32_t ReadBigEndian(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

void WriteBigEndian(std::uint8_t* p, std::uint32_t value)
{
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

} // namespace

TBlowfish::TBlowfish()
{
    std::memcpy(m_p, kBlowfishInitialP, sizeof(m_p));
    std::memcpy(m_s, kBlowfishInitialS, sizeof(m_s));
}

std::uint32_t TBlowfish::F(std::uint32_t x) const
{
    const std::uint32_t a = x >> 24;
    const std::uint32_t b = (x >> 16) & 0xffu;
    const std::uint32_t c = (x >> 8) & 0xffu;
    const std::uint32_t d = x & 0xffu;
    return ((m_s[0][a] + m_s[1][b]) ^ m_s[2][c]) + m_s[3][d];
}

bool TBlowfish::SetKey(const std::uint8_t* key, std::size_t length)
{
    std::memcpy(m_p, kBlowfishInitialP, sizeof(m_p));
    std::memcpy(m_s, kBlowfishInitialS, sizeof(m_s));
    if (key == nullptr || length == 0)
    {
        return false;
    }

    // Key bytes are used in a circle until the P-array is covered: with a 9-byte key the first
    // entry takes bytes 0 to 3, the second 4 to 7, and the third 8, 0, 1 and 2.
    std::size_t next = 0;
    for (std::uint32_t& entry : m_p)
    {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < kWordBytes; ++i)
        {
            word = word << 8 | key[next];
            next = (next + 1) % length;
        }
        entry ^= word;
    }

    // Each result is stored and also fed into the next call, which already works with the entries
    // replaced so far, so the order of these loops determines the tables.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    for (int i = 0; i < kBlowfishPCount; i += 2)
    {
        EncryptBlocks(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s)
    {
        for (int i = 0; i < kBlowfishSBoxSize; i += 2)
        {
            EncryptBlocks(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
    return true;
}

void TBlowfish::EncryptBlocks(std::uint32_t& left, std::uint32_t& right) const
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    for (int i = 0; i < kRounds; ++i)
    {
        l ^= m_p[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round before the two remaining P entries are applied.
    std::swap(l, r);
    r ^= m_p[kRounds];
    l ^= m_p[kRounds + 1];
    left = l;
    right = r;
}

void TBlowfish::DecryptBlock(std::uint32_t& left, std::uint32_t& right) const
{
    std::uint32_t l = left;
    std::uint32_t r = right;
    // The enciphering rounds with the P entries taken from 17 down to 2, which leaves entries 1
    // and 0 for the end.
    for (int i = kRounds + 1; i > 1; --i)
    {
        l ^= m_p[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

std::vector<std::uint8_t> TBlowfish::DecryptBuffer(const std::uint8_t* data, std::size_t length) const
{
    // A length this close to the address space cannot be real, and rounding it up would wrap around.
    if (data == nullptr || length == 0 || length > SIZE_MAX - kBlockSize)
    {
        return {};
    }
    // Rounds up to whole blocks: 12 bytes become 16, the last four staying zero.
    const std::size_t rounded = (length + kBlockSize - 1) / kBlockSize * kBlockSize;
    std::vector<std::uint8_t> plain(rounded, 0);
    std::memcpy(plain.data(), data, length);

    for (std::size_t at = 0; at < rounded; at += kBlockSize)
    {
        std::uint32_t left = ReadBigEndian(&plain[at]);
        std::uint32_t right = ReadBigEndian(&plain[at + kWordBytes]);
        DecryptBlock(left, right);
        WriteBigEndian(&plain[at], left);
        WriteBigEndian(&plain[at + kWordBytes], right);
    }

    // The count is read at the end of the input, not of the rounded buffer. A byte of 0x80 or more
    // turns negative and is refused, while 0 removes nothing.
    const int padding = static_cast<std::int8_t>(plain[length - 1]);
    if (padding < 0 || static_cast<std::size_t>(padding) > length)
    {
        return {};
    }
    plain.resize(length - static_cast<std::size_t>(padding));
    return plain;
}

} // namespace KW50
