/*
 * Checks the state an effect holds, the changed mark that its setters raise, and the way Apply
 * passes the state to the device. Setters raise the mark only when a value really changes, and
 * TakeChanged reports and clears one mark at a time along the chain of next passes. A new effect
 * starts with its mark raised, so tests that look for a later change settle the effect first. The
 * Apply test alone needs a renderer and runs it on the null device.
 */
#include "engine/scene/T2dEffect.h"

#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TRendererState.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace TEffectTestFile
{
namespace
{

// An effect whose changed mark has been taken, so that a test sees only what it changes itself.
template <class T>
std::shared_ptr<T> Settled(std::shared_ptr<T> effect)
{
    // One call clears a single mark, and an effect with next passes can have several raised, so
    // the loop runs until the whole chain is quiet.
    while (effect->TakeChanged())
    {
    }
    return effect;
}

TEST(EffectTest, ANewEffectReportsAChangeOnceAndUnchangedValuesRaiseNothing)
{
    auto effect = std::make_shared<TEffect>();
    EXPECT_TRUE(effect->TakeChanged());
    EXPECT_FALSE(effect->TakeChanged());

    // These are the values a new effect already holds. Each setter must compare before it raises
    // the mark.
    effect->SetBlendMode(kBlendAlpha);
    effect->SetCullMode(kCullNone);
    effect->SetColorWrite(true);
    effect->SetAlphaWrite(true);
    effect->SetDepthTest(false);
    effect->SetDepthWrite(false);
    EXPECT_FALSE(effect->TakeChanged());
}

TEST(EffectTest, EverySetterThatChangesAValueRaisesTheMark)
{
    // Each value differs from what a new TBasicEffect holds, otherwise the first call would raise
    // nothing. SetNextPass has to stay last, because the loop below skips the repeat check by
    // position; new setters go in front of it.
    const std::vector<void (*)(TBasicEffect&)> changes = {
        [](TBasicEffect& e) { e.SetBlendMode(kBlendAdditive); },
        [](TBasicEffect& e) { e.SetCullMode(kCullClockwise); },
        [](TBasicEffect& e) { e.SetColorWrite(false); },
        [](TBasicEffect& e) { e.SetAlphaWrite(false); },
        [](TBasicEffect& e) { e.SetDepthTest(true); },
        [](TBasicEffect& e) { e.SetDepthWrite(true); },
        [](TBasicEffect& e) { e.SetFilter(kFilterPoint); },
        [](TBasicEffect& e) { e.SetAddressU(kAddressWrap); },
        [](TBasicEffect& e) { e.SetAddressV(kAddressMirror); },
        [](TBasicEffect& e) { e.SetNextPass(std::make_shared<TEffect>()); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        // A fresh effect for each entry, so that a mark left by one change cannot stand in for
        // another.
        auto effect = Settled(std::make_shared<TBasicEffect>());
        changes[i](*effect);
        EXPECT_TRUE(effect->TakeChanged()) << "change " << i;
        changes[i](*effect);
        if (i + 1 < changes.size()) // a new next pass is always another object
        {
            EXPECT_FALSE(effect->TakeChanged()) << "change " << i << " repeated";
        }
    }
}

TEST(EffectTest, ANewTextureIsNoticedByTheRendererNotByTheMark)
{
    auto effect = Settled(std::make_shared<TBasicEffect>());
    auto texture = std::make_shared<TestSurfaceTexture>(4, 4);
    // Unlike the other setters, SetTexture leaves the mark alone, so code that waits for
    // TakeChanged does not learn of a new texture.
    effect->SetTexture(texture);
    EXPECT_FALSE(effect->TakeChanged());
    EXPECT_EQ(effect->GetTexture(), texture);
    effect->SetTexture(nullptr);
    EXPECT_EQ(effect->GetTexture(), nullptr);
    // The base class can be asked for a texture too and answers null.
    EXPECT_EQ(std::make_shared<TEffect>()->GetTexture(), nullptr);
}

TEST(EffectTest, TakeChangedClearsOnlyTheFirstRaisedMarkAlongThePasses)
{
    auto third = std::make_shared<TEffect>();
    auto second = std::make_shared<TEffect>();
    auto first = std::make_shared<TEffect>();
    first->SetNextPass(second);
    second->SetNextPass(third);
    // Creating the effects and linking them raised marks on the way. Settling through the first
    // clears those of all three, as the chain is already linked.
    Settled(first);

    second->SetDepthTest(true);
    third->SetDepthTest(true);
    EXPECT_TRUE(first->TakeChanged()); // takes the second's mark
    EXPECT_TRUE(third->TakeChanged()); // the third's is still raised
    EXPECT_FALSE(first->TakeChanged());
}

TEST(EffectTest, OpaqueAndReplaceBlendingTurnTheAlphaTestOff)
{
    struct Case
    {
        int32_t mode;
        uint8_t alphaRef;
    };
    const Case cases[] = {{kBlendAlpha, 1},    {kBlendOpaque, 0},  {kBlendAdditive, 1}, {kBlendDarken, 1},
                          {kBlendMultiply, 1}, {kBlendReplace, 0}, {kBlendKeepAlpha, 1}};
    for (const Case& c : cases)
    {
        TEffect effect;
        // Starting from kBlendOpaque sets the alpha reference to 0, so modes that need 1 must
        // restore it themselves. With kBlendAlpha the reference goes 1, 0, 1; without this line it
        // would be 1 from the start and prove nothing.
        effect.SetBlendMode(kBlendOpaque);
        effect.SetBlendMode(c.mode);
        EXPECT_EQ(effect.GetBlendMode(), c.mode);
        EXPECT_EQ(effect.GetAlphaRef(), c.alphaRef) << "mode " << c.mode;
    }
}

TEST(EffectTest, ANewEffectHasTheStatesOfFlat2dDrawing)
{
    auto effect = NewT2dEffect();
    EXPECT_EQ(effect->GetBlendMode(), kBlendAlpha);
    EXPECT_EQ(effect->GetCullMode(), kCullNone);
    EXPECT_TRUE(effect->GetColorWrite());
    EXPECT_TRUE(effect->GetAlphaWrite());
    EXPECT_FALSE(effect->GetDepthTest());
    EXPECT_FALSE(effect->GetDepthWrite());
    EXPECT_EQ(effect->GetAlphaRef(), 1);
    EXPECT_EQ(effect->GetFilter(), kFilterLinear);
    EXPECT_EQ(effect->GetAddressU(), kAddressClamp);
    EXPECT_EQ(effect->GetAddressV(), kAddressClamp);
    EXPECT_EQ(effect->GetNextPass(), nullptr);
}

TEST(EffectTest, DefaultsAreThoseOfADepthTestedSurface)
{
    TEffect plain;
    // SetDefaults does not bring back the state of a new effect: culling goes from none to
    // counter-clockwise, and depth test and depth write go from off to on.
    plain.SetDefaults();
    EXPECT_EQ(plain.GetCullMode(), kCullCounterClockwise);
    EXPECT_TRUE(plain.GetDepthTest());
    EXPECT_TRUE(plain.GetDepthWrite());

    T2dEffect textured;
    // The texture addressing changes as well, from the clamp of a new effect to wrap, on top of
    // the changes that the base class makes.
    textured.SetDefaults();
    EXPECT_EQ(textured.GetAddressU(), kAddressWrap);
    EXPECT_EQ(textured.GetAddressV(), kAddressWrap);
    EXPECT_EQ(textured.GetCullMode(), kCullCounterClockwise);
}

TEST(EffectTest, EachClassKnowsItsNameAndItsBases)
{
    const TEffect::TClassId effect = TEffect::ClassId();
    const TEffect::TClassId basic = TBasicEffect::ClassId();
    const TEffect::TClassId flat = T2dEffect::ClassId();
    struct Case
    {
        std::shared_ptr<TEffect> object;
        const char* name;
        bool isEffect, isBasic, is2d;
    };
    const Case cases[] = {
        {std::make_shared<TEffect>(), "TEffect", true, false, false},
        {std::make_shared<TBasicEffect>(), "TBasicEffect", true, true, false},
        {NewT2dEffect(), "T2dEffect", true, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.object->GetClassName(), c.name);
        EXPECT_EQ(c.object->IsKindOf(effect), c.isEffect) << c.name;
        EXPECT_EQ(c.object->IsKindOf(basic), c.isBasic) << c.name;
        EXPECT_EQ(c.object->IsKindOf(flat), c.is2d) << c.name;
        // IsA follows the base classes just as IsKindOf does: a T2dEffect is a TBasicEffect here,
        // so IsA is no test for the exact class.
        EXPECT_EQ(c.object->IsA(basic), c.isBasic) << c.name;
    }
}

TEST(EffectTest, ACloneCopiesTheStatesAndSharesTheNextPassAndTexture)
{
    auto next = std::make_shared<TEffect>();
    auto texture = std::make_shared<TestSurfaceTexture>(4, 4);
    auto original = NewT2dEffect();
    original->SetBlendMode(kBlendReplace);
    original->SetFilter(kFilterPoint);
    original->SetAddressV(kAddressMirror);
    original->SetNextPass(next);
    original->SetTexture(texture);
    // The next pass is shared with the copy, so a mark still raised on it would show up in the
    // copy's TakeChanged below.
    Settled(original);

    std::shared_ptr<TEffect> copy = original->Clone();
    ASSERT_NE(copy, original);
    ASSERT_TRUE(copy->IsKindOf(T2dEffect::ClassId()));
    // The static cast relies on the class check above, which has to stay an ASSERT so that the
    // test stops before a wrong cast.
    auto basic = std::static_pointer_cast<TBasicEffect>(copy);
    EXPECT_EQ(basic->GetBlendMode(), kBlendReplace);
    // Never set directly: the 0 came with kBlendReplace and has to be copied along with it.
    EXPECT_EQ(basic->GetAlphaRef(), 0);
    EXPECT_EQ(basic->GetFilter(), kFilterPoint);
    EXPECT_EQ(basic->GetAddressV(), kAddressMirror);
    EXPECT_EQ(basic->GetNextPass(), next);
    EXPECT_EQ(basic->GetTexture(), texture);
    // A clone starts without a raised mark, unlike an effect that is newly made.
    EXPECT_FALSE(basic->TakeChanged());
    // Holds only if the copy is owned by a shared_ptr of its own; a copied weak reference would
    // lead back to the original.
    EXPECT_EQ(copy->shared_from_this(), copy);
}

// Applying an effect only records the requested states in the device layer.
class EffectApplyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSettings::Clear();
        // The setting must be in place before GetInstance is called, or the renderer would not be
        // told to use the null device.
        TSettings::Set("gfxnull", "1");
        m_renderer = TRenderer::GetInstance();
    }
    void TearDown() override
    {
        // The renderer goes first, while its settings still stand. Destroying it keeps requested
        // states from leaking into the next test.
        TRenderer::Destroy();
        TSettings::Clear();
    }

    TRenderer* m_renderer = nullptr;
};

TEST_F(EffectApplyTest, ABasicEffectWritesItsStatesIntoTheRequestedBlock)
{
    auto effect = std::make_shared<TBasicEffect>();
    effect->SetBlendMode(kBlendOpaque);
    effect->SetColorWrite(false);
    effect->SetCullMode(kCullClockwise);
    effect->SetDepthTest(true);
    effect->SetDepthWrite(true);
    effect->SetFilter(kFilterPoint);
    effect->SetAddressU(kAddressWrap);
    effect->SetAddressV(kAddressMirror);

    RendererImpl& device = *TRenderer::GetDevice();
    // Apply takes both the device and the renderer's own state; the checks below read only what
    // reached the device.
    EXPECT_TRUE(effect->Apply(device, m_renderer->GetState()));
    const TRenderStateBlock& requested = device.GetRequestedState();
    EXPECT_EQ(requested.blendMode, kBlendOpaque);
    EXPECT_EQ(requested.writeColour, 0);
    // Colour and alpha writes are separate switches: turning colour off leaves alpha at its
    // initial 1.
    EXPECT_EQ(requested.writeAlpha, 1);
    // No call above sets this; it follows from kBlendOpaque.
    EXPECT_EQ(requested.alphaTestReference, 0);
    EXPECT_EQ(requested.cullMode, kCullClockwise);
    EXPECT_EQ(requested.depthTest, 1);
    EXPECT_EQ(requested.depthWrite, 1);
    EXPECT_EQ(requested.textureFilter, kFilterPoint);
    EXPECT_EQ(requested.addressing[0].u, kAddressWrap);
    EXPECT_EQ(requested.addressing[0].v, kAddressMirror);
    // Apply stops at the requested block. The applied block is still unset because nothing has
    // been drawn yet.
    EXPECT_EQ(device.GetAppliedState().blendMode, TRenderStateBlock::kUnset);
}

} // namespace
} // namespace TEffectTestFile
