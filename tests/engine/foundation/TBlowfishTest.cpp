/*
 * Checks TBlowfish against known block results, then its key handling and the deciphering of whole
 * buffers. The vectors are written as 64-bit numbers, so helpers split them into key bytes,
 * highest first, and into a left and a right half for the block calls. SetKey fills the tables of
 * the object; the block and buffer calls that follow work on const ciphers as well. For buffers,
 * CheatCodeMaker enciphers a chosen plain text and DecryptBuffer must give it back without its
 * padding.
 */
#include "engine/foundation/TBlowfish.h"

#include "tests/engine/foundation/CheatCodeMaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace KW50;

namespace TBlowfishTestFile
{
namespace
{

// Key and blocks are held as numbers whose highest byte comes first; BigEndianBytes and
// ExpectBlockVector rely on that order.
struct TBlockVector
{
    std::uint64_t key;
    std::uint64_t plain;
    std::uint64_t cipher;
};

// The published eight-byte-key test vectors of the cipher.
constexpr TBlockVector kBlockVectors[] = {
    {0x0000000000000000ull, 0x0000000000000000ull, 0x4EF997456198DD78ull},
    {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0x51866FD5B85ECB8Aull},
    {0x3000000000000000ull, 0x1000000000000001ull, 0x7D856F9A613063F2ull},
    {0x1111111111111111ull, 0x1111111111111111ull, 0x2466DD878B963C9Dull},
    {0x0123456789ABCDEFull, 0x1111111111111111ull, 0x61F9C3802281B096ull},
    {0x1111111111111111ull, 0x0123456789ABCDEFull, 0x7D0CC630AFDA1EC7ull},
    {0xFEDCBA9876543210ull, 0x0123456789ABCDEFull, 0x0ACEAB0FC6A0A28Dull},
    {0x7CA110454A1A6E57ull, 0x01A1D6D039776742ull, 0x59C68245EB05282Bull},
};

// The published variable-length-key vectors: prefixes of one key, one plain block.
constexpr std::uint8_t kLongKey[] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B,
                                     0x3C, 0x2D, 0x1E, 0x0F, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
// Goes with each entry of the table below: entry n is the result for the first n + 1 bytes of
// kLongKey. The table therefore needs as many entries as the key has bytes, which is 24.
constexpr std::uint64_t kLongKeyPlain = 0xFEDCBA9876543210ull;
constexpr std::uint64_t kLongKeyCiphers[] = {
    0xF9AD597C49DB005Eull, 0xE91D21C1D961A6D6ull, 0xE9C2B70A1BC65CF3ull, 0xBE1E639408640F05ull,
    0xB39E44481BDB1E6Eull, 0x9457AA83B1928C0Dull, 0x8BB77032F960629Dull, 0xE87A244E2CC85E82ull,
    0x15750E7A4F4EC577ull, 0x122BA70B3AB64AE0ull, 0x3A833C9AFFC537F6ull, 0x9409DA87A90F6BF2ull,
    0x884F80625060B8B4ull, 0x1F85031C19E11968ull, 0x79D9373A714CA34Full, 0x93142887EE3BE15Cull,
    0x03429E838CE2D14Bull, 0xA4299E27469FF67Bull, 0xAFD5AED1C1BC96A8ull, 0x10851C0E3858DA9Full,
    0xE6F51ED79B9DB21Full, 0x64A6E14AFD36B46Full, 0x80C7D7D45A5479ADull, 0x05044B62FA52D080ull,
};

// The shifts run 56, 48 and so on down to 0, so 0x0123456789ABCDEF gives 01, 23 and at last EF on
// any machine. Copying the number's memory instead would reverse the key on a little-endian one.
std::vector<std::uint8_t> BigEndianBytes(std::uint64_t value)
{
    std::vector<std::uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
    }
    return bytes;
}

// EncryptBlocks overwrites both halves, and DecryptBlock then runs on that output rather than on
// the expected value. The second check is thus a round trip back to plain.
void ExpectBlockVector(const TBlowfish& cipher, std::uint64_t plain, std::uint64_t expected)
{
    std::uint32_t left = static_cast<std::uint32_t>(plain >> 32);
    std::uint32_t right = static_cast<std::uint32_t>(plain);
    cipher.EncryptBlocks(left, right);
    EXPECT_EQ(expected, static_cast<std::uint64_t>(left) << 32 | right) << "encipher";
    cipher.DecryptBlock(left, right);
    EXPECT_EQ(plain, static_cast<std::uint64_t>(left) << 32 | right) << "decipher";
}

// A 16-byte plain text whose last byte is chosen.
std::vector<std::uint8_t> PlainEndingIn(std::uint8_t last)
{
    // Twelve characters, three zeros and the chosen byte make 16, two whole blocks. A last byte of
    // 4 therefore counts itself and the three zeros, and leaves just the text.
    return {'c', 'o', 'm', 'p', 'u', 't', 'e', 'r', '-', '4', '2', '!', 0, 0, 0, last};
}

// The buffer tests need the same key for enciphering and deciphering; its value does not matter to
// them.
TBlowfish KeyedCipher()
{
    const std::uint8_t key[] = {1, 2, 3, 4, 5, 6, 7, 8};
    TBlowfish cipher;
    cipher.SetKey(key, sizeof(key));
    return cipher;
}

} // namespace

