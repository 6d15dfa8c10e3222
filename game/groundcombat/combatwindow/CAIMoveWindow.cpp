/*
 * Runs the alien turn as a window over the battle: each frame steps the battle and then calls the
 * handler of the current phase. The phases lead from the wait before the turn through the AI's
 * moves, the armed explosives and the squad's own primed items to a pause and the closing. One
 * timer, shared by the phases, keeps an explosion on view before the next is set off. Showing or
 * covering the battlefield switches the cover, the sound volume and the shot camera together, and
 * closing hands the battle back to the player.
 */
#include "game/groundcombat/combatwindow/CAIMoveWindow.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/ai/AITurn.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

namespace
{

constexpr int32_t kAIMoveUpdateMs = 16;
constexpr int32_t kAIMoveUpdateMode = 1;
// After the closing phase the window only waits to be destroyed.
constexpr int32_t kAIMovePhaseClosed = CAIMoveWindow::kPhaseClosing + 1;

constexpr char kAIMoveTilesetMark = '_';
constexpr char kAIMoveLowestDigit = '1';
constexpr char kAIMoveHighestDigit = '8';
constexpr const char* kAIMovePictureEndings[] = {".png", ".jpg", ".jpeg"};

// What the name after the prefix makes of a picture: none, a generic cover or one made for the tileset.
enum class tAIMovePictureKind
{
    kRejected,
    kGeneric,
    kTileset,
};

// Digits 1 to 8 up to the first ".", and from there one of the picture endings in any case; no "." at all
// (an empty rest among them) is fine too.
bool IsAIMovePictureRest(const std::string& rest)
{
    // Without a dot the whole rest counts as digits. So "12" and "12.PNG" pass, while "9.png"
    // fails on its digit and "1.2.png" on its ending ".2.png".
    const size_t dot = rest.find('.');
    const std::string digits = rest.substr(0, dot);
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return c >= kAIMoveLowestDigit && c <= kAIMoveHighestDigit; }))
        return false;
    if (dot == std::string::npos)
        return true;
    std::string ending = rest.substr(dot);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(std::begin(kAIMovePictureEndings), std::end(kAIMovePictureEndings),
                       [&ending](const char* allowed) { return ending == allowed; });
}

// For the tileset "desert", "_desert2.png" is a tileset picture and "3.png" a generic one.
// "_desert9.png" is rejected outright, and "_arctic.png" fails the generic test because "_" is no
// digit.
tAIMovePictureKind ClassifyAIMovePicture(const std::string& rest, const std::string& tilesetName)
{
    const std::string tilesetMark = std::string(1, kAIMoveTilesetMark) + tilesetName;
    if (rest.size() >= 2 && rest.compare(0, tilesetMark.size(), tilesetMark) == 0)
        return IsAIMovePictureRest(rest.substr(tilesetMark.size())) ? tAIMovePictureKind::kTileset
                                                                     : tAIMovePictureKind::kRejected;
    return IsAIMovePictureRest(rest) ? tAIMovePictureKind::kGeneric : tAIMovePictureKind::kRejected;
}

// One pool of pictures sampled in a single pass: the n-th picture offered replaces the choice with the
// chance 1/n.
struct tAIMovePicturePool
{
    void Offer(const std::string& rest)
    {
        // Counting first keeps the divisor above zero and makes the first offer certain, since any
        // number modulo 1 is 0. Of three offers the first survives with 1/2 times 2/3, which is
        // 1/3, the same as the others.
        ++count;
        if (KW50::PlatformRand() % count == 0)
            choice = rest;
    }
    int32_t count = 0;
    std::string choice;
};

float AITurnSoundVolume()
{
    const CConfig* config = CConfig::GetInstance();
    return config ? config->aiTurnSoundVolumeMul : CConfig::kDefaultAITurnSoundVolumeMul;
}

} // namespace

CAIMoveWindow::CAIMoveWindow()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetTopModalOnly(false);
}

CAIMoveWindow::~CAIMoveWindow()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetTopModalOnly(false);
    // A window that goes before its turn ended (the battle torn down) gives the player's volume back.
    SetTurnVolume(normalVolume);
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Cleared only while it still points here, so that another window registered in the meantime
    // is not detached.
    if (window && window->aiMoveWindow == this)
        window->aiMoveWindow = nullptr;
}

