/*
 * Checks what TAsset gives its derived classes: identifiers for type tests, a shared pointer
 * obtained from the object itself, and a device step that follows loading. An identifier also
 * matches those of base classes, so a TTestAsset passes for a TAsset but not the other way round.
 * The device step is tested with states set by hand.
 */
#include "engine/foundation/TAsset.h"
#include "tests/engine/foundation/TestAssets.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TAssetTestFile
{
TEST(TAssetTest, ClassIdentifiersAnswerTheTypeTest)
{
    auto test = std::make_shared<TTestAsset>("t");
    auto plain = std::make_shared<TAsset>("p");

    EXPECT_TRUE(test->IsKindOf(TTestAsset::ClassId()));
    EXPECT_TRUE(test->IsKindOf(TAsset::ClassId()));
    // IsA accepts a base class too; it is no test for the exact class.
    EXPECT_TRUE(test->IsA(TAsset::ClassId()));
    EXPECT_TRUE(plain->IsKindOf(TAsset::ClassId()));
    EXPECT_FALSE(plain->IsKindOf(TTestAsset::ClassId()));
    EXPECT_NE(TAsset::ClassId(), TTestAsset::ClassId());
    EXPECT_STREQ(test->GetClassName(), "TTestAsset");
    EXPECT_STREQ(plain->GetClassName(), "TAsset");

    EXPECT_EQ(AssetCast<TTestAsset>(test).get(), test.get());
    EXPECT_EQ(AssetCast<TTestAsset>(plain), nullptr);
    EXPECT_EQ(AssetCast<TTestAsset>(nullptr), nullptr);
}

TEST(TAssetTest, SharedFromThisIsEmptyWithoutASharedOwner)
{
    // No shared_ptr owns an object on the stack, so SharedFromThis has to answer with an empty
    // pointer here instead of throwing.
    TTestAsset unowned;
    EXPECT_EQ(unowned.SharedFromThis(), nullptr);
    // Nobody to hand it to: it stays unloaded instead of failing hard.
    unowned.Load(false);
    EXPECT_EQ(unowned.GetState(), TAsset::kNotLoaded);

    auto owned = std::make_shared<TTestAsset>();
    EXPECT_EQ(owned->SharedFromThis(), owned);
}

TEST(TAssetTest, TheDeviceStepRunsOncePerLoadAndOnlyOnLoadedAssets)
{
    auto asset = std::make_shared<TTestAsset>();
    EXPECT_FALSE(asset->FinishOnMainThread()) << "not loaded yet";
    EXPECT_EQ(asset->finishes, 0);

    asset->SetState(TAsset::kLoaded);
    EXPECT_TRUE(asset->FinishOnMainThread());
    // The second call answers true without running the step again, so finishes stays at 1.
    EXPECT_TRUE(asset->FinishOnMainThread());
    EXPECT_EQ(asset->finishes, 1);
    EXPECT_TRUE(asset->IsFinished());

    auto failing = std::make_shared<TTestAsset>();
    failing->finishResult = false;
    failing->SetState(TAsset::kLoaded);
    EXPECT_FALSE(failing->FinishOnMainThread());
    EXPECT_EQ(failing->GetState(), TAsset::kFailed);
}
} // namespace TAssetTestFile
