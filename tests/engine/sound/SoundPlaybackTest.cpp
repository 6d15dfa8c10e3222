/*
 * Plays generated tones through the sound manager and checks what the device is told and what
 * comes out of it. Two kinds of time are moved by hand: m_time.Advance moves the clock behind
 * fades and notices, in milliseconds, while Advance moves the fake device's play cursor, in
 * frames. Neither reaches the instances by itself for refilling, fading or ending; that happens in
 * Tick, so the order of advancing and ticking matters. The last fixture runs the same manager with
 * no device at all, where the clock alone decides when a sound ends.
 */
#include "engine/foundation/TClock.h"
#include "engine/sound/TSoundCallBack.h"
#include "engine/sound/TSoundCallBackRecord.h"
#include "tests/engine/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace SoundPlaybackTestFile
{
namespace
{

// Frames of 44.1 kHz stereo in one half of a ring.
constexpr uint32_t kHalfFrames = kHalfBytes / 4;
// A tone of amplitude 0.5 of full scale, as the mixer hands it on at full volume.
const double kToneRms = 0.5 * 32767 / std::sqrt(2.0);

// Sounds on a fake device: what is heard, when sounds end, volumes, fades, pauses and notices.
class SoundPlaybackTest : public SoundTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the files are added before the manager starts.
        SoundTest::SetUp();
        AddFile("sounds/short.ogg", ToneOgg(0.5, 2, 44100));
        // Two and a half seconds that still fit into one half of the ring.
        AddFile("sounds/long.ogg", ToneOgg(2.5, 1, 22050));
        StartManager();
    }

    // Returns the play position within the ring. The instance must have a device buffer, so this
    // is not for the fixture without a device.
    uint32_t PlayCursor(const std::shared_ptr<TSoundInstance>& instance)
    {
        uint32_t play = 0;
        instance->GetData()->GetBuffer()->GetCurrentPosition(&play, nullptr);
        return play;
    }
};

TEST_F(SoundPlaybackTest, AShortSoundEndsWhenTheCursorEntersTheSilentHalf)
{
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg");
    ASSERT_NE(instance, nullptr);
    Tick();
    Tick();
    EXPECT_TRUE(DevicePlays(instance));
    EXPECT_TRUE(instance->GetData()->IsExhausted()) << "all of it went into the first half";

    std::vector<int16_t> heard;
    // Stops one frame short of the boundary, and the two frames further down carry the cursor one
    // frame beyond it. Together they pin the end to the change of halves and not to the end of the
    // tone.
    Advance(kHalfFrames - 1, &heard);
    Tick();
    EXPECT_FALSE(instance->IsDonePlaying()) << "still in the half that holds the sound";
    Advance(2, &heard);
    Tick();
    EXPECT_TRUE(instance->IsDonePlaying());
    EXPECT_FALSE(DevicePlays(instance));
    // The tick above ended the sound; this further one is given to the manager to let go of it.
    Tick();
    EXPECT_EQ(m_manager->GetInstanceCount(), 0u) << "a finished sound leaves the manager";

    // The tone for its half second on both sides, then silence.
    EXPECT_NEAR(Rms(heard, 0, 22050, 2), kToneRms, 200.0);
    EXPECT_NEAR(Rms(heard, 1, 22050, 2), kToneRms, 200.0);
    // Samples of both sides alternate, so index 2 * 22100 is frame 22100, fifty frames after the
    // tone's 22050. The gap keeps the decoder's tail out of the measurement.
    EXPECT_EQ(Rms(heard, 2 * 22100, 40000), 0.0);
}

TEST_F(SoundPlaybackTest, ALoopingSoundNeverEnds)
{
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg", true);
    ASSERT_NE(instance, nullptr);
    std::vector<int16_t> heard;
    // Each step moves the cursor by half of a ring half, so twelve steps go round the ring three
    // times. The tick before each step gives the manager its chance to refill the half already
    // played.
    for (int quarter = 0; quarter < 12; ++quarter)
    {
        Tick();
        // Emptied at each step, so only the last quarter is measured; a loop that fell silent
        // after its first rounds would be caught.
        heard.clear();
        Advance(kHalfFrames / 2, &heard);
    }
    Tick();
    EXPECT_FALSE(instance->IsDonePlaying());
    EXPECT_FALSE(instance->GetData()->IsExhausted());
    EXPECT_TRUE(DevicePlays(instance));
    EXPECT_NEAR(Rms(heard, 0, heard.size() / 2, 2), kToneRms, 200.0) << "three rings later it still sounds";
    EXPECT_EQ(m_manager->GetInstanceCount(), 1u);
}

