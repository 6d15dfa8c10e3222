#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TSoundInstance;
}

namespace Skarvelans
{

class CCombatWindow;

// The crackle of fires and the hiss of burning flares on the battlefield: two looping cues whose loudness
// follows the nearest fire and the nearest flare that the player can see, by their distance from the
// middle of the screen. The combat window owns one and switches it on; tearing a battle down stops it.
// Main thread.
class FireSound
{
public:
    // What a source of the sound is.
    static constexpr int32_t kFireSource = 0;
    static constexpr int32_t kFlareSource = 1;

    // A burning fire or flare: its kind, its distance in pixels from the middle of the screen, and
    // whether the player sees its cell.
    struct tSource
    {
        int32_t kind = kFireSource;
        int32_t distance = 0;
        bool seen = false;
    };

    FireSound() = default;
    FireSound(const FireSound&) = delete;
    FireSound& operator=(const FireSound&) = delete;
    ~FireSound();

    void SetActive() { m_active = true; }
    bool IsActive() const { return m_active; }

    // Starts, levels or stops the two loops for the sources seen in a window that wide; nothing while the
    // sound is not active.
    void Update(int32_t windowWidth, const std::vector<tSource>& sources);
    // The same for the battle's burning fires (and lit flares) whose cells the player sees, measured from the
    // middle of the window.
    void Update(CCombatWindow& window);
    // The burning fires of the battle's object tree, each with its distance from the middle of the window and
    // whether the player sees its cell.
    static void CollectSources(CCombatWindow& window, std::vector<tSource>& sources);
    // Switches the sound off and silences both loops at once.
    void Stop();

    // The level of a loop, 0..1, for the nearest source at that distance: full up to the radius, none from
    // the range on, falling evenly between.
    static float GetLevel(int32_t distance, int32_t range, int32_t radius);
    // The levels of the flame loop and the flare loop for the sources seen in a window that wide.
    static void GetLevels(int32_t windowWidth, const std::vector<tSource>& sources, float& flameLevel,
                          float& flareLevel);

    const std::shared_ptr<KW50::TSoundInstance>& GetFlameInstance() const { return m_flameInstance; }
    const std::shared_ptr<KW50::TSoundInstance>& GetFlareInstance() const { return m_flareInstance; }
    // The volumes last given to the loops (the cue's volume times the level).
    float GetFlameVolume() const { return m_flameLevel; }
    float GetFlareVolume() const { return m_flareLevel; }

private:
    // One loop: started when its level rises above 0, given the new volume when it changes, and
    // stopped when the level falls to 0.
    static void UpdateLoop(const char* cue, float level, std::shared_ptr<KW50::TSoundInstance>& instance,
                           float& baseVolume, float& currentLevel);

    std::shared_ptr<KW50::TSoundInstance> m_flameInstance;
    std::shared_ptr<KW50::TSoundInstance> m_flareInstance;
    bool m_active = false;
    float m_flameBaseVolume = 0.0f;
    float m_flameLevel = 0.0f;
    float m_flareBaseVolume = 0.0f;
    float m_flareLevel = 0.0f;
};

} // namespace Skarvelans
