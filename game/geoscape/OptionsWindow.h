#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// The options window: pointer and key scroll speeds, music and effects volumes, the custom soldier list,
// two battle switches and the hot-key list by category. It keeps nothing itself: every change goes at
// once into the configuration or the sound manager and is written to the player's file.
class OptionsWindow : public GSDialog, public ClearingTextEdit::OnChangeListener
{
public:
    // The volume sliders' range: a volume v shows as floor(v x 10 + 0.5).
    static constexpr int32_t kVolumeSteps = 10;

    // Binds "OnSliderChange", "ToggleTuReserve" and "ToggleStatsIncrements" to this window.
    OptionsWindow();
    ~OptionsWindow() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Shows the values and fills the hot-key list.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // Slider 0 pointer speed, 1 key speed, 2 music volume, 3 effects volume took its value.
    void OnSliderChange(int slider);
    void ToggleTuReserve();
    void ToggleStatsIncrements();

    // The custom soldier list's name was typed.
    void OnTextChanged(const KW50::str& text) override;
    void OnEditEnded() override {}
    void OnEnterPressed() override {}

private:
    void FillHotkeyList();

    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
