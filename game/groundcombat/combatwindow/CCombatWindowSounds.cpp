#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "game/groundcombat/controller/CConfig.h"

#include <algorithm>
#include <vector>

namespace Skarvelans
{

namespace
{

// A plain hit of a tile object; a damaged or destroyed one is the stronger sound of its frame.
constexpr int32_t kQueuedPlainHit = 0;

bool IsPlainHit(int32_t kind, int32_t value)
{
    return kind == kSoundDestruction && value == kQueuedPlainHit;
}

// A cue record kept for playing, with the entry picked for it and that entry's sound.
struct tPickedSound
{
    const CCombatWindow::QueuedSound* record = nullptr;
    int32_t entry = -1;
    KW50::str soundName;
};

} // namespace

void CCombatWindow::QueueSound(int32_t kind, const KW50::str& cueName, int32_t value)
{
    if (soundQueueClosed || cueName.IsEmpty())
        return;
    if (hasStrongSound && IsPlainHit(kind, value))
        return;
    const bool queued =
        std::any_of(soundQueue.begin(), soundQueue.end(),
                    [&](const QueuedSound& record)
                    { return record.kind == kind && record.value == value && record.cueName == cueName; });
    if (queued)
        return;
    soundQueue.push_back(QueuedSound{kind, cueName, value});
    if (kind == kSoundDestruction && value > kQueuedPlainHit)
        hasStrongSound = true;
}

void CCombatWindow::PlayQueuedSounds()
{
    CConfig* config = CConfig::GetInstance();
    if (config)
    {
        std::vector<tPickedSound> kept;
        for (const QueuedSound& record : soundQueue)
        {
            // Plain hits queued before the frame's stronger sound.
            if (hasStrongSound && IsPlainHit(record.kind, record.value))
                continue;
            tPickedSound picked;
            picked.record = &record;
            picked.entry =
                config->PickSoundEntry(record.cueName, record.value, record.kind, &picked.soundName);
            if (picked.entry < 0)
                continue;
            // Different cues may share recordings: each recording sounds once per frame.
            const bool sameSound =
                std::any_of(kept.begin(), kept.end(),
                            [&](const tPickedSound& other) { return other.soundName == picked.soundName; });
            if (!sameSound)
                kept.push_back(picked);
        }
        // The instances play on without a holder.
        for (const tPickedSound& picked : kept)
            config->PlaySoundEntry(picked.record->value, picked.record->kind, picked.record->cueName,
                                   picked.entry);
    }
    soundQueue.clear();
    hasStrongSound = false;
}

} // namespace Skarvelans
