/*
 * Shows the player's settings in the window's controls and stores each change. PostChildrenInit
 * copies the configuration and the sound manager's volumes into the sliders, labels, edit field
 * and toggles, and builds the hot-key list. After that, changes come in through the three handlers
 * bound for Lua and through the edit field's listener call. Each handler updates the configuration
 * or the volumes first and then calls WriteOptions, so that the values written are the new ones.
 * Controls are looked up by name on each use, and a missing one is skipped.
 */
#include "game/geoscape/OptionsWindow.h"

#include "engine/foundation/TColor32.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TButton.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/HotkeyListItem.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/geoscape/MarkerWindow.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/geoscape/WriteOptions.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The sliders by number, with the labels that show their values.
constexpr int kMouseSpeedSlider = 0;
// The slider numbers are also the argument of OnSliderChange and the bounds of the loops in
// PostChildrenInit, so they must stay consecutive.
constexpr int kKeySpeedSlider = 1;
constexpr int kMusicSlider = 2;
constexpr int kEffectsSlider = 3;
// Indexed by the slider numbers above. These two arrays and the values array in PostChildrenInit
// must keep the same order and length.
constexpr const char* kSliderNames[] = {"mousesens", "keysens", "musicvol", "sfxvol"};
constexpr const char* kSliderLabels[] = {"v1", "v2", "v3", "v4"};
constexpr int32_t kMusicVolumeGroup = 2;
// The effects slider sets both groups to one volume, so reading the first is enough to show it.
constexpr int32_t kEffectsVolumeGroups[] = {0, 1};

constexpr char kHotkeyList[] = "hotkeylist";
constexpr char kCustomSoldiersEdit[] = "customsoldiers";
constexpr char kTuReserveToggle[] = "TuReserveToggle";
constexpr char kStatsIncrementsToggle[] = "StatsIncrementsToggle";
constexpr char kCategoryLabelPrefix[] = "OptionsDialog.Cat.";
// A hot-key row's height at the interface's vertical scale, and the rows' space from the list's edge.
constexpr double kHotkeyRowHeight = 14.0;
constexpr int32_t kCategoryTextShrink = 2;
constexpr int32_t kHotkeyRowWidthMargin = 5;
constexpr int32_t kCategoryOutlineSize = 2;
// Hot-key names are grouped by their first two characters, which also complete the text key of the
// heading.
constexpr size_t kCategoryLength = 2;
const TColor kCategoryColour(1.0f, 1.0f, 1.0f, 1.0f);

// Rounds to the nearest step: 0.74 gives floor(7.9) = 7 and 0.75 gives floor(8.0) = 8. Without the
// added half, a stored volume a hair under 0.7 could show as 6.
int32_t VolumeSteps(float volume)
{
    return static_cast<int32_t>(std::floor(volume * OptionsWindow::kVolumeSteps + 0.5f));
}

// Without a sound manager the volume reads as 0, so the slider stands at its lowest step.
float GroupVolume(int32_t group)
{
    const TSoundManager* sound = TSoundManager::GetInstance();
    return sound ? sound->GetVolume(group) : 0.0f;
}

void SetGroupVolume(int32_t group, float volume)
{
    if (TSoundManager* sound = TSoundManager::GetInstance())
        sound->SetVolume(group, volume);
}

// The number indexes the name array unchecked, so callers must pass 0 to 3. The kind is tested
// before the cast, and a window of another kind counts as not found.
ProgressBar* FindSlider(const TWindow& window, int slider)
{
    TWindow* found = window.FindChild(kSliderNames[slider], TWindow::kUnlimitedDepth);
    return found && found->IsKindOf(ProgressBar::GetCreateFn()) ? static_cast<ProgressBar*>(found) : nullptr;
}

void ShowSliderValue(const TWindow& window, int slider, int32_t value)
{
    if (ScalingText* label = CastToScalingText(window.FindChild(kSliderLabels[slider], TWindow::kUnlimitedDepth)))
        label->SetText(str::Format("%d", value));
}

TButton* FindToggle(const TWindow& window, const char* name)
{
    return CastToTButton(window.FindChild(name, TWindow::kUnlimitedDepth));
}

} // namespace

OptionsWindow::OptionsWindow()
{
    BindLuaMember("OnSliderChange", this, &OptionsWindow::OnSliderChange, m_luaBindings);
    BindLuaMember("ToggleTuReserve", this, &OptionsWindow::ToggleTuReserve, m_luaBindings);
    BindLuaMember("ToggleStatsIncrements", this, &OptionsWindow::ToggleStatsIncrements, m_luaBindings);
}

OptionsWindow::~OptionsWindow() = default;

TWindow* OptionsWindow::Create()
{
    return new OptionsWindow;
}

// The address of Create serves as the class's type tag, which IsKindOf compares before asking the
// base class.
TWindow::TTypeTag OptionsWindow::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&OptionsWindow::Create);
}

const char* OptionsWindow::GetClassName() const
{
    return "OptionsWindow";
}

bool OptionsWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || GSDialog::IsKindOf(tag);
}

