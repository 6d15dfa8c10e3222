#pragma once

#include "engine/foundation/BlowfishInitialTables.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KW50
{

// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 72 bytes), used to check the
// developer cheat code. Blocks are two 32-bit halves; buffers are read and written big-endian.
class TBlowfish
{
public:
    static constexpr std::size_t kBlockSize = 8;
    static constexpr std::size_t kMaxKeyLength = 72;

    // Starts from the initial tables, as if no key had been set yet.
    TBlowfish();

    // The published key schedule, always starting again from the initial tables. Bytes past the 72nd do
    // not take part. An empty key (or no bytes) leaves the initial tables in place and answers false.
    bool SetKey(const std::uint8_t* key, std::size_t length);

    // Enciphers one block in place; the key schedule's encipherment.
    void EncryptBlocks(std::uint32_t& left, std::uint32_t& right) const;
    // Deciphers one block in place, applying the P-array from its end.
    void DecryptBlock(std::uint32_t& left, std::uint32_t& right) const;

    // Deciphers every 8-byte block on its own (a short last block is filled with zero bytes first) and
    // removes the padding whose count is the signed byte at position length - 1. A count below zero or
    // above the length, or an empty input, gives an empty result.
    std::vector<std::uint8_t> DecryptBuffer(const std::uint8_t* data, std::size_t length) const;

private:
    std::uint32_t F(std::uint32_t x) const;

    std::uint32_t m_p[kBlowfishPCount];
    std::uint32_t m_s[kBlowfishSBoxCount][kBlowfishSBoxSize];
};

} // namespace KW50
