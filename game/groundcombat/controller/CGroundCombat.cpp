#include "game/groundcombat/controller/CGroundCombat.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundCombatWindowTypes.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/model/Armour.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

CGroundCombat* g_instance = nullptr;

// Asked of the renderer for battles; the renderer of this build accepts and ignores them.
constexpr const char* kRendererOptions[] = {"new_subtractive", "new_render_blend", "texture_rectangle"};
constexpr const char kOptionOn[] = "1";
// The modal layer that holds the battle screen, and the geoscape's dialogs that a battle closes first.
constexpr const char kBattleLayerName[] = "combatWindow";
constexpr const char* kDialogsClosedByABattle[] = {"pausemenu", "messagebox", "managementBarDLG"};
// What the battle screen's scripts read.
constexpr const char kTilesetGlobal[] = "gc_tileset";
constexpr const char kTimeGlobal[] = "gc_time";
constexpr const char kNight[] = "night";
constexpr const char kDay[] = "day";
constexpr const char kBattleScreenScript[] = "scripts/combatguiexport.lua";
constexpr const char kLargeBattleScreenScript[] = "scripts/combatguiexport_large.lua";
// Screens at least this wide take the large battle screen.
constexpr int32_t kLargeScreenWidth = 1680;
// The HUD's grenade selector starts hidden.
constexpr const char kGrenadeSelectorTile[] = "grenadeselector_tile";
// The tileset of a base defence.
// A saved battle longer than this is taken for a damaged file rather than copied.
constexpr uint64_t kMaxSavedBattleBytes = 256ull << 20;

// The characters among the units that stand for campaign soldiers, in the units' order.
std::vector<ICharacter*> UnitsWithSoldiers(const std::vector<ICombatObject*>& units)
{
    std::vector<ICharacter*> characters;
    for (ICombatObject* unit : units)
    {
        auto* character = dynamic_cast<ICharacter*>(unit);
        if (character && character->soldier)
            characters.push_back(character);
    }
    return characters;
}

} // namespace

CGroundCombat::CGroundCombat()
{
    g_instance = this;
}

CGroundCombat::~CGroundCombat()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGroundCombat* CGroundCombat::GetInstance()
{
    return g_instance;
}

bool CGroundCombat::Init(const char*)
{
    // The shell, and this object with it, outlives a run of the engine: a run that ended inside a battle
    // (or under a battle that failed to start) must not hand that battle to the next one, whose campaign
    // would save it with craft that no longer exist.
    // The run's battle windows ask for the running battle through the instance: it is this one, whatever
    // other battle object came and went in between.
    g_instance = this;
    m_shutDown = false;
    m_state = kStateInactive;
    return true;
}

bool CGroundCombat::HandleEvent(const TPlatformEvent& event)
{
    CGame* game = CGame::GetInstance();
    if (event.type == kEventMouseMove && game)
    {
        game->mouseX = event.x;
        game->mouseY = event.y;
    }
    return true;
}

void CGroundCombat::OnFrame() {}

void CGroundCombat::Update(float seconds)
{
    if (CGame* game = CGame::GetInstance())
        game->frameTime = seconds;
}

void CGroundCombat::Shutdown()
{
    m_shutDown = true;
}

int32_t CGroundCombat::GetState() const
{
    return m_state;
}

void CGroundCombat::InitModule()
{
    if (TRenderer* renderer = TRenderer::GetExisting())
    {
        for (const char* option : kRendererOptions)
            renderer->SetOption(str(option), str(kOptionOn));
    }
    if (TWindowManager* manager = GetWindowManager())
        RegisterGroundCombatWindowTypes(*manager);
    new CConfig();
    new CGame();
}

void CGroundCombat::Start(GroundMissionInfo* mission, bool skipBattle)
{
    m_mission = mission;
    if (skipBattle)
    {
        m_state = kStateFinished;
        TPlatform* platform = TPlatform::Get();
        const bool won = platform && platform->RandRange(0, 1) == 1;
        if (m_mission)
            m_mission->result = won ? GroundMissionInfo::kResultVictory : GroundMissionInfo::kResultDefeat;
        return;
    }
    OpenBattle();
}

