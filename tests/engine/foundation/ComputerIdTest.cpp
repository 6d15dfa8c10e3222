#include "engine/foundation/ComputerId.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

namespace KW50
{
namespace ComputerIdTestFile
{
namespace
{

// Six address bytes followed by two zero bytes that fill the array, the same shape as the random
// addresses below.
constexpr uint8_t kMacAddress[kAdapterAddressBytes] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x00, 0x00};

bool ReadKnownAddress(uint8_t (&address)[kAdapterAddressBytes])
{
    std::memcpy(address, kMacAddress, sizeof(address));
    return true;
}

bool ReadNoAddress(uint8_t (&address)[kAdapterAddressBytes])
{
    // A reader that fails after scribbling must not leak its bytes into the id.
    std::memset(address, 0x77, sizeof(address));
    return false;
}

TEST(ComputerIdTest, IdIsSixteenPrintableCharactersAndFixedForTheProgram)
{
    const str id = MakeComputerId(kMacAddress);
    ASSERT_EQ(id.ByteLength(), kComputerIdLength);
    for (int i = 0; i < kComputerIdLength; ++i)
    {
        const char c = id.CStr()[i];
        EXPECT_TRUE(c > ' ' && c < 0x7f) << "character " << i;
    }
    // Cheat codes are made for the ids, so the mixing and the characters must not drift.
    EXPECT_EQ(id, str("HUGTCXQXF7HZG3PZ"));
    EXPECT_EQ(MakeComputerId(kMacAddress), id);
}

TEST(ComputerIdTest, DifferentAddressesGiveDifferentIds)
{
    std::set<std::string> ids;
    // Counts the distinct addresses tried, so that any two sharing an id leave the set smaller
    // than this number.
    size_t made = 0;
    // Every value of every byte, the others fixed: neighbours must not cancel each other out.
    for (int position = 0; position < kAdapterAddressBytes; ++position)
    {
        for (int value = 0; value < 256; ++value)
        {
            uint8_t address[kAdapterAddressBytes];
            std::memcpy(address, kMacAddress, sizeof(address));
            // Position 0 runs through all 256 values, which includes the unchanged address, and
            // the other positions skip it. With eight bytes that makes 256 + 7 * 255 = 2041
            // addresses; a second insert of the same one would look like a collision.
            if (address[position] == value && position > 0)
                continue; // the unchanged address is counted once
            address[position] = static_cast<uint8_t>(value);
            ids.insert(MakeComputerId(address).CStr());
            ++made;
        }
    }
    // The fixed seed gives the same addresses on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    for (int i = 0; i < 20000; ++i)
    {
        uint8_t address[kAdapterAddressBytes] = {};
        for (int b = 0; b < 6; ++b)
            address[b] = static_cast<uint8_t>(random());
        ids.insert(MakeComputerId(address).CStr());
        ++made;
    }
    EXPECT_EQ(ids.size(), made);
}

TEST(ComputerIdTest, MachineWithAnAddressKeepsItsId)
{
    EXPECT_EQ(GetComputerId(ReadKnownAddress), MakeComputerId(kMacAddress));
    EXPECT_EQ(GetComputerId(ReadKnownAddress), GetComputerId(ReadKnownAddress));
}

TEST(ComputerIdTest, MachineWithoutAnAddressGetsARandomIdPerRun)
{
    const str first = GetComputerId(ReadNoAddress);
    const str second = GetComputerId(ReadNoAddress);
    EXPECT_EQ(first.ByteLength(), kComputerIdLength);
    // Without an address two calls in the same process must differ, so the fallback id is not kept
    // between calls.
    EXPECT_NE(first, second);
    uint8_t scribbled[kAdapterAddressBytes];
    std::memset(scribbled, 0x77, sizeof(scribbled));
    // The id must not be the one the reader's leftover 0x77 bytes would give.
    EXPECT_NE(first, MakeComputerId(scribbled));
}

TEST(ComputerIdTest, ThisMachineFollowsItsFirstAdapter)
{
    uint8_t address[kAdapterAddressBytes] = {};
    // Both outcomes are valid, depending on the machine: with an adapter the id follows its
    // address, without one two calls give different ids.
    if (PlatformGetFirstAdapterAddress(address))
    {
        EXPECT_EQ(GetComputerId(), MakeComputerId(address));
    }
    else
    {
        EXPECT_NE(GetComputerId(), GetComputerId());
    }
}

} // namespace
} // namespace ComputerIdTestFile
} // namespace KW50
