/*
 * Runs the title menu's scrolling view and the dialogs opened from it. OpenDialog and ScrollBack
 * only choose a target position; Draw is where the position moves towards it, by elapsed
 * milliseconds, taking the clipboard along. Both refuse to act while the two positions differ, so
 * a scroll runs to its end before the next begins. The rectangle worked out in LayOut is shared:
 * the picture takes its source area from it and DrawLoops its left edge, which keeps the loops on
 * their places in the picture.
 */
#include "game/geoscape/MainMenu.h"

#include "engine/render/TextureSize.h"
#include "engine/render/TAnimatedSprite.h"
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/GameConfig.h"
#include "game/geoscape/Cue.h"
#include "game/geoscape/ScreenScaleGlobal.h"
#include "game/groundcombat/map/GetAnimatedTexture.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kClipboard[] = "clipboard";
constexpr char kDialogHost[] = "dialoghost";
constexpr char kMenuMusic[] = "MainMenumusic";
constexpr float kMenuMusicStart = 1.0f;
constexpr char kLoopTimeline[] = "main";
constexpr char kNewGameScript[] = "scripts/diffselector.lua";
constexpr char kLoadGameScript[] = "scripts/saveloadwindowmm.lua";
constexpr char kOptionsScript[] = "scripts/optionswindowmm.lua";
constexpr char kCustomSoldierListGlobal[] = "options_customsoldierlist";
// The clipboard slides twice as far as the picture scrolls.
constexpr float kClipboardSpeed = 2.0f;
// The part of the clipboard's height (at the main menu's horizontal scale) that stays in view when it
// slides up for a dialog.
constexpr double kClipboardKeptHeight = 130.0;

// The screen loops on the picture: their animations and top-left corners in picture pixels.
struct LoopPlace
{
    const char* name;
    int32_t x;
    int32_t y;
};
constexpr LoopPlace kLoopPlaces[] = {
    {"backgrounds/mainmenu/animations/Big-Text-Screens.xml", 235, 209},
    {"backgrounds/mainmenu/animations/Lower-CRT-anime-left.xml", 0, 411},
    {"backgrounds/mainmenu/animations/Lower-CRT-Center.xml", 898, 430},
    {"backgrounds/mainmenu/animations/Lower-CRT-Center-Left.xml", 557, 434},
    {"backgrounds/mainmenu/animations/Lower-CRT-second-left.xml", 287, 427},
    {"backgrounds/mainmenu/animations/Lower-Left-CRT.xml", 1686, 415},
    {"backgrounds/mainmenu/animations/Small-Text-Screen.xml", 1216, 303},
    {"backgrounds/mainmenu/animations/Top-Left-CRT-Glow.xml", 0, 278},
};

// One clock serves every menu; null means the platform's clock.
MainMenu::TickSource g_tickSource = nullptr;

uint32_t ReadTick()
{
    return g_tickSource ? g_tickSource() : PlatformGetMilliseconds();
}

} // namespace

void MainMenu::SetTickSource(TickSource source)
{
    g_tickSource = source;
}

MainMenu::MainMenu()
{
    BindLuaMember("OnNewGame", this, &MainMenu::OnNewGame, m_luaBindings);
    BindLuaMember("OnLoadGame", this, &MainMenu::OnLoadGame, m_luaBindings);
    BindLuaMember("OnOptions", this, &MainMenu::OnOptions, m_luaBindings);
    BindLuaMember("CloseMenuDialog", this, &MainMenu::CloseDialog, m_luaBindings);
}

MainMenu::~MainMenu() = default;

TWindow* MainMenu::Create()
{
    return new MainMenu;
}

TWindow::TTypeTag MainMenu::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&MainMenu::Create);
}

const char* MainMenu::GetClassName() const
{
    return "MainMenu";
}

bool MainMenu::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || NonUniformScaledImage::IsKindOf(tag);
}

bool MainMenu::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void MainMenu::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    m_target = kRestPosition;
    m_position = kRestPosition;
    LayOut(m_position);
    // Later moves are added to this starting top edge. A layout without a clipboard is allowed, so
    // each user of the panel looks it up and checks for null.
    if (TWindow* clipboard = FindChild(kClipboard, kUnlimitedDepth))
        m_clipboardY = static_cast<float>(clipboard->GetRect().top);
    // The menu owns the returned cue; a repeated call replaces and frees the earlier one.
    m_cue.reset(PlayCue(kMenuMusic, kMenuMusicStart));
    StartLoops();
}

