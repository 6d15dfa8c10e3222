/*
 * Turns two presses in quick succession into a call of OnDoubleClick, timed by a clock that starts
 * on the first press and is restarted by a press that comes too late.
 */
#include "game/widgets/DoubleClickSource.h"

#include "engine/foundation/TClock.h"
#include "game/campaign/GameConfig.h"

using namespace KW50;

namespace Skarvelans
{

DoubleClickSource::DoubleClickSource() : clickClock(TClock::Create()) {}

DoubleClickSource::~DoubleClickSource() = default;

const char* DoubleClickSource::GetClassName() const
{
    return "DoubleClickSource";
}

bool DoubleClickSource::OnMouseDown(const TPoint& point)
{
    if (m_clockRunning)
    {
        // The limit is inclusive.
        if (clickClock->GetTime() <= GetGameConfig().doubleClickRate)
            return OnDoubleClick(point);
        clickClock->Stop();
    }
    clickClock->Start();
    m_clockRunning = true;
    return false;
}

bool DoubleClickSource::OnDoubleClick(const TPoint&)
{
    return false;
}

} // namespace Skarvelans
