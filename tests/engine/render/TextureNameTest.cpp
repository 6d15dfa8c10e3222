/*
 * Pins down how a texture name is read: a path, then options from the first question mark on, and
 * an extension that may be left out. The option tests work on text alone. The file tests register
 * small in-memory files and ask ResolveImageFile which of them a name stands for, with the options
 * carried over to the answer.
 */
#include "engine/render/TextureName.h"

#include "tests/engine/foundation/FileLayerFixture.h"

#include <string>
#include <vector>

namespace KW50
{
namespace TextureNameTestFile
{
namespace
{

TEST(TextureNameOptions, WordsAfterTheQuestionMarkAreFoundAsSubstrings)
{
    struct Case
    {
        const char* name;
        bool slow;
        bool noRotate;
        bool noAlpha;
        bool alpha;
        bool mipmap;
        bool noQueue;
        const char* mask; // null: no mask option
    };
    // The rows cover the traps of substring matching. Words before the question mark do not count,
    // simple also sets slow, and noalpha does not set alpha although it contains the word. A mask
    // ends at a comma or at the next question mark, so ?mask=ui/m?norotate gives the mask ui/m and
    // the option norotate.
    const std::vector<Case> cases = {
        {"ui/plain", false, false, false, false, false, false, nullptr},
        {"slow/norotate/alpha", false, false, false, false, false, false, nullptr},
        {"ui/a?slow", true, false, false, false, false, false, nullptr},
        {"ui/a?simple", true, false, false, false, false, false, nullptr},
        {"ui/a?norotate,mipmap", false, true, false, false, true, false, nullptr},
        {"ui/a?alpha", false, false, false, true, false, false, nullptr},
        {"ui/a?noalpha", false, false, true, false, false, false, nullptr},
        {"ui/a?noqueue", false, false, false, false, false, true, nullptr},
        {"ui/a?mask=ui/m.png,slow", true, false, false, false, false, false, "ui/m.png"},
        {"ui/a?mipmap?mask=ui/m?norotate", false, true, false, false, true, false, "ui/m"},
        {"ui/a?mask=", false, false, false, false, false, false, ""},
        {"ui/a?xslowpoke", true, false, false, false, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        const TTextureNameOptions options = ParseTextureOptions(c.name);
        EXPECT_EQ(options.slow, c.slow) << c.name;
        EXPECT_EQ(options.noRotate, c.noRotate) << c.name;
        EXPECT_EQ(options.noAlpha, c.noAlpha) << c.name;
        EXPECT_EQ(options.alpha, c.alpha) << c.name;
        EXPECT_EQ(options.mipmap, c.mipmap) << c.name;
        EXPECT_EQ(options.noQueue, c.noQueue) << c.name;
        // A null mask means that there is no option, while an empty one means that mask= stands
        // there without a value; only hasMask tells them apart.
        EXPECT_EQ(options.hasMask, c.mask != nullptr) << c.name;
        EXPECT_EQ(options.mask, str(c.mask ? c.mask : "")) << c.name;
    }
}

TEST(TextureNameOptions, TheNameSplitsAtItsFirstQuestionMark)
{
    str path;
    str options;
    SplitTextureName("earth/geo_%02d.png?mipmap?slow", path, options);
    EXPECT_EQ(path, str("earth/geo_%02d.png"));
    // The options keep their leading question mark, so path and options joined give the whole name
    // again.
    EXPECT_EQ(options, str("?mipmap?slow"));
    // The same two strings are used again, which shows that old options are cleared.
    SplitTextureName("earth/geo.png", path, options);
    EXPECT_EQ(path, str("earth/geo.png"));
    EXPECT_TRUE(options.IsEmpty());
    EXPECT_TRUE(HasTextureOption("a?b,noqueue", "noqueue"));
    EXPECT_FALSE(HasTextureOption("noqueue/a", "noqueue"));
}

class ResolveImageFileTest : public FileLayerTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before any file is added.
        FileLayerTest::SetUp();
        for (const char* name : {"ui/both.jpg", "ui/both.png", "ui/only.png", "ui/deep.jp2", "ui/first.pvr",
                                 "ui/first.jpg", "ui/shout.png", "ui/shout.png.jpg", "ui/data.xml"})
            AddMemoryFile(name, kBytes, sizeof(kBytes));
    }

    // Not a picture at all: the names resolve without the content being decoded.
    static constexpr char kBytes[] = "image";
};

TEST_F(ResolveImageFileTest, ExtensionsAreTriedInTheirOrderAndOptionsStay)
{
    // The pairs fix the order of the extensions: jpg is taken before png, and pvr before jpg. The
    // added file is ui/shout.png.jpg, yet the answer is ui/shout.PNG.jpg, so files are found
    // without regard to case and the result keeps the spelling asked for. An empty answer means
    // that no image was found.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ui/both", "ui/both.jpg"},
        {"ui/both?norotate", "ui/both.jpg?norotate"},
        {"ui/only", "ui/only.png"},
        {"ui/only.png", "ui/only.png"},
        {"ui/only.png?slow,mipmap", "ui/only.png?slow,mipmap"},
        {"ui/deep", "ui/deep.jp2"},
        {"ui/first", "ui/first.pvr"},
        {"ui/missing", ""},
        {"ui/missing.png", ""},
        // The file exists, but its ending is not an image extension as written, so the extensions are
        // added to it.
        {"ui/shout.PNG", "ui/shout.PNG.jpg"},
        {"ui/data.xml", ""},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(ResolveImageFile(name), str(file)) << name;
}

} // namespace
} // namespace TextureNameTestFile
} // namespace KW50
