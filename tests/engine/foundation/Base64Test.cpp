/*
 * Decodes base64 into buffers of the size the library itself names and checks both the returned
 * count and the bytes written. The two can differ, as whole groups of three bytes are written
 * while padding lowers the count. Texts come from fixed tables and from the encoder in
 * CheatCodeMaker, and input outside the alphabet has a defined result too.
 */
#include "engine/foundation/Base64.h"

#include "tests/engine/foundation/CheatCodeMaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace KW50;

namespace Base64TestFile
{
namespace
{

struct TDecoded
{
    std::size_t count;
    std::vector<std::uint8_t> bytes; // every byte written, Base64DecodedSize of them
};

// Decodes into a buffer of exactly the documented size, so a write past it is caught.
TDecoded Decode(const std::string& text)
{
    TDecoded result;
    result.bytes.resize(Base64DecodedSize(text.size()));
    result.count = Base64Decode(result.bytes.data(), text.data(), text.size());
    return result;
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

TEST(Base64, DecodedSizeCoversWholeGroups)
{
    EXPECT_EQ(0u, Base64DecodedSize(0));
    // Each started group of four characters takes three bytes: 13 characters make four groups,
    // hence 12 below.
    EXPECT_EQ(3u, Base64DecodedSize(1));
    EXPECT_EQ(9u, Base64DecodedSize(12));
    EXPECT_EQ(12u, Base64DecodedSize(13));
}

TEST(Base64, GroupsDecodeWithTheirPadding)
{
    struct TCase
    {
        const char* text;
        std::size_t count;
        const char* bytes; // the first count bytes
    };
    const TCase cases[] = {
        {"", 0, ""},
        {"QUJD", 3, "ABC"},
        {"QUI=", 2, "AB"},
        {"QQ==", 1, "A"},
        {"QUJDRA", 4, "ABCD"}, // decoded as "QUJDRA=="
        {"QUJDREU", 5, "ABCDE"},
        {"S2lsbg", 4, "Kiln"},
        {"c2V0dGluZ3M=", 8, "settings"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const TDecoded decoded = Decode(c.text);
        ASSERT_EQ(c.count, decoded.count);
        EXPECT_EQ(Bytes(c.bytes),
                  std::vector<std::uint8_t>(decoded.bytes.begin(), decoded.bytes.begin() + c.count));
    }
}

TEST(Base64, EncodedBytesDecodeBack)
{
    // The fixed seed makes each run use the same bytes, and the lengths 0 to 40 go through all
    // three remainders of a group.
    std::mt19937 random(77);
    for (std::size_t length = 0; length <= 40; ++length)
    {
        SCOPED_TRACE(length);
        std::vector<std::uint8_t> bytes(length);
        for (auto& b : bytes)
        {
            b = static_cast<std::uint8_t>(random());
        }
        const TDecoded decoded = Decode(CheatCodeMaker::Base64Encode(bytes));
        ASSERT_EQ(length, decoded.count);
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(decoded.bytes.begin(), decoded.bytes.begin() + length));
    }
}

TEST(Base64, CharactersOutsideTheAlphabetDecodeWithAllBitsSet)
{
    // Not rejected: every character outside the alphabet, 8-bit ones included, counts as the value 255,
    // and the decoding stays inside its buffer.
    struct TCase
    {
        std::string text;
        std::size_t count;
        std::vector<std::uint8_t> bytes;
    };
    // In QQ!= both Q are 16 and the exclamation mark is 255: the first byte is 16 << 2 | 16 >> 4,
    // or 0x41, the second takes its low bits from 255 and is 0x0f, and the third keeps the last
    // two bits as 0xc0. The padding makes the count 2, yet all three bytes are compared.
    const TCase cases[] = {
        {"!!!!", 3, {0xff, 0xff, 0xff}},
        {"\x80\xff\xc3\xa9", 3, {0xff, 0xff, 0xff}},
        {std::string("A\0BC", 4), 3, {0x03, 0xf0, 0x42}},
        {"QQ!=", 2, {0x41, 0x0f, 0xc0}},
        {"\xff", 1, {0xfc, 0x00, 0x00}}, // decoded as "\xff==="
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.text));
        const TDecoded decoded = Decode(c.text);
        EXPECT_EQ(c.count, decoded.count);
        EXPECT_EQ(c.bytes, decoded.bytes);
    }
}

TEST(Base64, PaddingInsideTheTextAddsNoBitsAndLowersTheCountOfItsGroup)
{
    const TDecoded decoded = Decode("QQ==QUJD");
    // The first group counts 1 and the second 3, which makes 4, while ABC still sits at offsets 3
    // to 5 behind the three bytes of the first group.
    EXPECT_EQ(4u, decoded.count);
    EXPECT_EQ((std::vector<std::uint8_t>{0x41, 0x00, 0x00, 'A', 'B', 'C'}), decoded.bytes);
}
} // namespace Base64TestFile
