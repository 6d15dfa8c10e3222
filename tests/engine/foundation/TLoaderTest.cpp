/*
 * Exercises the background loader with test assets whose load functions run on its thread and note
 * their names in a shared order list. Enqueue with false only queues an asset, with true it also
 * waits for it; a successful load then needs its device work finished on the main thread, by
 * FlushFinished or by the wait itself. To make the order of events certain, tests hold the loader
 * thread inside one load, at a gate or on the device mutex, and queue the rest meanwhile.
 */
#include "engine/foundation/TLoader.h"
#include "engine/foundation/TMutex.h"
#include "engine/render/TRenderer.h"
#include "tests/engine/foundation/TestAssets.h"

#include <gtest/gtest.h>

#include <future>

using namespace KW50;

namespace TLoaderTestFile
{
namespace
{

// A loader of the test's own, made on the test's thread (its main thread), with a renderer that has a
// device, so that waits really wait.
class TLoaderTest : public testing::Test
{
protected:
    // An asset whose load is written into the load order.
    std::shared_ptr<TTestAsset> Recorded(const std::string& name)
    {
        // The name is captured by value because the load runs later on the loader's thread, when
        // the caller's string may be gone.
        return std::make_shared<TTestAsset>(name.c_str(),
                                            [this, name]
                                            {
                                                m_order.Add(name);
                                                return true;
                                            });
    }

    // An asset whose load stands at the gate until it opens.
    std::shared_ptr<TTestAsset> Gated(const std::string& name, TTestGate& gate)
    {
        // The gate is captured by reference and must live until the load has passed it. The name
        // is noted before the wait, so an entry in the order list means that the load has begun,
        // not that it has ended.
        return std::make_shared<TTestAsset>(name.c_str(),
                                            [this, name, &gate]
                                            {
                                                m_order.Add(name);
                                                return gate.Wait();
                                            });
    }

    static bool IsDone(const std::shared_ptr<TTestAsset>& asset)
    {
        // A failed load counts as done as well, so waiting on this ends either way.
        return asset->GetState() != TAsset::kNotLoaded;
    }