void CGroundCombat::OpenBattle()
{
    if (m_state == kStateRunning)
        return;
    if (!CConfig::HasInstance())
        InitModule();
    m_state = kStateRunning;
    TWindowManager* manager = GetWindowManager();
    if (!manager)
    {
        LogWrite("CGroundCombat: there is no window manager to show the battle in.");
        return;
    }
    auto* layer = new TModalWindow();
    layer->SetName(str(kBattleLayerName));
    for (const char* dialog : kDialogsClosedByABattle)
        manager->DoPopModal(str(dialog));
    manager->PushModal(layer);
    if (CCombatWindow::HasInstance())
        return;

    if (TScript* script = manager->GetScript())
    {
        script->SetGlobalString(str(kTilesetGlobal), GetTilesetName(GetEffectiveTilesetIndex()));
        const bool night = m_mission && m_mission->isNight;
        script->SetGlobalString(str(kTimeGlobal), str(night ? kNight : kDay));
    }
    const TRect root = manager->GetRootRect();
    const bool large = root.right - root.left >= kLargeScreenWidth;
    const str screenScript(large ? kLargeBattleScreenScript : kBattleScreenScript);
    if (!manager->RunScriptFile(layer, screenScript))
        LogWrite(str::Format("CGroundCombat: the battle screen %s did not run.", screenScript.CStr()));
    if (CGameGUI* hud = CGameGUI::GetInstance())
    {
        if (TWindow* selector = hud->GetCachedWindow(str(kGrenadeSelectorTile)))
            selector->SetFlags(selector->GetFlags() & ~TWindow::kFlagVisible);
    }
}

void CGroundCombat::End()
{
    m_state = kStateInactive;
    const Game* game = GetCurrentGame();
    const bool restoring = game && game->justLoaded;
    // A lost base defence leaves the base's soldiers as the campaign has them.
    const bool lostBaseDefence = m_mission && m_mission->tilesetIndex == kTilesetPlayerBase &&
                                 m_mission->result != GroundMissionInfo::kResultVictory &&
                                 m_mission->result != GroundMissionInfo::kResultWithdrawn;
    // A battle still loading, or one whose set-up failed, has nothing to give back; a loader must not
    // build on while the battle goes.
    CCombatWindow* loadingWindow = CCombatWindow::GetInstance();
    const bool stillLoading =
        loadingWindow && (loadingWindow->loaderThread ||
                          (loadingWindow->loaderFinished.load() && !loadingWindow->loaderSucceeded.load()));
    if (loadingWindow)
        loadingWindow->StopLoader();
    if (!restoring && !lostBaseDefence && !stillLoading)
        WriteBackSoldiers();
    if (auto* hudWindow = dynamic_cast<TWindow*>(CGameGUI::GetInstance()))
        hudWindow->DetachAnimTask();
    // The unit buttons watch the battle's units, which the shutdown below deletes.
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->ResetUnitButtonLinks();
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->ShutdownBattle();
    if (TWindowManager* manager = GetWindowManager())
        manager->DoPopModal(str(kBattleLayerName));
    // The windows go at the manager's next deferred step; until then no one may find them as the battle's.
    CCombatWindow::ForgetInstance();
    CGameGUI::ForgetInstance();
    delete CConfig::GetInstance();
    delete CGame::GetInstance();
}

void CGroundCombat::AbandonBattle()
{
    if (m_state == kStateRunning)
        m_state = kStateFinished;
}

void CGroundCombat::WriteBackSoldiers()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!m_mission || !m_mission->craft || !window)
        return;
    for (ICharacter* character : UnitsWithSoldiers(window->GetAllUnits()))
    {
        Soldier* soldier = character->soldier;
        soldier->battleActionPoints = character->ap;
        // The unit's own morale: the modifier belonged to this battle.
        soldier->battleBravery = character->morale;
        soldier->battleFlag = character->isStunned != 0;
        soldier->battleUnit = nullptr;
        if (!character->bodyDestroyed)
            SyncHandsToSoldier(*character);
    }
}

