#pragma once

#include "game/widgets/TMovableWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The movable dialog of the geoscape: once its children exist it grows a frame of sixteen picture pieces
// around its content and puts a tiled background behind them. Each piece is a child named after its
// picture (the two plain edges of a side with "1" and "2" appended).
class GSDialog : public TMovableWindow
{
public:
    // Where the frame's pictures live.
    static constexpr const char* kFrameFolder = "uitextures/gsdialog/";

    GSDialog();
    ~GSDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "hasExternalBorders" (true unless given): the frame is built around the content.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // For a dialog whose rectangle was just set to its content: grows it by the frame again and lays the
    // existing pieces out around content of the size. Its other children stay where they are.
    void BuildFrame(int32_t contentWidth, int32_t contentHeight);

private:
    // Grows the dialog around content of the size and moves it so that the content stays in place.
    void GrowAroundContent(int32_t contentWidth, int32_t contentHeight);
    // Places (making them when asked) the background and the frame pieces for content of the size.
    void LayOutPieces(int32_t contentWidth, int32_t contentHeight, bool make);

    bool m_hasExternalBorders = true;
};

} // namespace Skarvelans
