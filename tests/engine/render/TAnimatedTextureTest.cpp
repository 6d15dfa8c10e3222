/*
 * Loads animated textures from XML descriptions and from a binary format, and checks the frames,
 * timelines, lookups and failures that come out. The XML tests go through TAnimatedTexture::Get
 * with names under units/, where a texture object can come back even when its load failed, so the
 * state is checked apart from the pointer. The binary tests build their bytes with TAnmWriter,
 * write them through m_world and read them back with ReadBinaryAnimation into a
 * TAnimatedTextureData. That detour allows files cut at a chosen byte or carrying counts that no
 * real file would have.
 */
#include "engine/render/TAnimatedTexture.h"

#include "engine/foundation/AssetOptions.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/render/AnimationFiles.h"
#include "engine/render/TAnimatedTextureData.h"
#include "engine/render/TKeyFramedAnimation.h"
#include "engine/render/TProxyTexture.h"
#include "engine/render/TextureLookup.h"
#include "tests/engine/render/AnimatedTextureFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace KW50
{
namespace TAnimatedTextureTestFile
{
namespace
{

// Checks how the "walk" timeline is stored after loading: one entry per key frame, each with a
// single command, and frame numbers that count from 0 in memory although the file counts from 1.
TEST_F(AnimatedTextureTest, AnXmlFileNumbersFramesFromOneAndGivesKeyFramesOneCommand)
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("units/soldier", true);
    ASSERT_NE(texture, nullptr);
    // A pointer alone proves little, because a failed load returns an object too; only the state
    // tells them apart.
    ASSERT_EQ(texture->GetState(), TAsset::kLoaded);
    std::shared_ptr<TKeyFramedAnimation> walk = texture->GetTimeline("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrameTime(), 0) << "no frametime";
    EXPECT_EQ(walk->GetTexture(), texture);
    // A field that the command does not use still has a fixed value, so each row states all four:
    // frame 0, time kTimeUnset or an empty target where nothing was given.
    struct Expected
    {
        int32_t command;
        int32_t frame;
        int32_t time;
        const char* target;
    };
    // The order of the rows is the playing order. Frame -1 in the second row is the value that
    // SetFrame takes for showing no frame, not an error. A time of 0 in the last row is a given
    // time and differs from kTimeUnset.
    const Expected expected[] = {
        {T2dKeyFrame::kShowFrame, 0, T2dKeyFrame::kTimeUnset, ""},
        {T2dKeyFrame::kShowFrame, -1, T2dKeyFrame::kTimeUnset, ""},
        {T2dKeyFrame::kNone, 0, 50, ""},
        {T2dKeyFrame::kLua, 1, T2dKeyFrame::kTimeUnset, "x = 1"},
        {T2dKeyFrame::kJump, 0, T2dKeyFrame::kTimeUnset, "0;top"},
        {T2dKeyFrame::kSwitchTimeline, 0, T2dKeyFrame::kTimeUnset, "run"},
        {T2dKeyFrame::kComment, 0, T2dKeyFrame::kTimePause, "note"},
        {T2dKeyFrame::kShowFrame, 0, 0, ""},
    };
    const auto& keyFrames = walk->GetKeyFrames();
    // This has to stop the test on a mismatch, since the loop below indexes the table with the
    // timeline's own count and would run past its end.
    ASSERT_EQ(keyFrames.Size(), static_cast<int32_t>(std::size(expected)));
    for (int32_t i = 0; i < keyFrames.Size(); ++i)
    {
        const T2dKeyFrame& keyFrame = keyFrames.BeginAt()[i];
        EXPECT_EQ(keyFrame.command, expected[i].command) << i;
        EXPECT_EQ(keyFrame.frame, expected[i].frame) << i;
        EXPECT_EQ(keyFrame.time, expected[i].time) << i;
        EXPECT_EQ(keyFrame.target, str(expected[i].target)) << i;
    }
    ASSERT_NE(texture->GetTimeline("run"), nullptr);
    EXPECT_EQ(texture->GetTimeline("run")->GetFrameTime(), 80);
    EXPECT_EQ(texture->GetTimeline("Run"), nullptr) << "names are exact";
}

// The second frame of the sheet gives an alpha of its own but no origin or transform. Those two
// must come from the first frame, while the alpha of 0.5 must not be replaced by the first frame's
// 1.0.
TEST_F(AnimatedTextureTest, FramesTakeWhatTheyLackFromTheFrameBefore)
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("units/soldier", true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetFrameCount(), 2);
    EXPECT_EQ(texture->GetRegistration(), TPoint(3, 4));
    EXPECT_EQ(texture->GetFrameOrigin(1), TPoint(8, 15)) << "copied";
    // The text lists left, top, right and bottom, so this frame is 32 - 16 = 16 wide and 12 high,
    // the size that GetWidth and GetHeight give further down.
    EXPECT_EQ(RectText(texture->GetFrameRect(1)), "16,0,32,12");
    // With two frames, the valid indices are 0 and 1. Index 2 gives an empty rectangle instead of
    // reading past the frames.
    EXPECT_EQ(RectText(texture->GetFrameRect(2)), "0,0,0,0") << "past the frames";
    const TAnimationFrame* first = texture->GetFrameRecord(0);
    const TAnimationFrame* second = texture->GetFrameRecord(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A scale by two in both directions without any shift, as six values. The floats are compared
    // exactly because 2 and 0 have exact representations.
    const float scaled[] = {2.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f};
    for (int i = 0; i < TAnimationFrame::kTransformValues; ++i)
    {
        EXPECT_EQ(first->transform[i], scaled[i]) << i;
        EXPECT_EQ(second->transform[i], scaled[i]) << "copied " << i;
    }
    EXPECT_EQ(first->alpha, 1.0f);
    EXPECT_EQ(second->alpha, 0.5f);
    // An assertion, because the lines after it read the anchor at index 1.
    ASSERT_EQ(first->anchors.size(), 2u);
    EXPECT_EQ(first->anchors[1].name, str("head"));
    EXPECT_EQ(first->anchors[1].x, 8);

    // Each frame is a proxy of its rectangle of the sheet, registered under "<name>[i]".
    texture->SetFrame(1);
    // The size reported by the texture is that of the current frame, not of the whole sheet, so it
    // depends on the SetFrame call before it.
    EXPECT_EQ(texture->GetWidth(), 16);
    EXPECT_EQ(texture->GetHeight(), 12);
    auto proxy = AssetCast<TProxyTexture>(FindAsset("units/soldier[1]"));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(RectText(proxy->GetPixelRect()), "16,0,32,12");
    EXPECT_EQ(texture->GetFrameTexture(), proxy);
}

// When a file has no timeline, one called "main" is made that shows the frames in order, once
// each, at the file's frame time.
TEST_F(AnimatedTextureTest, AFileWithoutTimelinesPlaysEveryFrameOnce)
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("units/plain", true);
    ASSERT_NE(texture, nullptr);
    std::shared_ptr<TKeyFramedAnimation> main = texture->GetTimeline("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetFrameTime(), 50);
    // GetFrameTime is in milliseconds and GetDuration in seconds: 3 frames of 50 ms are 150 ms, or
    // 0.15 s.
    EXPECT_FLOAT_EQ(main->GetDuration(), 0.15f);
    ASSERT_EQ(main->GetKeyFrames().Size(), 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(main->GetKeyFrames().BeginAt()[i].command, T2dKeyFrame::kShowFrame);
        EXPECT_EQ(main->GetKeyFrames().BeginAt()[i].frame, i);
    }
}

// In each of these files a different required part is missing. The lookup still returns an object,
// but it is in the failed state, has no frames, and has logged its reason exactly once.
TEST_F(AnimatedTextureTest, FilesWithoutTheirPartsFailWithTheirMessage)
{
    struct Case
    {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"units/broken", "Animation units/broken does not contain a sequence node"},
        {"units/noimg", "Animation units/noimg does not contain an img node"},
        {"units/nolist", "Animation units/nolist does not contain a framelist node"},
        {"units/noframes", "Animation units/noframes does not contain any frames!"},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get(c.name, true);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->GetState(), TAsset::kFailed) << c.name;
        // The name is part of the message, so the count for one file is not disturbed by the
        // failures of the others.
        EXPECT_EQ(CountInLog(c.message), 1) << c.name;
        EXPECT_EQ(texture->GetFrameCount(), 0) << c.name;
    }
}

// Covers which names lead to a file and which give null. Loading is not asked for here, so a null
// result comes from the lookup and not from a failed load.
TEST_F(AnimatedTextureTest, NamesFindTheirXmlFile)
{
    std::shared_ptr<TAnimatedTexture> soldier = TAnimatedTexture::Get("units/soldier", false);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetName(), str("units/soldier"));
    // The pointer held in soldier keeps the first object alive, which is why asking again can give
    // the same one back.
    EXPECT_EQ(TAnimatedTexture::Get("units/soldier", false), soldier) << "the live one";
    EXPECT_NE(TAnimatedTexture::Get("Units/Soldier.XML", false), nullptr) << "tested as units/soldier.xml";
    EXPECT_EQ(TAnimatedTexture::Get("units/oldonly.anm", false), nullptr) << "no units/oldonly.anm.xml";
    EXPECT_EQ(TAnimatedTexture::Get("units/missing", false), nullptr);
    // The same name without the option was found above, so it is the mask that makes this lookup
    // give null.
    EXPECT_EQ(TAnimatedTexture::Get("units/soldier?mask=units/nomask.png", false), nullptr);

    // Made by the asset manager for the extension "xml", which a bare name tries before ".png".
    TAnimatedTexture::RegisterAssetFactories(GetAssetManager());
    // The factory has to be registered before this call, because the asset manager uses it to make
    // the object for the "xml" extension.
    std::shared_ptr<TAsset> plain = GetAssetManager()->LoadAsset("units/plain", true, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->IsKindOf(TAnimatedTexture::ClassId()));
}