TEST_F(SoundPlaybackTest, AStopFadeRampsDownInTickStepsAndThenStops)
{
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg", true);
    ASSERT_NE(instance, nullptr);
    m_manager->SetMasterVolume(0.5f);
    Tick();
    EXPECT_EQ(DeviceVolume(instance), TSoundInstanceData::ToDeviceVolume(0.5f));

    instance->Stop(2.0f);
    int32_t previous = DeviceVolume(instance);
    int ms = 0;
    // The limit of 3000 ms keeps a fade that never ends from hanging the test.
    while (!instance->IsDonePlaying() && ms < 3000)
    {
        m_time.Advance(30);
        ms += 30;
        Tick();
        // Checked before the volume, because the ramp formula no longer applies once the sound has
        // ended and the device is silent.
        if (instance->IsDonePlaying())
            break;
        // The fade scales the volume the sound already had: at 990 ms the share left is 0.505, and
        // with the master at 0.5 the device gets the level for 0.2525.
        const int32_t volume = DeviceVolume(instance);
        EXPECT_NEAR(volume, TSoundInstanceData::ToDeviceVolume(0.5f * (1.0f - ms / 2000.0f)), 1) << ms;
        EXPECT_LE(volume, previous) << ms;
        EXPECT_TRUE(DevicePlays(instance)) << ms;
        previous = volume;
    }
    // Ticks come every 30 ms: the 66th falls at 1980 ms, still inside the fade, and the 67th at
    // 2010 ms.
    EXPECT_EQ(ms, 2010) << "done at the first tick after two seconds";
    EXPECT_FALSE(DevicePlays(instance));
    EXPECT_EQ(DeviceVolume(instance), TSoundInstanceData::kDeviceVolumeSilent);
}

TEST_F(SoundPlaybackTest, APauseFadesOutOnceAndAResumeDropsTheFade)
{
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg", true);
    ASSERT_NE(instance, nullptr);
    Tick();

    instance->SetPaused(true, 1.0f);
    m_time.Advance(300);
    // A second pause during the fade must not restart it. At 500 ms the first fade is at half
    // volume, which is -2500; one restarted here would be only 200 ms old, at 0.8, which is -1000.
    instance->SetPaused(true, 1.0f);
    m_time.Advance(200);
    Tick();
    EXPECT_NEAR(DeviceVolume(instance), -2500, 1) << "half way through the first fade, not the second";
    EXPECT_TRUE(DevicePlays(instance));

    // Resuming goes straight back to full volume instead of climbing from where the fade had got
    // to.
    instance->SetPaused(false, 0.0f);
    Tick();
    EXPECT_EQ(DeviceVolume(instance), 0);
    EXPECT_TRUE(DevicePlays(instance));

    // A fade that runs out pauses the device where it is.
    instance->SetPaused(true, 1.0f);
    m_time.Advance(1100);
    Tick();
    EXPECT_FALSE(DevicePlays(instance));
    EXPECT_FALSE(instance->IsDonePlaying());
    // The cursor must not move while the device advances, which shows that the sound is held in
    // place and can go on from there.
    const uint32_t cursor = PlayCursor(instance);
    Advance(1000);
    EXPECT_EQ(PlayCursor(instance), cursor);
    instance->SetPaused(false, 0.0f);
    Tick();
    EXPECT_TRUE(DevicePlays(instance));
    EXPECT_EQ(DeviceVolume(instance), 0);

    // Pausing a sound that is fading out to its stop stops it at once.
    instance->Stop(5.0f);
    // The stop has a fade of five seconds, so the sound is not done yet; the pause that follows
    // cuts it short without a tick.
    EXPECT_FALSE(instance->IsDonePlaying());
    instance->SetPaused(true, 1.0f);
    EXPECT_TRUE(instance->IsDonePlaying());
}

