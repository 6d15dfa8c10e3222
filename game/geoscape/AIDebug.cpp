/*
 * Copies two numbers of the alien director into the panel's text children on every draw. It keeps
 * no values of its own, so the panel follows the campaign without being notified.
 */
#include "game/geoscape/AIDebug.h"

#include "engine/ui/TText.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kAIDebugClassName[] = "AIDebug";
// The children are named after the string-table labels of their texts.
constexpr char kResearchPointsLabel[] = "AIDEBUG.ResearchPoints";
constexpr char kNextWaveLabel[] = "AIDEBUG.NextWave";

// The label is used twice: as the name of the child to find and as the key of the text the value
// is put into. The value is printed with six decimals, so 12.5 becomes 12.500000.
void ShowDebugValue(TWindow& panel, const char* label, float value)
{
    TWindow* child = panel.FindChild(str(label), TWindow::kUnlimitedDepth);
    // The type check guards the static_cast, as a layout may give the name to another kind of
    // window.
    if (child && child->IsKindOf(TText::GetCreateFn()))
        static_cast<TText*>(child)->SetText(FormatLocalizedText(str(label), str::Format("%f", value)));
}

} // namespace

AIDebug::AIDebug() = default;

AIDebug::~AIDebug() = default;

TWindow* AIDebug::Create()
{
    return new AIDebug;
}

TWindow::TTypeTag AIDebug::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&AIDebug::Create);
}

const char* AIDebug::GetClassName() const
{
    return kAIDebugClassName;
}

bool AIDebug::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TiledImage::IsKindOf(tag);
}

bool AIDebug::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void AIDebug::Draw()
{
    TiledImage::Draw();
    const AlienDirector& aliens = GetGameShell().game.alienDirector;
    ShowDebugValue(*this, kResearchPointsLabel, aliens.alienTicker);
    ShowDebugValue(*this, kNextWaveLabel, aliens.waveTimer);
}

} // namespace Skarvelans
