/*
 * Drives TAssetManager from a requested name to a file, from the file's extension to a factory,
 * and on to registering, reusing, releasing and restoring the asset. The factories here load
 * nothing: they note each call in g_made and give back a TTestAsset, so a test can tell a fresh
 * asset from a reused one. The manager does not keep its assets alive, so the tests hold the
 * shared pointers that matter and drop them to see what remains. The last tests cover the loader:
 * references handed over from another thread, and stopping and starting again.
 */
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TLoader.h"
#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/engine/foundation/TestAssets.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TAssetManagerTestFile
{
namespace
{

// What the factories were asked to make, as "kind:name".
std::vector<std::string> g_made;

// Records the name exactly as the manager hands it over, after resolving and with any ? part still
// on it, so one expected string shows both which factory ran and what it was given.
std::shared_ptr<TAsset> Make(const char* kind, const str& name)
{
    g_made.push_back(std::string(kind) + ":" + name.CStr());
    return std::make_shared<TTestAsset>(name);
}

std::shared_ptr<TAsset> MakeAnimation(const str& name)
{
    return Make("xml", name);
}

std::shared_ptr<TAsset> MakeImage(const str& name)
{
    return Make("png", name);
}

std::shared_ptr<TAsset> MakeSound(const str& name)
{
    return Make("ogg", name);
}

std::shared_ptr<TAsset> MakeScene(const str& name)
{
    return Make("p3d", name);
}

// The last container asked for a part, kept alive as its parts would keep it.
std::shared_ptr<TAsset> g_container;

// Makes a new asset on each call and writes nothing to g_made. A repeated request that returns the
// same pointer therefore did not come through here again. The text arrives with its leading '<'.
std::shared_ptr<TAsset> FindScenePart(const std::shared_ptr<TAsset>& container, const str& text)
{
    g_container = container;
    return std::make_shared<TTestAsset>(text);
}

// A manager over a small assets folder, with test kinds registered for a few extensions.
class TAssetManagerTest : public FileLayerTest
{
protected:
    // The files are written before Rescan so that the scan sees them. The globals are emptied
    // because they outlive the manager, which is new for each test; g_container would otherwise
    // carry an asset from one test into the next.
    void SetUp() override
    {
        FileLayerTest::SetUp();
        for (const char* file : {"assets/a.xml", "assets/a.png", "assets/earth/globe.png", "assets/icon.png",
                                 "assets/ui/button.png", "assets/noext", "assets/b.mesh", "assets/s.lua",
                                 "assets/s.ogg", "assets/m.p3d"})
            m_world.Write(file, "x");
        Rescan();
        g_made.clear();
        g_container.reset();
        m_manager.SetFactory("xml", &MakeAnimation);
        m_manager.SetFactory("png", &MakeImage);
        m_manager.SetFactory("ogg", &MakeSound);
        // Only p3d gets a part finder. The other three are registered without one, which the
        // a.png<x request relies on.
        m_manager.SetFactory("p3d", &MakeScene, &FindScenePart);
    }

    TAssetManager m_manager;
};

} // namespace

TEST_F(TAssetManagerTest, ResolvesABareNameByTheStandardExtensionOrder)
{
    // The folder holds both a.xml and a.png, and both s.ogg and s.lua, so the first two rows have
    // a real choice to make. A name without a file resolves to an empty string.
    const std::pair<const char*, const char*> cases[] = {
        {"a", "a.xml"}, // ".xml" before ".png"
        {"s", "s.ogg"}, // ".ogg" before ".lua"
        {"earth/globe", "earth/globe.png"},
        {"a.png", "a.png"}, // an existing name is its own file
        {"missing", ""},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(TAssetManager::ResolveAssetFile(name), str(file)) << name;
}

TEST_F(TAssetManagerTest, LoadAssetMakesTheAssetWithTheFactoryOfItsExtension)
{
    struct Case
    {
        const char* request;
        bool quiet;
        const char* made; // empty: no asset
        int messages;
    };
    // The extension goes in before the ? part, so ui/button?norotate reaches the factory as
    // ui/button.png?norotate. A file that exists but has no matching factory gives null without
    // this message; a name that resolves to no file is logged, unless quiet is set.
    const Case cases[] = {
        {"a", false, "xml:a.xml", 0},
        {"earth/globe", false, "png:earth/globe.png", 0},
        {"ui/button?norotate", false, "png:ui/button.png?norotate", 0},
        {"icon.PNG", false, "", 0}, // the file exists, but "PNG" is not "png"
        {"noext", false, "", 0},
        {"b.mesh", false, "", 0},
        {"missing", false, "", 1},
        {"unheard", true, "", 0},
    };
    for (const Case& c : cases)
    {
        // Cleared for each row, so g_made holds just the calls of this request and an unexpected
        // second call would show.
        g_made.clear();
        std::shared_ptr<TAsset> asset = m_manager.LoadAsset(c.request, false, c.quiet);
        std::vector<std::string> expected;
        if (*c.made)
            expected.push_back(c.made);
        EXPECT_EQ(g_made, expected) << c.request;
        EXPECT_EQ(asset != nullptr, *c.made != 0) << c.request;
        if (asset)
        {
            // Looks up the request, not the file name: the asset made as a.xml must also answer to
            // a.
            EXPECT_EQ(m_manager.FindAsset(c.request), asset) << c.request;
        }
        EXPECT_EQ(CountLogLines(std::string("Failed to find assetName ") + c.request + " with"), c.messages)
            << c.request;
    }
}

TEST_F(TAssetManagerTest, ASecondRequestFindsTheLiveAssetUntilItDies)
{
    std::shared_ptr<TAsset> first = m_manager.LoadAsset("earth/globe", false, false);
    ASSERT_NE(first, nullptr);
    // While first is held, the same pointer comes back and g_made stays at one entry, so no
    // factory ran for this request.
    EXPECT_EQ(m_manager.LoadAsset("earth/globe", false, false), first);
    EXPECT_EQ(g_made.size(), 1u);

    // A failed asset is given as it is, not loaded again.
    first->SetState(TAsset::kFailed);
    EXPECT_EQ(m_manager.LoadAsset("earth/globe", true, false), first);
    EXPECT_EQ(first->GetState(), TAsset::kFailed);

    // Counted while the asset is still alive, for comparison after its death. From then on
    // FindAsset answers null, though GetAssetCount still includes the names; ReleaseAll is what
    // removes them.
    int32_t entries = m_manager.GetAssetCount();
    first.reset();
    EXPECT_EQ(m_manager.FindAsset("earth/globe"), nullptr);
    EXPECT_EQ(m_manager.GetAssetCount(), entries) << "the dead entry stays until the next release";
    m_manager.ReleaseAll();
    EXPECT_EQ(m_manager.GetAssetCount(), 0);
}

TEST_F(TAssetManagerTest, RegistersShortNames)
{
    struct Case
    {
        const char* name;
        bool alsoShortNames;
        std::vector<const char*> found;
    };
    // Short names come from cutting off the ? part and then one extension: a.b.c also answers to
    // a.b, but not to a. The bracketed anim.xml[3] gets no short name, and neither does a name
    // without an extension.
    const Case cases[] = {
        {"ui/button.png?norotate", true, {"ui/button.png?norotate", "ui/button.png", "ui/button"}},
        {"anim.xml[3]", true, {"anim.xml[3]"}},
        {"earth/globe", true, {"earth/globe"}},
        {"a.b.c", true, {"a.b.c", "a.b"}},
        {"x.png", false, {"x.png"}},
    };
    for (const Case& c : cases)
    {
        // A new manager for each row starts with no entries, so the exact count also proves that
        // no further name was registered.
        TAssetManager manager;
        auto asset = std::make_shared<TTestAsset>();
        manager.RegisterAsset(c.name, asset, c.alsoShortNames);
        EXPECT_EQ(manager.GetAssetCount(), static_cast<int32_t>(c.found.size())) << c.name;
        for (const char* name : c.found)
            EXPECT_EQ(manager.FindAsset(name), asset) << c.name << " under " << name;
    }
}

TEST_F(TAssetManagerTest, ASubAssetRequestGivesThePartOfAContainer)
{
    std::shared_ptr<TAsset> part = m_manager.LoadAsset("m.p3d<wheel", false, false);
    // There is one factory call, for the container alone. The request is split at '<': m.p3d goes
    // to the p3d factory, and <wheel goes to the part finder registered with it.
    EXPECT_EQ(g_made, (std::vector<std::string>{"p3d:m.p3d"}));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetName(), str("<wheel"));
    EXPECT_EQ(m_manager.FindAsset("m.p3d<wheel"), part) << "the request stands for the part";
    EXPECT_EQ(m_manager.LoadAsset("m.p3d<wheel", false, false), part) << "asked again, the part again";
    ASSERT_NE(g_container, nullptr);
    EXPECT_EQ(g_container->GetName(), str("m.p3d"));
    g_container.reset();

    EXPECT_EQ(m_manager.LoadAsset("a.png<x", false, false), nullptr) << "an image has no parts";
}

TEST_F(TAssetManagerTest, DeviceLossAndResetReachEveryLiveAssetOnce)
{
    auto image = std::make_shared<TTestAsset>();
    auto sound = std::make_shared<TTestAsset>();
    m_manager.RegisterAsset("ui/a.png?x", image, true);
    m_manager.RegisterAsset("s", sound, false);
    // The only reference is a temporary that dies at the end of this statement, so the entry is
    // dead at once but still counted. Three names for image, one for sound and this one make five.
    m_manager.RegisterAsset("dead", std::make_shared<TTestAsset>(), false);
    ASSERT_EQ(m_manager.GetAssetCount(), 5);

    m_manager.ReleaseAll();
    EXPECT_EQ(image->releases, 1) << "three names, one asset";
    EXPECT_EQ(sound->releases, 1);
    EXPECT_EQ(m_manager.GetAssetCount(), 4) << "the dead entry is pruned";

    // Now one of the four entries is dead. RestoreAll has to pass over it, and must reach image
    // once although three names lead there.
    sound.reset();
    m_manager.RestoreAll();
    EXPECT_EQ(image->restores, 1);
    EXPECT_EQ(m_manager.GetAssetCount(), 4) << "restoring prunes nothing";
}

TEST_F(TAssetManagerTest, ReleaseLaterDropsTheReferenceOnTheMainThread)
{
    m_manager.GetLoader();
    // Declared ahead of asset, which is given a pointer to it, so that it outlives the asset. It
    // starts as an id that belongs to no thread, so the last check cannot pass by chance.
    std::thread::id destroyedOn;
    auto asset = std::make_shared<TTestAsset>();
    asset->destroyedOn = &destroyedOn;
    std::weak_ptr<TTestAsset> watch = asset;
    // The other thread takes over the only strong reference, and the lambda is mutable so that it
    // can move that reference on. If watch is still alive after the join, it is the manager that
    // holds the asset.
    std::thread([this, last = std::move(asset)]() mutable { m_manager.ReleaseLater(std::move(last)); })
        .join();
    EXPECT_FALSE(watch.expired());

    // This call, made on the main thread, lets go of the reference that was waiting.
    m_manager.GetLoader();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST_F(TAssetManagerTest, StopsTheLoaderCleanlyAndStartsANewOneOnDemand)
{
    TScopedRenderer renderer;
    TLoader* loader = m_manager.GetLoader();
    EXPECT_EQ(TLoader::Get(), loader);

    // A device lost at shutdown still holds the loader off; stopping must not wait for a reset.
    ASSERT_TRUE(loader->HoldForDeviceLoss());
    auto queued = std::make_shared<TTestAsset>();
    std::weak_ptr<TTestAsset> watch = queued;
    // Moved in, so the test keeps no strong reference of its own and watch tells whether stopping
    // let the asset go.
    m_manager.QueueLoad(std::move(queued), false);
    m_manager.StopLoader();
    EXPECT_EQ(TLoader::Get(), nullptr);
    EXPECT_TRUE(watch.expired()) << "what the loader held is dropped with it";

    auto later = std::make_shared<TTestAsset>();
    // With true, the asset is loaded and finished by the time QueueLoad returns, so the checks
    // below need no waiting. The call also brings up a new loader, as none was left.
    m_manager.QueueLoad(later, true);
    EXPECT_NE(TLoader::Get(), nullptr);
    EXPECT_EQ(later->GetState(), TAsset::kLoaded);
    EXPECT_EQ(later->finishes, 1);
}
} // namespace TAssetManagerTestFile
