/*
 * Checks how a tiled image is cut into nine cells, how it stacks its children and how a titled
 * frame sizes its header. BuildNineSlice is called directly with a window size, a texture size and
 * borders, and fills a grid of 4 by 4 vertices that NineSliceIndices joins into triangles. For the
 * layout tests the two building phases are run by hand: Init, then the children are added, then
 * PostChildrenInit, which needs the children in place to measure them.
 */
#include "engine/ui/TText.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/TitledFrame.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Skarvelans
{
namespace TiledImageTestFile
{
namespace
{

using namespace KW50;

class TiledImageTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_page = PushModal("page", TRect(0, 0, kWidth, kHeight));
    }

    TModalWindow* m_page = nullptr;
};

struct Corner
{
    float x, y, u, v;
};

// Vertices 0, 5, 10 and 15 lie on the diagonal of the 4 x 4 grid: they carry every x, y, u and v of it.
void ExpectDiagonal(const TVertexColoured (&vertices)[kNineSliceVertexCount], const Corner (&expected)[4],
                    const char* what)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const TVertexColoured& vertex = vertices[i * 5];
        SCOPED_TRACE(std::string(what) + " vertex " + std::to_string(i * 5));
        EXPECT_FLOAT_EQ(vertex.x, expected[i].x);
        EXPECT_FLOAT_EQ(vertex.y, expected[i].y);
        EXPECT_FLOAT_EQ(vertex.u, expected[i].u);
        EXPECT_FLOAT_EQ(vertex.v, expected[i].v);
    }
}

// The nine cells of a 200 x 100 window over a 64 x 32 texture.
TEST_F(TiledImageTest, TheNineCellsKeepTheBordersAndStretchTheRest)
{
    // Made without a description, an image gets the default border; made from one that names no
    // border, it gets 0. For a single side, borderl overrides bordersize, so the left is 16 and
    // the top stays 8.
    auto* fromCode = new TiledImage;
    auto* fromStyle = Build(m_page, new TiledImage, "{ w = 200, h = 100 }");
    auto* singleBorders = Build(m_page, new TiledImage, "{ w = 200, h = 100, bordersize = 8, borderl = 16 }");
    EXPECT_FLOAT_EQ(fromCode->GetBorderLeft(), TiledImage::kDefaultBorder);
    EXPECT_FLOAT_EQ(fromStyle->GetBorderBottom(), 0.0f);
    EXPECT_FLOAT_EQ(singleBorders->GetBorderLeft(), 16.0f);
    EXPECT_FLOAT_EQ(singleBorders->GetBorderTop(), 8.0f);
    // It was never given to the page, so the test has to free it.
    delete fromCode;

    const uint32_t tint = 0x80FF4020u;
    TVertexColoured vertices[kNineSliceVertexCount];
    // With no borders the inner grid lines fall on the outer ones: vertices 0 and 5 coincide, as
    // do 10 and 15, and the middle cell covers the whole window.
    BuildNineSlice(200.0f, 100.0f, 64.0f, 32.0f, NineSliceBorders{}, tint, false, vertices);
    ExpectDiagonal(vertices, {{0, 0, 0, 0}, {0, 0, 0, 0}, {200, 100, 1, 1}, {200, 100, 1, 1}},
                   "borders 0 stretch the whole texture");

    const NineSliceBorders four{4.0f, 4.0f, 4.0f, 4.0f};
    // The borders keep their size while the middle stretches: x runs 0, 4, 196, 200, and u runs 0,
    // 4/64, 60/64, 1, because 64 - 4 = 60.
    BuildNineSlice(200.0f, 100.0f, 64.0f, 32.0f, four, tint, false, vertices);
    ExpectDiagonal(vertices, {{0, 0, 0, 0}, {4, 4, 4.0f / 64, 4.0f / 32}, {196, 96, 60.0f / 64, 28.0f / 32},
                              {200, 100, 1, 1}},
                   "borders 4");
    // Rows share their y and v, columns their x and u; every vertex carries the tint.
    EXPECT_FLOAT_EQ(vertices[7].x, 200.0f);
    EXPECT_FLOAT_EQ(vertices[7].y, 4.0f);
    EXPECT_FLOAT_EQ(vertices[13].u, 4.0f / 64);
    EXPECT_FLOAT_EQ(vertices[13].v, 1.0f);
    for (const TVertexColoured& vertex : vertices)
        EXPECT_EQ(vertex.colour, tint);

    // The atlas keeps a turned picture a quarter turn counter-clockwise: the upright (u, v) is found at
    // (v, 1 - u) of the stored region, while the positions stay.
    TVertexColoured turned[kNineSliceVertexCount];
    // For vertex 5 the upright (4/64, 4/32) becomes (4/32, 60/64).
    BuildNineSlice(200.0f, 100.0f, 64.0f, 32.0f, four, tint, true, turned);
    for (int32_t i = 0; i < kNineSliceVertexCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(turned[i].x, vertices[i].x);
        EXPECT_FLOAT_EQ(turned[i].y, vertices[i].y);
        EXPECT_FLOAT_EQ(turned[i].u, vertices[i].v);
        EXPECT_FLOAT_EQ(turned[i].v, 1.0f - vertices[i].u);
    }

    // A cell whose first vertex is n is drawn as n, n+1, n+4 and n+1, n+5, n+4, since the next row
    // starts 4 further on.
    const uint16_t firstCell[6] = {0, 1, 4, 1, 5, 4};
    const uint16_t lastCell[6] = {10, 11, 14, 11, 15, 14};
    const auto& indices = NineSliceIndices();
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(indices[static_cast<size_t>(i)], firstCell[i]);
        EXPECT_EQ(indices[static_cast<size_t>(48 + i)], lastCell[i]);
    }
    // The middle cell is the fifth in row order.
    EXPECT_EQ(indices[24], 5);
    // With six indices a cell, the middle one starts at 4 * 6 = 24 with vertex 5; the fifth of its
    // indices is 5 + 5 = 10.
    EXPECT_EQ(indices[28], 10);
}

