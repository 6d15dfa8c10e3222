#pragma once

#include "engine/foundation/str.h"
#include "engine/sound/TSoundCallBack.h"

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
// table. In this form every cue is a one-shot: it deletes itself when its wave has finished. A cue whose
// name is not in the table, or whose sound has no waves, plays nothing and stays alive.
class Cue : public KW50::TSoundCallBack
{
public:
    // Construction plays the cue.
    Cue(const KW50::str& name, float value);
    Cue(const Cue&) = delete;
    Cue& operator=(const Cue&) = delete;
    // Stops the wave now playing.
    ~Cue() override;

    // Plays a random wave of the cue's sound; start is handed to the sound layer as it is.
    void PlayNextTune(float start);
    void OnSoundEvent(const std::shared_ptr<KW50::TSoundInstance>& instance, bool ended) override;

    const KW50::str& GetName() const { return m_name; }
    // Below 0 when the name is not in the sounds table.
    int32_t GetRecordIndex() const { return m_recordIndex; }
    const std::shared_ptr<KW50::TSoundInstance>& GetInstance() const { return m_instance; }

private:
    KW50::str m_name;
    std::shared_ptr<KW50::TSoundInstance> m_instance;
    int32_t m_recordIndex = -1;
};

// The sounds table the cues look their names up in. The campaign hands over its list when it has read it
// and takes it back (null) when it empties it; without a table every cue plays nothing.
void SetCueSoundTable(const std::vector<SoundDefinition>* sounds);
const std::vector<SoundDefinition>* GetCueSoundTable();

// Told of every cue being destroyed, before it goes: the shell takes the cue's timers away so that none
// outlives its cue. Null (the start) tells no one. There is one hook for the process.
using TCueDestroyedHook = void (*)(Cue*);
void SetCueDestroyedHook(TCueDestroyedHook hook);
TCueDestroyedHook GetCueDestroyedHook();

// A new cue for a non-empty name (its construction plays it), null for an empty name.
Cue* PlayCue(const KW50::str& name, float value);

} // namespace Skarvelans