TEST_F(AnimatedTextureTest, AStillImageUnderTheNameIsNotTakenForAnAnimation)
{
    // The image registers its short name "units/shadow" too.
    std::shared_ptr<TAsset> still = GetAssetManager()->LoadAsset("units/shadow.png", true, false);
    ASSERT_NE(still, nullptr);
    // This is the condition the test depends on. If the short name did not lead to the still
    // image, there would be no clash and the lookup below would prove nothing.
    ASSERT_EQ(FindAsset("units/shadow"), still);
    std::shared_ptr<TAnimatedTexture> animated = TAnimatedTexture::Get("units/shadow", true);
    ASSERT_NE(animated, nullptr);
    EXPECT_TRUE(animated->IsKindOf(TAnimatedTexture::ClassId()));
    EXPECT_EQ(animated->GetFrameCount(), 1);
}

// Options follow a question mark and are separated by commas. One loads later, one names another
// sheet, and one sets a flag on the texture.
TEST_F(AnimatedTextureTest, OptionsChooseTheSheetAndWhenToLoad)
{
    std::shared_ptr<TAnimatedTexture> deferred = TAnimatedTexture::Get("units/plain?proxyload", false);
    ASSERT_NE(deferred, nullptr);
    // Must be checked before GetTimeline, since that call loads the texture and ends the deferred
    // state.
    EXPECT_EQ(deferred->GetState(), TAsset::kNotLoaded);
    EXPECT_NE(deferred->GetTimeline("main"), nullptr) << "loaded at once by the lookup";
    EXPECT_EQ(deferred->GetFrameTexture(), nullptr) << "its frames are left to an atlas";

    std::shared_ptr<TAnimatedTexture> other =
        TAnimatedTexture::Get("units/soldier?image=other.png,norotate", true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetState(), TAsset::kLoaded);
    EXPECT_TRUE(other->IsNoRotate());
    ASSERT_NE(other->GetSheet(), nullptr);
    // The option says only "other.png", and the folder of the animation is put in front of it. The
    // sheet's name is compared without any options it may carry itself.
    EXPECT_EQ(StripAssetOptions(other->GetSheet()->GetName()), str("units/other.png"));
}

