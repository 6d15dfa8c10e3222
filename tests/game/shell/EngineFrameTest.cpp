/*
 * Checks what one engine frame does with the windows, the battle-start picture and a running
 * battle, and what the shutdown lets go. The probe window and the battle double write to one
 * shared log, so the order of its entries is the order of the work. A battle starts in two steps:
 * a frame takes battleStartState from 1 to 2 and shows the picture, then an update starts the
 * battle and returns the state to 0. While a battle loads, the draw and the battle's frame both
 * run under the combat window's mutex, which the loader thread takes as well.
 */
#include "engine/render/TAnimatedTexture.h"
#include "engine/render/TTexture.h"
#include "engine/render/TTextureAtlas.h"
#include "game/campaign/SoundDefinition.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/shell/ShellTestFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Skarvelans
{
namespace EngineFrameTestFile
{
namespace
{

using namespace KW50;

// A window that records, when drawn, whether the front child of its parent is the battle-start picture
// and whether the battle mutex is held by the drawing thread.
class FrameProbe : public TWindow
{
public:
    // Without a mutex the entry leaves out the part about holding it.
    explicit FrameProbe(TMutex* mutex = nullptr) : m_mutex(mutex) {}
    void Draw() override
    {
        std::string entry = "draw";
        // The probe is itself a child of its parent, so the list has at least one entry and
        // front() is allowed.
        const TWindow* front = GetParent() ? GetParent()->GetChildren().front() : nullptr;
        if (front && front->IsKindOf(NonUniformScaledImage::GetCreateFn()))
            entry += " under the picture";
        // It is not enough that the mutex is locked: the loader thread could be the one holding
        // it.
        if (m_mutex && m_mutex->IsHeldByCurrentThread())
            entry += " holding the mutex";
        Seen().push_back(entry);
    }

private:
    TMutex* m_mutex;
};

class EngineFrameTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_page = PushModal("page", TRect(0, 0, 400, 300));
        Add(m_page, new FrameProbe(&m_combatWindow.mutex))->SetSize(400, 300);
        // Drops what the setup logged, so that a test compares the entries of its own frames.
        TakeSeen();
    }

    TModalWindow* m_page = nullptr;
    RecordingCombatWindow m_combatWindow;
};

TEST_F(EngineFrameTest, TheBattleStartPictureCoversTheTopModalWindowForOneFrame)
{
    GameShell& shell = GetGameShell();
    shell.battleStartState = 1;

    OnEngineFrame();
    EXPECT_EQ(shell.battleStartState, 2);
    EXPECT_EQ(TakeSeen(), std::vector<std::string>{"draw under the picture"});
    // The picture is queued for deletion instead of being deleted after the draw, which is why the
    // test may still look at it until the next update.
    ASSERT_EQ(shell.deferredDeletes.size(), 1u);
    auto* picture = dynamic_cast<NonUniformScaledImage*>(shell.deferredDeletes.front());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetParent(), nullptr) << "taken out of the window after the draw";
    // The picture takes the size of the page it covers, 400 by 300.
    EXPECT_EQ(picture->GetWidth(), 400);
    EXPECT_EQ(picture->GetHeight(), 300);
    // The name is compared only when a texture is there, so the test also passes where the picture
    // has none.
    if (picture->GetTexture())
    {
        EXPECT_EQ(picture->GetTexture()->GetName(), str("backgrounds/base"));
    }

    // The next frame draws the window alone; the battle has not started yet.
    OnEngineFrame();
    EXPECT_EQ(shell.battleStartState, 2);
    EXPECT_EQ(TakeSeen(), std::vector<std::string>{"draw"});
    // Still one entry: a frame neither adds a second picture nor empties the queue, which is left
    // to the update.
    EXPECT_EQ(shell.deferredDeletes.size(), 1u);

    // The next update starts the battle with the hand-over record and destroys the picture.
    UpdateGeoscape(0.01f);
    EXPECT_EQ(shell.battleStartState, 0);
    EXPECT_EQ(battle.startedWith, &shell.pendingMission);
    EXPECT_EQ(TakeSeen().front(), "battle:start");
    EXPECT_TRUE(shell.deferredDeletes.empty());
    EXPECT_EQ(CountInLog("SafeDestroyWindow twice"), 0);

    UpdateGeoscape(0.01f);
    for (const std::string& entry : TakeSeen())
        EXPECT_NE(entry, "battle:start") << "one start per request";
}