KW50::TWindow* CAIMoveWindow::Create()
{
    return new CAIMoveWindow;
}

KW50::TWindow::TTypeTag CAIMoveWindow::GetCreateFn()
{
    // The address of Create serves as the class's identity, which IsKindOf compares before it asks
    // the base class.
    return reinterpret_cast<TTypeTag>(&CAIMoveWindow::Create);
}

const char* CAIMoveWindow::GetClassName() const
{
    return "CAIMoveWindow";
}

bool CAIMoveWindow::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CAIMoveWindow::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CAIMoveWindow::Init(KW50::TWindowStyle& style)
{
    TWindow::Init(style);
    RunAnimTask(kAIMoveUpdateMs, kAIMoveUpdateMode);
}

// Looks up the named children, hides the cover and the message until a phase shows them, and sets
// the turn's volume. A missing child is skipped, so the turn runs without it.
void CAIMoveWindow::PostChildrenInit(KW50::TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    coverWindow = FindChild(KW50::str(kCoverName), kUnlimitedDepth);
    if (coverWindow)
    {
        coverWindow->SetVisible(false);
        KW50::TWindow* picture = coverWindow->FindChild(KW50::str(kPictureName), kUnlimitedDepth);
        if (NonUniformScaledImage* image = CastToNonUniformScaledImage(picture))
            PickBackground(*image);
    }
    if (KW50::TWindow* message = FindChild(KW50::str(kMessageName), kUnlimitedDepth))
        message->SetVisible(false);
    // The group's own share: the master volume may be 0, which hides it in the mixed volume.
    if (const KW50::TSoundManager* sound = KW50::TSoundManager::GetInstance())
        normalVolume = sound->GetGroupVolume(kBattleSoundGroup);
    // Must follow the read above: the other way round, the turn's volume would be remembered as
    // the normal one and given back at the end.
    SetTurnVolume(AITurnSoundVolume());
}

bool CAIMoveWindow::Update()
{
    Advance(BattleWindowClockMs());
    return true;
}

void CAIMoveWindow::Advance(uint32_t nowMs)
{
    // The first frame starts the clock: the time before the window opened is not the turn's.
    if (!clockStarted)
    {
        lastTickMs = nowMs;
        clockStarted = true;
    }
    // A closed window that still gets frames must not go on stepping the battle.
    if (phase == kAIMovePhaseClosed || !CCombatWindow::GetInstance())
        return;
    // Units, shots and the AI go on under the window.
    const float seconds = StepBattleUnderWindow(lastTickMs, nowMs);
    // One handler runs per frame, so a phase set by a handler takes effect in the next frame.
    switch (phase)
    {
    case kPhaseBeforeTurn:
    case kPhasePause:
        UpdateBeforeTurnOrPause(seconds);
        break;
    case kPhaseAITurn:
        UpdateAITurn();
        break;
    case kPhaseArmedExplosives:
        UpdateArmedExplosives(seconds);
        break;
    case kPhaseTurnEndEvents:
        UpdateTurnEndEvents(seconds);
        break;
    case kPhaseClosing:
        UpdateClosing(seconds);
        break;
    default:
        break;
    }
}

bool CAIMoveWindow::Pausing(float seconds)
{
    if (timer <= 0.0f)
        return false;
    timer -= seconds;
    return timer > 0.0f;
}

// Serves the phases on both sides of the alien turn. Each first sets off the waiting objects, with
// one pause per object, and moves on only when none is left; the phase then decides between
// starting the turn and closing.
void CAIMoveWindow::UpdateBeforeTurnOrPause(float seconds)
{
    if (Pausing(seconds))
        return;
    // Thrown objects that landed and wait for the turn's end go off one by one, each shown.
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (window && window->ExplodeNextTurnEndObject())
    {
        timer = kEventSeconds;
        ShowBattlefield();
        return;
    }
    if (phase == kPhaseBeforeTurn)
    {
        if (KW50::TWindow* message = FindChild(KW50::str(kMessageName), kUnlimitedDepth))
            message->SetVisible(true);
        // The turn has to be running by the next frame, because UpdateAITurn takes a turn that is
        // not running for a finished one.
        BeginAlienTurn();
        phase = kPhaseAITurn;
    }
    else
        phase = kPhaseClosing;
    // Zero means no further wait: the AI phase does not read the timer, and the closing phase ends
    // on its first frame.
    timer = 0.0f;
}