// The range is -1 to the frame count minus one, here -1 to 2. A value outside it is ignored and
// the current frame stays, instead of being clamped to the nearest end: 3 and -2 both leave frame
// 2.
TEST_F(AnimatedTextureTest, SetFrameKeepsItsRange)
{
    std::shared_ptr<TAnimatedTexture> texture = TAnimatedTexture::Get("units/plain", true);
    ASSERT_NE(texture, nullptr);
    texture->SetFrame(2);
    texture->SetFrame(3);
    EXPECT_EQ(texture->GetFrame(), 2) << "past the count";
    texture->SetFrame(-2);
    EXPECT_EQ(texture->GetFrame(), 2);
    texture->SetFrame(-1);
    EXPECT_EQ(texture->GetFrame(), -1);
    EXPECT_EQ(texture->GetFrameTexture(), nullptr) << "no frame shown";
    EXPECT_EQ(texture->GetWidth(), 0);
}

// The binary format, written field by field.
class TAnmWriter
{
public:
    // Appends exactly four characters, without a length or a terminating zero, so a tag must have
    // at least four.
    TAnmWriter& Tag(const char* tag)
    {
        bytes.append(tag, 4);
        return *this;
    }
    // Writes the lowest byte first whatever the byte order of the machine: 0x7FFFFFFF becomes FF
    // FF FF 7F. The conversion to unsigned keeps the shifts free of sign bits for negative values,
    // so -1 becomes four bytes of FF.
    TAnmWriter& Int(int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFFu));
        return *this;
    }
    // The bits of the float are copied, not converted, and then written like an integer: 1.0f is
    // 0x3F800000 and is stored as 00 00 80 3F.
    TAnmWriter& Float(float value)
    {
        int32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return Int(bits);
    }
    // A length of four bytes comes first and the characters follow without a terminator, so an
    // empty text still takes four bytes.
    TAnmWriter& Text(const std::string& text)
    {
        Int(static_cast<int32_t>(text.size()));
        bytes += text;
        return *this;
    }
    // A file of the version with two frames; the second has one anchor.
    static TAnmWriter File(int32_t version)
    {
        TAnmWriter anm;
        anm.Tag("ANIM").Int(0).Int(version).Text("soldier").Text("test");
        anm.Tag("IMGN").Int(3).Int(4).Int(32).Int(16);
        // Only version 1 has these four floats, 16 bytes, between the sheet size and the image
        // name. A reader that did not skip them would take the first one for the length of the
        // name.
        if (version == 1)
            anm.Float(9.0f).Float(9.0f).Float(9.0f).Float(9.0f);
        anm.Text("soldier.png").Text("").Tag("FRMS").Int(2);
        for (int32_t frame = 0; frame < 2; ++frame)
        {
            // Origin, position and size: the second frame starts at x = 16 * 1 = 16 and is 16 by
            // 16, so the two frames fill the 32 by 16 sheet.
            anm.Int(8).Int(15).Int(16 * frame).Int(0).Int(16).Int(16);
            // Alpha is stored from version 2 on. For a version 1 file the reader has to supply
            // 1.0, which the test of both versions checks.
            if (version > 1)
                anm.Float(0.25f);
            // The large negative number in the first place marks a frame without a transform. The
            // other five values must still be written, as the layout has room for six.
            anm.Float(-10000000.0f).Float(0).Float(0).Float(0).Float(0).Float(0);
            // The frame index also serves as the anchor count: frame 0 writes 0 and nothing more,
            // frame 1 writes 1 and then its anchor "hand".
            anm.Text(frame ? "b" : "a").Int(frame);
            if (frame)
                anm.Int(5).Int(6).Text("hand");
        }
        return anm;
    }

    std::string bytes;
};

