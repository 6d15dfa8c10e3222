#include "engine/foundation/TPlatform.h"
#include "engine/ui/TWindowManager.h"
#include "game/geoscape/Cue.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace Skarvelans
{
namespace GameShellLifetimeTestFile
{
namespace
{

// A battle controller that notes, as it is deleted, what the record around it still holds.
class WitnessBattle : public GroundCombatInterface
{
public:
    WitnessBattle(const GameShell& shell, std::string& witnessed) : m_shell(shell), m_witnessed(witnessed) {}
    ~WitnessBattle() override
    {
        m_witnessed = std::string(m_shell.confirmId.CStr()) + " " +
                      std::to_string(m_shell.game.corporation.funds) + " " +
                      std::to_string(m_shell.musicCues.size());
    }
    bool Init(const char*) override { return true; }
    bool HandleEvent(const KW50::TPlatformEvent&) override { return true; }
    void OnFrame() override {}
    void Update(float) override {}
    void Shutdown() override {}
    int32_t GetState() const override { return kStateInactive; }
    void Start(GroundMissionInfo*, bool) override {}
    void End() override {}
    void RefreshUnitEquipment(Soldier*) override {}
    void Save(SaveFile*) override {}
    void StartFromSave(GroundMissionInfo*, SaveFile*) override {}
    bool SaveLists(SaveFile*) override { return true; }
    bool LoadLists(SaveFile*) override { return true; }
    void ClearLists() override {}

private:
    const GameShell& m_shell;
    std::string& m_witnessed;
};

// The record is built before the engine starts and destroyed after it has gone: neither needs an engine
// service, and the battle controller goes first, while the campaign and the other members still hold
// their values.
TEST(GameShellLifetimeTest, NeedsNoEngineAndDeletesTheBattleControllerFirst)
{
    ASSERT_EQ(KW50::TPlatform::Get(), nullptr);
    ASSERT_EQ(KW50::GetWindowManager(), nullptr);
    std::string witnessed;
    {
        ScopedCurrentGame previous(GetGameShell().game);
        auto shell = std::make_unique<GameShell>();
        ASSERT_NE(shell->groundCombat, nullptr);
        EXPECT_EQ(shell->groundCombat->GetState(), GroundCombatInterface::kStateInactive);
        delete shell->groundCombat;
        shell->groundCombat = new WitnessBattle(*shell, witnessed);
        shell->confirmId = "still here";
        shell->game.corporation.funds = 1234;
        shell->musicCues.push_back({nullptr, 1.0f});
    }
    EXPECT_EQ(witnessed, "still here 1234 1");
}

// A second record (as tests make) ends without switching off the program record's care for its cue timers:
// a cue destroyed afterwards still takes its timers with it.
TEST(GameShellLifetimeTest, AnotherRecordEndingLeavesTheProgramsCueTimersCaredFor)
{
    {
        // The other record takes the current campaign over and lets it go; the program's is set back after.
        ScopedCurrentGame previous(GetGameShell().game);
        GameShell other;
    }
    auto* cue = new Cue("NoSuchSound", 0.0f);
    QueueCueTimer(cue, 5.0f);
    auto timersOf = [](const Cue* of)
    {
        return std::count_if(GetGameShell().musicCues.begin(), GetGameShell().musicCues.end(),
                             [of](const GameShell::CueTimer& timer) { return timer.cue == of; });
    };
    ASSERT_EQ(timersOf(cue), 1);
    delete cue;
    EXPECT_EQ(timersOf(cue), 0) << "a timer kept its freed cue";
}

} // namespace
} // namespace GameShellLifetimeTestFile
} // namespace Skarvelans
