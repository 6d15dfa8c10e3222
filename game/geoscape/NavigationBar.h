#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TAsset;
}

namespace Skarvelans
{

// The bar's link that starts choosing a site for a new base; the Earth view highlights it while it waits.
inline constexpr char kBuildBaseLink[] = "buildBaseLink";

class Cue;
class EarthView;

// The geoscape's top bar and the root of the geoscape's window tree: the Earth view and every control of
// the bar are its descendants, so hiding the bar hides the geoscape. It shows the date, the clock, the
// funds and the final-mission link, carries the four speed buttons, the new-base and intercept links and
// the ten tab buttons of the management screens, lays itself out for the screen's height class, and owns
// the geoscape music.
class NavigationBar : public KW50::TWindow
{
public:
    static constexpr char kWindowName[] = "navigationBar";
    // The organisation never has more bases than this.
    static constexpr int32_t kMaxBases = 9;
    static constexpr char kMusicCue[] = "Geomusic";
    static constexpr int32_t kTabCount = 10;
    // The tab buttons in the layout's order.
    static constexpr std::array<const char*, kTabCount> kTabNames = {
        "geoscape", "bases", "research", "workshop", "personnel",
        "store",    "equip", "vehicle",  "aircraft", "vaskpedia"};

    NavigationBar();
    // Deletes the music cue.
    ~NavigationBar() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The layout for the screen, then the initial enable state: "geoscape" pressed and without input,
    // the other tabs without input until SetControlsEnabled(true).
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The per-frame refresh of the funds, the clock, the date and the final-mission link.
    void Draw() override;

    // The Lua globals "SetSpeed1" to "SetSpeed4": the speed factor of the configured speed.
    void SetSpeed1();
    void SetSpeed2();
    void SetSpeed3();
    void SetSpeed4();
    // The "buildBaseLink" action (Lua "BuildNewBaseMode"): refused with a message without the money for
    // a base or with the most bases, else the Earth view's build-base mode toggles.
    void BuildNewBaseMode();
    // Lua "OpenBase": the base screen of the named base.
    void OpenBase(const KW50::str& baseName);
    // The management screen of the named base at the tab.
    void OpenManagementTab(const KW50::str& baseName, const KW50::str& tab);
    // Lua "OpenFirstBaseTab", the command of the bar's management tabs: the management screen of the
    // organisation's first base at the tab; with no base yet, nothing opens.
    void OpenFirstBaseTab(const KW50::str& tab);
    // Input on or off for the tabs (except "geoscape"), the speed buttons and the links.
    void SetControlsEnabled(bool enabled);
    // Shows or hides the bar and with it the geoscape; with music the geoscape music resumes or pauses.
    void SetShown(bool show, bool music);
    // Starts the geoscape music, or moves it on to its next tune.
    void StartMusic();
    // Stops the tune now playing; the cue stays.
    void StopMusic();
    void RefreshFunds();
    // Lays the bar out for a screen of the size, its pieces at the top y.
    void LayOutForScreen(int32_t width, int32_t height, int32_t top);

    Cue* GetMusic() const { return m_music.get(); }

private:
    void SetSpeed(int32_t index);
    // A refused base: the message, and the link drops its highlight.
    void RefuseNewBase(const char* messageKey);
    void OpenManagementScreen(const KW50::str& baseName, const KW50::str& tab);
    // The layout for the window manager's screen and the scripts' "manBarTop" (NavigationBarLayout.cpp).
    void LayOut();

    std::unique_ptr<Cue> m_music;
    KW50::TLuaBindingScope m_luaBindings;
};

// The window when it is a NavigationBar, else null, also for null.
NavigationBar* CastToNavigationBar(KW50::TWindow* window);
// The bar "navigationBar" below the window manager's screen, when it is one.
NavigationBar* FindNavigationBar();

// The ten tab buttons of a top bar, in the layout's order.
using TopBarTabNames = std::array<const char*, NavigationBar::kTabCount>;

// Lays out a top bar of the geoscape's kind (the navigation bar, the management screen's bar) for a screen
// of the size, its pieces at the top y: the pictures of the screen's height class, the clock and money
// screens, the slopes and narrow bars chained edge to edge, and the tab buttons of those names at the
// class's positions. Every piece is optional.
void LayOutTopBar(KW50::TWindow& bar, int32_t width, int32_t height, int32_t top,
                  const TopBarTabNames& tabNames);
// The scripts' "manBarTop", floored; 0 without a script.
int32_t ReadManBarTop();
// Writes the campaign's time ("time", three levels down) as hours, minutes and seconds and its date
// ("date", three levels down) as day, month name and year.
void RefreshTopBarClock(const KW50::TWindow& bar);

// The height class of the bar's pictures and position tables for a screen height: 1440, 1200, 1080 (from
// 1050), 900, 768 or 640.
int32_t GetNavigationBarHeightClass(int32_t screenHeight);
// Puts every picture of the top bars' folder for the screen height's class on the background loader, held
// by the list, so that a bar laid out later finds them in.
void QueueTopBarPictures(int32_t screenHeight, std::vector<std::shared_ptr<KW50::TAsset>>& held);

} // namespace Skarvelans