void CAIMoveWindow::UpdateAITurn()
{
    const AITurn* turn = AITurn::GetInstance();
    if (!turn || !turn->IsRunning())
    {
        phase = kPhaseArmedExplosives;
        timer = 0.0f;
        return;
    }
    const ICombatObject* unit = turn->GetActingUnit();
    const CCombatWindow* window = CCombatWindow::GetInstance();
    const bool unitSeen = unit && unit->GetCellFlag2() != 0;
    // Chosen anew each frame, so the cover comes back once neither the unit's flag nor the prompt
    // holds. With no acting unit and no prompt the field is covered too.
    if (unitSeen || (window && window->reactionPromptShown))
        ShowBattlefield();
    else
        CoverBattlefield();
}

void CAIMoveWindow::UpdateArmedExplosives(float seconds)
{
    if (Pausing(seconds))
        return;
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Asked again after each pause; the phase ends only when the answer is that nothing was
    // detonated.
    if (window && window->DetonateNextArmedExplosive())
    {
        timer = kEventSeconds;
        ShowBattlefield();
        return;
    }
    phase = kPhaseTurnEndEvents;
    timer = 0.0f;
}

void CAIMoveWindow::UpdateTurnEndEvents(float seconds)
{
    if (Pausing(seconds))
        return;
    const CPlayerControl* player = CPlayerControl::GetInstance();
    // Taken anew on each call, so a unit list that shrank during a pause is not overrun. Without a
    // player the count is 0 and the loop never touches the null pointer.
    const size_t count = player ? player->units.size() : 0;
    while (nextUnitIndex < count)
    {
        // The index is a member and moves on before the unit is asked, so the scan resumes after
        // the pause with the next unit and asks none twice.
        auto* character = dynamic_cast<ICharacter*>(player->units[nextUnitIndex++]);
        // The squad's primed items go off in their hands; each event is shown before the next.
        if (character && character->DetonateCarriedExplosives())
        {
            timer = kEventSeconds;
            ShowBattlefield();
            return;
        }
    }
    timer = kClosingPauseSeconds;
    // The pause phase runs the search for waiting objects once more before it lets the window
    // close.
    phase = kPhasePause;
    CoverBattlefield();
}

void CAIMoveWindow::UpdateClosing(float seconds)
{
    timer -= seconds;
    if (timer > 0.0f)
        return;
    // Set before the calls below, so an Advance reached from within them would return at once and
    // not close the turn twice.
    phase = kAIMovePhaseClosed;
    CCombatWindow* window = CCombatWindow::GetInstance();
    window->shotInProgress = 0;
    // Kept for the end of the method, where a finished battle leaves the view where it is.
    const bool battleOver = window->EvaluateTurnEnd();
    window->aiTurnRunning = 0;
    window->hiddenAlienMove = 0;
    window->aiMoveWindow = nullptr;
    window->cameraFollowsShots = 1;
    SetTurnVolume(normalVolume);
    // Nothing after the pop uses this window's own members, which matters if popping destroys it;
    // keep later additions to locals and the combat window.
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->DoPopModal(KW50::str(kLayerName));
    window->OnAITurnFinished();
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const ICombatObject* selected = player ? player->selectedUnit : nullptr;
    if (battleOver || !selected)
        return;
    window->SetViewLevel(selected->level);
    window->CenterOnTile(selected->tile, selected->level);
}

void CAIMoveWindow::SetTurnVolume(float volume)
{
    // The battlefield is shown or covered anew each frame of the AI's turn, so repeated values
    // stop here and only a change reaches the sound manager.
    if (volume == appliedVolume)
        return;
    if (KW50::TSoundManager* sound = KW50::TSoundManager::GetInstance())
        sound->SetVolume(kBattleSoundGroup, volume);
    appliedVolume = volume;
}

