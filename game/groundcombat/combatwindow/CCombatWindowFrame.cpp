#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TPlatform.h"
#include "engine/render/TAnimatedSprite.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/hud/TCustomCursor.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CRootGameObject.h"
#include "game/groundcombat/weapons/IGameObject.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShowExplanatoryTooltip.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{
// Bits of the campaign's shown hints for the battle's introduction tooltips.
constexpr int32_t kFrameHintGroundCombat = 0x04;
constexpr int32_t kFrameHintNightMission = 0x08;
constexpr int32_t kFrameHintCrashSite = 0x10;
constexpr int32_t kFrameHintTerrorSite = 0x20;
constexpr int32_t kFrameHintAlienBase = 0x40;
constexpr int32_t kFrameHintPlayerBase = 0x80;

constexpr char kFrameIntroScript[] = "explanatorytooltip.lua";
constexpr char kFrameMissionTypeScript[] = "missiontypetooltip.lua";
constexpr char kFrameObjectivesScript[] = "missionobjectivestooltip.lua";

// The sprite's whole tree of animations is asked whether it still plays.
constexpr int32_t kFrameWholeSpriteTree = -1;

// One introduction tooltip: its hint bit, its script and its text label (the title is the label with
// ".Title").
struct tFrameHint
{
    int32_t bit;
    const char* script;
    const char* text;
};

// The mission type's tooltip of the battle's tileset.
tFrameHint MissionTypeHint(int32_t tileset)
{
    if (tileset == kTilesetAlienBase)
        return {kFrameHintAlienBase, kFrameMissionTypeScript, "ExplanatoryTooltips.AlienBase"};
    if (tileset == kTilesetPlayerBase)
        return {kFrameHintPlayerBase, kFrameMissionTypeScript, "ExplanatoryTooltips.SkarvelanBase"};
    if (tileset == kTilesetTown || tileset == kTilesetSovietTown)
        return {kFrameHintTerrorSite, kFrameMissionTypeScript, "ExplanatoryTooltips.TerrorSite"};
    return {kFrameHintCrashSite, kFrameMissionTypeScript, "ExplanatoryTooltips.Crashsite"};
}

KW50::str TitleOf(const char* text)
{
    return KW50::str(text) + ".Title";
}

// Queues the tooltip unless the campaign has shown it already, and marks it shown. The queued tooltips show
// one at a time, each once the one before it is closed, so that they never lie on each other.
void ShowHintOnce(Game& game, const tFrameHint& hint)
{
    if (game.shownHints & hint.bit)
        return;
    game.shownHints |= hint.bit;
    ShowExplanatoryTooltip(TitleOf(hint.text), KW50::str(hint.text), KW50::str(hint.script), false);
}

// Shows the next queued tooltip while nothing stands over the battle window's layer (the screen, for a
// battle window in none).
void ShowNextQueuedHint(const KW50::TWindow& battleWindow)
{
    GameShell& shell = GetGameShell();
    const KW50::TWindowManager* manager = KW50::GetWindowManager();
    if (shell.explanatoryTooltips.empty() || !manager)
        return;
    const KW50::TModalWindow* layer = battleWindow.FindModalAncestor();
    const KW50::TWindow* below = layer ? static_cast<const KW50::TWindow*>(layer) : manager->GetScreenWindow();
    if (static_cast<const KW50::TWindow*>(manager->GetTopModal()) != below)
        return;
    const GameShell::TextTriple next = shell.explanatoryTooltips.front();
    shell.explanatoryTooltips.pop_front();
    ShowExplanatoryTooltip(next.title, next.text, next.script, true);
}

// The alien ranks and the race the later objectives are about, among the AI units that were alive when
// the battle began.
struct tObjectiveTargets
{
    bool officer = false;
    bool leader = false;
    bool hierarch = false;
};

tObjectiveTargets FindObjectiveTargets()
{
    tObjectiveTargets found;
    const CAIControl* ai = CAIControl::GetInstance();
    if (!ai)
        return found;
    for (const ICharacter* character : ai->characters)
    {
        const auto* alien = dynamic_cast<const CAICharacter*>(character);
        if (!alien || alien->deadAtStart || alien->placedDead)
            continue;
        found.officer = found.officer || alien->rankName == "Officer";
        found.leader = found.leader || alien->rankName == "Leader";
        found.hierarch = found.hierarch || alien->raceName == CAICharacter::kRaceHierarch;
    }
    return found;
}
} // namespace