TEST_F(SoundPlaybackTest, VolumesMultiplyAndOnlyZeroIsSilence)
{
    struct Case
    {
        float instance;
        float master;
        float group;
        int32_t device;
    };
    // The three volumes are multiplied, and a product v above zero maps to -5000 * (1 - v): 0.5 *
    // 0.5 * 0.5 = 0.125 gives -4375, and 0.01 gives -4950. Zero alone jumps to -10000. Values
    // above one count as one, and negative ones as zero.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 0},       {0.5f, 1.0f, 1.0f, -2500},  {0.5f, 0.5f, 1.0f, -3750},
        {0.5f, 0.5f, 0.5f, -4375},   {0.01f, 1.0f, 1.0f, -4950}, {0.0f, 1.0f, 1.0f, -10000},
        {1.0f, 0.0f, 1.0f, -10000},  {1.0f, 1.0f, 0.0f, -10000}, {1.5f, 1.0f, 1.0f, 0},
        {-1.0f, 1.0f, 1.0f, -10000},
    };
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg?group=4", true);
    ASSERT_NE(instance, nullptr);
    for (const Case& c : cases)
    {
        instance->SetVolume(c.instance);
        m_manager->SetMasterVolume(c.master);
        m_manager->SetVolume(4, c.group);
        // Read once before the tick and once after: a setter has to reach the device at once, and
        // the regular update must arrive at the same level.
        EXPECT_EQ(DeviceVolume(instance), c.device) << c.instance << " " << c.master << " " << c.group;
        Tick();
        EXPECT_EQ(DeviceVolume(instance), c.device) << c.instance << " " << c.master << " " << c.group;
    }
}