// Reads the same picture in both versions, where only the alpha may differ, and then shows what a
// script after the frames changes.
TEST_F(AnimatedTextureTest, BinaryFilesOfBothVersions)
{
    for (int32_t version : {1, 2})
    {
        m_world.Write("assets/units/old.anm", TAnmWriter::File(version).bytes);
        // Made anew for each version, so that nothing read from version 1 can make the checks for
        // version 2 pass.
        TAnimatedTextureData data;
        ASSERT_TRUE(ReadBinaryAnimation("::assets/units/old.anm", data)) << version;
        EXPECT_EQ(data.animationName, str("soldier"));
        EXPECT_EQ(data.image, str("soldier.png"));
        EXPECT_EQ(data.sheetWidth, 32);
        ASSERT_EQ(data.frames.size(), 2u);
        EXPECT_EQ(data.frames[1].x, 16);
        EXPECT_EQ(data.frames[1].alpha, version == 1 ? 1.0f : 0.25f) << version;
        EXPECT_FALSE(data.frames[0].HasTransform());
        ASSERT_EQ(data.frames[1].anchors.size(), 1u);
        EXPECT_EQ(data.frames[1].anchors[0].name, str("hand"));
        EXPECT_TRUE(data.needsDefaultTimeline) << "a file that ends after its frames";
    }

    TAnmWriter withScript = TAnmWriter::File(2);
    // A script at the end takes the place of the default timeline: needsDefaultTimeline is true
    // without it and false with it.
    withScript.Tag("SCRP").Text("print('hi')");
    m_world.Write("assets/units/old.anm", withScript.bytes);
    TAnimatedTextureData data;
    ASSERT_TRUE(ReadBinaryAnimation("::assets/units/old.anm", data));
    EXPECT_EQ(data.script, str("print('hi')"));
    EXPECT_FALSE(data.needsDefaultTimeline);
}