void CAIMoveWindow::BeginAlienTurn()
{
    if (CCombatWindow* window = CCombatWindow::GetInstance())
    {
        // These flags are set before the turn begins, so that whatever Begin runs already finds
        // them.
        window->aiTurnRunning = 1;
        window->aiMoveWindow = this;
        window->cameraFollowsShots = 0;
        // Units nobody sees finish their moves at once.
        window->hiddenAlienMove = 1;
    }
    GameShell& shell = GetGameShell();
    if (shell.game.ironman)
        shell.autosaveRequested = true;
    if (AITurn* turn = AITurn::GetInstance())
        turn->Begin();
    // A battle still being restored keeps the turn-start state its save gave the AI units.
    const Game* game = GetCurrentGame();
    // The turn itself has begun by now in both cases; a restored battle skips only the AI side's
    // own turn start.
    if (game && game->justLoaded)
        return;
    if (CAIControl* ai = CAIControl::GetInstance())
        ai->OnAlienTurnStart();
}

void CAIMoveWindow::ShowBattlefield()
{
    if (coverWindow)
        coverWindow->SetVisible(false);
    SetTurnVolume(normalVolume);
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->cameraFollowsShots = 1;
}

// The counterpart of ShowBattlefield. It can run many frames in a row, so each step must bear
// repeating; the configured volume is read each time, so a changed setting is taken up at the next
// call.
void CAIMoveWindow::CoverBattlefield()
{
    if (coverWindow)
        coverWindow->SetVisible(true);
    SetTurnVolume(AITurnSoundVolume());
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->cameraFollowsShots = 0;
}

void CAIMoveWindow::PickBackground(NonUniformScaledImage& image) const
{
    // The image's own name is used as a prefix for the search. An empty name, no match or a failed
    // load leaves the image as it was, and the failed load is logged.
    const KW50::str prefix = image.GetImageName();
    if (prefix.IsEmpty())
        return;
    const CCombatWindow* window = CCombatWindow::GetInstance();
    const KW50::str chosen = ChooseBackground(prefix, window ? window->tilesetName : KW50::str());
    if (chosen.IsEmpty())
        return;
    if (std::shared_ptr<KW50::TTexture> texture = GetModTexture(chosen))
        image.SetTexture(texture);
    else
        KW50::LogWrite(KW50::str::Format("CAIMoveWindow: the cover picture %s cannot be loaded.", chosen.CStr()));
}

KW50::str CAIMoveWindow::ChooseBackground(const KW50::str& prefix, const KW50::str& tilesetName)
{
    // The file table answers lower-case names; the prefix's own spelling is kept for the result.
    KW50::str lowered = prefix;
    lowered.ToLower();
    std::vector<std::string> rests;
    KW50::str cursor;
    // The cursor starts empty and then carries the last name found into the next search. For the
    // prefix "gui/cover", the name "gui/cover2.png" leaves the rest "2.png".
    while (KW50::FindNextFileName(lowered, cursor, true))
        rests.emplace_back(cursor.CStr() + lowered.ByteLength());
    // Sorting makes the order of the offers independent of the file table's, so the same random
    // numbers pick the same picture.
    std::sort(rests.begin(), rests.end());

    const std::string tileset = tilesetName.CStr();
    tAIMovePicturePool tilesetPool;
    tAIMovePicturePool genericPool;
    for (const std::string& rest : rests)
    {
        switch (ClassifyAIMovePicture(rest, tileset))
        {
        case tAIMovePictureKind::kTileset:
            tilesetPool.Offer(rest);
            break;
        case tAIMovePictureKind::kGeneric:
            genericPool.Offer(rest);
            break;
        default:
            break;
        }
    }
    // A single tileset picture shuts out the generic ones: with one of the first and five of the
    // second, the tileset picture is certain.
    const tAIMovePicturePool& pool = tilesetPool.count > 0 ? tilesetPool : genericPool;
    if (pool.count == 0)
        return KW50::str();
    return prefix + KW50::str(pool.choice.c_str());
}

} // namespace Skarvelans
