#include "engine/render/TFontCache.h"
#include "engine/foundation/FileTable.h"
#include "engine/render/BuiltInFont.h"
#include "engine/render/TMiniVecFont.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/engine/render/MiniVecTestShapes.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace KW50
{
namespace TFontCacheTestFile
{
namespace
{

// The font cache over a file layer that holds only the files a test adds.
class FontCacheTest : public FileLayerTest
{
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        TFontCache::DeleteAll();
    }
    void TearDown() override
    {
        TFontCache::DeleteAll();
        FileLayerTest::TearDown();
    }

    void AddFile(const char* name, std::vector<uint8_t> bytes)
    {
        const std::vector<uint8_t>& kept = m_files.emplace_back(std::move(bytes));
        AddMemoryFile(name, kept.data(), static_cast<int32_t>(kept.size()));
    }

    // A font with only "W" and the given character, so that the tests can tell fonts apart.
    static std::vector<uint8_t> FontWith(uint32_t code)
    {
        return BuildTestFont({
            {'W', 0, 9, -10, 0, 10, ShapeProgram::FilledRect(0, -10, 9, 0)},
            {code, 0, 4, -5, 0, 5, ShapeProgram::FilledRect(0, -5, 4, 0)},
        });
    }

    std::deque<std::vector<uint8_t>> m_files;
};

TEST_F(FontCacheTest, BuiltInFontByItsName)
{
    TMiniVecFont* font = TFontCache::GetFont("__DEFAULT");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetData().size(), GetBuiltInFontSize());
    EXPECT_GE(font->FindGlyph('W'), 0);
    // The font keeps a copy of its own.
    EXPECT_NE(font->GetData().data(), GetBuiltInFontData());
    EXPECT_EQ(TFontCache::GetFont("__DEFAULT"), font);
    EXPECT_EQ(GetFont("__DEFAULT"), font);
}

TEST_F(FontCacheTest, FileIsReadOnceAndCachedByName)
{
    AddFile("fonts/a.mvec", FontWith('a'));
    TMiniVecFont* font = TFontCache::GetFont("fonts/a.mvec");
    EXPECT_GE(font->FindGlyph('a'), 0);
    EXPECT_EQ(TFontCache::GetFont("fonts/a.mvec"), font);
    EXPECT_EQ(TFontCache::GetCount(), 1);
}

// A missing file is looked for once; it gets "fonts/default.mvec", or the built-in font without one.
TEST_F(FontCacheTest, MissingFileFallsBack)
{
    TMiniVecFont* builtIn = TFontCache::GetFont("fonts/none.mvec");
    EXPECT_EQ(builtIn->GetData().size(), GetBuiltInFontSize());

    AddFile("fonts/default.mvec", FontWith('d'));
    TMiniVecFont* first = TFontCache::GetFont("fonts/missing.mvec");
    EXPECT_GE(first->FindGlyph('d'), 0);
    EXPECT_EQ(TFontCache::GetFont("fonts/missing.mvec"), first);
    // The first answer for a name stays, even after a default appeared.
    EXPECT_EQ(TFontCache::GetFont("fonts/none.mvec"), builtIn);
    EXPECT_EQ(CountLogLines("Font"), 0);
}

// A damaged font gives an empty font (its text falls back to the default font) and a log line.
TEST_F(FontCacheTest, DamagedFilesGiveEmptyOrShortFontsWithALogLine)
{
    std::vector<uint8_t> truncated = FontWith('t');
    truncated.resize(12 + 18 + 7);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t count;
        const char* logLine;
    };
    const Case cases[] = {
        {"fonts/png.mvec",
         {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0, 0},
         0,
         "Font fonts/png.mvec is not an MVC4 font"},
        {"fonts/short.mvec", {'M', 'V', 'C', '4', 2}, 0, "Font fonts/short.mvec is not an MVC4 font"},
        {"fonts/cut.mvec", truncated, 1, "Font fonts/cut.mvec is cut short: 1 of its 2 glyphs kept"},
    };
    // An empty file on disk: it opens, and nothing can be read from it.
    m_world.Write("assets/fonts/empty.mvec", "");
    Rescan();
    for (const Case& c : cases)
        AddFile(c.name, c.bytes);
    EXPECT_TRUE(TFontCache::GetFont("fonts/empty.mvec")->IsEmpty());
    EXPECT_EQ(CountLogLines("Font fonts/empty.mvec is not an MVC4 font"), 1);
    for (const Case& c : cases)
    {
        TMiniVecFont* font = TFontCache::GetFont(c.name);
        ASSERT_NE(font, nullptr) << c.name;
        EXPECT_EQ(font->GetCount(), c.count) << c.name;
        EXPECT_EQ(CountLogLines(c.logLine), 1) << c.name;
        // A second request neither reads nor logs again.
        EXPECT_EQ(TFontCache::GetFont(c.name), font) << c.name;
        EXPECT_EQ(CountLogLines(c.logLine), 1) << c.name;
    }
}

} // namespace
} // namespace TFontCacheTestFile
} // namespace KW50