void MainMenu::StartLoops()
{
    m_animations.clear();
    for (const LoopPlace& place : kLoopPlaces)
    {
        // The reference stays valid only until the next emplace_back, so the record is filled
        // within this pass.
        LoopAnimation& loop = m_animations.emplace_back();
        loop.x = place.x;
        loop.y = place.y;
        loop.name = place.name;
        loop.sprite = MakeAnimatedSprite(0);
        // A missing loop keeps its record and shows nothing.
        const std::shared_ptr<TAnimatedTexture> texture = GetAnimatedTexture(loop.name, true);
        if (!texture)
            continue;
        // DrawLoops places a sprite by its centre, so half the size is added there to the top-left
        // corner from the table.
        loop.halfWidth = texture->GetWidth() / 2;
        loop.halfHeight = texture->GetHeight() / 2;
        loop.sprite->SetImage(texture);
        loop.sprite->PlayAnimation(str(kLoopTimeline));
    }
}

void MainMenu::LayOut(int32_t position)
{
    const std::shared_ptr<TTexture>& texture = GetTexture();
    // A texture that is not loaded counts as width 0. That makes the shown rectangle empty, left
    // equal to right, which Draw takes as the sign to lay out again.
    const int32_t textureWidth = texture && texture->GetState() == TAsset::kLoaded ? texture->GetWidth() : 0;
    m_shown = ComputeMainMenuView(GetWidth(), GetHeight(), textureWidth, position);
    SetSourceRect(m_shown);
}

void MainMenu::Draw()
{
    const std::shared_ptr<TTexture>& texture = GetTexture();
    // The picture's width is known only once it is loaded.
    WaitForTextureSize(texture);
    if (m_shown.right == m_shown.left)
        LayOut(m_position);
    NonUniformScaledImage::Draw();

    const uint32_t now = ReadTick();
    // Zero marks a menu that has not been drawn yet, so its first frame sees no elapsed time and
    // cannot jump.
    if (m_lastTick == 0)
        m_lastTick = now;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32
    // milliseconds.
    const uint32_t elapsed = now - m_lastTick;
    // Updated at rest as well; otherwise the first step of a scroll would include all the time the
    // menu stood still.
    m_lastTick = now;
    if (m_position != m_target)
    {
        const int32_t previous = m_position;
        const int64_t distance = static_cast<int64_t>(m_target) - m_position;
        // The step is capped at the distance left: after 16 ms it is 16 rows with 100 to go, but
        // 10 with 10 to go. The position thus lands exactly on the target, which IsScrolling
        // depends on.
        const int64_t step = std::min<int64_t>(elapsed, std::abs(distance));
        m_position += static_cast<int32_t>(distance < 0 ? -step : step);
        LayOut(m_position);
        if (TWindow* clipboard = FindChild(kClipboard, kUnlimitedDepth))
        {
            // Follows the change in position, so 16 rows down the picture lift the panel by 32
            // pixels, and scrolling back lowers it by the same amount.
            m_clipboardY -= kClipboardSpeed * static_cast<float>(m_position - previous);
            clipboard->SetPosition(clipboard->GetRect().left, static_cast<int32_t>(std::floor(m_clipboardY)));
        }
    }
    DrawLoops();
}

void MainMenu::DrawLoops()
{
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer)
        return;
    // 2D mode is begun only when it is not already on, and ended below only when it was begun
    // here, so a caller's own 2D drawing is not cut short.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    const float scale = static_cast<float>(GetHeight()) / kDesignHeight;
    for (const LoopAnimation& loop : m_animations)
    {
        if (!loop.sprite || !loop.sprite->GetAnimation())
            continue;
        // Picture pixels become window pixels: at rest the view starts at row 1203 - 1080 = 123,
        // so a loop at y 209 with a half height of 50 is centred 136 rows down, times the scale.
        const TVec2 at(static_cast<float>(loop.x + loop.halfWidth - m_shown.left) * scale,
                       static_cast<float>(loop.y + loop.halfHeight - m_position + kDesignHeight) * scale);
        loop.sprite->Draw(TDrawSpec(at, 1.0f, scale, 0), TSprite::kAllLevels);
    }
    if (entered)
        renderer->End2d();
}

