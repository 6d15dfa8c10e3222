/*
 * Checks how effect messages become effect objects and how those objects are written back.
 * EffectWith builds a message holding a chosen set of empty parts, a test fills in the fields it
 * cares about, and CreateEffect turns the result into an object that is read through its getters
 * or saved into a fresh message. The first fixture keeps the log in a temporary folder, so that
 * its tests can count what was written there. The second registers textures in the asset manager
 * under exact names, so that comparing pointers tells which name a lookup ended on.
 */
#include "engine/scene/EffectLoading.h"
#include "core/effect.pb.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/scene/T2dEffect.h"
#include "engine/scene/T3dEffect.h"
#include "engine/scene/TInkingEffect.h"
#include "engine/scene/TToonShadingEffect.h"
#include "tests/engine/scene/SceneFileFixture.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace KW50
{
namespace EffectLoadingTestFile
{
namespace
{

// Which parts of an effect message are present.
enum TPart : unsigned
{
    // Each part has a bit of its own, so a set is written with |. k2d | k3d is 4 | 8 = 12, and a
    // failing case prints that sum as "parts 12".
    kAbstract = 1u << 0,
    kBasic = 1u << 1,
    k2d = 1u << 2,
    k3d = 1u << 3,
    kToon = 1u << 4,
    kInking = 1u << 5,
};

// Calling mutable_x() is enough to make a part present, even though none of its fields is set. A
// part made here therefore reads as its defaults until the test fills it in, and parts 0 gives an
// empty message.
KwProtoBuf::Effect EffectWith(unsigned parts)
{
    KwProtoBuf::Effect message;
    if (parts & kAbstract)
        message.mutable_abstract_effect();
    if (parts & kBasic)
        message.mutable_basic_effect();
    if (parts & k2d)
        message.mutable_effect2d();
    if (parts & k3d)
        message.mutable_effect3d();
    if (parts & kToon)
        message.mutable_toon_shading_effect();
    if (parts & kInking)
        message.mutable_inking_effect();
    return message;
}

// Logging into a folder of the test's own.
class EffectLoadingTest : public testing::Test
{
protected:
    // The log is pointed away from the folder in TearDown, while m_folder still exists: gtest
    // destroys the fixture and its members only after TearDown has run.
    void SetUp() override { LogInit(m_folder.Path().c_str()); }
    void TearDown() override { LogInit(nullptr); }

    // Counts matches, not lines, by reading the whole log file again on each call. The search
    // resumes after the end of a match, so overlapping matches count once. The text must not be
    // empty, since the search would then find the same position forever. A file that can't be
    // opened gives an empty string and a count of 0.
    int CountInLog(const std::string& text) const
    {
        std::ifstream file(m_folder / "logfile.txt");
        std::stringstream content;
        content << file.rdbuf();
        const std::string log = content.str();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder m_folder;
};

TEST_F(EffectLoadingTest, TheKindIsTheFirstPartPresentOfInkingToon3dAnd2d)
{
    struct Case
    {
        unsigned parts;
        const char* kind; // null: no effect
    };
    // The rows with two neighbouring kinds show which one wins: 3d over 2d, toon over 3d, inking
    // over toon. An abstract part alone makes a plain TEffect, but adding a basic part without one
    // of the four kinds makes no effect at all.
    const Case cases[] = {
        {kAbstract, "TEffect"},
        {k2d, "T2dEffect"},
        {k2d | k3d, "T3dEffect"},
        {k3d | kToon, "TToonShadingEffect"},
        {kToon | kInking, "TInkingEffect"},
        {kAbstract | kBasic | k2d, "T2dEffect"},
        {kAbstract | kBasic, nullptr},
        {kBasic, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<TEffect> effect = CreateEffect(str("models/ship"), EffectWith(c.parts));
        if (!c.kind)
        {
            EXPECT_EQ(effect, nullptr) << "parts " << c.parts;
            // A null effect has no class name to ask for, so the case ends here.
            continue;
        }
        ASSERT_NE(effect, nullptr) << "parts " << c.parts;
        EXPECT_STREQ(effect->GetClassName(), c.kind);
    }
    // Three rows expect no effect, but only two of them have a basic part. The empty message
    // yields null without adding this text to the log.
    EXPECT_EQ(CountInLog("An un-subclassed TBasicEffect was found in the p3d file.  TBasicEffects cannot be "
                         "instantiated."),
              2)
        << "one line for each message with only the basic part";
}

TEST_F(EffectLoadingTest, AnEffectWithoutItsBasePartHasEveryBaseStateOffOrUnspecified)
{
    // Only the 3d part is present, so the abstract and basic fields read as defaults: false for
    // the switches and unspecified, -1 at run time, for the enumerations.
    std::shared_ptr<TEffect> effect = CreateEffect(str("ship"), EffectWith(k3d));
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->GetColorWrite());
    EXPECT_FALSE(effect->GetDepthTest());
    EXPECT_FALSE(effect->GetDepthWrite());
    EXPECT_EQ(effect->GetBlendMode(), -1);
    EXPECT_EQ(effect->GetCullMode(), -1);
    EXPECT_TRUE(effect->GetAlphaWrite()) << "not stored: keeps the constructor's value";
    EXPECT_EQ(effect->GetAlphaRef(), TEffect::kAlphaTestDefault);
    // static_pointer_cast checks nothing at run time. It is valid here because a message whose
    // only part is the 3d one makes a T3dEffect.
    auto lit = std::static_pointer_cast<T3dEffect>(effect);
    EXPECT_EQ(lit->GetFilter(), -1);
    EXPECT_EQ(lit->GetAddressU(), -1);
    EXPECT_EQ(lit->GetShadeMode(), -1);
    EXPECT_FALSE(lit->HasAmbient());
}

TEST_F(EffectLoadingTest, StoredEnumerationsReadShiftedAndAreWrittenBack)
{
    // stored value -> runtime value, for each enumeration; 1 is unspecified and reads -1.
    struct Case
    {
        int stored;
        int blend, cull, filter, address, shade;
    };
    // The enumerations differ in length, so a -1 below the first row means that the code has no
    // runtime value there. Stored 4, for example, is a blend, cull and address mode but neither a
    // filter nor a shade mode.
    const Case cases[] = {
        {1, -1, -1, -1, -1, -1},
        {2, kBlendAlpha, kCullNone, kFilterPoint, kAddressClamp, kRenderModeFlat},
        {3, kBlendOpaque, kCullClockwise, kFilterLinear, kAddressWrap, kRenderModeGouraud},
        {4, kBlendAdditive, kCullCounterClockwise, -1, kAddressMirror, -1},
        {5, kBlendDarken, -1, -1, -1, -1},
        {6, kBlendMultiply, -1, -1, -1, -1},
    };
    // The code expected after saving. A runtime value of -1 is written as 1, whatever code the row
    // started from: the filter in row 4 comes back as 1, while the blend mode in that row comes
    // back as 4.
    auto valid = [](int runtime, int stored) { return runtime == -1 ? 1 : stored; };
    for (const Case& c : cases)
    {
        KwProtoBuf::Effect message = EffectWith(kAbstract | kBasic | k3d);
        message.mutable_abstract_effect()->set_blend_mode(static_cast<KwProtoBuf::BlendMode>(c.stored));
        // A generated setter may assert on a number its enumeration doesn't know, so the code is
        // checked first and the field stays unset if it is unknown. The blend mode above needs no
        // check, as each row has a code that it knows.
        if (KwProtoBuf::CullMode_IsValid(c.stored))
            message.mutable_abstract_effect()->set_cull_mode(static_cast<KwProtoBuf::CullMode>(c.stored));
        if (KwProtoBuf::TextureFilter_IsValid(c.stored))
            message.mutable_basic_effect()->set_filter(static_cast<KwProtoBuf::TextureFilter>(c.stored));
        if (KwProtoBuf::TextureAddress_IsValid(c.stored))
        {
            message.mutable_basic_effect()->set_address_u(static_cast<KwProtoBuf::TextureAddress>(c.stored));
            message.mutable_basic_effect()->set_address_v(static_cast<KwProtoBuf::TextureAddress>(c.stored));
        }
        if (KwProtoBuf::ShadeMode_IsValid(c.stored))
            message.mutable_effect3d()->set_shade_mode(static_cast<KwProtoBuf::ShadeMode>(c.stored));

        auto effect = std::static_pointer_cast<T3dEffect>(CreateEffect(str("ship"), message));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetBlendMode(), c.blend) << "stored " << c.stored;
        EXPECT_EQ(effect->GetCullMode(), c.cull) << "stored " << c.stored;
        EXPECT_EQ(effect->GetFilter(), c.filter) << "stored " << c.stored;
        EXPECT_EQ(effect->GetAddressU(), c.address) << "stored " << c.stored;
        EXPECT_EQ(effect->GetAddressV(), c.address) << "stored " << c.stored;
        EXPECT_EQ(effect->GetShadeMode(), c.shade) << "stored " << c.stored;

        // Saving into a fresh message makes sure that the values compared were written by Save and
        // are not left over from the input.
        KwProtoBuf::Effect saved;
        effect->Save(saved);
        EXPECT_EQ(saved.abstract_effect().blend_mode(), valid(c.blend, c.stored)) << "stored " << c.stored;
        EXPECT_EQ(saved.abstract_effect().cull_mode(), valid(c.cull, c.stored)) << "stored " << c.stored;
        EXPECT_EQ(saved.basic_effect().filter(), valid(c.filter, c.stored)) << "stored " << c.stored;
        EXPECT_EQ(saved.basic_effect().address_u(), valid(c.address, c.stored)) << "stored " << c.stored;
        EXPECT_EQ(saved.effect3d().shade_mode(), valid(c.shade, c.stored)) << "stored " << c.stored;
    }
}

TEST_F(EffectLoadingTest, RuntimeValuesWithoutAStoredFormAreSavedAsUnspecified)
{
    // The effect is made directly because loading can't produce these values: no stored code in
    // the table above leads to kBlendReplace or kRenderModeToon.
    T3dEffect effect;
    effect.SetBlendMode(kBlendReplace);
    effect.SetShadeMode(kRenderModeToon);
    effect.SetFilter(-1);
    KwProtoBuf::Effect saved;
    effect.Save(saved);
    EXPECT_EQ(saved.abstract_effect().blend_mode(), KwProtoBuf::BLEND_UNSPECIFIED);
    EXPECT_EQ(saved.effect3d().shade_mode(), KwProtoBuf::SHADE_UNSPECIFIED);
    EXPECT_EQ(saved.basic_effect().filter(), KwProtoBuf::FILTER_UNSPECIFIED);
}

TEST_F(EffectLoadingTest, LoadingTheBlendModeKeepsTheAlphaTestReference)
{
    KwProtoBuf::Effect message = EffectWith(kAbstract);
    message.mutable_abstract_effect()->set_blend_mode(KwProtoBuf::BLEND_OPAQUE);
    std::shared_ptr<TEffect> effect = CreateEffect(str("ship"), message);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetBlendMode(), kBlendOpaque);
    // The message says nothing about the reference, so it must still have its default after a
    // blend mode has been applied.
    EXPECT_EQ(effect->GetAlphaRef(), TEffect::kAlphaTestDefault);
}

TEST_F(EffectLoadingTest, ANextPassChainIsBuiltAndSavedToItsEnd)
{
    KwProtoBuf::Effect message = EffectWith(k3d);
    KwProtoBuf::Effect& second = *message.mutable_next_pass();
    // Assigning replaces the whole message, including its next pass. Each pass must therefore be
    // assigned before mutable_next_pass() is called on it, or the pass after it would be lost.
    second = EffectWith(kToon);
    KwProtoBuf::Effect& third = *second.mutable_next_pass();
    // This pass has two kinds of part, and the inking one decides its class.
    third = EffectWith(kInking | k3d);
    third.mutable_inking_effect()->set_ink_width(2.0f);

    std::shared_ptr<TEffect> first = CreateEffect(str("ship"), message);
    // Each link is asserted before the next one is followed, since ASSERT_NE leaves the test
    // instead of going on with a null pointer.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetNextPass(), nullptr);
    ASSERT_NE(first->GetNextPass()->GetNextPass(), nullptr);
    EXPECT_STREQ(first->GetClassName(), "T3dEffect");
    EXPECT_STREQ(first->GetNextPass()->GetClassName(), "TToonShadingEffect");
    EXPECT_STREQ(first->GetNextPass()->GetNextPass()->GetClassName(), "TInkingEffect");
    EXPECT_EQ(first->GetNextPass()->GetNextPass()->GetNextPass(), nullptr);

    KwProtoBuf::Effect saved;
    first->Save(saved);
    EXPECT_TRUE(saved.has_effect3d());
    // Reading an absent next_pass() gives a default message and not a null pointer, so a chain
    // that was saved too short fails these checks without crashing.
    EXPECT_TRUE(saved.next_pass().has_toon_shading_effect());
    EXPECT_TRUE(saved.next_pass().next_pass().has_inking_effect());
    EXPECT_FLOAT_EQ(saved.next_pass().next_pass().inking_effect().ink_width(), 2.0f);
    // An empty next_pass would still count as present, so the last pass must not create one when
    // it is saved.
    EXPECT_FALSE(saved.next_pass().next_pass().has_next_pass());
}

TEST_F(EffectLoadingTest, InkingReadsItsWidthAndColourAndTheEnclosing3dPart)
{
    KwProtoBuf::Effect message = EffectWith(kInking | k3d);
    message.mutable_inking_effect()->set_ink_width(1.5f);
    // The packed order is alpha, red, green, blue: 0xFFFF0000 has alpha and red at 255 and the
    // rest at 0, which reads as (1, 0, 0, 1).
    message.mutable_inking_effect()->mutable_ink_color()->set_argb(0xFFFF0000u);
    message.mutable_effect3d()->set_shade_mode(KwProtoBuf::SHADE_FLAT);
    // The inking part's own 3D part is not read.
    message.mutable_inking_effect()->mutable_effect3d()->set_shade_mode(KwProtoBuf::SHADE_SMOOTH);

    auto ink = std::static_pointer_cast<TInkingEffect>(CreateEffect(str("ship"), message));
    ASSERT_NE(ink, nullptr);
    EXPECT_FLOAT_EQ(ink->GetInkWidth(), 1.5f);
    EXPECT_EQ(ink->GetInkColor(), TColor(1.0f, 0.0f, 0.0f, 1.0f));
    // The two 3d parts were given different shade modes, so flat shows that the outer one was
    // read. Smooth would come from the inner one.
    EXPECT_EQ(ink->GetShadeMode(), kRenderModeFlat);

    KwProtoBuf::Effect saved;
    ink->Save(saved);
    EXPECT_FLOAT_EQ(saved.inking_effect().ink_width(), 1.5f);
    EXPECT_EQ(saved.inking_effect().ink_color().argb(), 0xFFFF0000u);
    EXPECT_EQ(saved.effect3d().shade_mode(), KwProtoBuf::SHADE_FLAT);
}

TEST_F(EffectLoadingTest, The3dAndToonPartsReadTheirMaterialAndAmbient)
{
    KwProtoBuf::Effect lit = EffectWith(k3d);
    lit.mutable_effect3d()->set_ambient_enabled(true);
    lit.mutable_effect3d()->mutable_ambient()->set_argb(0xFF00FF00u);
    // Alpha 0x80 is 128, which is divided by 255. The expected value below is written as that same
    // quotient because 0.5 would not be equal to it.
    lit.mutable_effect3d()->mutable_material()->mutable_diffuse()->set_argb(0x800000FFu);
    lit.mutable_effect3d()->mutable_material()->set_power(4.0f);
    auto effect = std::static_pointer_cast<T3dEffect>(CreateEffect(str("ship"), lit));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->HasAmbient());
    EXPECT_EQ(effect->GetAmbientColor(), TColor(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(effect->GetMaterial().diffuse, TColor(0.0f, 0.0f, 1.0f, 128.0f / 255.0f));
    EXPECT_FLOAT_EQ(effect->GetMaterial().power, 4.0f);

    // The toon part has ambient and material fields of its own, so no 3d part is needed beside it.
    KwProtoBuf::Effect toonMessage = EffectWith(kToon);
    toonMessage.mutable_toon_shading_effect()->set_ambient_enabled(true);
    toonMessage.mutable_toon_shading_effect()->mutable_material()->mutable_emissive()->set_argb(0xFFFFFFFFu);
    auto toon = std::static_pointer_cast<TToonShadingEffect>(CreateEffect(str("ship"), toonMessage));
    ASSERT_NE(toon, nullptr);
    EXPECT_TRUE(toon->HasAmbient());
    EXPECT_EQ(toon->GetMaterial().emissive, TColor(1.0f, 1.0f, 1.0f, 1.0f));

    KwProtoBuf::Effect saved;
    toon->Save(saved);
    EXPECT_TRUE(saved.toon_shading_effect().ambient_enabled());
    EXPECT_EQ(saved.toon_shading_effect().material().emissive().argb(), 0xFFFFFFFFu);
}

TEST_F(EffectLoadingTest, ASaved2dEffectMakesA2dEffectAgain)
{
    auto flat = NewT2dEffect();
    flat->SetFilter(kFilterPoint);
    KwProtoBuf::Effect saved;
    // Save has to write the 2d part as well as the filter. With only abstract and basic parts,
    // CreateEffect would return null.
    flat->Save(saved);
    std::shared_ptr<TEffect> again = CreateEffect(str("ship"), saved);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetClassName(), "T2dEffect");
    EXPECT_EQ(std::static_pointer_cast<T2dEffect>(again)->GetFilter(), kFilterPoint);
}

TEST(PathFolderTest, IsTheTextBeforeTheLastSlash)
{
    // An extension makes no difference, as only the last slash counts. A path with no slash and a
    // path whose only slash comes first both give an empty folder.
    const std::pair<const char*, const char*> cases[] = {
        {"models/ship", "models"},
        {"models/ship.p3d", "models"},
        {"a/b/c", "a/b"},
        {"ship", ""},
        {"/ship", ""},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(GetPathFolder(str(path)), str(folder)) << path;
}

// Textures named by scene files, on the engine with the null device: the textures stand in the asset
// manager under the names a lookup may ask for.
class SceneTextureTest : public SceneFileTest
{
protected:
    // The asset name is the given string, unchanged. m_textures keeps a reference until the test
    // ends, so the texture stays alive however the manager holds it.
    std::shared_ptr<TestSurfaceTexture> Texture(const char* name)
    {
        auto texture = std::make_shared<TestSurfaceTexture>(4, 4);
        GetAssetManager()->RegisterAsset(str(name), texture, false);
        m_textures.push_back(texture);
        return texture;
    }
    // Loads a 2d effect as if it came from scenePath, which supplies the folder for the lookup.
    // Null means either that no effect was made or that it has no texture.
    std::shared_ptr<TTexture> BasicTextureOf(const char* scenePath, const char* name)
    {
        KwProtoBuf::Effect message = EffectWith(k2d);
        message.mutable_basic_effect()->set_texture(name);
        auto effect = std::static_pointer_cast<T2dEffect>(CreateEffect(str(scenePath), message));
        return effect ? effect->GetTexture() : nullptr;
    }

    std::vector<std::shared_ptr<TTexture>> m_textures;
};

TEST_F(SceneTextureTest, BasicTexturesAreLookedUpBesideTheSceneFirstThenAsStored)
{
    // Both names are registered, so the pointer tells which one was used. From "models/ship" the
    // name "models/hull.png" is found first. From "other/ship" there is no "other/hull.png", so
    // the lookup falls back to "hull.png".
    auto beside = Texture("models/hull.png");
    auto stored = Texture("hull.png");
    EXPECT_EQ(BasicTextureOf("models/ship", "hull.png"), beside);
    EXPECT_EQ(BasicTextureOf("models/ship.p3d", "hull.png"), beside);
    EXPECT_EQ(BasicTextureOf("other/ship", "hull.png"), stored);
    EXPECT_EQ(BasicTextureOf("ship", "hull.png"), stored);
    EXPECT_EQ(BasicTextureOf("ship", "missing.png"), nullptr);
}

TEST_F(SceneTextureTest, ToonTexturesAreLookedUpAsStored)
{
    // This texture lies beside the scene and would be found if toon textures were looked up as
    // basic ones are. The test expects the one named "hull.png" instead.
    Texture("models/hull.png");
    auto stored = Texture("hull.png");
    auto ramp = Texture("ramp.png");
    KwProtoBuf::Effect message = EffectWith(kToon);
    message.mutable_toon_shading_effect()->set_texture("hull.png");
    message.mutable_toon_shading_effect()->set_ramp_texture("ramp.png");
    auto toon = std::static_pointer_cast<TToonShadingEffect>(CreateEffect(str("models/ship"), message));
    ASSERT_NE(toon, nullptr);
    EXPECT_EQ(toon->GetTexture(), stored);
    EXPECT_EQ(toon->GetRampTexture(), ramp);
}

TEST_F(SceneTextureTest, TextureNamesThatLeaveTheAssetFoldersFindNothing)
{
    // The third name goes down one folder and up two, so it ends outside even though it starts
    // with a folder. The others use a leading step up, a leading slash, a backslash or a colon.
    const char* names[] = {"../hull.png",  "/hull.png",     "models/../../hull.png",
                           "..\\hull.png", "user:hull.png", "::hull.png",
                           "C:/hull.png"};
    for (const char* name : names)
    {
        // Each name is registered exactly as written, so a null result shows that the name was
        // refused and not merely that nothing was there.
        Texture(name);
        EXPECT_EQ(BasicTextureOf("ship", name), nullptr) << name;
        EXPECT_EQ(BasicTextureOf("models/ship", name), nullptr) << name;
    }
    // Seven names asked for from two scenes make 14 refusals, one for each call.
    EXPECT_EQ(CountInLog("leaves the asset folders"), 2 * static_cast<int>(std::size(names)));
    // A plain search of the name for ".." would refuse this one too. Only a whole path step of two
    // dots leads upwards.
    auto fine = Texture("models/parts..png");
    EXPECT_EQ(BasicTextureOf("ship", "models/parts..png"), fine) << "dots inside a name are no step up";
}

} // namespace
} // namespace EffectLoadingTestFile
} // namespace KW50
