#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class ProgressBar;

// The picture window of the loading screen ("scripts/loading.lua", modal layer "loadingScreen") that shows
// a gameplay tip in its "tip" text and the battle's loading progress in its "status" bar. The bar climbs
// towards the combat window's loadingProgress by at most 0.05 a drawn frame; once the battle is loaded and
// the bar has caught up, the window closes its modal layer. Main thread.
class LoadingScreen : public NonUniformScaledImage
{
public:
    static constexpr const char* kTypeName = "LoadingScreen";
    static constexpr const char* kTipsFile = "assets/gcloading_tips.xml";
    static constexpr const char* kLayerName = "loadingScreen";
    // The bit of the campaign's shown hints (Game::shownHints) set once a UFO site's explanatory tooltip was
    // shown: until then a tip marked for the first battle is the one shown.
    static constexpr uint32_t kCrashSiteTooltipBit = 0x10;
    // The most the bar moves in one drawn frame.
    static constexpr float kProgressStep = 0.05f;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Chooses the tip and resets the bar.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Moves the bar's value towards the battle's progress, or closes the screen once the battle is loaded
    // and the bar shows all of it.
    void Draw() override;
    // The bar shows the value in whole percent, rounded up.
    bool Update() override;

    // A tip of the tips file, in file order.
    struct tTip
    {
        KW50::str text;
        // "showOnFirstGroundCombat" is "true" (in any case).
        bool firstBattle = false;
    };
    // The tips of the file; none when it is missing or unreadable.
    static std::vector<tTip> ReadTips(const KW50::str& file);
    // The tip to show: the last first-battle tip while the crash-site tooltip was never shown, else the
    // pool's entry of the random value; false, leaving text alone, when there is nothing to choose from.
    static bool ChooseTip(const std::vector<tTip>& tips, bool crashSiteTooltipShown, int32_t randomValue,
                          KW50::str& text);
    // The bar's value for a shown progress: whole percent, rounded up (0.333 shows 34).
    static int32_t BarValue(float shown);

    float shownProgress = 0.0f;
    ProgressBar* statusBar = nullptr;
};

} // namespace Skarvelans
