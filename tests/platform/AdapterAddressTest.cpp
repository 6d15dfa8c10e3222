/*
 * Checks which network adapter ReadFirstAdapterAddress picks from a folder laid out like Linux's
 * /sys/class/net, and how it turns the address text into bytes. Each test builds its interfaces
 * with AddInterface in a temporary folder and reads the choice through First, which gives 16 hex
 * digits or "none".
 */
#include "platform/AdapterAddress.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace KW50
{
namespace AdapterAddressTestFile
{
namespace
{

// Link types as the text that Linux writes to an interface's "type" file.
constexpr const char* kEther = "1";
constexpr const char* kLoopback = "772";

// A folder laid out like /sys/class/net.
class AdapterAddress : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("adapter-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }

    void TearDown() override { std::filesystem::remove_all(folder); }

    // A "device" entry is what marks an interface as physical; only its presence matters here.
    void AddInterface(const std::string& name, const char* type, const std::string& address, bool physical)
    {
        const std::filesystem::path interfaceFolder = folder / name;
        std::filesystem::create_directories(interfaceFolder);
        std::ofstream(interfaceFolder / "type") << type << "\n";
        std::ofstream(interfaceFolder / "address") << address << "\n";
        if (physical)
            std::filesystem::create_directories(interfaceFolder / "device");
    }

    std::string First()
    {
        // The field starts as zeros, so a six-byte address ends in "0000".
        uint8_t address[kAdapterAddressBytes] = {};
        if (!ReadFirstAdapterAddress(folder.string(), address))
            return "none";
        std::string text;
        char byte[4];
        for (uint8_t value : address)
        {
            std::snprintf(byte, sizeof byte, "%02x", value);
            text += byte;
        }
        return text;
    }

    std::filesystem::path folder;
};

TEST_F(AdapterAddress, PhysicalAdapterBeforeVirtualOnesThenByName)
{
    // "docker0" sorts before "eth0" but has no device entry, and eth0 wins over eth1 although it
    // was added later.
    AddInterface("lo", kLoopback, "00:00:00:00:00:00", false);
    AddInterface("docker0", kEther, "02:42:00:00:00:01", false);
    AddInterface("eth1", kEther, "aa:bb:cc:dd:ee:02", true);
    AddInterface("eth0", kEther, "aa:bb:cc:dd:ee:01", true);
    EXPECT_EQ(First(), "aabbccddee010000");
}

TEST_F(AdapterAddress, VirtualAdaptersByNameWhenNoneIsPhysical)
{
    AddInterface("veth9", kEther, "0a:00:00:00:00:09", false);
    AddInterface("veth1", kEther, "0a:00:00:00:00:01", false);
    EXPECT_EQ(First(), "0a00000000010000");
}

TEST_F(AdapterAddress, LoopbackZeroAndMalformedAddressesAreSkipped)
{
    // All four are marked physical, yet none is usable, so the virtual tun0 added afterwards is
    // taken.
    AddInterface("lo", kLoopback, "11:22:33:44:55:66", true);
    AddInterface("a0", kEther, "00:00:00:00:00:00", true);
    AddInterface("b0", kEther, "zz:00:00:00:00:01", true);
    AddInterface("c0", kEther, "", true);
    EXPECT_EQ(First(), "none");
    AddInterface("tun0", kEther, "01:02:03:04:05:06", false);
    EXPECT_EQ(First(), "0102030405060000");
}

TEST_F(AdapterAddress, LongAddressIsCutToTheField)
{
    // Of the ten bytes the first eight are kept.
    AddInterface("ib0", kEther, "01:02:03:04:05:06:07:08:09:0a", true);
    EXPECT_EQ(First(), "0102030405060708");
}

TEST_F(AdapterAddress, MissingFolderGivesNone)
{
    std::filesystem::remove_all(folder);
    EXPECT_EQ(First(), "none");
}

} // namespace
} // namespace AdapterAddressTestFile
} // namespace KW50
