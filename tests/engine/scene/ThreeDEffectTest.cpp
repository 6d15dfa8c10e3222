/*
 * Applies the lit, toon and inking effects to a null device and compares what they requested with
 * what they should have. Most tests build an effect, set the renderer's side through State(), call
 * Apply and read the device's requested state, so nothing is drawn. Lights carry a number in their
 * red component, which lets a slot's content be read back as an integer. The two outline tests go
 * through the renderer instead, from BeginDraw to EndDraw, and look at the draws recorded on the
 * way.
 */
#include "engine/scene/T2dEffect.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TInkingEffect.h"
#include "engine/scene/TToonShadingEffect.h"
#include "tests/engine/render/NullRendererFixture.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace ThreeDEffectTestFile
{
namespace
{

// A light told apart from the others by its diffuse red.
TLight LightNumbered(int number, bool enabled = true)
{
    // Number 3 is stored as red 0.3, and SlotNumbers multiplies by ten to get it back. Number 0
    // must not be used for an enabled light, because 0 is what SlotNumbers reports for a disabled
    // one.
    TLight light;
    light.diffuse = TColor(static_cast<float>(number) / 10.0f, 0.0f, 0.0f, 1.0f);
    light.enabled = enabled;
    return light;
}

// The numbers of the lights in the device's requested slots; 0 for a disabled light.
std::vector<int> SlotNumbers(const RendererImpl& device)
{
    // The result has one entry for each slot, in slot order, so a test can compare the whole row
    // at once. Adding 0.5 before the cast rounds to the nearest number; without it a product a
    // hair under 7 would be cut down to 6.
    std::vector<int> numbers;
    for (const TLight& light : device.GetRequestedState().lights)
        numbers.push_back(light.enabled ? static_cast<int>(light.diffuse.r * 10.0f + 0.5f) : 0);
    return numbers;
}

// Takes the changed mark until none is left and returns the same effect, so that it can wrap a
// factory call. Tests that watch the mark start from here; otherwise a mark left from construction
// could pass for a change of their own.
template <class T>
std::shared_ptr<T> Settled(std::shared_ptr<T> effect)
{
    while (effect->TakeChanged())
    {
    }
    return effect;
}

// 3D effects applied on the null device: what they request of the device layer.
class ThreeDEffectTest : public NullRendererTest
{
protected:
    // Goes straight to the device, past the renderer, with whatever the test has put into State().
    // The result is the effect's own answer: true from the lit and toon effects below, false from
    // the inking effect, which draws itself.
    bool Apply(TEffect& effect) { return effect.Apply(*m_device, State()); }
};

TEST_F(ThreeDEffectTest, NewEffectsHaveTheStatesOfALitDepthTestedSurface)
{
    T3dEffect lit;
    TInkingEffect ink;
    // The inking effect is a T3dEffect as well, so both are checked through the base pointer and
    // must start from the same defaults.
    for (const T3dEffect* effect : {static_cast<const T3dEffect*>(&lit), static_cast<const T3dEffect*>(&ink)})
    {
        EXPECT_EQ(effect->GetAddressU(), kAddressWrap);
        EXPECT_EQ(effect->GetAddressV(), kAddressWrap);
        EXPECT_EQ(effect->GetCullMode(), kCullCounterClockwise);
        EXPECT_TRUE(effect->GetDepthTest());
        EXPECT_TRUE(effect->GetDepthWrite());
        EXPECT_EQ(effect->GetBlendMode(), kBlendAlpha);
        EXPECT_EQ(effect->GetFilter(), kFilterLinear);
        EXPECT_EQ(effect->GetShadeMode(), kRenderModeGouraud);
        EXPECT_FALSE(effect->HasAmbient());
        EXPECT_EQ(effect->GetMaterial(), TMaterial());
        for (int32_t i = 0; i < T3dEffect::kLightCount; ++i)
            EXPECT_FALSE(effect->GetLight(i).enabled);
    }
    EXPECT_EQ(ink.GetInkColor(), TColor(0.0f, 0.0f, 0.0f, 1.0f)) << "opaque black";
    EXPECT_FLOAT_EQ(ink.GetInkWidth(), 3.0f);

    // The toon effect does not derive from T3dEffect, so it cannot join the loop above and its
    // defaults are checked separately.
    TToonShadingEffect toon;
    EXPECT_EQ(toon.GetCullMode(), kCullCounterClockwise);
    EXPECT_TRUE(toon.GetDepthTest());
    EXPECT_TRUE(toon.GetDepthWrite());
    for (int32_t i = 0; i < TToonShadingEffect::kLightCount; ++i)
        EXPECT_FALSE(toon.GetLight(i).enabled);
}

TEST_F(ThreeDEffectTest, EachClassKnowsItsNameAndItsBases)
{
    // The flags isBasic and is3d are asked with IsKindOf, which counts base classes, so both are
    // true for the inking effect too. The flags isToon and isInking are asked with IsA and hold
    // for one row each.
    struct Case
    {
        std::shared_ptr<TEffect> object;
        const char* name;
        bool isBasic, is3d, isToon, isInking;
    };
    const Case cases[] = {
        {NewT3dEffect(), "T3dEffect", true, true, false, false},
        {NewToonShadingEffect(), "TToonShadingEffect", false, false, true, false},
        {NewInkingEffect(), "TInkingEffect", true, true, false, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.object->GetClassName(), c.name);
        EXPECT_TRUE(c.object->IsKindOf(TEffect::ClassId())) << c.name;
        EXPECT_EQ(c.object->IsKindOf(TBasicEffect::ClassId()), c.isBasic) << c.name;
        EXPECT_EQ(c.object->IsKindOf(T3dEffect::ClassId()), c.is3d) << c.name;
        EXPECT_EQ(c.object->IsA(TToonShadingEffect::ClassId()), c.isToon) << c.name;
        EXPECT_EQ(c.object->IsA(TInkingEffect::ClassId()), c.isInking) << c.name;
        EXPECT_FALSE(c.object->IsKindOf(T2dEffect::ClassId())) << c.name;

        // The copy is made through a TEffect pointer, so the class name shows whether the derived
        // class made it. An inking effect that was cloned by its base would come back named
        // T3dEffect.
        std::shared_ptr<TEffect> copy = c.object->Clone();
        ASSERT_NE(copy, c.object);
        EXPECT_STREQ(copy->GetClassName(), c.name);
    }
}

TEST_F(ThreeDEffectTest, OwnLightsTakeTheFirstSlotsAndEnabledSceneLightsTheRest)
{
    // Four device slots are to be filled. The effect's own lights sit at its indices 0 and 2 but
    // are packed into slots 0 and 1. Scene lights 3 and 5 then take slots 2 and 3, light 4 is
    // passed over because it is disabled, and 6, 7 and 8 find no room.
    State().sceneLights = {LightNumbered(3), LightNumbered(4, false), LightNumbered(5),
                           LightNumbered(6), LightNumbered(7),        LightNumbered(8)};
    auto lit = Settled(NewT3dEffect());
    lit->SetLight(0, LightNumbered(1));
    lit->SetLight(2, LightNumbered(2));
    EXPECT_TRUE(Apply(*lit));
    EXPECT_EQ(SlotNumbers(*m_device), (std::vector<int>{1, 2, 3, 5}))
        << "the disabled scene light is skipped";

    // Here the own lights sit at indices 1 and 2 and are again packed to the front, which leaves
    // one of the three slots for scene light 3.
    auto toon = NewToonShadingEffect();
    toon->SetLight(1, LightNumbered(1));
    toon->SetLight(2, LightNumbered(2));
    // Light 9 is put into the last slot by hand, so that a toon effect writing a fourth slot would
    // be noticed.
    m_device->SetLight(3, LightNumbered(9));
    EXPECT_TRUE(Apply(*toon));
    EXPECT_EQ(SlotNumbers(*m_device), (std::vector<int>{1, 2, 3, 9}))
        << "three slots; the fourth is untouched";
}

TEST_F(ThreeDEffectTest, SlotsLeftEmptyAreSwitchedOffNotLeftToAnEarlierDraw)
{
    State().sceneLights = {LightNumbered(6), LightNumbered(7)};
    auto lit = NewT3dEffect();
    Apply(*lit);
    EXPECT_EQ(SlotNumbers(*m_device), (std::vector<int>{6, 7, 0, 0}));

    // Light 8 stands for the leftover of an earlier draw. The effect has no light for that slot
    // and must write a disabled one there, or the old light would go on shining on the next mesh.
    m_device->SetLight(3, LightNumbered(8));
    State().sceneLights = {LightNumbered(6, false)};
    Apply(*lit);
    EXPECT_EQ(SlotNumbers(*m_device), (std::vector<int>{0, 0, 0, 0})) << "a light switched off goes out";

    // The same leftover must survive this time, since the slot lies beyond the toon effect's
    // three. Those three are switched off because the only scene light is disabled.
    m_device->SetLight(3, LightNumbered(8));
    Apply(*NewToonShadingEffect());
    EXPECT_EQ(SlotNumbers(*m_device), (std::vector<int>{0, 0, 0, 8})) << "the toon effect has three slots";
}

TEST_F(ThreeDEffectTest, AnEffectWithoutAmbientOfItsOwnTakesTheRenderersAtEveryApply)
{
    auto borrowed = NewT3dEffect();
    auto own = NewT3dEffect();
    own->SetHasAmbient(true);
    own->SetAmbientColor(TColor(0.0f, 0.0f, 1.0f, 1.0f));
    // Two scene colours are needed: an effect that kept the ambient of its first Apply would pass
    // with red and fail with green. In the second round the device still holds the blue of the
    // other effect, so the borrowed colour must really be requested again.
    for (const TColor& scene : {TColor(1.0f, 0.0f, 0.0f, 1.0f), TColor(0.0f, 1.0f, 0.0f, 1.0f)})
    {
        State().stateBlock3d.ambientColor = scene;
        Apply(*borrowed);
        EXPECT_EQ(m_device->GetRequestedState().ambientColor, scene);
        Apply(*own);
        EXPECT_EQ(m_device->GetRequestedState().ambientColor, TColor(0.0f, 0.0f, 1.0f, 1.0f));
    }
}

TEST_F(ThreeDEffectTest, A3dEffectRequestsItsMaterialAndShading)
{
    auto lit = NewT3dEffect();
    TMaterial material;
    material.diffuse = TColor(0.5f, 0.25f, 0.125f, 1.0f);
    material.power = 8.0f;
    lit->SetMaterial(material);
    lit->SetShadeMode(kRenderModeFlat);
    EXPECT_TRUE(Apply(*lit));
    EXPECT_EQ(m_device->GetRequestedState().material, material);
    EXPECT_EQ(m_device->GetRequestedState().renderMode, kRenderModeFlat);
    // Addressing and culling were not set in this test; an effect's defaults have to reach the
    // device just as its changed values do.
    EXPECT_EQ(m_device->GetRequestedState().addressing[0].u, kAddressWrap);
    EXPECT_EQ(m_device->GetRequestedState().cullMode, kCullCounterClockwise);
}

TEST_F(ThreeDEffectTest, SettersRaiseTheChangedMarkOnlyOnAChange)
{
    auto lit = Settled(NewT3dEffect());
    // Each entry sets a value that differs from a new effect's default, so its first run is a
    // change and its second a repeat. The ambient colour is set before ambient is switched on, so
    // the mark has to rise even for a colour not yet in use.
    const std::vector<void (*)(T3dEffect&)> changes = {
        [](T3dEffect& e)
        {
            TMaterial m;
            m.power = 2.0f;
            e.SetMaterial(m);
        },
        [](T3dEffect& e) { e.SetLight(1, LightNumbered(1)); },
        [](T3dEffect& e) { e.SetAmbientColor(TColor(1.0f, 1.0f, 1.0f, 1.0f)); },
        [](T3dEffect& e) { e.SetHasAmbient(true); },
        [](T3dEffect& e) { e.SetShadeMode(kRenderModeFlat); },
    };
    for (size_t i = 0; i < changes.size(); ++i)
    {
        changes[i](*lit);
        // TakeChanged clears the mark as it reads it, so the second call reports only what the
        // repeated setter did.
        EXPECT_TRUE(lit->TakeChanged()) << "change " << i;
        changes[i](*lit);
        EXPECT_FALSE(lit->TakeChanged()) << "change " << i << " repeated";
    }
}

TEST_F(ThreeDEffectTest, AToonEffectDrawsItsTextureWithTheRampOnTheToonPipeline)
{
    auto toon = NewToonShadingEffect();
    auto texture = std::make_shared<TestSurfaceTexture>(4, 4);
    auto ramp = std::make_shared<TestSurfaceTexture>(8, 1);
    toon->SetTexture(texture);
    toon->SetRampTexture(ramp);
    EXPECT_EQ(toon->GetTexture(), texture) << "the texture, not the ramp";
    // The renderer's ambient is green and the device's is blue, so the colour found afterwards
    // tells where it came from. Blue means that the toon effect, unlike T3dEffect, does not borrow
    // the renderer's ambient.
    State().stateBlock3d.ambientColor = TColor(0.0f, 1.0f, 0.0f, 1.0f);
    m_device->SetAmbientColor(TColor(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(Apply(*toon));
    const TRenderStateBlock& requested = m_device->GetRequestedState();
    EXPECT_EQ(requested.secondTexture, TRenderStateBlock::TTextureSlot::Of(ramp));
    EXPECT_EQ(requested.renderMode, kRenderModeToon);
    EXPECT_EQ(requested.ambientColor, TColor(0.0f, 0.0f, 1.0f, 1.0f))
        << "without ambient the device keeps its own";

    toon->SetHasAmbient(true);
    toon->SetAmbientColor(TColor(1.0f, 0.0f, 0.0f, 1.0f));
    Apply(*toon);
    EXPECT_EQ(m_device->GetRequestedState().ambientColor, TColor(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(ThreeDEffectTest, AnInkingPassAsksToDrawItselfInFlatUnculledInk)
{
    auto ink = Settled(NewInkingEffect());
    ink->SetInkColor(TColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(Apply(*ink)) << "the renderer calls Draw instead of batching";
    const TRenderStateBlock& requested = m_device->GetRequestedState();
    EXPECT_EQ(requested.renderMode, kRenderModeFlat);
    EXPECT_EQ(requested.cullMode, kCullNone);
    // The ink colour is requested as ambient, diffuse and emissive alike, with a power of zero, so
    // the outline comes out in one plain colour.
    EXPECT_EQ(requested.ambientColor, TColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(requested.material.diffuse, TColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(requested.material.emissive, TColor(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(requested.material.power, 0.0f);
    // Applying with a new ink colour may mark the effect once. The second Apply finds its states
    // already in that colour and must leave the mark down, or the effect would look changed at
    // every draw.
    EXPECT_TRUE(ink->TakeChanged()) << "a new ink colour changes the states once";
    Apply(*ink);
    EXPECT_FALSE(ink->TakeChanged()) << "the same ink again changes nothing";
}

TEST_F(ThreeDEffectTest, AnInkingPassDrawsTheOutlineAndLeavesTheTransformsAsTheyWere)
{
    // One triangle in front of the eye; the normal of its last corner turns away from it, so the
    // outline crosses two of its edges: one strip of two triangles.
    const TVertexLit triangle[3] = {{0.0f, 0.0f, 5.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
                                    {1.0f, 0.0f, 5.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f},
                                    {0.0f, 1.0f, 5.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}};
    const uint16_t indices[3] = {0, 1, 2};
    // The inking effect hangs behind the mesh effect as its next pass, so a single draw call below
    // yields both the filled triangle and its outline.
    auto mesh = NewT3dEffect();
    mesh->SetNextPass(NewInkingEffect());

    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin3d());
    // World and projection are given values other than identity, so that a transform which the
    // inking pass replaced and did not put back would show. The view is left alone and must still
    // be the identity.
    TMat4 world;
    world.Translate(TVec3(0.25f, 0.0f, 0.0f));
    TMat4 projection;
    projection.SetOrtho(-2.0f, 2.0f, -2.0f, 2.0f, 0.0f, 10.0f);
    m_renderer->SetWorldTransform(world);
    m_renderer->SetProjectionTransform(projection);
    m_renderer->SetEffect(mesh);
    m_null->ClearDraws();
    m_renderer->DrawIndexedVertices(kPrimitiveTriangleList, TVertexSet(triangle, 3), indices, 3);

    // The transforms are read before End3d, so the comparison sees what the draw call left behind
    // and not what closing the 3D block may do.
    const TMat4 worldAfter = m_renderer->GetWorldTransform();
    const TMat4 projectionAfter = m_renderer->GetProjectionTransform();
    const TMat4 viewAfter = m_renderer->GetViewTransform();
    m_renderer->End3d();
    m_renderer->EndDraw(true);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // A row is four floats in sequence starting at x, so index c steps through x, y, z and
            // w. The comparison is exact, since the pass should restore the stored values rather
            // than compute them anew.
            const float* after = &worldAfter.row[r].x;
            const float* before = &world.row[r].x;
            EXPECT_EQ(after[c], before[c]) << "world " << r << ", " << c;
            EXPECT_EQ((&projectionAfter.row[r].x)[c], (&projection.row[r].x)[c])
                << "projection " << r << ", " << c;
            EXPECT_EQ((&viewAfter.row[r].x)[c], r == c ? 1.0f : 0.0f) << "view " << r << ", " << c;
        }
    }
    // Edges 0-2 and 1-2 each join a corner facing the eye to one turned away, while edge 0-1 does
    // not. The line between the two crossings becomes two triangles, which makes six vertices.
    int outlineVertices = 0;
    int meshTriangles = 0;
    for (const TNullGraphicsDevice::TDraw& draw : Draws())
    {
        // The two passes are told apart by vertex size: the outline is sent as coloured vertices,
        // the mesh as lit ones.
        if (draw.stride == static_cast<int32_t>(sizeof(TVertexColoured)))
            outlineVertices += draw.vertexCount;
        else
            meshTriangles += draw.primitiveCount;
    }
    EXPECT_EQ(meshTriangles, 1) << "the first pass draws the mesh";
    EXPECT_EQ(outlineVertices, 6) << "the inking pass draws one strip";
}

TEST_F(ThreeDEffectTest, AnInkingPassOutlinesOnlyLitVertices)
{
    const TVertexColoured coloured[3] = {{0.0f, 0.0f, 5.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                         {1.0f, 0.0f, 5.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                                         {0.0f, 1.0f, 5.0f, 0xFFFFFFFFu, 0.0f, 0.0f}};
    ASSERT_TRUE(m_renderer->BeginDraw());
    ASSERT_TRUE(m_renderer->Begin3d());
    // The inking effect is the only pass here, so any draw that is recorded would have to be an
    // outline.
    m_renderer->SetEffect(NewInkingEffect());
    m_null->ClearDraws();
    m_renderer->DrawVertices(kPrimitiveTriangleList, TVertexSet(coloured, 3, kVertexFormatColoured));
    m_renderer->End3d();
    m_renderer->EndDraw(true);
    EXPECT_TRUE(Draws().empty()) << "coloured vertices carry no normals to find an outline from";
}

} // namespace
} // namespace ThreeDEffectTestFile
} // namespace KW50