TEST(TBlowfish, EightByteKeysGiveThePublishedBlocks)
{
    for (const TBlockVector& v : kBlockVectors)
    {
        SCOPED_TRACE(testing::Message() << std::hex << v.key);
        const std::vector<std::uint8_t> key = BigEndianBytes(v.key);
        TBlowfish cipher;
        // ASSERT rather than EXPECT, because blocks made after a refused key would only add
        // failures that say nothing.
        ASSERT_TRUE(cipher.SetKey(key.data(), key.size()));
        ExpectBlockVector(cipher, v.plain, v.cipher);
    }
}

TEST(TBlowfish, KeysOfOneToTwentyFourBytesGiveThePublishedBlocks)
{
    // One cipher object for every key: each key schedule must start again from the initial tables.
    TBlowfish cipher;
    for (std::size_t length = 1; length <= sizeof(kLongKey); ++length)
    {
        SCOPED_TRACE(length);
        ASSERT_TRUE(cipher.SetKey(kLongKey, length));
        ExpectBlockVector(cipher, kLongKeyPlain, kLongKeyCiphers[length - 1]);
    }
}

TEST(TBlowfish, KeyBytesPastTheSeventySecondTakeNoPart)
{
    // Nine bytes more than the cipher uses, 72 + 9 = 81. The factor 37 is odd, so no two of the 81
    // values are equal modulo 256. The surplus is thus no repeat of the key's start, which could
    // hide a schedule that took it in.
    std::vector<std::uint8_t> key(TBlowfish::kMaxKeyLength + 9);
    for (std::size_t i = 0; i < key.size(); ++i)
    {
        key[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    TBlowfish full;
    TBlowfish cut;
    full.SetKey(key.data(), key.size());
    cut.SetKey(key.data(), TBlowfish::kMaxKeyLength);
    std::uint32_t a[2] = {0x01234567u, 0x89abcdefu};
    // The blocks are changed in place, so each cipher needs its own copy of the same input.
    std::uint32_t b[2] = {a[0], a[1]};
    full.EncryptBlocks(a[0], a[1]);
    cut.EncryptBlocks(b[0], b[1]);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
}

TEST(TBlowfish, AnEmptyKeyIsRefusedAndLeavesTheInitialTables)
{
    const std::uint8_t key[] = {0x55};
    TBlowfish keyed;
    // Keyed first, so that the refusals below have a schedule to undo. Without this, a SetKey that
    // simply returned false would pass as well.
    keyed.SetKey(key, sizeof(key));
    EXPECT_FALSE(keyed.SetKey(key, 0));
    EXPECT_FALSE(keyed.SetKey(nullptr, 4));

    // An object that never had a key shows what the initial tables give. The comparison comes
    // after both refusals, the zero length and the null pointer.
    const TBlowfish fresh;
    std::uint32_t a[2] = {7u, 9u};
    std::uint32_t b[2] = {7u, 9u};
    keyed.EncryptBlocks(a[0], a[1]);
    fresh.EncryptBlocks(b[0], b[1]);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
}

TEST(TBlowfish, DecryptBufferRemovesThePaddingTheLastByteCounts)
{
    const TBlowfish cipher = KeyedCipher();
    struct TCase
    {
        std::uint8_t last;
        std::size_t expectedLength;
    };
    // The last deciphered byte is taken as a signed count: 4 leaves 16 - 4 = 12 bytes, and 0x80
    // reads as -128. A count that is negative or above the length gives an empty result, not the
    // text with its padding left on.
    const TCase cases[] = {
        {0, 16},   // no padding
        {4, 12},   // the plain text and its padding
        {16, 0},   // all of it is padding
        {17, 0},   // more padding than bytes
        {20, 0},   // more padding than bytes
        {0x80, 0}, // a negative count
        {0xff, 0}, // a negative count
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.last));
        const std::vector<std::uint8_t> expected = PlainEndingIn(c.last);
        const std::vector<std::uint8_t> data = CheatCodeMaker::EncryptBlocks(cipher, expected);
        const std::vector<std::uint8_t> plain = cipher.DecryptBuffer(data.data(), data.size());
        // Compared with the front part of the plain text, so the contents are checked along with
        // the length.
        EXPECT_EQ(std::vector<std::uint8_t>(expected.begin(), expected.begin() + c.expectedLength), plain);
    }
}

TEST(TBlowfish, DecryptBufferOfNothingIsEmpty)
{
    const TBlowfish cipher = KeyedCipher();
    const std::uint8_t byte = 0;
    // A length of zero is enough for an empty result, whether the pointer is valid or null.
    EXPECT_TRUE(cipher.DecryptBuffer(&byte, 0).empty());
    EXPECT_TRUE(cipher.DecryptBuffer(nullptr, 0).empty());
}

TEST(TBlowfish, DecryptBufferOfAnyLengthStaysWithinTheInput)
{
    // Lengths that are not whole blocks are filled up with zero bytes before deciphering; whatever the
    // padding byte says, the result is never longer than the input.
    const TBlowfish cipher = KeyedCipher();
    // A fixed seed makes std::mt19937 give the same sequence on each run, so a buffer that fails
    // will fail again.
    std::mt19937 random(1234);
    // Lengths 1 to 41 meet each remainder modulo 8 at least five times. Nine bytes, for example,
    // are filled up to 16; if the last deciphered byte is then 0, which means no padding, still no
    // more than nine bytes may come back.
    for (std::size_t length = 1; length <= 41; ++length)
    {
        for (int round = 0; round < 20; ++round)
        {
            std::vector<std::uint8_t> data(length);
            for (auto& b : data)
            {
                b = static_cast<std::uint8_t>(random());
            }
            const std::vector<std::uint8_t> plain = cipher.DecryptBuffer(data.data(), data.size());
            ASSERT_LE(plain.size(), length);
        }
    }
}
} // namespace TBlowfishTestFile