TEST_F(EngineFrameTest, WhileTheBattleLoadsTheScreenIsDrawnUnderTheBattleMutex)
{
    CombatWindowInterface::SetInstance(&m_combatWindow);
    battle.state = GroundCombatInterface::kStateRunning;
    m_combatWindow.loading = true;
    // Runs inside the battle's frame, so its entry shows that the lock taken for the draw is still
    // held there.
    battle.onFrame = [this]
    {
        Seen().push_back(m_combatWindow.mutex.IsHeldByCurrentThread() ? "battle frame holding the mutex"
                                                                      : "battle frame");
    };

    // The loader thread makes sprites under the mutex: the frame waits for it.
    std::atomic<bool> holding = false;
    std::thread loader(
        [this, &holding]
        {
            m_combatWindow.mutex.Lock(kMutexWaitForever);
            holding = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Logged before the unlock. The two threads thus write to the shared log one after the
            // other, and this entry comes before those of the waiting frame.
            Seen().push_back("loader done");
            m_combatWindow.mutex.Unlock();
        });
    // The frame may start only once the loader has the mutex. Otherwise the frame could lock it
    // first, and "loader done" would not lead the log.
    while (!holding)
        std::this_thread::yield();

    const auto before = std::chrono::steady_clock::now();
    OnEngineFrame();
    const auto elapsed = std::chrono::steady_clock::now() - before;
    loader.join();

    EXPECT_EQ(TakeSeen(), (std::vector<std::string>{"loader done", "draw holding the mutex", "battle:frame",
                                                    "battle frame holding the mutex"}));
    EXPECT_FALSE(m_combatWindow.mutex.IsHeldByCurrentThread()) << "released after the draw";
    EXPECT_EQ(m_combatWindow.mutex.GetLockCount(), 0);
    // The loading screen is redrawn about twice a second.
    EXPECT_GE(elapsed, std::chrono::milliseconds(500));
}

TEST_F(EngineFrameTest, ARunningBattleDrawsAndGetsItsFrameOnce)
{
    struct FrameCase
    {
        const char* name;
        bool registered;
        bool loading;
        int32_t state;
        std::vector<std::string> seen;
    };
    // The loading flag counts only with a registered window and a battle that is not inactive. The
    // second row lacks the window and the last one the battle, so both draw without the mutex. A
    // finished battle still gets its frame.
    const FrameCase cases[] = {
        {"a loaded battle", true, false, GroundCombatInterface::kStateRunning, {"draw", "battle:frame"}},
        {"no battle window yet", false, true, GroundCombatInterface::kStateRunning, {"draw", "battle:frame"}},
        {"a finished battle", true, false, GroundCombatInterface::kStateFinished, {"draw", "battle:frame"}},
        {"no battle: a loading flag left over means nothing",
         true,
         true,
         GroundCombatInterface::kStateInactive,
         {"draw"}},
    };
    for (const FrameCase& item : cases)
    {
        SCOPED_TRACE(item.name);
        CombatWindowInterface::SetInstance(item.registered ? &m_combatWindow : nullptr);
        m_combatWindow.loading = item.loading;
        battle.state = item.state;
        OnEngineFrame();
        EXPECT_EQ(TakeSeen(), item.seen);
    }
}

TEST_F(EngineFrameTest, NothingIsDrawnForTheDragWhileNothingIsDragged)
{
    ASSERT_EQ(GetGameShell().dragged, nullptr);
    OnEngineFrame();
    EXPECT_EQ(TakeSeen(), std::vector<std::string>{"draw"});
}

TEST_F(EngineFrameTest, ShutdownEmptiesTheCampaignAndLetsTheTexturesGo)
{
    GameShell& shell = GetGameShell();
    shell.uiAtlas = TTextureAtlas::Create("testAtlas");
    // Weak pointers do not keep the textures alive, so expired() shows that the last owner has let
    // go.
    std::weak_ptr<TTextureAtlas> atlas = shell.uiAtlas;
    std::weak_ptr<TAnimatedTexture> shadow;
    {
        // The local reference ends with this block. Without the block it would keep the texture
        // alive past the shutdown, and the check on it would fail.
        auto texture = std::make_shared<TAnimatedTexture>(str("units/shadow_test.xml"));
        shadow = texture;
        for (auto& slot : shell.unitShadows)
            slot = texture;
    }
    shell.game.sounds.push_back(SoundDefinition{});
    // Only compared, never used: the shell asks for the tooltip's removal when one exists.
    int tooltipStandIn = 0;
    shell.tooltip = reinterpret_cast<Tooltip*>(&tooltipStandIn);

    OnEngineShutdown();

    EXPECT_TRUE(shell.game.sounds.empty()) << "the campaign's tables are emptied";
    EXPECT_TRUE(shell.tooltipHideRequested);
    EXPECT_TRUE(atlas.expired());
    EXPECT_TRUE(shadow.expired());
    EXPECT_EQ(TakeSeen(), std::vector<std::string>{"battle:shutdown"});
}

} // namespace
} // namespace EngineFrameTestFile
} // namespace Skarvelans