    // The order of these members matters. The loader comes last, so it is made when the renderer
    // exists and destroyed before the renderer and the order list that its loads may still use.
    TLoadOrder m_order;
    TScopedRenderer m_renderer;
    std::unique_ptr<TLoader> m_loader = std::make_unique<TLoader>();
};

} // namespace

TEST_F(TLoaderTest, QueuingTwiceLoadsOnceAndFinishesOnce)
{
    auto asset = Recorded("a");
    auto marker = Recorded("marker");
    m_loader->Enqueue(asset, false);
    m_loader->Enqueue(asset, false);
    // The marker is queued behind both requests. Once it is done the loader has dealt with them,
    // so a second load of "a" would already have been counted.
    m_loader->Enqueue(marker, false);
    ASSERT_TRUE(Eventually([&] { return IsDone(marker); }));

    EXPECT_EQ(asset->loads, 1);
    EXPECT_EQ(asset->GetState(), TAsset::kLoaded);
    EXPECT_EQ(asset->finishes, 0) << "device work waits for the main thread";
    m_loader->FlushFinished();
    EXPECT_EQ(asset->finishes, 1) << "handed back twice, finished once";
    EXPECT_EQ(asset->finishedOn, std::this_thread::get_id());
}

TEST_F(TLoaderTest, AWaitPromotesAQueuedAssetAndGivesUpTheDeviceMutexMeanwhile)
{
    TMutex* device = TRenderer::GetInstance()->GetDeviceMutex();
    ASSERT_TRUE(device->Lock());
    // The first load needs the device mutex, so the loader stands still until the waiter gives it up.
    std::atomic<bool> firstStarted{false};
    auto first = std::make_shared<TTestAsset>("first",
                                              [&]
                                              {
                                                  firstStarted = true;
                                                  device->Lock();
                                                  device->Unlock();
                                                  m_order.Add("first");
                                                  return true;
                                              });
    auto a = Recorded("a");
    auto b = Recorded("b");
    auto c = Recorded("c");
    m_loader->Enqueue(first, false);
    // The loader must be inside the first load before the rest is queued. Were "first" still in
    // the queue, the awaited "c" would overtake it and the order checked below would differ.
    ASSERT_TRUE(Eventually([&] { return firstStarted.load(); }));
    m_loader->Enqueue(a, false);
    m_loader->Enqueue(b, false);
    m_loader->Enqueue(c, false);

    // The wait lets go of the device mutex, "first" gets it and ends, and "c" is taken ahead of
    // "a" and "b". Without letting go, this thread and the loader would wait for each other for
    // ever.
    m_loader->Enqueue(c, true);
    EXPECT_EQ(c->GetState(), TAsset::kLoaded);
    EXPECT_TRUE(device->IsHeldByCurrentThread());
    // The wait has taken the mutex back exactly as often as it was held before, so the single
    // Unlock below frees it.
    EXPECT_EQ(device->GetLockCount(), 1);
    EXPECT_EQ(c->finishes, 1) << "a wait on the main thread finishes the asset at once";
    device->Unlock();

    // "b" is the last in the queue, so when it is done the order list is complete.
    ASSERT_TRUE(Eventually([&] { return IsDone(b); }));
    EXPECT_EQ(m_order.Get(), (std::vector<std::string>{"first", "c", "a", "b"}));
    EXPECT_EQ(c->loads, 1) << "taken out of the queue, not loaded twice";
}

// Loading ahead of need goes behind every request made meanwhile, before or after it; a wait still takes
// such an asset first.
TEST_F(TLoaderTest, AssetsQueuedBehindComeAfterEveryOtherRequestUnlessWaitedFor)
{
    TMutex* device = TRenderer::GetInstance()->GetDeviceMutex();
    ASSERT_TRUE(device->Lock());
    // The first load needs the device mutex, so the loader stands still until the waiter gives it up.
    std::atomic<bool> firstStarted{false};
    auto first = std::make_shared<TTestAsset>("first",
                                              [&]
                                              {
                                                  firstStarted = true;
                                                  device->Lock();
                                                  device->Unlock();
                                                  m_order.Add("first");
                                                  return true;
                                              });
    auto moved = Recorded("moved");
    auto ahead = Recorded("ahead");
    auto behind = Recorded("behind");
    auto waited = Recorded("waited");
    auto later = Recorded("later");
    m_loader->Enqueue(first, false);
    ASSERT_TRUE(Eventually([&] { return firstStarted.load(); }));
    m_loader->Enqueue(moved, false);
    m_loader->Enqueue(ahead, false);
    // "moved" is already queued and changes over to the rear group, leaving "ahead" in front.
    // "later" comes after all three rear requests but joins the ordinary queue, so the loader has
    // "ahead", "later" in front and "moved", "behind", "waited" at the rear.
    m_loader->QueueBehind(moved);
    m_loader->QueueBehind(behind);
    m_loader->QueueBehind(waited);
    m_loader->Enqueue(later, false);

    // The wait pulls "waited" out of the rear group and puts it before everything else. It also
    // gives up the device mutex, which lets "first" end.
    m_loader->Enqueue(waited, true);
    EXPECT_EQ(waited->GetState(), TAsset::kLoaded);
    device->Unlock();

    ASSERT_TRUE(Eventually([&] { return IsDone(behind); }));
    EXPECT_EQ(m_order.Get(), (std::vector<std::string>{"first", "waited", "ahead", "later", "moved", "behind"}));
    for (const auto& asset : {moved, ahead, behind, waited, later})
        EXPECT_EQ(asset->loads, 1) << asset->GetName().CStr();
}

TEST_F(TLoaderTest, TwoThreadsWaitingAtOnceBothFinish)
{
    TTestGate gate;
    auto blocker = Gated("blocker", gate);
    m_loader->Enqueue(blocker, false);
    // From here on the loader thread is inside the blocker's load and stays there until the gate
    // opens, so neither of the two waits below can be served at once.
    ASSERT_TRUE(Eventually([&] { return blocker->loads == 1; }));

    auto a = Recorded("a");
    auto b = Recorded("b");
    // Two waits are open at the same time, and each thread must be woken for its own asset. If the
    // later request simply took the place of the earlier one, the first thread would never return.
    auto first = std::async(std::launch::async,
                            [&]
                            {
                                m_loader->Enqueue(a, true);
                                return a->GetState();
                            });
    auto second = std::async(std::launch::async,
                             [&]
                             {
                                 m_loader->Enqueue(b, true);
                                 return b->GetState();
                             });
    // Both requests reach the loader while it is busy, so neither can be served before the other came.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.Open();

    ASSERT_EQ(first.wait_for(kTestPatience), std::future_status::ready) << "the first waiter was stranded";
    ASSERT_EQ(second.wait_for(kTestPatience), std::future_status::ready);
    EXPECT_EQ(first.get(), TAsset::kLoaded);
    EXPECT_EQ(second.get(), TAsset::kLoaded);
}

TEST_F(TLoaderTest, AWaitForAPendingLoadWaitsItOutAndNeverAsksForAnotherLoad)
{
    TTestGate gate;
    auto blocker = Gated("blocker", gate);
    auto a = Recorded("a");
    auto b = Recorded("b");
    auto never = Recorded("never");
    m_loader->Enqueue(blocker, false);
    ASSERT_TRUE(Eventually([&] { return blocker->loads == 1; }));
    m_loader->Enqueue(a, false);
    m_loader->Enqueue(b, false);

    // The blocker still stands at the gate, which only this thread opens further down. A call that
    // waited for the loader in general, and not just for this asset, would never come back.
    m_loader->WaitForPending(never);
    EXPECT_EQ(never->GetState(), TAsset::kNotLoaded) << "nothing was asked for: nothing to wait for";
    EXPECT_EQ(never->loads, 0);

    auto underWay = std::async(std::launch::async,
                               [&]
                               {
                                   m_loader->WaitForPending(blocker);
                                   return blocker->GetState();
                               });
    // "b" was queued after "a", but waiting for it moves it to the front, which gives the order
    // "blocker", "b", "a" below.
    auto queued = std::async(std::launch::async,
                             [&]
                             {
                                 m_loader->WaitForPending(b);
                                 return b->GetState();
                             });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A wait of zero seconds only asks whether the thread has returned; a timeout means it is
    // still waiting.
    EXPECT_EQ(underWay.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "a load under way is waited for";
    gate.Open();
    ASSERT_EQ(underWay.wait_for(kTestPatience), std::future_status::ready);
    ASSERT_EQ(queued.wait_for(kTestPatience), std::future_status::ready);
    EXPECT_EQ(underWay.get(), TAsset::kLoaded);
    EXPECT_EQ(queued.get(), TAsset::kLoaded);
    // Nobody waits for "a", so the test must do so itself before it compares the whole order.
    ASSERT_TRUE(Eventually([&] { return IsDone(a); }));
    EXPECT_EQ(m_order.Get(), (std::vector<std::string>{"blocker", "b", "a"})) << "the awaited one goes first";

    m_loader->WaitForPending(b);
    EXPECT_EQ(b->loads, 1) << "a loaded asset is not loaded again";
}

TEST_F(TLoaderTest, AWaitEndsWithTheLoadsResult)
{
    for (bool succeeds : {true, false})
    {
        auto asset = std::make_shared<TTestAsset>();
        asset->loadResult = succeeds;
        m_loader->Enqueue(asset, true);
        EXPECT_EQ(asset->GetState(), succeeds ? TAsset::kLoaded : TAsset::kFailed);
        // Only a successful load has device work to finish. After a failure the wait still
        // returns, with the failed state and no finish.
        EXPECT_EQ(asset->finishes, succeeds ? 1 : 0);
    }
}

TEST_F(TLoaderTest, AWaitUntilIdleEndsOnceEveryRequestIsServedAndNeverWhenHeld)
{
    TTestGate gate;
    auto underWay = Gated("under way", gate);
    auto queued = Recorded("queued");
    auto behind = Recorded("behind");
    m_loader->Enqueue(underWay, false);
    // The gated load notes its name before it stops at the gate, so one entry means that the
    // loader is busy and the next two requests stay queued.
    ASSERT_TRUE(Eventually([&] { return m_order.Get().size() == 1; }));
    m_loader->Enqueue(queued, false);
    m_loader->QueueBehind(behind);
    // Idle means all three kinds of work are served: the load under way, the ordinary queue and
    // the assets queued behind. The wait runs on another thread because this one has to open the
    // gate.
    auto idle = std::async(std::launch::async, [&] { m_loader->WaitUntilIdle(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(idle.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "a load is under way";
    gate.Open();
    ASSERT_EQ(idle.wait_for(kTestPatience), std::future_status::ready);
    for (const auto& asset : {underWay, queued, behind})
        EXPECT_EQ(asset->GetState(), TAsset::kLoaded) << asset->GetName().CStr();
    // With nothing left to load the wait returns straight away.
    m_loader->WaitUntilIdle();

    // This thread holds the loader off: waiting for its queue here could never end.
    ASSERT_TRUE(m_loader->HoldForDeviceLoss());
    auto held = Recorded("held");
    m_loader->Enqueue(held, false);
    // Returns although "held" is still queued. Once the hold is released, the same call waits for
    // the load as usual.
    m_loader->WaitUntilIdle();
    EXPECT_EQ(held->GetState(), TAsset::kNotLoaded);
    m_loader->ReleaseDeviceHold();
    m_loader->WaitUntilIdle();
    EXPECT_EQ(held->GetState(), TAsset::kLoaded);
}

TEST_F(TLoaderTest, AWaitWhilePausedClearsThePauseAndLoads)
{
    m_loader->Pause();
    EXPECT_TRUE(m_loader->IsPaused());
    auto asset = Recorded("a");
    // This thread set the pause and is now blocked in the wait, so nobody else would lift it. The
    // wait therefore clears it, and the loader stays unpaused afterwards.
    m_loader->Enqueue(asset, true);
    EXPECT_FALSE(m_loader->IsPaused());
    EXPECT_EQ(asset->GetState(), TAsset::kLoaded);
}

TEST_F(TLoaderTest, AWaitWhileHeldForADeviceResetGivesUpInsteadOfDeadlocking)
{
    ASSERT_TRUE(m_loader->HoldForDeviceLoss());
    // The return value tells whether this call began the hold. Holds are not counted, so the
    // single release further down ends it.
    EXPECT_FALSE(m_loader->HoldForDeviceLoss()) << "a second loss holds nothing more";
    auto a = Recorded("a");
    auto b = Recorded("b");

    // This thread holds the loader off: waiting here could never end.
    m_loader->Enqueue(a, true);
    EXPECT_EQ(a->GetState(), TAsset::kNotLoaded);
    // The thread that holds the loader is not the only one that must not block: a wait from any
    // other thread gives up too, and its asset stays queued.
    auto other = std::async(std::launch::async, [&] { m_loader->Enqueue(b, true); });
    ASSERT_EQ(other.wait_for(kTestPatience), std::future_status::ready);
    EXPECT_EQ(b->GetState(), TAsset::kNotLoaded);
    EXPECT_EQ(a->loads + b->loads, 0);

    m_loader->ReleaseDeviceHold();
    EXPECT_TRUE(m_loader->IsEnabled());
    EXPECT_TRUE(Eventually([&] { return IsDone(a) && IsDone(b); })) << "both stay queued for after the reset";
}

TEST_F(TLoaderTest, ALoadThatEndsWhileHeldIsQueuedAgainAndLoadedAfterTheReset)
{
    TTestGate gate;
    auto asset = Gated("g", gate);
    m_loader->Enqueue(asset, false);
    ASSERT_TRUE(Eventually([&] { return asset->loads == 1; }));
    // HoldForDeviceLoss blocks this thread until the load under way has ended, so another thread
    // has to open the gate. It does so only once IsEnabled has turned false, which makes sure that
    // the load ends during the hold and not before it.
    std::thread opener(
        [&]
        {
            Eventually([&] { return !m_loader->IsEnabled(); });
            gate.Open();
        });
    // Returns once the load in progress has ended.
    ASSERT_TRUE(m_loader->HoldForDeviceLoss());
    opener.join();
    // The load ran to its end, but its result does not count: the state is still kNotLoaded and
    // there is nothing for the flush to finish.
    EXPECT_EQ(asset->GetState(), TAsset::kNotLoaded);
    m_loader->FlushFinished();
    EXPECT_EQ(asset->finishes, 0);

    m_loader->ReleaseDeviceHold();
    // The gate is already open, so the second load passes it without stopping, which brings the
    // count to two.
    m_loader->Enqueue(asset, true);
    EXPECT_EQ(asset->GetState(), TAsset::kLoaded);
    EXPECT_EQ(asset->loads, 2);
}

TEST_F(TLoaderTest, FinishedReferencesAreDroppedOnlyOnTheMainThread)
{
    std::thread::id destroyedOn;
    auto asset = Recorded("x");
    asset->destroyedOn = &destroyedOn;
    // The weak reference watches the asset without keeping it alive.
    std::weak_ptr<TTestAsset> watch = asset;
    bool aliveAfterLoaderFlush = false;
    auto flusher = std::make_shared<TTestAsset>("flusher",
                                                [&]
                                                {
                                                    // Runs on the loader thread while "x", queued
                                                    // earlier, has been loaded and waits in the finished
                                                    // list. Dropping that list here would destroy the
                                                    // asset on the wrong thread.
                                                    TLoader::Get()->FlushFinished();
                                                    aliveAfterLoaderFlush = !watch.expired();
                                                    return true;
                                                });
    // Moved and not copied, so the test keeps no reference of its own. The loader then holds the
    // last one, and dropping it destroys the asset.
    m_loader->Enqueue(std::move(asset), false);
    m_loader->Enqueue(flusher, false);
    ASSERT_TRUE(Eventually([&] { return IsDone(flusher); }));
    EXPECT_TRUE(aliveAfterLoaderFlush) << "a flush on the loader thread leaves the finished list alone";

    std::thread([&] { m_loader->FlushFinished(); }).join();
    EXPECT_FALSE(watch.expired()) << "so does a flush on any thread but the main one";

    m_loader->FlushFinished();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST_F(TLoaderTest, AWaitOnTheLoaderThreadIsDropped)
{
    auto inner = Recorded("inner");
    int innerStateSeen = -1;
    auto outer = std::make_shared<TTestAsset>("outer",
                                              [&]
                                              {
                                                  // The loader thread would be waiting for itself
                                                  // here. The request returns at once and is dropped
                                                  // entirely, so "inner" is not loaded later either.
                                                  m_loader->Enqueue(inner, true);
                                                  innerStateSeen = inner->GetState();
                                                  return true;
                                              });
    m_loader->Enqueue(outer, true);
    EXPECT_EQ(outer->GetState(), TAsset::kLoaded);
    EXPECT_EQ(innerStateSeen, TAsset::kNotLoaded);
    EXPECT_EQ(inner->loads, 0);
}

TEST_F(TLoaderTest, WithEveryLoadWaitedARequestReturnsLoadedExceptOnTheLoaderThread)
{
    // The switch is static and holds for all loaders, so it is turned off again before the checks;
    // left on, it would change the tests that follow.
    TLoader::SetEveryLoadWaited(true);
    auto asset = Recorded("asset");
    auto inner = Recorded("inner");
    auto outer = std::make_shared<TTestAsset>("outer",
                                              [&]
                                              {
                                                  // The loader's own request still queues: it cannot wait for
                                                  // itself.
                                                  m_loader->Enqueue(inner, false);
                                                  return true;
                                              });
    m_loader->Enqueue(asset, false);
    // Read straight after the request. Later the asset would be loaded in any case, so only the
    // state at this moment shows that the call waited.
    const int stateAfterRequest = asset->GetState();
    m_loader->Enqueue(outer, false);
    TLoader::SetEveryLoadWaited(false);
    EXPECT_EQ(stateAfterRequest, TAsset::kLoaded);
    EXPECT_EQ(outer->GetState(), TAsset::kLoaded);
    EXPECT_TRUE(Eventually([&] { return IsDone(inner); })) << "queued, not dropped";
}

TEST_F(TLoaderTest, WithoutADeviceAWaitOnlyPutsTheAssetFirst)
{
    // Two ways of having no device: a renderer set to the null option, then no renderer at all.
    // The order matters, since the first round still needs the renderer that the second destroys.
    for (bool withRenderer : {true, false})
    {
        if (withRenderer)
            TRenderer::GetInstance()->SetOption("gfxnull", "1");
        else
            TRenderer::Destroy();
        TTestGate gate;
        auto blocker = Gated("blocker", gate);
        m_loader->Enqueue(blocker, false);
        ASSERT_TRUE(Eventually([&] { return blocker->loads == 1; }));
        auto queued = Recorded("queued");
        auto waited = Recorded("waited");
        m_loader->Enqueue(queued, false);
        // The call returns while the blocker still holds the loader, so it cannot have waited.
        // What remains of the wait is the place in the queue, ahead of "queued".
        m_loader->Enqueue(waited, true);
        EXPECT_EQ(waited->GetState(), TAsset::kNotLoaded) << "returned without waiting";

        gate.Open();
        ASSERT_TRUE(Eventually([&] { return IsDone(queued); }));
        // Checked as soon as "queued" is done and without waiting again, so it holds for certain
        // only if "waited" was loaded before it.
        EXPECT_TRUE(IsDone(waited)) << "served before the queue";
    }
}

// A replay of a seeded battle without a device (a benchmark on the null renderer) must see its loads done
// when it asks, or a unit waiting for its animation stands still for as long as the loader thread takes.
TEST_F(TLoaderTest, WithEveryLoadWaitedARequestWaitsWithoutADeviceToo)
{
    for (bool withRenderer : {true, false})
    {
        if (withRenderer)
            TRenderer::GetInstance()->SetOption("gfxnull", "1");
        else
            TRenderer::Destroy();
        TTestGate gate;
        std::atomic<bool> started{false};
        // The load reports that it has begun and then stops at the gate. Both locals are captured
        // by reference, so the load and the opener must be through with them before the round
        // ends.
        auto asset = std::make_shared<TTestAsset>("slow",
                                                  [&]
                                                  {
                                                      started = true;
                                                      return gate.Wait();
                                                  });
        // The load ends only once it has begun, long after a request that does not wait has returned.
        auto opener = std::async(std::launch::async,
                                 [&]
                                 {
                                     Eventually([&] { return started.load(); });
                                     gate.Open();
                                 });
        TLoader::SetEveryLoadWaited(true);
        // The request itself asks for no wait, and there is no device. Only the switch set above
        // can keep it from returning before the load is done.
        m_loader->Enqueue(asset, false);
        const int stateAfterRequest = asset->GetState();
        TLoader::SetEveryLoadWaited(false);
        // The opener uses this round's gate and flag, so it must have ended before they go out of
        // scope.
        opener.wait();
        EXPECT_EQ(stateAfterRequest, TAsset::kLoaded) << (withRenderer ? "null renderer" : "no renderer");
    }
}
} // namespace TLoaderTestFile
