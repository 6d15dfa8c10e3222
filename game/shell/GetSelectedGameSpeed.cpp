/*
 * Polls the buttons afresh on each call and keeps no speed of its own.
 */
#include "game/shell/GetSelectedGameSpeed.h"

#include "engine/ui/TButton.h"
#include "game/campaign/FindSpeedButton.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kSpeedCount = 4;
} // namespace

int32_t GetSelectedGameSpeed()
{
    int32_t selected = 0;
    for (int32_t index = 1; index <= kSpeedCount; ++index)
    {
        const TButton* button = FindSpeedButton(index);
        // A button that is not found counts as not pressed, and the search goes on.
        if (button && button->IsToggled())
            selected = index;
    }
    return selected;
}

} // namespace Skarvelans
