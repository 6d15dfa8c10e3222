#include "game/campaign/ShowErrorBox.h"

#include "platform/PlatformLog.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace ShowErrorBoxTestFile
{
namespace
{

std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Without a display the box is a line of the platform's log: "ERROR: <text>".
class ShowErrorBoxTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Lines().clear();
        KW50::SetPlatformLogSink([](const char* line) { Lines().push_back(line); });
    }
    void TearDown() override { KW50::SetPlatformLogSink(nullptr); }

    static std::string ShownText()
    {
        const std::string prefix = "ERROR: ";
        if (Lines().size() != 1 || Lines()[0].rfind(prefix, 0) != 0)
            return "<no single ERROR line>";
        return Lines()[0].substr(prefix.size());
    }

    ScopedEnvironment m_headless{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(ShowErrorBoxTest, ShowsTheFormattedText)
{
    ShowErrorBox("'%s' is not a item type name (Name='%s')!", "Gadget", "item.widget");
    EXPECT_EQ(ShownText(), "'Gadget' is not a item type name (Name='item.widget')!");
}

TEST_F(ShowErrorBoxTest, CutsAnOverlongTextToItsBuffer)
{
    const std::string name(10000, 'x');
    ShowErrorBox("Bad entry %s in a mod file.", name.c_str());
    EXPECT_EQ(ShownText(), "Bad entry " + std::string(4095 - 10, 'x'));
}

TEST_F(ShowErrorBoxTest, NeverCutsACharacterInTwo)
{
    // "é" takes two bytes: after the two bytes of "##", the buffer's last byte would hold half of one.
    std::string name;
    for (int i = 0; i < 3000; ++i)
        name += "\xC3\xA9";
    ShowErrorBox("##%s", name.c_str());
    const std::string shown = ShownText();
    EXPECT_EQ(shown.size(), 4094u);
    EXPECT_EQ(shown, "##" + name.substr(0, 4092));
}

} // namespace
} // namespace ShowErrorBoxTestFile
} // namespace Skarvelans
