/*
 * Sets up an engine over a temporary data folder for tests of animated textures, along with the
 * sheet image and the XML definitions they load. The test data mixes complete animations with ones
 * that lack an image, a frame list or valid XML. SetUp writes the files, then creates the platform
 * facade, the log and the renderer options, and TearDown takes the facade, the fake device and the
 * log down again. CountInLog reads that log back, so tests can check what was reported.
 */
#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformData.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TSettings.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "platform/DeviceFramework.h"
#include "tests/engine/render/TestImages.h"
#include "tests/support/TempFolder.h"
#include "tests/support/RectText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KW50
{

// A 32 x 16 sheet of two 16 x 16 frames.
inline std::string SheetPng()
{
    // The left frame is opaque red and the right one opaque blue, so a drawn pixel tells which
    // frame it came from. Four samples for each of 32 x 16 pixels make 2048 bytes.
    std::vector<uint8_t> samples;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            samples.insert(samples.end(), {uint8_t(x < 16 ? 255 : 0), 0, uint8_t(x < 16 ? 0 : 255), 255});
    return TestImages::EncodePng(TestImages::TPng(32, 16, 6, 8, samples));
}

// Frame a sets its own registration point, 8 and 15 against the image's 3 and 4, while frame b
// names none. Keyframes count frames from 1, so frame 2 is b. The walk timeline mixes keyframes
// without a frame, with a pause or a negative time, and with a jump and a switch at once; run has
// a frame time of its own and walk has none.
inline constexpr const char* kSoldierXml = R"(<animation name="soldier" source="test">
  <img name="soldier.png" w="32" h="16" regx="3" regy="4"/>
  <framelist>
    <frame name="a" x="0" y="0" w="16" h="16" regx="8" regy="15" xform="2 0 0 2">
      <anchor name="hand" x="12" y="6"/>
      <anchor name="head" x="8" y="1"/>
    </frame>
    <frame name="b" x="16" y="0" w="16" h="12" alpha="0.5"/>
  </framelist>
  <timeline name="walk">
    <keyframe name="top" frame="1"/>
    <keyframe frame="0"/>
    <keyframe time="50"/>
    <keyframe frame="2" lua="x = 1"/>
    <keyframe frame="2" jumpto="top" switchtotimeline="run" lua="y = 1"/>
    <keyframe switchtotimeline="run" lua="z = 1" comment="c"/>
    <keyframe comment="note" time="pause"/>
    <keyframe frame="1" time="-7"/>
  </timeline>
  <timeline name="run" frametime="80"><keyframe frame="2"/></timeline>
</animation>)";

// Four 8 x 8 frames of the sheet: "slow" shows them in turn, 100 ms each; "go" switches to the timeline
// "main" of another animated texture.
inline constexpr const char* kStripXml = R"(<animation name="strip">
  <img name="soldier.png"/>
  <framelist>
    <frame x="0" y="0" w="8" h="8" regx="4" regy="4"/>
    <frame x="8" y="0" w="8" h="8"/>
    <frame x="16" y="0" w="8" h="8"/>
    <frame x="24" y="0" w="8" h="8"/>
  </framelist>
  <timeline name="slow" frametime="100">
    <keyframe frame="1"/><keyframe frame="2"/><keyframe frame="3"/><keyframe frame="4"/>
  </timeline>
  <timeline name="go"><keyframe switchtotimeline="units/plain&lt;main&gt;"/></timeline>
</animation>)";

// The engine's facade over a data folder, with the renderer on the null device: animated textures come
// from the asset manager by name and load on the background loader (or at once when waited for).
class AnimatedTextureTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_world.Write("assets/units/soldier.xml", kSoldierXml);
        m_world.Write("assets/units/soldier.png", SheetPng());
        m_world.Write("assets/units/other.png", SheetPng());
        // These frames have no names, and there are no timelines.
        m_world.Write("assets/units/plain.xml", R"(<a><img name="soldier.png"/><framelist>
            <frame x="0" y="0" w="16" h="16"/><frame x="16" y="0" w="16" h="16"/><frame x="0" y="0" w="8" h="8"/>
            </framelist></a>)");
        m_world.Write("assets/units/shadow.xml", R"(<a><img name="soldier.png"/><framelist>
            <frame x="0" y="0" w="16" h="16"/></framelist></a>)");
        // This picture shares its base name with shadow.xml, which names soldier.png instead, so
        // the two possible sources differ.
        m_world.Write("assets/units/shadow.png", SheetPng());
        // From here to broken.xml each definition lacks something: the image, the frame list, the
        // frames, or the end of its XML.
        m_world.Write("assets/units/noimg.xml", "<a><framelist/></a>");
        m_world.Write("assets/units/nolist.xml", R"(<a><img name="soldier.png"/></a>)");
        m_world.Write("assets/units/noframes.xml", R"(<a><img name="soldier.png"/><framelist/></a>)");
        m_world.Write("assets/units/broken.xml", "<a><img name=");
        // There is no XML file of this name beside it.
        m_world.Write("assets/units/oldonly.anm", "ANIM");
        m_world.Write("assets/units/strip.xml", kStripXml);
        TFakeDevice fake;
        FrameworkSetFakeDevice(&fake);
        TPlatformData* data = CreatePlatformData("test", 0, true);
        // A failure here leaves SetUp and skips the test body, but GoogleTest still runs TearDown,
        // where deleting the null facade does nothing.
        ASSERT_NE(data, nullptr);
        m_facade = new TPlatform(data);
        // From here on the log goes to m_log, where CountInLog looks for it.
        LogInit(m_log.Path().c_str());
        TSettings::Set("gfxnull", "1");
        TRenderer::GetInstance()->SetOption("gfxnull", "1");
    }
    void TearDown() override
    {
        // The facade goes first, while the fake device is still set. The log is reset last, before
        // the members, and with them the folder m_log, are destroyed.
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
        LogInit(nullptr);
    }

    int CountInLog(const std::string& text) const
    {
        // A missing log file reads as empty and counts as 0 matches.
        const std::string log = ReadWholeFile(m_log / "logfile.txt").value_or("");
        int count = 0;
        // The search goes on behind each match, so overlapping ones are not counted: "aa" occurs
        // once in "aaa". The text must not be empty, or the position would never advance.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    // The order of declaration matters: m_current and m_home take their paths from m_world, so it
    // must be built before them, and it is destroyed after them.
    TempFolder m_world;
    TempFolder m_log;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    // Owned by the fixture: created in SetUp, deleted in TearDown.
    TPlatform* m_facade = nullptr;
};

} // namespace KW50
