/*
 * Checks the XML text that CollectSpecs builds from two sources, the graphics device and a
 * dxdiag.xml report in the user folder, and the report that WriteSystemReport writes there for it
 * to read. A fake device takes the place of the graphics card for as long as a scoped object
 * lives. Printed documents are parsed back into a list of name and text pairs, so order and
 * repeated names stay visible to the comparisons.
 */
#include "engine/foundation/CollectSpecs.h"

#include "platform/DeviceFramework.h"
#include "platform/SystemInfo.h"
#include "tests/engine/foundation/FileLayerFixture.h"

#include <tinyxml.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KW50
{
namespace CollectSpecsTestFile
{
namespace
{

using TElements = std::vector<std::pair<std::string, std::string>>;

// The root's child elements of a printed document, as (name, text) in order.
TElements ChildrenOf(const str& text, const char* rootName)
{
    TiXmlDocument document;
    document.Parse(text.CStr());
    TElements children;
    const TiXmlElement* root = document.RootElement();
    // A missing or different root gives an empty list, so the comparison in the calling test fails
    // instead of a null pointer being followed.
    if (!root || std::string(root->Value()) != rootName)
        return children;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        children.emplace_back(e->Value(), e->GetText() ? e->GetText() : "");
    return children;
}

// A graphics device for the time of a test, made through the framework without a display.
class ScopedFakeDevice
{
public:
    // The fake is installed before the window and the device are made, and the device is made only
    // if the window was. A failure shows in Made, as a constructor has no result to return.
    explicit ScopedFakeDevice(const TDeviceCaps& caps)
    {
        TFakeDevice fake;
        fake.caps = caps;
        fake.desktopWidth = 2560;
        fake.desktopHeight = 1440;
        FrameworkSetFakeDevice(&fake);
        FrameworkSetCallbacks(TFrameworkCallbacks{});
        m_made = FrameworkCreateWindow("specs", kFrameworkDefaultPosition, kFrameworkDefaultPosition) &&
                 FrameworkCreateDevice(TDeviceSettings{});
    }
    // Runs also when making the window or the device failed, so a later test does not find a
    // leftover.
    ~ScopedFakeDevice() { FrameworkShutdown(0); }
    ScopedFakeDevice(const ScopedFakeDevice&) = delete;
    ScopedFakeDevice& operator=(const ScopedFakeDevice&) = delete;

    bool Made() const { return m_made && FrameworkHasDevice(); }

private:
    bool m_made = false;
};

TDeviceCaps ExampleCaps()
{
    TDeviceCaps caps;
    caps.glMajorVersion = 4;
    caps.glMinorVersion = 5;
    caps.shadingLanguageVersion = 450;
    caps.maxTextureSize = 16384;
    caps.maxTextureUnits = 32;
    caps.framebufferObjects = true;
    caps.backBufferFormat = TBackBufferFormat::Xrgb8888;
    // The ampersand makes XML escaping take part when this text is written and read back.
    caps.vendor = "Example Vendor & Sons";
    caps.renderer = "Example Renderer 9000";
    caps.version = "4.5 (Core Profile) Example 23.1";
    return caps;
}

using CollectSpecsTest = FileLayerTest;

TEST_F(CollectSpecsTest, WithoutDeviceOrReportOnlyTheMissingDeviceIsNamed)
{
    // A device left by another test would change the output, so this is settled first.
    ASSERT_FALSE(FrameworkHasDevice());
    EXPECT_EQ(CollectSpecs(), str("<specs>\n    <NoDevice>No graphics device</NoDevice>\n</specs>\n"));
}

TEST_F(CollectSpecsTest, DeviceCapabilitiesComeInTheirFixedOrder)
{
    ScopedFakeDevice device(ExampleCaps());
    ASSERT_TRUE(device.Made());
    // The one shading language version fills both shader masks, and the texture size is printed as
    // width x height. The entries after the texture units come out as 0.
    const TElements expected = {
        {"MaxTextureSize", "16384x16384"},
        {"PixelShaderMask", "450"},
        {"VertexShaderMask", "450"},
        {"MaxSimultaneousTextures", "32"},
        {"MaxPrimitiveCount", "0"},
        {"StretchRectFilterCaps", "0"},
        {"TextureAddressCaps", "0"},
        {"PrimitiveMiscCaps", "0"},
        {"RasterCaps", "0"},
        {"DevCaps", "0"},
        {"FVFCaps", "0"},
    };
    EXPECT_EQ(ChildrenOf(CollectSpecs(), "specs"), expected);
}

TEST_F(CollectSpecsTest, ReportElementsAreCopiedInListOrderFromTheFirstDevices)
{
    // Memory stands before MachineName here but comes out in list order, Unlisted is left out, and
    // VendorID appears only on the second card and must not be taken from there.
    m_world.Write(
        "userdata/Skarvelans/dxdiag.xml",
        "<DxDiag>"
        "<SystemInformation>"
        "<Memory>2048MB RAM</Memory>"
        "<Unlisted>skip me</Unlisted>"
        "<MachineName>KITCHEN-PC</MachineName>"
        "<OperatingSystem><Edition/>Pro</OperatingSystem>"
        "<Language></Language>"
        "</SystemInformation>"
        "<DisplayDevices>"
        "<DisplayDevice><CardName>First Card</CardName><DriverDate>1/2/2009</DriverDate></DisplayDevice>"
        "<DisplayDevice><CardName>Second Card</CardName><VendorID>0x10DE</VendorID></DisplayDevice>"
        "</DisplayDevices>"
        "<DirectSound><SoundDevices>"
        "<SoundDevice><Description>Speakers</Description><DriverDate>3/4/2010</DriverDate></SoundDevice>"
        "<SoundDevice><Description>Headset</Description></SoundDevice>"
        "</SoundDevices></DirectSound>"
        "</DxDiag>");
    TElements specs = ChildrenOf(CollectSpecs(), "specs");
    ASSERT_FALSE(specs.empty());
    // No device is made in this test, so NoDevice leads the list and is removed before the
    // comparison.
    EXPECT_EQ(specs.front().first, "NoDevice");
    specs.erase(specs.begin());
    // OperatingSystem starts with an empty Edition element, and the value of that first child
    // node, its name, is what comes out. An element with nothing in it gives the word none.
    const TElements expected = {
        {"MachineName", "KITCHEN-PC"}, {"OperatingSystem", "Edition"}, {"Language", "none"},
        {"Memory", "2048MB RAM"},      {"CardName", "First Card"},     {"DriverDate", "1/2/2009"},
        {"Description", "Speakers"},   {"DriverDate", "3/4/2010"},
    };
    EXPECT_EQ(specs, expected);
}

TEST_F(CollectSpecsTest, UnusableReportsAddNothing)
{
    // In turn: a foreign root, listed elements outside their groups, and a document with a tag
    // left open.
    const char* const reports[] = {
        "<Report><SystemInformation><MachineName>X</MachineName></SystemInformation></Report>",
        "<DxDiag><MachineName>X</MachineName><CardName>Y</CardName></DxDiag>",
        "<DxDiag><SystemInformation><MachineName>X</SystemInformation></DxDiag>",
    };
    for (const char* report : reports)
    {
        m_world.Write("userdata/Skarvelans/dxdiag.xml", report);
        EXPECT_EQ(ChildrenOf(CollectSpecs(), "specs").size(), 1u) << report;
    }
}

TEST_F(CollectSpecsTest, SystemReportDescribesThisMachineAndItsDevice)
{
    ScopedFakeDevice device(ExampleCaps());
    ASSERT_TRUE(device.Made());
    ASSERT_TRUE(WriteSystemReport(m_userFolder.c_str()));

    std::map<std::string, std::string> specs;
    // In a map, emplace keeps the first entry of a repeated name, so a later one cannot replace
    // it.
    for (const auto& [name, text] : ChildrenOf(CollectSpecs(), "specs"))
        specs.emplace(name, text);
    EXPECT_EQ(specs["MachineName"], PlatformMachineName());
    EXPECT_EQ(specs["OperatingSystem"], PlatformOperatingSystem());
    EXPECT_EQ(specs["DirectXVersion"], "OpenGL 4.5");
    EXPECT_EQ(specs["CardName"], "Example Renderer 9000");
    EXPECT_EQ(specs["Manufacturer"], "Example Vendor & Sons");
    EXPECT_EQ(specs["CurrentMode"], "2560 x 1440");
    EXPECT_EQ(specs["DriverVersion"], "4.5 (Core Profile) Example 23.1");
    uint64_t memory = 0, swap = 0, freeSwap = 0;
    // Memory is checked only where the platform can report it. The figure is in whole megabytes,
    // rounded down: 2147483648 bytes give 2048MB RAM.
    if (PlatformGetMemory(&memory, &swap, &freeSwap))
    {
        EXPECT_EQ(specs["Memory"], std::to_string(memory / (1024 * 1024)) + "MB RAM");
        EXPECT_NE(specs["PageFile"].find(" available"), std::string::npos);
    }
}

TEST_F(CollectSpecsTest, SystemReportWithoutDeviceHasNoDisplayDevice)
{
    // The slash at the end must be accepted and still lead to the file read below.
    ASSERT_TRUE(WriteSystemReport((m_userFolder + "/").c_str()));
    const std::optional<std::string> written = ReadWholeFile(m_userFolder + "/dxdiag.xml");
    ASSERT_TRUE(written.has_value());
    TElements groups = ChildrenOf(str(written->c_str()), "DxDiag");
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().first, "SystemInformation");
    for (const auto& group : groups)
        EXPECT_NE(group.first, "DisplayDevices");
}

TEST_F(CollectSpecsTest, SystemReportIntoAMissingFolderFailsWithALogLine)
{
    EXPECT_FALSE(WriteSystemReport((m_world / "no/such/folder").c_str()));
    EXPECT_FALSE(WriteSystemReport(str()));
    // One line for each of the two failed calls, the one with an empty folder name included.
    EXPECT_EQ(CountLogLines("System report"), 2);
}

} // namespace
} // namespace CollectSpecsTestFile
} // namespace KW50
