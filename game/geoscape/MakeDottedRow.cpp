#include "game/geoscape/MakeDottedRow.h"

#include "game/widgets/DottedLabel.h"

using namespace KW50;

namespace Skarvelans
{

DottedLabel* MakeDottedRow(TWindowStyle& style, int32_t x, int32_t width, int32_t height, const str& left,
                           const str& right)
{
    auto* label = new DottedLabel;
    // Its parts are laid out for the size it has when it is set up; setting up takes the description's
    // name and place, which the row does not keep.
    label->SetSize(width, height);
    label->Init(style);
    label->SetName(str());
    label->SetPosition(x, 0);
    label->SetSize(width, height);
    label->SetLeftText(left);
    label->SetRightText(right);
    return label;
}

} // namespace Skarvelans
