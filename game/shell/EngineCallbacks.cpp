#include "game/shell/EngineCallbacks.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TPoint.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/geoscape/Cue.h"
#include "game/groundcombat/controller/CombatWindowInterface.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/DragState.h"
#include "game/shell/GameShell.h"
#include "game/shell/IsAirCombatVisible.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/MouseMoveMessage.h"
#include "game/shell/PlayShellCue.h"
#include "game/shell/ShellFlags.h"
#include "game/shell/SwitchScreen.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/NonUniformScaledImage.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kQuitExitCode = 0;
constexpr int32_t kKeyF8 = kKeyF1 + 7;
// While the battle loads, its screen is redrawn about twice a second.
constexpr int32_t kLoadingRedrawPauseMs = 500;
// The pause is slept in slices of this many milliseconds.
constexpr int32_t kLoadingPauseSliceMs = 10;

constexpr char kClickCue[] = "Click";
constexpr char kInvalidCue[] = "Invalid";
constexpr char kCursorTexture[] = "cursor/cursor";
constexpr char kBattleStartPicture[] = "backgrounds/base";
constexpr char kSoldierPoolDialog[] = "soldierpool";
constexpr char kEnterRoleNameDialog[] = "enterrolenamedlg";
constexpr char kManagementBarDialog[] = "managementBarDLG";
constexpr char kNavigationBar[] = "navigationBar";
constexpr char kExplanatoryTooltipDialog[] = "explanatoryTooltipDlg";

bool IsBattleRunning(const GameShell& shell)
{
    return shell.groundCombat && shell.groundCombat->GetState() != GroundCombatInterface::kStateInactive;
}

void PostKeyboardMessage(TWindowManager* manager, const TPlatformEvent& event, bool down)
{
    if (manager)
        manager->PostMessage(KeyboardMessage::FromEvent(event, down));
}

bool IsTopModalNamed(TWindowManager* manager, const char* name)
{
    const TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    return top && top->GetName() == str(name);
}

// The geoscape's own Escape handling.
void SwitchScreenOnEscape()
{
    SwitchScreen();
}

// Escape closes the explanatory tooltip's dialog as its button does; true when it was on top.
bool CloseExplanatoryTooltip(GameShell& shell, TWindowManager* manager)
{
    if (!IsTopModalNamed(manager, kExplanatoryTooltipDialog))
        return false;
    manager->DoPopModal(str(kExplanatoryTooltipDialog));
    MessageBoxClosed(shell);
    return true;
}

// Escape outside a battle: the first rule that applies is carried out. Answers whether the key goes on to the
// modifier checks and the windows.
bool HandleEscape(GameShell& shell, TWindowManager* manager)
{
    // A focused clearing text edit takes Escape, with or without a listener to tell.
    TWindow* focus = manager ? manager->GetFocus() : nullptr;
    if (focus && focus->IsKindOf(ClearingTextEdit::GetCreateFn()))
    {
        if (ClearingTextEdit::OnChangeListener* listener =
                static_cast<ClearingTextEdit*>(focus)->GetListener())
            listener->OnEditEnded();
        return true;
    }
    // An open drop-down closes, and the key goes on as it does after the focused edit.
    if (ComboBox::GetOpenComboBox())
    {
        ComboBox::CloseDropDown();
        return true;
    }
    if (CloseExplanatoryTooltip(shell, manager))
        return false;
    if (IsNavigationBarVisible())
    {
        SwitchScreenOnEscape();
        return false;
    }
    if (IsAirCombatVisible())
        return false;
    if (shell.dialogOpen)
        return false;
    if (!manager)
        return false;
    if (IsTopModalNamed(manager, kSoldierPoolDialog) || IsTopModalNamed(manager, kEnterRoleNameDialog))
    {
        manager->PopModal();
        return false;
    }
    // Back from a management screen to the geoscape.
    manager->DoPopModal(str(kManagementBarDialog));
    if (TWindow* root = manager->GetScreenWindow())
    {
        if (TWindow* bar = root->FindChild(str(kNavigationBar), TWindow::kUnlimitedDepth))
            bar->SetFlags(bar->GetFlags() | TWindow::kFlagVisible);
    }
    return false;
}

// The plain arrow of the game becomes the cursor again once the pointer is over a window after another
// kind of window had set its own.
void RestoreGameCursor(GameShell& shell, TWindowManager* manager)
{
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return;
    const TPoint previous(shell.mousePositionX, shell.mousePositionY);
    if (!root->FindWindowAtPoint(previous, TWindow::kUnlimitedDepth))
        return;
    if (shell.cursorOwner == TWindow::GetCreateFn())
        return;
    if (TPlatform* platform = TPlatform::Get())
        platform->SetCursor(GetTexture(str(kCursorTexture)), 0, 0);
    shell.cursorOwner = TWindow::GetCreateFn();
}

// The disclaimer goes with the first press, which reaches no window.
void RemoveDisclaimer(GameShell& shell, TWindowManager* manager)
{
    if (manager)
        manager->RemoveTrackedWindow(shell.disclaimerImage);
    delete shell.disclaimerImage;
    shell.disclaimerImage = nullptr;
}