TEST_F(SoundPlaybackTest, TheMixIsMasterTimesGroup)
{
    m_manager->SetMasterVolume(0.8f);
    m_manager->SetVolume(2, 0.5f);
    // Setting -1 stores a volume for a group of that number and leaves the master at 0.8.
    // GetVolume(-1) answers with the master, while GetMixVolume(-1) gives 0.8 * 0.25 = 0.2.
    m_manager->SetVolume(-1, 0.25f);
    EXPECT_FLOAT_EQ(m_manager->GetVolume(2), 0.4f);
    EXPECT_FLOAT_EQ(m_manager->GetVolume(3), 0.8f) << "a group without a volume plays at the master volume";
    EXPECT_FLOAT_EQ(m_manager->GetVolume(-1), 0.8f) << "-1 is the master volume";
    EXPECT_FLOAT_EQ(m_manager->GetMixVolume(-1), 0.2f) << "but in the mix it is a group like any other";
    EXPECT_FLOAT_EQ(m_manager->GetGroupVolume(2), 0.5f) << "the group's own share";
    EXPECT_FLOAT_EQ(m_manager->GetGroupVolume(3), 1.0f);

    std::shared_ptr<TSoundInstance> inGroup = Play("sounds/short.ogg?group=2", true);
    std::shared_ptr<TSoundInstance> outside = Play("sounds/short.ogg?group=3", true);
    ASSERT_NE(inGroup, nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(DeviceVolume(inGroup), TSoundInstanceData::ToDeviceVolume(0.4f));
    EXPECT_EQ(DeviceVolume(outside), TSoundInstanceData::ToDeviceVolume(0.8f));

    // Muting and unmuting reaches every sound at once.
    m_manager->SetMasterVolume(0.0f);
    EXPECT_EQ(DeviceVolume(inGroup), TSoundInstanceData::kDeviceVolumeSilent);
    EXPECT_EQ(DeviceVolume(outside), TSoundInstanceData::kDeviceVolumeSilent);
    m_manager->SetMasterVolume(0.8f);
    EXPECT_EQ(DeviceVolume(inGroup), TSoundInstanceData::ToDeviceVolume(0.4f));

    // Stopping a group ends its sounds and takes them out of the manager within the call; the
    // count below is read without a tick.
    m_manager->StopGroup(2);
    EXPECT_TRUE(inGroup->IsDonePlaying());
    EXPECT_FALSE(outside->IsDonePlaying());
    EXPECT_EQ(m_manager->GetInstanceCount(), 1u);
}

TEST_F(SoundPlaybackTest, TheEndNoticeWaitsForThePlayingTimeNotThePausedTime)
{
    TSoundEvents events;
    TRecordingCallBack callBack(&events);
    std::shared_ptr<TSoundInstance> instance = Play("sounds/long.ogg");
    ASSERT_NE(instance, nullptr);
    instance->SetCallBack(&callBack);
    Tick(); // the whole sound goes to the device: the notice is due after 2500 ms of playing

    m_time.Advance(1000);
    instance->SetPaused(true, 0.0f);
    // These five seconds must not count. Playing time is 1000 ms before the pause and 1499 ms
    // after it, 2499 in all, so the notice is still one millisecond away.
    m_time.Advance(5000);
    m_manager->RunCallBacks();
    EXPECT_TRUE(events.empty()) << "paused at one second";
    instance->SetPaused(false, 0.0f);
    m_time.Advance(1499);
    m_manager->RunCallBacks();
    EXPECT_TRUE(events.empty());
    m_time.Advance(1);
    m_manager->RunCallBacks();
    EXPECT_EQ(events, (TSoundEvents{{instance.get(), true}}));
    // A second run must not deliver the same notice again.
    m_manager->RunCallBacks();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SoundPlaybackTest, NoticesGoOutOnEverySecondFrame)
{
    TSoundEvents events;
    TRecordingCallBack callBack(&events);
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg", true);
    ASSERT_NE(instance, nullptr);
    // One notice is queued per frame, but they are handed out on even frames only, so the totals
    // after frames 1 to 4 are 0, 2, 2 and 4.
    for (int frame = 1; frame <= 4; ++frame)
    {
        m_manager->QueueCallBack(TSoundCallBackRecord{instance, &callBack, 0});
        m_manager->UpdateCallBacks();
        EXPECT_EQ(events.size(), frame % 2 == 0 ? static_cast<size_t>(frame) : static_cast<size_t>(frame - 1))
            << frame;
    }
    // The flag of an event is false for a next-sound notice and true for an end notice. The cast
    // gives the pair the element type that the event list holds.
    EXPECT_EQ(events.front(), std::make_pair(static_cast<const TSoundInstance*>(instance.get()), false))
        << "a next-sound notice";
}

TEST_F(SoundPlaybackTest, ADestroyedCallBackIsToldNothing)
{
    TSoundEvents events;
    auto callBack = std::make_unique<TRecordingCallBack>(&events);
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg");
    ASSERT_NE(instance, nullptr);
    instance->SetCallBack(callBack.get());
    Tick(); // queues the end notice
    // The callback dies while its notice is still queued. The instance must forget the pointer,
    // and the queued notice must not be delivered, as that would call a destroyed object.
    callBack.reset();
    EXPECT_EQ(instance->GetCallBack(), nullptr);
    m_time.Advance(1000);
    m_manager->RunCallBacks();
    EXPECT_TRUE(events.empty());
}

TEST_F(SoundPlaybackTest, ACallBackAttachedAfterTheLastDataIsStillToldOfTheEnd)
{
    TSoundEvents events;
    TRecordingCallBack callBack(&events);
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg");
    ASSERT_NE(instance, nullptr);
    // This tick hands over the last data while no callback is set. If the end notice were arranged
    // only at that moment, the callback attached afterwards would never hear of it.
    Tick();
    ASSERT_TRUE(instance->GetData()->IsExhausted());
    instance->SetCallBack(&callBack);
    // The notice is due after the 500 ms that the sound lasts, so at 499 nothing may have arrived.
    m_time.Advance(499);
    m_manager->RunCallBacks();
    EXPECT_TRUE(events.empty());
    m_time.Advance(1);
    m_manager->RunCallBacks();
    EXPECT_EQ(events, (TSoundEvents{{instance.get(), true}}));
}

TEST_F(SoundPlaybackTest, PlayingAgainStartsFromTheBeginning)
{
    std::shared_ptr<TSoundInstance> instance = Play("sounds/long.ogg");
    ASSERT_NE(instance, nullptr);
    Tick();
    std::vector<int16_t> first;
    // Keeps the opening 2000 frames as the reference, then moves well on, so that a restart from
    // anywhere but the beginning would give other samples.
    Advance(2000, &first);
    Advance(20000);
    Tick();

    instance->Play(0.0f);
    // The cursor returns to the start within Play itself, before the next tick.
    EXPECT_EQ(PlayCursor(instance), 0u);
    Tick();
    EXPECT_TRUE(DevicePlays(instance));
    std::vector<int16_t> again;
    Advance(2000, &again);
    EXPECT_EQ(again, first);
}

TEST_F(SoundPlaybackTest, SuspensionSilencesEverySoundWithoutAFade)
{
    std::shared_ptr<TSoundInstance> playing = Play("sounds/short.ogg", true);
    std::shared_ptr<TSoundInstance> paused = Play("sounds/short.ogg", true);
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(paused, nullptr);
    Tick();
    paused->SetPaused(true, 0.0f);

    m_manager->SetSuspended(true);
    // Suspending twice must not nest: the single SetSuspended(false) below has to be enough to
    // resume.
    m_manager->SetSuspended(true);
    EXPECT_TRUE(m_manager->IsSuspended());
    EXPECT_FALSE(DevicePlays(playing));
    // The instance's own clock is compared, not m_time, since m_time runs on through the
    // suspension.
    const int32_t clock = playing->GetClock()->GetTime();
    m_time.Advance(500);
    EXPECT_EQ(playing->GetClock()->GetTime(), clock) << "suspended time is not playing time";

    std::shared_ptr<TSoundInstance> late = Play("sounds/short.ogg", true);
    ASSERT_NE(late, nullptr);
    Tick();
    EXPECT_FALSE(DevicePlays(late)) << "made while suspended: silent";

    m_manager->SetSuspended(false);
    // A sound that was playing resumes within the call. The one made during the suspension is
    // looked at only after a tick.
    EXPECT_TRUE(DevicePlays(playing));
    Tick();
    EXPECT_TRUE(DevicePlays(late));
    EXPECT_FALSE(DevicePlays(paused)) << "a paused sound stays paused";
    // Suspension stops an instance's clock, but the sound's own pause does not, so after the
    // resume this clock advances by the full 100 ms even though the sound is silent.
    const int32_t pausedClock = paused->GetClock()->GetTime();
    m_time.Advance(100);
    EXPECT_EQ(paused->GetClock()->GetTime(), pausedClock + 100) << "though its clock runs again";
}

TEST_F(SoundPlaybackTest, APositionPastTheEndEndsTheSound)
{
    std::shared_ptr<TSoundInstance> instance = Play("sounds/short.ogg");
    ASSERT_NE(instance, nullptr);
    // The sound lasts half a second, so one second lies past its end and leaves no data to read.
    instance->SetPosition(1.0f);
    EXPECT_TRUE(instance->GetData()->IsExhausted());
    Tick();
    Tick();
    // Ended at once, unless the sound thread filled the first half just before the position was set.
    Advance(kHalfFrames + 1);
    Tick();
    EXPECT_TRUE(instance->IsDonePlaying());
}

TEST_F(SoundPlaybackTest, WithWarnOnDeadSoundAReleasedSoundKillsItsInstances)
{
    TSettings::Set("warnondeadsound", "1");
    std::shared_ptr<TSoundInstance> looping;
    std::shared_ptr<TSoundInstance> grouped;
    std::shared_ptr<TSoundInstance> fireAndForget;
    {
        // Both sounds are held only by this block, so leaving it releases them while their three
        // instances live on.
        std::shared_ptr<TSound> plain = TSound::Load("sounds/short.ogg", true);
        std::shared_ptr<TSound> inGroup = TSound::Load("sounds/short.ogg?group=1", true);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(inGroup, nullptr);
        looping = plain->CreateInstance(true, 0.0f);
        grouped = inGroup->CreateInstance(false, 0.0f);
        fireAndForget = plain->CreateInstance(false, 0.0f);
    }
    EXPECT_EQ(looping->GetSound(), nullptr) << "instances do not keep their sound alive";
    Tick();
    // One line each for the looping and the grouped instance, which need an owner to control them.
    // The plain one-shot ends by itself and is left alone, so it is the one instance still
    // counted.
    EXPECT_EQ(CountLogLines("::IsDonePlaying() notices no owner - calls Kill."), 2);
    EXPECT_EQ(m_manager->GetInstanceCount(), 1u);
    EXPECT_TRUE(looping->IsDonePlaying());
    EXPECT_TRUE(grouped->IsDonePlaying());
    EXPECT_FALSE(fireAndForget->IsDonePlaying()) << "a plain one-shot plays on";
}

// Without a sound output, instances are made, their clocks run and they end as if heard.
class SoundWithoutDeviceTest : public SoundTest
{
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // Fake mode is switched off after the base fixture has run and before the manager starts,
        // so the manager asks the real audio system.
        PlatformAudioDevice::SetFakeMode(false);
        AddFile("sounds/short.ogg", ToneOgg(0.5, 2, 44100));
        StartManager();
    }

    // Being a member, it is set before SetUp runs, so the driver name is already in place when the
    // manager looks for a device.
    ScopedEnvironment m_driver{"SDL_AUDIODRIVER", "no-such-driver"};
};

