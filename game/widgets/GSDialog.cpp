#include "game/widgets/GSDialog.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/TLoader.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "game/widgets/WidgetCommon.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kPlainBorder = 0;
// The side edges are this much shorter than the content.
constexpr int32_t kSideEdgeShortening = 2;

// How wide a piece of a row is.
enum class PieceWidth
{
    Picture, // the picture's own width
    Edge,    // E: a third of what the ornaments leave
    Middle,  // S: the rest between the ornaments
};

struct FramePiece
{
    const char* picture;
    // Empty: the piece is named after its picture.
    const char* suffix;
    bool tiled;
    PieceWidth width;
};

constexpr FramePiece kTopRow[] = {
    {"corner_tl", "", false, PieceWidth::Picture}, {"edge_t", "1", true, PieceWidth::Edge},
    {"mid_tl", "", false, PieceWidth::Picture},    {"edge_t_small", "", true, PieceWidth::Middle},
    {"mid_tr", "", false, PieceWidth::Picture},    {"edge_t", "2", true, PieceWidth::Edge},
    {"corner_tr", "", false, PieceWidth::Picture},
};
constexpr FramePiece kBottomRow[] = {
    {"corner_bl", "", false, PieceWidth::Picture}, {"edge_b", "1", true, PieceWidth::Edge},
    {"mid_bl", "", false, PieceWidth::Picture},    {"edge_b_small", "", true, PieceWidth::Middle},
    {"mid_br", "", false, PieceWidth::Picture},    {"edge_b", "2", true, PieceWidth::Edge},
    {"corner_br", "", false, PieceWidth::Picture},
};
constexpr FramePiece kLeftEdge = {"edge_l", "", true, PieceWidth::Picture};
constexpr FramePiece kRightEdge = {"edge_r", "", true, PieceWidth::Picture};
constexpr FramePiece kBackground = {"bg", "", true, PieceWidth::Picture};

str PicturePath(const char* picture)
{
    return str(GSDialog::kFrameFolder) + str(picture);
}

str PieceName(const FramePiece& piece)
{
    return PicturePath(piece.picture) + str(piece.suffix);
}

// The picture's size; 0 x 0 for one that is missing or fails. The texture reads its image on this thread
// when the background loader cannot be waited for (the null renderer, a loader paused for the device), so
// that the frame never depends on how far that loader has got.
TPoint PictureSize(const char* picture)
{
    return WaitForTextureSize(GetModTexture(PicturePath(picture)));
}

TWindow* MakePiece(const FramePiece& piece)
{
    TWindow* window = nullptr;
    if (piece.tiled)
    {
        auto* tiled = new TiledImage;
        tiled->SetImage(PicturePath(piece.picture), kPlainBorder);
        window = tiled;
    }
    else
    {
        auto* image = new NonUniformScaledImage;
        image->SetTexture(GetModTexture(PicturePath(piece.picture)));
        window = image;
    }
    window->SetName(PieceName(piece));
    return window;
}

// The ornament widths cut the content width into E, S, E; content narrower than the ornaments gives
// edges of no width rather than negative ones.
struct EdgeWidths
{
    int32_t edge;
    int32_t middle;
};

EdgeWidths SplitEdges(int32_t contentWidth, int32_t ornamentWidth)
{
    const int32_t free = contentWidth - 2 * ornamentWidth;
    const int32_t edge = std::max(0, static_cast<int32_t>(std::floor(static_cast<double>(free) / 3.0)));
    return EdgeWidths{edge, std::max(0, free - 2 * edge)};
}

} // namespace

GSDialog::GSDialog() = default;

GSDialog::~GSDialog() = default;

TWindow* GSDialog::Create()
{
    return new GSDialog;
}

TWindow::TTypeTag GSDialog::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&GSDialog::Create);
}

const char* GSDialog::GetClassName() const
{
    return "GSDialog";
}

bool GSDialog::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TMovableWindow::IsKindOf(tag);
}

bool GSDialog::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void GSDialog::PostChildrenInit(TWindowStyle& style)
{
    TMovableWindow::PostChildrenInit(style);
    m_hasExternalBorders = style.GetBool("hasExternalBorders", true);
    if (!m_hasExternalBorders)
        return;
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    const TPoint corner = PictureSize(kTopRow[0].picture);
    // The content keeps its place on the screen inside the grown dialog.
    const std::vector<TWindow*> content(GetChildren().begin(), GetChildren().end());
    GrowAroundContent(width, height);
    for (TWindow* child : content)
        child->SetPosition(child->GetRect().left + corner.x, child->GetRect().top + corner.y);
    LayOutPieces(width, height, true);
}

void GSDialog::BuildFrame(int32_t contentWidth, int32_t contentHeight)
{
    GrowAroundContent(contentWidth, contentHeight);
    LayOutPieces(contentWidth, contentHeight, false);
}

void GSDialog::GrowAroundContent(int32_t contentWidth, int32_t contentHeight)
{
    const TPoint corner = PictureSize(kTopRow[0].picture);
    const TRect rect = GetRect();
    SetPosition(rect.left - corner.x, rect.top - corner.y);
    SetSize(contentWidth + 2 * corner.x, contentHeight + 2 * corner.y);
}

void GSDialog::LayOutPieces(int32_t contentWidth, int32_t contentHeight, bool make)
{
    const TPoint corner = PictureSize(kTopRow[0].picture);
    const EdgeWidths edges = SplitEdges(contentWidth, PictureSize("mid_tl").x);

    // Finds the piece (or makes and adds it) and gives it its place and size; answers its rectangle.
    auto place = [&](const FramePiece& piece, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        TWindow* window = FindChild(PieceName(piece), WidgetCommon::kDirectChildren);
        if (!window && make)
        {
            window = MakePiece(piece);
            AddChild(window, true);
        }
        if (!window)
            return TRect(x, y, x, y);
        window->SetPosition(x, y);
        window->SetSize(width, height);
        return window->GetRect();
    };
    auto placeRow = [&](const FramePiece (&row)[7], int32_t y)
    {
        int32_t x = 0;
        TRect last;
        for (const FramePiece& piece : row)
        {
            const TPoint size = PictureSize(piece.picture);
            int32_t width = size.x;
            if (piece.width == PieceWidth::Edge)
                width = edges.edge;
            else if (piece.width == PieceWidth::Middle)
                width = edges.middle;
            last = place(piece, x, y, width, size.y);
            x = last.right;
        }
        return last;
    };

    TWindow* background = FindChild(PieceName(kBackground), WidgetCommon::kDirectChildren);
    place(kBackground, corner.x, corner.y, contentWidth, contentHeight);
    if (!background)
    {
        // Behind everything the dialog already holds.
        if (TWindow* made = FindChild(PieceName(kBackground), WidgetCommon::kDirectChildren))
            made->Reorder(kReorderToBack);
    }

    const TRect topRight = placeRow(kTopRow, 0);
    const int32_t top = topRight.bottom - topRight.top;
    const int32_t sideHeight = contentHeight - kSideEdgeShortening;
    place(kLeftEdge, 0, top, PictureSize(kLeftEdge.picture).x, sideHeight);
    const TRect right = place(kRightEdge, topRight.left, top, PictureSize(kRightEdge.picture).x, sideHeight);
    placeRow(kBottomRow, top + (right.bottom - right.top));
}

} // namespace Skarvelans
