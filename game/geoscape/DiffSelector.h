#pragma once

#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

#include <array>
#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// The new-game dialog of the main menu: four difficulty buttons, the chosen one's description and picture,
// the ironman and tooltip check buttons, and the start button that begins a campaign with these choices.
class DiffSelector : public KW50::TWindow
{
public:
    static constexpr int32_t kDifficultyCount = 4;
    // The lock shown beside "ironman" for the hardest difficulty, in pixels.
    static constexpr int32_t kLockSize = 14;

    // Loads the four pictures and binds "DiffChanged" and "OnStartGame" to this dialog.
    DiffSelector();
    ~DiffSelector() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Clicks "normal", the starting choice.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The children draw everything.
    void Draw() override {}

    // A difficulty button was chosen: 0 easy to 3 superhuman.
    void DiffChanged(int kind);
    // Starts the campaign with the checked difficulty, ironman and tooltips, and the first-base placement.
    void OnStartGame();

private:
    std::array<std::shared_ptr<KW50::TTexture>, kDifficultyCount> m_pictures;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