bool OptionsWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void OptionsWindow::PostChildrenInit(TWindowStyle& style)
{
    GSDialog::PostChildrenInit(style);
    const GameConfig& config = GetGameConfig();
    // All four values are read before the first control is set, so bars and labels show the same
    // numbers whatever setting a bar may trigger.
    const int32_t values[] = {config.mouseSpeed, config.keySpeed, VolumeSteps(GroupVolume(kMusicVolumeGroup)),
                              VolumeSteps(GroupVolume(kEffectsVolumeGroups[0]))};
    for (int slider = kMouseSpeedSlider; slider <= kEffectsSlider; ++slider)
    {
        if (ProgressBar* bar = FindSlider(*this, slider))
            bar->SetValue(values[slider]);
    }
    for (int slider = kMouseSpeedSlider; slider <= kEffectsSlider; ++slider)
        ShowSliderValue(*this, slider, values[slider]);
    FillHotkeyList();
    TWindow* edit = FindChild(kCustomSoldiersEdit, kUnlimitedDepth);
    if (edit && edit->IsKindOf(ClearingTextEdit::GetCreateFn()))
    {
        auto* customSoldiers = static_cast<ClearingTextEdit*>(edit);
        customSoldiers->SetListener(this);
        customSoldiers->SetText(config.customSoldierList);
    }
    if (TButton* toggle = FindToggle(*this, kTuReserveToggle))
        toggle->SetToggleState(config.allowFiringReservedTUs);
    if (TButton* toggle = FindToggle(*this, kStatsIncrementsToggle))
        toggle->SetToggleState(config.showStatsIncrements);
}

// Walks the key bindings in their stored order and puts a heading before each run of names with
// the same first two characters. Actions of one category must therefore be neighbours, or its
// heading appears again. Rows are only added, never cleared, so a second call would repeat the
// list.
void OptionsWindow::FillHotkeyList()
{
    TWindow* found = FindChild(kHotkeyList, kUnlimitedDepth);
    if (!found || !found->IsKindOf(ListControl::GetCreateFn()))
        return;
    auto* list = static_cast<ListControl*>(found);
    // Rounded down to whole pixels: at a vertical scale of 1.5 a row is 21 high and a heading, two
    // less, 19.
    const auto rowHeight = static_cast<int32_t>(std::floor(kHotkeyRowHeight * ReadScreenScaleGlobal("screenScaleY")));
    std::string category;
    for (const auto& [action, binding] : GetGameConfig().keyBindings)
    {
        const str name = GetHotkeyFunctionName(action);
        const std::string rowCategory = std::string(name.CStr()).substr(0, kCategoryLength);
        // The category starts empty, so the first named action gets its heading too.
        if (rowCategory != category)
        {
            category = rowCategory;
            const str label = FormatLocalizedText(str(kCategoryLabelPrefix) + category.c_str());
            list->AddItem(rowHeight - kCategoryTextShrink, MakeOutlineMarkup(label, TColor32(), kCategoryOutlineSize),
                          str(category.c_str()), false, false, true, &kCategoryColour, false, -1);
        }
        auto* row = new HotkeyListItem;
        row->SetSize(list->GetItemWidth() - kHotkeyRowWidthMargin, rowHeight);
        list->AddChild(row, true);
        row->SetBinding(name, binding.key, binding.shift, binding.ctrl, binding.alt);
    }
}

// The speeds are stored as the slider's own number, while a volume is the share of the bar's
// maximum: 7 on a bar of 10 becomes 0.7, which VolumeSteps turns back into 7. The options are
// written even if the number is out of range or the bar is missing.
void OptionsWindow::OnSliderChange(int slider)
{
    GameConfig& config = GetGameConfig();
    if (slider >= kMouseSpeedSlider && slider <= kEffectsSlider)
    {
        if (const ProgressBar* bar = FindSlider(*this, slider))
        {
            const int32_t value = bar->GetValue();
            // The cast keeps this from being an integer division, which would give 0 for
            // everything below the maximum. A maximum of 0 yields silence instead of a division by
            // zero.
            const float volume = bar->GetMaximum() > 0 ? static_cast<float>(value) / bar->GetMaximum() : 0.0f;
            if (slider == kMouseSpeedSlider)
                config.SetMouseSpeed(value);
            else if (slider == kKeySpeedSlider)
                config.keySpeed = value;
            else if (slider == kMusicSlider)
                SetGroupVolume(kMusicVolumeGroup, volume);
            else
                for (const int32_t group : kEffectsVolumeGroups)
                    SetGroupVolume(group, volume);
            ShowSliderValue(*this, slider, value);
        }
    }
    WriteOptions();
}

// Flips the stored setting and does not read the button's state, so the two agree only while each
// click calls this exactly once. Without the button in the window nothing changes.
void OptionsWindow::ToggleTuReserve()
{
    if (!FindToggle(*this, kTuReserveToggle))
        return;
    GameConfig& config = GetGameConfig();
    config.allowFiringReservedTUs = !config.allowFiringReservedTUs;
    WriteOptions();
}

// Works like ToggleTuReserve: the configuration's value is what gets flipped, and the button only
// has to exist.
void OptionsWindow::ToggleStatsIncrements()
{
    if (!FindToggle(*this, kStatsIncrementsToggle))
        return;
    GameConfig& config = GetGameConfig();
    config.showStatsIncrements = !config.showStatsIncrements;
    WriteOptions();
}

// Stores the text as it stands, empty or not, and writes the options on every call.
void OptionsWindow::OnTextChanged(const str& text)
{
    GetGameConfig().customSoldierList = text;
    WriteOptions();
}

} // namespace Skarvelans
