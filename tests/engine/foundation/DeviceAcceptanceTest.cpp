/*
 * Runs device descriptions through IsDeviceAcceptable and checks both the verdict and what is
 * written to the log. Each description starts from one good device and spoils a few fields, so a
 * rejection can be traced to them. The fixture gives each test empty settings and a log in its own
 * temporary folder, and the tests read that log file back to count lines. The disablealphatest and
 * needshaders settings steer which checks apply, so they are set before each call in the table.
 */
#include "engine/foundation/DeviceAcceptance.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "platform/DeviceFramework.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace KW50
{
namespace DeviceAcceptanceTestFile
{
namespace
{

// A device the renderer is made for: OpenGL 3.3 core with an XRGB back buffer.
TDeviceCaps GoodDevice()
{
    TDeviceCaps caps;
    caps.glMajorVersion = 3;
    caps.glMinorVersion = 3;
    caps.shadingLanguageVersion = 330;
    caps.maxTextureSize = 16384;
    caps.maxTextureUnits = 16;
    caps.framebufferObjects = true;
    caps.backBufferFormat = TBackBufferFormat::Xrgb8888;
    return caps;
}

// The shading language version is passed separately and not derived from major and minor, so a
// case can combine them freely, such as OpenGL 4.5 with 451.
TDeviceCaps WithGl(int major, int minor, int shadingLanguageVersion, bool framebufferObjects = true)
{
    TDeviceCaps caps = GoodDevice();
    caps.glMajorVersion = major;
    caps.glMinorVersion = minor;
    caps.shadingLanguageVersion = shadingLanguageVersion;
    caps.framebufferObjects = framebufferObjects;
    return caps;
}

class DeviceAcceptanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are shared by the whole process, so values left by an earlier test would change
        // which checks run.
        TSettings::Clear();
        LogInit(m_folder.Path().c_str());
    }
    void TearDown() override
    {
        // Logging is detached here because the fixture's folder member is destroyed only after
        // TearDown.
        LogInit(nullptr);
        TSettings::Clear();
    }

    // A log file that cannot be read counts as empty text, so searches in it find nothing and no
    // test stops here.
    std::string Log() const { return ReadWholeFile(m_folder / "logfile.txt").value_or(""); }

    // Counts occurrences that do not overlap, as each search resumes behind the last hit. The text
    // must not be empty, or the search would never advance.
    int CountInLog(const std::string& text) const
    {
        const std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder m_folder;
};

TEST_F(DeviceAcceptanceTest, ChecksRunInOrderAndTheFirstFailureIsLogged)
{
    const char* const kAlphaTest = "Device failed: No support for alpha test in shaders (OpenGL 3.3).";
    const char* const kBlending = "Device failed: No support for alpha blending.";
    const char* const kWrapAndMip = "Device failed: No support for texture wrapping and mipmapping.";
    const char* const kRenderTarget = "Device failed: No support for render target textures.";
    const char* const kDynamic = "Device failed: No support for dynamic textures.";
    const char* const kShaders = "Device failed: No support for GLSL 1.40 shaders.";

    TDeviceCaps noTextures = GoodDevice();
    noTextures.maxTextureSize = 0;
    TDeviceCaps noTextureUnits = GoodDevice();
    noTextureUnits.maxTextureUnits = 0;
    TDeviceCaps alphaBackBuffer = GoodDevice();
    alphaBackBuffer.backBufferFormat = TBackBufferFormat::Argb8888;
    TDeviceCaps rgb565 = GoodDevice();
    rgb565.backBufferFormat = TBackBufferFormat::Rgb565;
    TDeviceCaps unknownFormat = GoodDevice();
    unknownFormat.backBufferFormat = TBackBufferFormat::Unknown;
    // Fails several checks at once: OpenGL 1.3, no framebuffer objects, no shaders and a wrong
    // back buffer format. Its case turns the alpha test off, so blending is the first check to
    // fail and the only one logged.
    TDeviceCaps oldAndWrongFormat = WithGl(1, 3, 0, false);
    oldAndWrongFormat.backBufferFormat = TBackBufferFormat::Argb8888;

    // The version cases climb step by step, so each one passes the checks before it and fails at
    // the next: 1.3 at blending, 1.5 at wrapping, 2.0 at render targets or, with framebuffer
    // objects, at dynamic textures. A null message on a rejected case means that the device is
    // turned down without a "Device failed" line, as for missing textures or a wrong back buffer
    // format.
    const struct
    {
        const char* name;
        TDeviceCaps caps;
        bool disableAlphaTest;
        bool needShaders;
        bool accepted;
        const char* message; // null: no rejection line
    } cases[] = {
        {"core 3.3", GoodDevice(), false, false, true, nullptr},
        {"core 4.6", WithGl(4, 6, 460), false, false, true, nullptr},
        {"3.2 cannot alpha test", WithGl(3, 2, 150), false, false, false, kAlphaTest},
        {"3.2 without the alpha test", WithGl(3, 2, 150), true, false, true, nullptr},
        {"no texture size", noTextures, false, false, false, nullptr},
        {"no texture units", noTextureUnits, false, false, false, nullptr},
        {"1.3 cannot blend", WithGl(1, 3, 0), true, false, false, kBlending},
        {"1.5 cannot wrap", WithGl(1, 5, 0), true, false, false, kWrapAndMip},
        {"2.0 without framebuffer objects", WithGl(2, 0, 110, false), true, false, false, kRenderTarget},
        {"3.3 without framebuffer objects", WithGl(3, 3, 330, false), false, false, false, kRenderTarget},
        {"2.0 with framebuffer objects", WithGl(2, 0, 110), true, false, false, kDynamic},
        {"2.1 with framebuffer objects", WithGl(2, 1, 120), true, false, true, nullptr},
        {"needshaders with GLSL 1.30", WithGl(3, 0, 130), true, true, false, kShaders},
        {"needshaders with GLSL 1.40", WithGl(3, 1, 140), true, true, true, nullptr},
        {"needshaders with GLSL 3.30", GoodDevice(), false, true, true, nullptr},
        {"GLSL 1.30 without needshaders", WithGl(3, 0, 130), true, false, true, nullptr},
        {"ARGB back buffer", alphaBackBuffer, false, false, false, nullptr},
        {"RGB565 back buffer", rgb565, false, false, false, nullptr},
        {"unknown back buffer", unknownFormat, false, false, false, nullptr},
        {"first failure only", oldAndWrongFormat, true, true, false, kBlending},
    };
    for (const auto& c : cases)
    {
        // Both settings are written for every case, since a value from the previous one would
        // otherwise stay in force.
        TSettings::Set("disablealphatest", c.disableAlphaTest ? "1" : "0");
        TSettings::Set("needshaders", c.needShaders ? "1" : "0");
        // The log grows over all cases, and several share a message, so only the difference before
        // and after the call tells what this case wrote.
        const int failedBefore = CountInLog("Device failed");
        const int messageBefore = c.message ? CountInLog(c.message) : 0;

        EXPECT_EQ(IsDeviceAcceptable(c.caps), c.accepted) << c.name;

        // The total may rise by one at most, which proves that checking stops at the first
        // failure.
        EXPECT_EQ(CountInLog("Device failed"), failedBefore + (c.message ? 1 : 0)) << c.name;
        if (c.message)
        {
            EXPECT_EQ(CountInLog(c.message), messageBefore + 1) << c.name;
        }
    }
}

TEST_F(DeviceAcceptanceTest, ShaderVersionIsLoggedWhenItDiffersFromTheLastLogged)
{
    // Lines are expected for the first, third and fourth call: the second repeats 451, while the
    // last differs from 452. That gives two lines for 451 and one for 452. No other test here uses
    // these numbers in an accepted device, so the first 451 is not hidden by an earlier test.
    const int versions[] = {451, 451, 452, 451};
    for (int version : versions)
        EXPECT_TRUE(IsDeviceAcceptable(WithGl(4, 5, version)));
    // The line break in the searched text makes the number end there, so a longer one would not
    // match.
    EXPECT_EQ(CountInLog("Pixel Shader Version: 451\n"), 2);
    EXPECT_EQ(CountInLog("Pixel Shader Version: 452\n"), 1);
}

TEST_F(DeviceAcceptanceTest, RejectedDevicesLogNoShaderVersion)
{
    // Only the framebuffer objects are missing; the version 453 appears nowhere else in these
    // tests, so a line with it could come only from this call.
    TDeviceCaps caps = WithGl(3, 3, 453, false);
    EXPECT_FALSE(IsDeviceAcceptable(caps));
    EXPECT_EQ(CountInLog("Pixel Shader Version: 453"), 0);
}

TEST(ShaderVersionCodeTest, HexDigitsReadLikeTheVersion)
{
    // The decimal digits are reused as hex digits: 330 becomes 0x330, which is 816 in decimal.
    // Zero and negative versions both give 0.
    EXPECT_EQ(ShaderVersionCode(330), 0x330u);
    EXPECT_EQ(ShaderVersionCode(140), 0x140u);
    EXPECT_EQ(ShaderVersionCode(460), 0x460u);
    EXPECT_EQ(ShaderVersionCode(0), 0u);
    EXPECT_EQ(ShaderVersionCode(-5), 0u);
}

} // namespace
} // namespace DeviceAcceptanceTestFile
} // namespace KW50