void CGroundCombat::OnDebriefingClosed(bool won, bool endedByPlayer)
{
    // The debriefing window may go with the window manager at program exit, after the battle is gone.
    if (m_shutDown)
        return;
    m_state = kStateFinished;
    // The atlas the combat window loaded last: the map choice may have moved the battle to another
    // tileset than the mission's.
    str atlas;
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (window && window->loadedAtlasName.IsNotEmpty())
    {
        atlas = window->loadedAtlasName;
        window->loadedAtlasName = str();
    }
    else
        atlas = GetTilesetAtlasName(GetEffectiveTilesetIndex());
    if (atlas.IsNotEmpty())
        UnloadTilesetAtlas(atlas);
    if (m_mission)
    {
        m_mission->result = won             ? GroundMissionInfo::kResultVictory
                            : endedByPlayer ? GroundMissionInfo::kResultWithdrawn
                                            : GroundMissionInfo::kResultDefeat;
    }
    SoldierToEquip = nullptr;
}

void CGroundCombat::RefreshUnitEquipment(Soldier* soldier)
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    const std::vector<ICharacter*> squad = player ? UnitsWithSoldiers(player->units) : std::vector<ICharacter*>();
    for (ICharacter* character : squad)
    {
        if (character->IsDown())
            continue;
        Soldier* own = character->soldier;
        // A stunned soldier's kit could not have changed in the view: his unit keeps what it has.
        if (!character->isStunned)
        {
            SyncHandsToUnit(*character);
            const Armour* armour = own->carried.armour.get();
            character->SetArmourByName(armour ? armour->name : str(Loadout::kDefaultArmour), true);
            character->carriedLoad = own->GetCarriedWeight();
            character->ap = own->battleActionPoints;
        }
        if (own != soldier)
            continue;
        player->SelectUnit(character);
        UpdateReservePanel();
        // The kit may have changed the weapon: the reserve is held back again at its cost, when the points
        // still cover it.
        CWeapon* weapon = character->reserveMode != ICombatObject::kReserveNone
                              ? CGameGUI::GetReserveWeapon(*character)
                              : nullptr;
        if (weapon)
        {
            const int32_t cost = CGameGUI::GetReserveCost(*weapon, *character, character->reserveMode);
            if (character->ap >= cost)
                character->reservedAP = cost;
        }
    }
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->CloseEquipView();
}

void CGroundCombat::PrepareEquipView()
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return;
    for (ICharacter* character : UnitsWithSoldiers(player->units))
    {
        Soldier* soldier = character->soldier;
        if (character == player->selectedUnit)
        {
            SoldierToEquip = soldier;
            if (EquipInGroundCombat && soldier->battleUnit)
                soldier->battleActionPoints = soldier->battleUnit->ap;
        }
        soldier->recoveringHitPoints = character->hitPoints;
        soldier->battleActionPoints = character->ap;
        soldier->battleBravery = character->morale + character->moraleBonus;
        soldier->battleFlag = character->isStunned != 0;
        SyncHandsToSoldier(*character);
    }
}

void CGroundCombat::Save(SaveFile* file)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (file && window)
        window->SaveBattle(*file);
}

void CGroundCombat::StartFromSave(GroundMissionInfo* mission, SaveFile* file)
{
    m_mission = mission;
    if (m_state == kStateRunning)
        return;
    // The loader reads the battle after the campaign's load has closed the file: it reads a copy of the
    // rest of the file that this controller keeps until the loader is done with it.
    const uint64_t left = file ? file->BytesLeft() : 0;
    if (!file || !file->IsGood() || left > kMaxSavedBattleBytes)
    {
        LogWrite(str::Format("CGroundCombat: the saved battle (%llu bytes) cannot be read; it is not restored.",
                             static_cast<unsigned long long>(left)));
        return;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(left));
    if (!file->ReadBytes(bytes.data(), bytes.size()))
    {
        LogWrite("CGroundCombat: the saved battle is cut short; it is not restored.");
        return;
    }
    m_savedBattle = std::make_unique<SaveFile>();
    m_savedBattle->OpenMemoryForReading(std::move(bytes), file->version);
    m_saveHandle = m_savedBattle.get();
    OpenBattle();
}