TEST_F(TiledImageTest, SizeToChildrenStacksTheChildrenAndFitsTheHeight)
{
    auto* image = new TiledImage;
    m_page->AddChild(image, true);
    // Children are made by the description between the two phases; here they are added by hand.
    Lua("gTestDescription = { x = 10, y = 10, w = 120, h = 400, sizetochildren = true, "
        "sizetochildrenborder = 3 }");
    std::unique_ptr<TLuaTable> table(Script()->GetGlobalTable("gTestDescription"));
    TWindowStyle style(table.get());
    image->SetFlags(image->GetFlags() | TWindow::kFlagInitPending | TWindow::kFlagPostInitPending);
    image->Init(style);
    auto addRow = [&](int32_t x, int32_t height)
    {
        auto* row = new TWindow;
        // The 300 is a starting height that stacking must replace; x and the size are kept.
        row->SetPosition(x, 300);
        row->SetSize(50, height);
        image->AddChild(row, true);
        return row;
    };
    TWindow* older = addRow(7, 20);
    TWindow* newer = addRow(9, 30);
    image->PostChildrenInit(style);

    // The child list runs newest first, and so does the stack.
    EXPECT_EQ(RectText(newer->GetRect()), "9,3,59,33");
    EXPECT_EQ(RectText(older->GetRect()), "7,36,57,56");
    // The border of 3 comes before, between and after the rows: 3 + 30 + 3 + 20 + 3 = 59, which
    // replaces the height of 400, so the bottom is at 10 + 59 = 69.
    EXPECT_EQ(RectText(image->GetRect()), "10,10,130,69");
}

TEST_F(TiledImageTest, TheHeaderFitsTheLabelWhenAsked)
{
    auto build = [&](bool fit)
    {
        auto* frame = new TitledFrame;
        m_page->AddChild(frame, true);
        Lua(std::string("gTestDescription = { w = 200, h = 100, bordersize = 3, headersize = 20, "
                        "fitheadertolabel = ") +
            (fit ? "true" : "false") + " }");
        std::unique_ptr<TLuaTable> table(Script()->GetGlobalTable("gTestDescription"));
        TWindowStyle style(table.get());
        frame->SetFlags(frame->GetFlags() | TWindow::kFlagInitPending | TWindow::kFlagPostInitPending);
        frame->Init(style);
        auto* label = new TText;
        label->SetName("label");
        label->Setup("Stores", 150, 20, 0, TText::kDefaultFontName, 12, TColor(1.0f, 1.0f, 1.0f, 1.0f));
        frame->AddChild(label, true);
        frame->PostChildrenInit(style);
        return std::make_pair(frame, label);
    };
    const auto [plain, plainLabel] = build(false);
    ASSERT_NE(plain->GetHeader(), nullptr);
    EXPECT_EQ(RectText(plain->GetHeader()->GetRect()), "0,0,200,20");
    // The label was added last and so heads the list, with the body next to it; if the label is
    // not first, body is null and the assert fails.
    const TWindow* body = plain->GetChildren().front() == plainLabel ? *std::next(plain->GetChildren().begin())
                                                                      : nullptr;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(RectText(body->GetRect()), "0,20,200,100");

    const auto [fitted, label] = build(true);
    const TRect text = label->GetTextRect();
    ASSERT_GT(text.right - text.left, 0);
    // Four times the border of 3 is added to the width of the text; the height of 20 is not
    // touched.
    EXPECT_EQ(fitted->GetHeader()->GetWidth(), 4 * 3 + (text.right - text.left));
    EXPECT_EQ(fitted->GetHeader()->GetHeight(), 20);
}

} // namespace
} // namespace TiledImageTestFile
} // namespace Skarvelans
