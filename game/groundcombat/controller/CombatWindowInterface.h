#pragma once

namespace KW50
{
class TMutex;
}

namespace Skarvelans
{

// What the game shell asks of the battle window while a battle is being set up: whether its loader thread
// is still building the battle, and the mutex that thread holds while it makes sprites. The shell draws
// the loading screen only while holding that mutex. The battle window implements this and registers its
// one instance; until it exists (or between battles) none is registered and nothing is loading.
class CombatWindowInterface
{
public:
    virtual ~CombatWindowInterface();

    // The registered battle window, or null.
    static CombatWindowInterface* GetInstance();
    // Registers the battle window (null takes it back).
    static void SetInstance(CombatWindowInterface* window);

    // True while the loader thread builds the battle.
    virtual bool IsLoading() const = 0;
    // Held by the loader thread while it makes sprites; the main thread takes it to draw during loading.
    virtual KW50::TMutex& GetBattleMutex() = 0;

protected:
    CombatWindowInterface() = default;
    CombatWindowInterface(const CombatWindowInterface&) = delete;
    CombatWindowInterface& operator=(const CombatWindowInterface&) = delete;
};

} // namespace Skarvelans
