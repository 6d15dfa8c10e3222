/*
 * Steps a text's font size down by one until its laid-out rectangle fits a given box.
 */
#include "game/widgets/ShrinkTextToFit.h"

#include "engine/foundation/TRect.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "game/widgets/WidgetCommon.h"

using namespace KW50;

namespace Skarvelans
{

void ShrinkTextToFit(TText& text, int32_t width, int32_t height)
{
    TTextGraphic* graphic = text.GetGraphic();
    if (!graphic)
        return;
    // Excess in either direction is enough to shrink; text that already fits keeps its size.
    for (TRect rect = text.GetTextRect();
         (rect.right - rect.left > width || rect.bottom - rect.top > height) &&
         graphic->GetSize() > WidgetCommon::kSmallestFontSize;
         rect = text.GetTextRect())
        graphic->SetSize(graphic->GetSize() - 1);
}

} // namespace Skarvelans
