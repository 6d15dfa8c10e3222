#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TAnimatedSprite;
}

namespace Skarvelans
{

class Cue;

// The title menu: a tall picture seen through the window with small screen loops playing on it, and the
// "clipboard" panel of menu buttons. A menu button opens its dialog in "dialoghost" and scrolls the picture
// down one row per millisecond while the clipboard slides up at twice that speed; Escape (through the
// shell) scrolls back up. The menu owns its music, which stops when it goes.
class MainMenu : public NonUniformScaledImage
{
public:
    // The design height of the menu in picture rows, and the scroll position at rest.
    static constexpr int32_t kDesignHeight = 1080;
    static constexpr int32_t kRestPosition = 1203;
    // The window name inside the modal window "mainmenu", by which the shell finds the menu.
    static constexpr char kWindowName[] = "mainmenuimpl";
    static constexpr char kModalName[] = "mainmenu";

    // The millisecond clock that times the scrolling; tests set their own.
    using TickSource = uint32_t (*)();
    // Null restores the platform's clock.
    static void SetTickSource(TickSource source);

    // Binds "OnNewGame", "OnLoadGame" and "OnOptions" to this menu.
    MainMenu();
    ~MainMenu() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Rests at the top, finds the clipboard, starts the music and the loops.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The picture, one scroll step toward the target, and the loops over it.
    void Draw() override;

    void OnNewGame();
    void OnLoadGame();
    void OnOptions();
    // Escape: when a dialog is open and the view rests on it, the dialog closes and the view scrolls back
    // up; true when it did.
    bool ScrollBack();
    // Lua "CloseMenuDialog", the close button of a dialog in the menu: as Escape.
    void CloseDialog();

    int32_t GetPosition() const { return m_position; }
    int32_t GetTarget() const { return m_target; }
    bool IsDialogOpen() const { return m_dialogOpen; }
    bool IsScrolling() const { return m_position != m_target; }
    float GetClipboardY() const { return m_clipboardY; }
    Cue* GetMusic() const { return m_cue.get(); }
    // The texture rows and columns the window shows.
    const KW50::TRect& GetShownRect() const { return m_shown; }

private:
    struct LoopAnimation
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t halfWidth = 0;
        int32_t halfHeight = 0;
        KW50::str name;
        std::shared_ptr<KW50::TAnimatedSprite> sprite;
    };

    // Shows the picture's rows up to the position at the window's height, centred across.
    void LayOut(int32_t position);
    // Empties the dialog host and runs the dialog's script in it, then scrolls down to it.
    void OpenDialog(const char* script);
    void StartLoops();
    void DrawLoops();

    std::vector<LoopAnimation> m_animations;
    int32_t m_target = kRestPosition;
    int32_t m_position = kRestPosition;
    uint32_t m_lastTick = 0;
    float m_clipboardY = 0.0f;
    std::unique_ptr<Cue> m_cue;
    bool m_dialogOpen = false;
    KW50::TRect m_shown;
    KW50::TLuaBindingScope m_luaBindings;
};

// The texture rectangle the menu shows at a scroll position: the design height of rows ending at the
// position, as many columns as the window's aspect gives (at most the texture's width), centred across.
KW50::TRect ComputeMainMenuView(int32_t windowWidth, int32_t windowHeight, int32_t textureWidth, int32_t position);

// The main menu of the modal window "mainmenu" when that is the top modal window, else null.
MainMenu* FindTopMainMenu();

} // namespace Skarvelans
