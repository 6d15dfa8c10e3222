/*
 * Runs the new-game dialog. The constructor fetches the pictures and binds two handlers for Lua,
 * and PostChildrenInit clicks the starting difficulty once the children exist. DiffChanged brings
 * the description, picture, lock and check buttons into line with a chosen difficulty. OnStartGame
 * reads the choice back from the buttons themselves, since the dialog keeps no copy of it, then
 * starts the campaign before it opens the first-base dialog and starts the music.
 */
#include "game/geoscape/DiffSelector.h"

#include "engine/foundation/TPoint.h"
#include "engine/render/TTexture.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/MarkerWindow.h"
#include "game/geoscape/NavigationBar.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledButton.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// By difficulty value: the button, its description label and its picture.
struct DifficultyChoice
{
    const char* button;
    const char* description;
    const char* picture;
};
// The row index is the difficulty value that DiffChanged receives and OnStartGame passes to the
// campaign, so the rows must keep this order.
constexpr DifficultyChoice kDifficultyChoices[DiffSelector::kDifficultyCount] = {
    {"easy", "DiffSelect.easydiffdesc", "diffimages/easy"},
    {"normal", "DiffSelect.normdiffdesc", "diffimages/normal"},
    {"veteran", "DiffSelect.vetdiffdesc", "diffimages/veteran"},
    {"superhuman", "DiffSelect.shdiffdesc", "diffimages/insane"},
};
constexpr int32_t kStartingDifficulty = Game::kDifficultyNormal;
// Explanatory tooltips are suggested below this difficulty.
constexpr int32_t kTooltipsBelow = Game::kDifficultyVeteran;

constexpr char kIronmanButton[] = "ironman";
constexpr char kTooltipButton[] = "tooltipenable";
constexpr char kDescription[] = "DiffDesc";
constexpr char kPicture[] = "DiffImage";
constexpr char kIronmanLock[] = "ironmanlock";
constexpr char kFirstBaseLink[] = "buildBaseLink";

TButton* FindButton(const TWindow& window, const char* name)
{
    return CastToTButton(window.FindChild(name, TWindow::kUnlimitedDepth));
}

bool IsChecked(const TWindow& window, const char* name)
{
    const TButton* button = FindButton(window, name);
    // A missing button counts as unchecked.
    return button && button->IsToggled();
}

} // namespace

DiffSelector::DiffSelector()
{
    for (int32_t kind = 0; kind < kDifficultyCount; ++kind)
        m_pictures[kind] = GetModTexture(kDifficultyChoices[kind].picture);
    BindLuaMember("DiffChanged", this, &DiffSelector::DiffChanged, m_luaBindings);
    BindLuaMember("OnStartGame", this, &DiffSelector::OnStartGame, m_luaBindings);
}

DiffSelector::~DiffSelector() = default;

TWindow* DiffSelector::Create()
{
    return new DiffSelector;
}

TWindow::TTypeTag DiffSelector::GetCreateFn()
{
    // The address of Create serves as the type tag of the class, and IsKindOf compares against it
    // before it asks the base class.
    return reinterpret_cast<TTypeTag>(&DiffSelector::Create);
}

const char* DiffSelector::GetClassName() const
{
    return "DiffSelector";
}

bool DiffSelector::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool DiffSelector::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void DiffSelector::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    // A click, unlike setting the toggle state, also runs whatever the button does when the player
    // presses it.
    if (TButton* normal = FindButton(*this, kDifficultyChoices[kStartingDifficulty].button))
        normal->Click();
}

void DiffSelector::DiffChanged(int kind)
{
    TButton* ironman = FindButton(*this, kIronmanButton);
    ScalingText* description = CastToScalingText(FindChild(kDescription, kUnlimitedDepth));
    NonUniformScaledImage* picture = CastToNonUniformScaledImage(FindChild(kPicture, kUnlimitedDepth));
    TWindow* lock = FindChild(kIronmanLock, kUnlimitedDepth);
    // A kind outside 0 to 3 or a missing child leaves all four widgets as they were; the tooltip
    // button below is set regardless.
    if (kind >= 0 && kind < kDifficultyCount && ironman && description && picture && lock)
    {
        // Each change of difficulty clears ironman, so it has to be checked after the difficulty
        // is chosen.
        ironman->SetToggleState(false);
        ironman->SetFlags(ironman->GetFlags() | kFlagShown);
        description->SetText(FormatLocalizedText(kDifficultyChoices[kind].description));
        // The menu opens while the geoscape loads in the background, and a picture queued behind that
        // load would come in long after the player has chosen: the small picture shown is read first.
        const std::shared_ptr<TTexture>& shown = m_pictures[kind];
        if (shown && shown->GetState() == TAsset::kNotLoaded)
            shown->LoadNow();
        picture->SetTexture(shown);
        // The lock is hidden by its size: kind 3 gives 14 by 14 pixels, kinds 0 to 2 give 0 by 0.
        const int32_t lockSize = kind == Game::kDifficultySuperhuman ? kLockSize : 0;
        lock->SetSize(lockSize, lockSize);
    }
    // Easy and normal switch the tooltips on, veteran and superhuman switch them off, overriding
    // what the player had set before.
    if (TButton* tooltips = FindButton(*this, kTooltipButton))
        tooltips->SetToggleState(kind < kTooltipsBelow);
}

void DiffSelector::OnStartGame()
{
    // This stays the choice when no difficulty button is toggled; if several are, the last one in
    // table order wins.
    int32_t difficulty = kStartingDifficulty;
    for (int32_t kind = 0; kind < kDifficultyCount; ++kind)
    {
        TWindow* found = FindChild(kDifficultyChoices[kind].button, kUnlimitedDepth);
        // The type test comes before the cast, so a child of that name but of another class is
        // skipped.
        if (found && found->IsKindOf(TiledButton::GetCreateFn()) && static_cast<TButton*>(found)->IsToggled())
            difficulty = kind;
    }
    const bool ironman = IsChecked(*this, kIronmanButton);
    const bool tooltips = IsChecked(*this, kTooltipButton);
    GameShell& shell = GetGameShell();
    // A start before the geoscape is ready waits for what its screen needs; its map loads on behind it.
    shell.geoscapeLoad.BuildNow();
    shell.game.StartNewCampaign(ironman, difficulty, tooltips);
    ShowFirstBaseDialog(shell);

    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    // The link is pressed from code rather than by the mouse, so its normal colour is put back by
    // hand afterwards.
    if (ScalingText* link = CastToScalingText(screen ? screen->FindChild(kFirstBaseLink, kUnlimitedDepth) : nullptr))
    {
        link->OnMouseDown(TPoint(0, 0));
        link->SetColor(link->GetNormalColour());
    }
    if (NavigationBar* bar = FindNavigationBar())
        bar->StartMusic();
}

} // namespace Skarvelans
