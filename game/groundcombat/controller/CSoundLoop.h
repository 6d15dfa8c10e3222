#pragma once

#include "engine/foundation/str.h"
#include "engine/sound/TSoundCallBack.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TSoundInstance;
}

namespace Skarvelans
{

// Keeps a cue of the ground-combat configuration sounding: when one variation ends, another one, chosen at
// random, follows, until the loop is stopped (the battle music, a unit's running engine or jump pack).
// Destroying it stops the variation at once. Main thread.
class CSoundLoop : public KW50::TSoundCallBack
{
public:
    CSoundLoop() = default;
    ~CSoundLoop() override;

    // Remembers the cue and plays its first variation; parameter goes to the sound as it is.
    void Start(int32_t category, const KW50::str& name, int32_t variant, float parameter);
    // Plays another variation of the cue in place of the current one; when the cue has no sound (or there
    // is no configuration) the loop falls silent.
    void PlayNext(float parameter);
    // Stops the variation playing, fading it out over that many seconds.
    void Stop(float fade);
    bool IsPlaying() const;

    // The next variation follows the end of the current one; notices about any other sound are ignored.
    void OnSoundEvent(const std::shared_ptr<KW50::TSoundInstance>& instance, bool ended) override;

    // The variation now playing; null when none.
    const std::shared_ptr<KW50::TSoundInstance>& GetCurrentInstance() const { return m_instance; }

private:
    int32_t m_category = 0;
    KW50::str m_name;
    int32_t m_variant = 0;
    std::shared_ptr<KW50::TSoundInstance> m_instance;
};

} // namespace Skarvelans
