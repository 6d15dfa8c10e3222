#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/render/TFontCache.h"
#include "engine/render/TMwMiniVecDraw.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTextLine.h"
#include "tests/engine/render/MiniVecTestShapes.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/support/TestTextures.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Markup text on the null renderer with two small fonts of known metrics in the file layer.
//
// "fonts/default.mvec" has every printable ASCII character and the soft hyphen; "fonts/face.mvec" the
// same without "z" and without the soft hyphen; "fonts/bad.mvec" is no font. Ascent + descent make one
// font unit, which the glyph box (0.8 of the cell) fills, so at size 10 a unit is 8 pixels. Every glyph
// advances 5/8 unit (5 pixels, 20 quarter pixels) with its ink from 1 to 4 pixels and from 6 pixels
// above the baseline down to it; the baseline lies 7.5 pixels below the line's top. A line's first glyph
// starts one pixel in: n glyphs make a line 1 + 5n pixels wide and need a box of 2 + 5n pixels.
class MarkupTextTest : public NullRendererTest
{
protected:
    static constexpr int32_t kSize = 10;
    static constexpr int32_t kGlyphPixels = 5;
    static constexpr const char* kFont = "fonts/default.mvec";
    static constexpr const char* kFace = "fonts/face.mvec";
    static constexpr const char* kBadFont = "fonts/bad.mvec";

    void SetUp() override
    {
        NullRendererTest::SetUp();
        KW50::TFontCache::DeleteAll();
        Register(kFont, DefaultFontBytes());
        Register(kFace, FaceFontBytes());
        Register(kBadFont, BadFontBytes());
    }
    void TearDown() override
    {
        KW50::TMwMiniVecDraw::DeleteInstance();
        KW50::TFontCache::DeleteAll();
        for (const char* name : {kFont, kFace, kBadFont})
            KW50::AddMemoryFile(name, nullptr, 0);
        NullRendererTest::TearDown();
    }

    static std::unique_ptr<KW50::TTextGraphic> Make(const std::string& text, int32_t width = 200,
                                                    int32_t flags = 0, int32_t height = 100,
                                                    const char* font = kFont)
    {
        return KW50::TTextGraphic::Create(text.c_str(), width, height, flags, font, kSize,
                                          KW50::TColor(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // The characters a run draws, escapes resolved.
    static std::string RunText(const KW50::TTextGraphic& graphic, const KW50::TTextRun& run)
    {
        std::vector<uint32_t> chars;
        for (const char* p = graphic.GetText().CStr(); *p; p += KW50::Utf8ByteCount(p, 1))
            chars.push_back(KW50::DecodeUtf8(p));
        std::string text;
        for (int32_t i = run.first; i <= run.last && i < static_cast<int32_t>(chars.size()); ++i)
        {
            uint32_t code = chars[static_cast<size_t>(i)];
            if (code == '\\' && i + 1 < static_cast<int32_t>(chars.size()))
                code = chars[static_cast<size_t>(++i)];
            char bytes[4];
            text.append(bytes, static_cast<size_t>(KW50::EncodeUtf8(code, bytes)));
        }
        return text;
    }
    // The drawn text of every line.
    static std::vector<std::string> LineTexts(const KW50::TTextGraphic& graphic)
    {
        std::vector<std::string> lines;
        for (const auto& line : graphic.GetLines())
        {
            std::string text;
            for (const KW50::TTextRun& run : line->runs)
                text += RunText(graphic, run);
            lines.push_back(text);
        }
        return lines;
    }
    // The first run on any line that draws exactly the text, or null.
    static const KW50::TTextRun* FindRun(const KW50::TTextGraphic& graphic, const std::string& text)
    {
        for (const auto& line : graphic.GetLines())
            for (const KW50::TTextRun& run : line->runs)
                if (RunText(graphic, run) == text)
                    return &run;
        return nullptr;
    }
    // Shapes drawn by the rasterizer so far (rasterized or replayed).
    static uint64_t ShapesDrawn()
    {
        KW50::TMwMiniVecDraw* rasterizer = KW50::TMwMiniVecDraw::GetInstance();
        return rasterizer->GetRasterizedCount() + rasterizer->GetReplayedCount();
    }

private:
    static void Register(const char* name, const std::vector<uint8_t>& bytes)
    {
        KW50::AddMemoryFile(name, bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    static std::vector<uint8_t> BuildFont(bool face)
    {
        // Values the file stores exactly (multiples of 1/128).
        constexpr float kAdvance = 0.625f;
        constexpr float kTop = -0.75f;    // the ascent: -top of "W"
        constexpr float kDescent = 0.25f; // the bottom of "p"
        constexpr float kInkLeft = 0.125f;
        constexpr float kInkRight = 0.5f;
        std::vector<TestGlyph> glyphs;
        for (uint32_t code = ' '; code <= '~'; ++code)
        {
            if (face && code == 'z')
                continue;
            const float bottom = code == 'p' ? kDescent : 0.0f;
            glyphs.push_back({code, 0.0f, kAdvance, kTop, bottom, kAdvance,
                              ShapeProgram::FilledRect(kInkLeft, kTop, kInkRight, bottom)});
        }
        if (!face)
        {
            glyphs.push_back({173, 0.0f, kAdvance, -0.375f, -0.25f, kAdvance,
                              ShapeProgram::FilledRect(kInkLeft, -0.375f, kInkRight, -0.25f)});
        }
        return BuildTestFont(glyphs);
    }
    static const std::vector<uint8_t>& DefaultFontBytes()
    {
        static const std::vector<uint8_t> bytes = BuildFont(false);
        return bytes;
    }
    static const std::vector<uint8_t>& FaceFontBytes()
    {
        static const std::vector<uint8_t> bytes = BuildFont(true);
        return bytes;
    }
    static const std::vector<uint8_t>& BadFontBytes()
    {
        static const std::vector<uint8_t> bytes = {'N', 'O', 'P', 'E', 0, 0, 0, 0, 0, 0, 0, 0};
        return bytes;
    }
};

// A texture whose pixels live in memory, for drawing text into.
class MarkupPixelTexture : public TestSurfaceTexture
{
public:
    MarkupPixelTexture(int32_t width, int32_t height)
        : TestSurfaceTexture(width, height), m_stride(static_cast<size_t>(width)),
          m_pixels(static_cast<size_t>(width) * height, 0u)
    {
    }
    bool Lock(uint32_t** pixels, int32_t* pitch, int32_t) override
    {
        *pixels = m_pixels.data();
        *pitch = GetWidth();
        return true;
    }
    void Unlock() override {}

    // B, G, R, A in memory: 0xAARRGGBB as a number.
    uint32_t At(int32_t x, int32_t y) const { return m_pixels[static_cast<size_t>(y) * m_stride + x]; }
    // The alphas of all pixels added up.
    int64_t InkSum() const
    {
        int64_t sum = 0;
        for (uint32_t pixel : m_pixels)
            sum += pixel >> 24;
        return sum;
    }

private:
    size_t m_stride;
    std::vector<uint32_t> m_pixels;
};