// The game's own handling of an event outside a battle. False when the event ends here.
bool HandleGeoscapeEvent(GameShell& shell, TWindowManager* manager, const TPlatformEvent& event)
{
    switch (event.type)
    {
    case kEventKeyDown:
    {
        const int32_t key = KeyboardMessage::GetEventKey(event);
        if (key == kKeyEscape)
        {
            if (!HandleEscape(shell, manager))
                return false;
        }
        else
        {
            PostKeyboardMessage(manager, event, true);
        }
        if (key == kKeyShift)
            g_shiftHeld = true;
        else if (key == kKeyControl)
            g_controlHeld = true;
        else if (key == kKeyF8)
            shell.autosaveRequested = true;
        return true;
    }
    case kEventKeyUp:
    {
        PostKeyboardMessage(manager, event, false);
        const int32_t key = KeyboardMessage::GetEventKey(event);
        if (key == kKeyShift)
            g_shiftHeld = false;
        else if (key == kKeyControl)
            g_controlHeld = false;
        return true;
    }
    case kEventMouseMove:
        if (manager)
            manager->PostMessage(new MouseMoveMessage(TPoint(event.x, event.y)));
        RestoreGameCursor(shell, manager);
        return true;
    case kEventLeftDown:
        if (shell.disclaimerImage)
        {
            RemoveDisclaimer(shell, manager);
            return false;
        }
        return true;
    default:
        return true;
    }
}

// Shows the battle-start picture over the whole top modal window for the frame about to be drawn; null
// when there is no modal window to cover.
NonUniformScaledImage* ShowBattleStartPicture(TWindowManager* manager)
{
    TModalWindow* top = manager ? manager->GetTopModal() : nullptr;
    if (!top)
        return nullptr;
    auto* picture = new NonUniformScaledImage;
    std::shared_ptr<TTexture> texture = GetTexture(str(kBattleStartPicture));
    WaitForTextureSize(texture);
    picture->SetTexture(texture);
    picture->SetSize(top->GetWidth(), top->GetHeight());
    // A refused child has already been handed to safe destruction.
    if (!top->AddChild(picture, true))
        return nullptr;
    return picture;
}

} // namespace

bool OnEngineMessage(const TPlatformEvent* event)
{
    if (!event)
        return true;
    GameShell& shell = GetGameShell();
    TWindowManager* manager = GetWindowManager();

    if (event->type == kEventQuit)
    {
        if (TPlatform* platform = TPlatform::Get())
            platform->Exit(kQuitExitCode);
    }
    // The options screen waits for a key to bind: the key reaches the windows only as a message.
    if (g_keyCaptureFlag && event->type == kEventKeyDown)
    {
        PostKeyboardMessage(manager, *event, true);
        return true;
    }

    const bool inBattle = IsBattleRunning(shell);
    if (!inBattle)
    {
        if (!HandleGeoscapeEvent(shell, manager, *event))
            return true;
    }
    else if (event->type == kEventKeyDown)
    {
        PostKeyboardMessage(manager, *event, true);
    }

    if (event->type == kEventMouseMove)
    {
        shell.mousePositionX = event->x;
        shell.mousePositionY = event->y;
    }

    g_clickInvalid = false;
    if (manager)
        manager->DispatchEvent(event);
    if (IsBattleRunning(shell))
        shell.groundCombat->HandleEvent(*event);

    if (event->type == kEventLeftDown)
        PlayShellCue(str(g_clickInvalid ? kInvalidCue : kClickCue), kCueStart);
    else if (event->type == kEventLeftUp)
        FinishDragOnMouseUp();
    return true;
}

void OnEngineFrame()
{
    GameShell& shell = GetGameShell();
    TWindowManager* manager = GetWindowManager();

    // While the battle loads, its loader thread makes sprites under the battle mutex: the loading screen
    // is drawn only between two such stretches.
    CombatWindowInterface* combatWindow = CombatWindowInterface::GetInstance();
    if (IsBattleRunning(shell) && combatWindow && combatWindow->IsLoading())
    {
        TMutex& mutex = combatWindow->GetBattleMutex();
        mutex.Lock(kMutexWaitForever);
        if (manager)
            manager->Draw();
        shell.groundCombat->OnFrame();
        mutex.Unlock();
        // The pause ends as soon as the battle has loaded, so that its first frame is not held back.
        if (TPlatform* platform = TPlatform::Get())
            for (int32_t waited = 0; waited < kLoadingRedrawPauseMs && combatWindow->IsLoading();
                 waited += kLoadingPauseSliceMs)
                platform->Sleep(kLoadingPauseSliceMs);
        return;
    }

    NonUniformScaledImage* startPicture = nullptr;
    if (shell.battleStartState == GameShell::kBattleStartRequested)
    {
        shell.battleStartState = GameShell::kBattleStartDrawn;
        startPicture = ShowBattleStartPicture(manager);
    }

    if (manager)
        manager->Draw();

    // The picture was there for this one frame; the next geoscape update destroys it.
    if (startPicture)
    {
        if (TWindow* parent = startPicture->GetParent())
            parent->RemoveChild(startPicture);
        shell.deferredDeletes.push_back(startPicture);
    }

    // The dragged item's icon goes over everything, at the mouse.
    if (shell.dragged)
        DrawDraggedIcon();

    if (IsBattleRunning(shell))
        shell.groundCombat->OnFrame();
}

void OnEngineUpdate(float seconds)
{
    GetGameShell().geoscapeLoad.Serve();
    UpdateGeoscape(seconds);
}

void OnEngineShutdown()
{
    GameShell& shell = GetGameShell();
    shell.geoscapeLoad.End();
    // A sound still playing would never report its end, and its free cue would never go.
    DeleteFreeCues();
    shell.game.ClearTables();
    if (shell.tooltip)
        shell.tooltipHideRequested = true;
    // Textures must go while the renderer and the asset manager still exist, not at static destruction.
    shell.uiAtlas.reset();
    for (std::shared_ptr<TAnimatedTexture>& shadow : shell.unitShadows)
        shadow.reset();
    if (shell.groundCombat)
        shell.groundCombat->Shutdown();
}

} // namespace Skarvelans