TEST_F(SoundWithoutDeviceTest, SoundsPlaySilentlyAndStillEnd)
{
    ASSERT_EQ(TSoundManagerData::GetDevice(), nullptr);
    // Said once, with the system's reason, and never again per sound.
    EXPECT_EQ(CountLogLines("no sound output: "), 1);
    EXPECT_EQ(CountLogLines("; the game runs without sound"), 1);
    EXPECT_EQ(CountLogLines("no-such-driver"), 1) << "the reason names the driver that was not there";

    TSoundEvents events;
    TRecordingCallBack callBack(&events);
    std::shared_ptr<TSoundInstance> once = Play("sounds/short.ogg");
    std::shared_ptr<TSoundInstance> looping = Play("sounds/short.ogg", true);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(looping, nullptr);
    EXPECT_EQ(once->GetData()->GetBuffer(), nullptr);
    // Counting line breaks counts log lines, so creating two instances has added nothing.
    EXPECT_EQ(CountLogLines("\n"), 1) << "the start's line is the log's only line";
    once->SetCallBack(&callBack);
    once->SetVolume(0.5f);

    // The end lies strictly beyond the sound's length: at exactly 500 ms it still counts as
    // playing, and at 501 ms it is done.
    m_time.Advance(500);
    Tick();
    EXPECT_FALSE(once->IsDonePlaying()) << "its half second has not passed yet";
    m_time.Advance(1);
    Tick();
    EXPECT_TRUE(once->IsDonePlaying());
    m_manager->RunCallBacks();
    EXPECT_EQ(events, (TSoundEvents{{once.get(), true}}));

    // A minute is many times the length of the loop, so only an explicit stop can end it.
    m_time.Advance(60000);
    Tick();
    EXPECT_FALSE(looping->IsDonePlaying());
    EXPECT_EQ(m_manager->GetInstanceCount(), 1u);
    // With no device there is nothing to fade, so the sound ends at once in spite of the one
    // second asked for.
    looping->Stop(1.0f);
    EXPECT_TRUE(looping->IsDonePlaying());
}

TEST_F(SoundWithoutDeviceTest, APausedSoundTakesNoTime)
{
    std::shared_ptr<TSoundInstance> once = Play("sounds/short.ogg");
    ASSERT_NE(once, nullptr);
    // Playing time is 200 ms before the pause and 301 ms after it, together 501 and just past the
    // sound's 500. If the five seconds between them counted, the sound would already be done at
    // the first tick.
    m_time.Advance(200);
    once->SetPaused(true, 0.0f);
    m_time.Advance(5000);
    Tick();
    EXPECT_FALSE(once->IsDonePlaying());
    once->SetPaused(false, 0.0f);
    m_time.Advance(301);
    Tick();
    EXPECT_TRUE(once->IsDonePlaying());
}

} // namespace
} // namespace SoundPlaybackTestFile
} // namespace KW50