// Cuts one complete file at each length short of its end, then tries two files whose counts
// promise far more than follows.
TEST_F(AnimatedTextureTest, ATruncatedBinaryFileIsRefused)
{
    TAnmWriter full = TAnmWriter::File(2);
    full.Tag("SCRP").Text("print('hi')");
    // The file without its script ends right after the frames, so its size is the offset where the
    // script's tag begins in the full one.
    const size_t framesEnd = TAnmWriter::File(2).bytes.size();
    // Every cut inside the header, the frames or the script's text is refused; a cut right after the
    // frames, or inside the script's tag, is a file without a script.
    for (size_t length = 0; length < full.bytes.size(); ++length)
    {
        m_world.Write("assets/units/cut.anm", full.bytes.substr(0, length));
        TAnimatedTextureData data;
        // True for the four lengths that leave 0 to 3 bytes of the script's tag. From framesEnd +
        // 4 the tag is complete, so its text must be complete too. The uncut file is read in the
        // test before this one.
        const bool accepted = length >= framesEnd && length < framesEnd + 4;
        EXPECT_EQ(ReadBinaryAnimation("::assets/units/cut.anm", data), accepted) << length;
    }

    // Counts far beyond the file are refused before anything is made for them.
    TAnmWriter huge;
    huge.Tag("ANIM").Int(0).Int(2).Text("x").Text("").Tag("IMGN").Int(0).Int(0).Int(0).Int(0);
    // The count is 2147483647 and not one frame follows. Making room for it first would ask for a
    // huge amount of memory before the missing bytes were noticed.
    huge.Text("x.png").Text("").Tag("FRMS").Int(0x7FFFFFFF);
    m_world.Write("assets/units/huge.anm", huge.bytes);
    TAnimatedTextureData data;
    EXPECT_FALSE(ReadBinaryAnimation("::assets/units/huge.anm", data));
    EXPECT_TRUE(data.frames.empty());

    TAnmWriter longText;
    // Here the first text, the animation's name, claims the largest possible length. Adding that
    // to a signed 32-bit read position would overflow, so it is an edge case of its own.
    longText.Tag("ANIM").Int(0).Int(2).Int(0x7FFFFFFF);
    m_world.Write("assets/units/long.anm", longText.bytes);
    EXPECT_FALSE(ReadBinaryAnimation("::assets/units/long.anm", data));
    EXPECT_GE(CountInLog("Animation file ::assets/units/long.anm is truncated or malformed"), 1);
}

} // namespace
} // namespace TAnimatedTextureTestFile
} // namespace KW50