void MainMenu::OpenDialog(const char* script)
{
    if (IsScrolling())
        return;
    if (TWindow* host = FindChild(kDialogHost, kUnlimitedDepth))
    {
        // The earlier dialog goes before the script fills the host, so two dialogs do not pile up.
        host->DeleteChildren();
        if (TWindowManager* manager = GetWindowManager())
            manager->RunScriptFile(host, str(script));
    }
    TWindow* clipboard = FindChild(kClipboard, kUnlimitedDepth);
    if (!clipboard)
        return;
    m_dialogOpen = true;
    // The clipboard moves two pixels per row, so the picture scrolls half the panel's travel. A
    // clipboard 1000 high at scale 1 travels 870, which gives a target of 1203 + 435 = 1638.
    // Counting from the rest position, not the current one, keeps a second dialog from adding to
    // the first one's scroll.
    const double kept = std::floor(clipboard->GetHeight() - ReadScreenScaleGlobal("mmScaleX") * kClipboardKeptHeight);
    m_target = kRestPosition + static_cast<int32_t>(std::trunc(kept / 2));
}

void MainMenu::OnNewGame()
{
    OpenDialog(kNewGameScript);
}

void MainMenu::OnLoadGame()
{
    OpenDialog(kLoadGameScript);
}

void MainMenu::OnOptions()
{
    // OpenDialog makes the same check, but here it also keeps the script global unchanged when the
    // click is ignored.
    if (IsScrolling())
        return;
    // The options script fills its edit from this global.
    if (TWindowManager* manager = GetWindowManager(); manager && manager->GetScript())
        manager->GetScript()->SetGlobalString(kCustomSoldierListGlobal, GetGameConfig().customSoldierList);
    // The script runs inside this call, so its global must be set by now.
    OpenDialog(kOptionsScript);
}

bool MainMenu::ScrollBack()
{
    // False tells the caller that nothing was closed, either because no dialog is open or because
    // the view is still moving.
    if (IsScrolling() || !m_dialogOpen)
        return false;
    m_dialogOpen = false;
    m_target = kRestPosition;
    // The clipboard slides back over the dialog's place but does not cover all of it: the dialog goes, so
    // that no panel stays drawn behind the menu.
    if (TWindow* host = FindChild(kDialogHost, kUnlimitedDepth))
        host->DeleteChildren();
    return true;
}

void MainMenu::CloseDialog()
{
    ScrollBack();
}

TRect ComputeMainMenuView(int32_t windowWidth, int32_t windowHeight, int32_t textureWidth, int32_t position)
{
    // A window of height 0 is treated as height 1 to avoid dividing by zero.
    const double aspect = static_cast<double>(windowWidth) / std::max(windowHeight, 1);
    const auto fitted = static_cast<int32_t>(std::floor(aspect * MainMenu::kDesignHeight));
    // A 1620 by 1080 window fits 1620 columns; from a texture 2000 wide it shows columns 190 to
    // 1810. A texture only 1500 wide is shown whole, from column 0.
    const int32_t visibleWidth = std::min(fitted, textureWidth);
    const int32_t left = (textureWidth - visibleWidth) / 2;
    return TRect(left, position - MainMenu::kDesignHeight, left + visibleWidth, position);
}

MainMenu* FindTopMainMenu()
{
    TWindowManager* manager = GetWindowManager();
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    // Another modal window on top hides the menu from this search, even though the menu still
    // exists beneath it.
    if (!top || top->GetName() != str(MainMenu::kModalName))
        return nullptr;
    TWindow* window = top->FindChild(str(MainMenu::kWindowName), TWindow::kUnlimitedDepth);
    // The name alone does not prove the class, so the type is checked before the cast.
    return window && window->IsKindOf(MainMenu::GetCreateFn()) ? static_cast<MainMenu*>(window) : nullptr;
}

} // namespace Skarvelans
