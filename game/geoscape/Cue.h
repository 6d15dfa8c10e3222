#pragma once

#include "engine/foundation/str.h"
#include "engine/sound/TSoundCallBack.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TSoundInstance;
}

namespace Skarvelans
{

struct SoundDefinition;

// A sound cue of the strategic game: plays one of the waves of a named sound of the campaign's sounds
// table, picked at random. A sound with a repeat time plays a random wave again after a random pause of
// that many whole seconds, for as long as the cue lives. A cue made with the constructor belongs to its
// maker, who deletes it; a free cue (PlayFreeCue) deletes itself once it has nothing more to play. A cue whose
// name is not in the table, or whose sound has no waves, plays nothing and never ends by itself.
class Cue : public KW50::TSoundCallBack
{
public:
    // Construction plays the cue.
    Cue(const KW50::str& name, float value);
    Cue(const Cue&) = delete;
    Cue& operator=(const Cue&) = delete;
    // Stops the wave now playing and drops the pending repeat.
    ~Cue() override;

    // Plays a random wave of the cue's sound; start is handed to the sound layer as it is.
    void PlayNextTune(float start);
    // The end of the playing wave: a repeating cue pauses and rewinds it and queues its next play; a
    // one-shot cue stops, and a free one deletes itself.
    void OnSoundEvent(const std::shared_ptr<KW50::TSoundInstance>& instance, bool ended) override;

    const KW50::str& GetName() const { return m_name; }
    // Below 0 when the name is not in the sounds table.
    int32_t GetRecordIndex() const { return m_recordIndex; }
    const std::shared_ptr<KW50::TSoundInstance>& GetInstance() const { return m_instance; }
    // The owner's mark that it paused the music; a wave that ends clears it, as the next one starts anew.
    bool IsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }

private:
    friend void PlayFreeCue(const KW50::str& name, float value);

    KW50::str m_name;
    std::shared_ptr<KW50::TSoundInstance> m_instance;
    int32_t m_recordIndex = -1;
    bool m_paused = false;
    // Nobody holds the cue: it deletes itself when its wave has ended.
    bool m_free = false;
};

// The sounds table the cues look their names up in. The campaign hands over its list when it has read it
// and takes it back (null) when it empties it; without a table every cue plays nothing.
void SetCueSoundTable(const std::vector<SoundDefinition>* sounds);
const std::vector<SoundDefinition>* GetCueSoundTable();

// A new cue for a non-empty name (its construction plays it), null for an empty name. The caller owns it.
Cue* PlayCue(const KW50::str& name, float value);
// Plays the named sound once and forgets it: the cue deletes itself when its wave has ended, and at once
// when it found nothing to play.
void PlayFreeCue(const KW50::str& name, float value);
// Stops and deletes the free cues still playing, whose ends will no longer come (the game is shutting
// down).
void DeleteFreeCues();
// How many free cues are still playing.
size_t CountFreeCues();

} // namespace Skarvelans