bool CGroundCombat::RestoreSavedBattle()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!m_saveHandle || !window)
    {
        LogWrite("CGroundCombat: there is no saved battle to restore.");
        return false;
    }
    const bool battleRead = window->LoadBattle(*m_saveHandle);
    const bool listsRead = battleRead && LoadLists(m_saveHandle);
    ClearSaveHandle();
    if (!listsRead)
        LogWrite("CGroundCombat: the saved battle is damaged.");
    return listsRead;
}

void CGroundCombat::ClearSaveHandle()
{
    m_saveHandle = nullptr;
    m_savedBattle.reset();
}

bool CGroundCombat::SaveLists(SaveFile* file)
{
    if (!file)
        return false;
    for (const TMapList& list : m_recentMaps)
    {
        file->WriteUInt32(static_cast<uint32_t>(list.size()));
        for (const str& name : list)
            WriteFileString(name, *file);
    }
    return file->IsGood();
}

bool CGroundCombat::LoadLists(SaveFile* file)
{
    ClearLists();
    if (!file)
        return false;
    for (TMapList& list : m_recentMaps)
    {
        int32_t count = 0;
        if (!file->ReadInt32(count))
            break;
        // Each name is read on its own, so a count larger than the file ends at the file's end instead of
        // reserving room for it.
        for (int32_t i = 0; i < count && file->IsGood(); ++i)
        {
            str name;
            ReadFileString(*file, name);
            if (file->IsGood())
                list.push_back(name);
        }
        if (!file->IsGood())
            break;
    }
    if (file->IsGood())
        return true;
    ClearLists();
    LogWrite("The recently used map lists of the save are damaged; the map choice starts with empty lists.");
    return false;
}

void CGroundCombat::ClearLists()
{
    for (TMapList& list : m_recentMaps)
        list.clear();
}

int32_t CGroundCombat::PickMapIndex(int32_t listIndex, const std::vector<str>& candidates, TMersenneTwister& random)
{
    TMapList* list = GetRecentMaps(listIndex);
    if (!list || candidates.empty())
    {
        LogWrite(str::Format("PickMapIndex: no map to choose for list %d among %zu names.", listIndex,
                             candidates.size()));
        return -1;
    }
    const int32_t count = static_cast<int32_t>(candidates.size());
    if (count == 1)
        return 0;
    auto listed = [&](const str& name) { return std::find(list->begin(), list->end(), name) != list->end(); };
    int32_t chosen = -1;
    if (std::all_of(candidates.begin(), candidates.end(), listed))
    {
        // Every candidate was used lately (the list is shared by the candidate sets of the tileset): a draw
        // would never end, so the one used longest ago is taken again.
        auto oldest = list->end();
        for (int32_t i = 0; i < count; ++i)
        {
            auto position = std::find(list->begin(), list->end(), candidates[static_cast<size_t>(i)]);
            if (position < oldest)
            {
                oldest = position;
                chosen = i;
            }
        }
    }
    else
    {
        do
        {
            chosen = static_cast<int32_t>(random.NextDouble() * count);
        } while (listed(candidates[static_cast<size_t>(chosen)]));
    }
    const size_t keep = static_cast<size_t>(count / 2);
    while (!list->empty() && list->size() >= keep)
        list->erase(list->begin());
    list->push_back(candidates[static_cast<size_t>(chosen)]);
    return chosen;
}

CGroundCombat::TMapList* CGroundCombat::GetRecentMaps(int32_t tilesetIndex)
{
    if (tilesetIndex < 0 || tilesetIndex >= kTilesetCount)
        return nullptr;
    return &m_recentMaps[static_cast<size_t>(tilesetIndex)];
}

void CGroundCombat::UpdateReservePanel()
{
    CGameGUI* hud = CGameGUI::GetInstance();
    const CPlayerControl* side = CPlayerControl::GetInstance();
    if (hud && side)
        hud->UpdateReservePanel(side->selectedUnit);
}

void CGroundCombat::UpdateSoldierPanel(ICombatObject* unit)
{
    if (CGameGUI* hud = CGameGUI::GetInstance())
        hud->UpdateSoldierPanel(unit);
}

} // namespace Skarvelans