bool CCombatWindow::Update()
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    const uint32_t now = platform ? platform->GetMilliseconds() : lastTickMs;
    if (!PollLoader())
    {
        // The first battle frame is timed from the end of loading, not from the last frame before it.
        lastTickMs = now;
        return true;
    }
    // Unsigned, so a clock that wrapped still gives the time between the two frames.
    const float seconds =
        std::min(static_cast<float>(now - lastTickMs) / 1000.0f, kMaxFrameSeconds);
    lastTickMs = now;

    if (endAnimation)
    {
        // The countdown runs once the end animation has stopped.
        if (!endAnimation->Update(kFrameWholeSpriteTree))
        {
            endAnimation.reset();
            endCountdown -= seconds;
            if (endCountdown <= 0.0f)
            {
                OpenDebriefing();
                return true;
            }
        }
    }
    else if (endCountdown > 0.0f)
    {
        endCountdown -= seconds;
        if (endCountdown <= 0.0f)
        {
            OpenDebriefing();
            return true;
        }
    }

    ScrollCamera(seconds);
    UpdateBattle(seconds);
    KW50::InvalidateWindowManager();
    if (cursor)
        cursor->enabled = 1;
    return true;
}

void CCombatWindow::UpdateBattle(float seconds)
{
    if (!firstFrameDone)
    {
        firstFrameDone = 1;
        ShowFirstFrameTooltips();
    }
    else
        ShowNextQueuedHint(*this);
    if (frozen || !battleMap)
        return;
    UpdateTimedEffects(seconds);
    pendingDeletes.clear();
    if (CPlayerControl* player = CPlayerControl::GetInstance())
        player->Update(seconds);
    RefreshPlayerVisionStep();
    if (CAIControl* ai = CAIControl::GetInstance())
        ai->Update(seconds);
    if (objectTree)
        objectTree->Update(seconds);
    battleMap->Update();
    PlayQueuedSounds();
    RefreshChangedVisionStep();
}

void CCombatWindow::ShowFirstFrameTooltips()
{
    Game& game = GetGameShell().game;
    ShowHintOnce(game, {kFrameHintGroundCombat, kFrameIntroScript, "ExplanatoryTooltips.GroundCombat"});
    const tFrameHint missionType = MissionTypeHint(tilesetIndex);
    // Kept whether shown now or not: the objectives button shows them again.
    missionTooltipText = KW50::str(missionType.text);
    missionTooltipTitle = TitleOf(missionType.text);
    ShowHintOnce(game, missionType);
    if (battleMap && battleMap->night)
        ShowHintOnce(game, {kFrameHintNightMission, kFrameIntroScript, "ExplanatoryTooltips.NightMission"});

    const tObjectiveTargets targets = FindObjectiveTargets();
    const KW50::str objective = game.corporation.GetObjective();
    const char* text = nullptr;
    if (objective == "Objectives.Objective6" && targets.officer)
        text = "ExplanatoryTooltips.AlienOfficer";
    else if (objective == "Objectives.Objective8" && targets.leader)
        text = "ExplanatoryTooltips.AlienLeader";
    else if (objective == "Objectives.Objective10" && targets.hierarch)
        text = "ExplanatoryTooltips.AlienHierarch";
    if (text)
        ShowExplanatoryTooltip(TitleOf(text), KW50::str(text), KW50::str(kFrameObjectivesScript), false);
    ShowNextQueuedHint(*this);
}

void CCombatWindow::Draw()
{
    KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
    if (!loaded || !renderer)
        return;
    const bool in2d = renderer->Begin2d();
    if (battleMap)
    {
        const KW50::TDrawSpec spec = GetCameraTransform();
        battleMap->Draw(spec, GetVisibleMapRect(spec, GetWidth(), GetHeight()));
        if (CPlayerControl* player = CPlayerControl::GetInstance())
            player->DrawCursorMarks(spec);
        if (const CAIControl* ai = CAIControl::GetInstance())
            ai->DrawCharacterSprites(spec);
    }
    if (in2d)
        renderer->End2d();
}

void CCombatWindow::RefreshPlayerUnitsView()
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player || !battleMap)
        return;
    // The player always sees the own units standing in the battle, in the full light of the day; bodies
    // are shown by the ground they lie on.
    const float light = battleMap->GetFogMax();
    for (ICombatObject* unit : player->units)
    {
        if (!unit || !unit->sprite || unit->leftBattlefield || unit->IsDown())
            continue;
        unit->sprite->SetVisible(true);
        unit->sprite->SetBrightness(light);
    }
}

} // namespace Skarvelans
