/*
 * Keeps the game's state as text values under text keys, in a single store made on first request.
 * Registered handlers stand around it: they can alter a value being read, react to one being
 * written and answer the query calls. Writing the mute key also drives the master volume. The
 * handler list lives apart from the store, but the store's destructor shuts down and deletes the
 * handlers in it.
 */
#include "engine/foundation/TGameState.h"

#include "engine/foundation/TGameStateHandler.h"
#include "engine/foundation/TPlatform.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/GameStateFunctions.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace KW50
{

namespace
{

TGameState* g_store = nullptr;

std::vector<TGameStateHandler*>& Handlers()
{
    // Built on first use, so a handler can be added before the store exists.
    static std::vector<TGameStateHandler*> handlers;
    return handlers;
}

const char kIncrementPrefix[] = "++";
constexpr int32_t kIncrementPrefixLength = 2;
const char kMuteKey[] = "mute";
constexpr int kMasterGroup = -1;

} // namespace

TGameState* TGameState::Get()
{
    // Gives null until the platform exists; after Destroy, a later call makes a new store.
    if (!g_store && TPlatform::Get())
        g_store = new TGameState;
    return g_store;
}

void TGameState::Destroy()
{
    delete g_store;
    g_store = nullptr;
}

TGameState::TGameState()
{
    // Set before the registration below, so a Get call made during it finds this store and does
    // not create a second.
    g_store = this;
    if (TWindowManager* manager = GetWindowManager())
        if (TScript* script = manager->GetScript())
            RegisterGameStateFunctions(script, this);
}

TGameState::~TGameState()
{
    for (TGameStateHandler* h : Handlers())
    {
        h->Shutdown();
        delete h;
    }
    Handlers().clear();
    if (g_store == this)
        g_store = nullptr;
}

void AddGameStateHandler(TGameStateHandler* handler)
{
    // The list takes ownership, so a handler must come from new and be added only once.
    if (handler)
        Handlers().push_back(handler);
}

str TGameState::GetState(const str& key)
{
    str value = m_values[key];
    // Each handler receives the previous one's result, so the last one added has the final say.
    for (TGameStateHandler* h : Handlers())
        value = str(h->FilterGetState(key.CStr(), value.CStr()));
    return value;
}

void TGameState::SetState(const str& key, const str& value)
{
    str k = key;
    str v = value;
    // With "score" at 4, the key "++score" stores 5 under "score" and ignores the value passed in.
    if (k.Find(kIncrementPrefix, TStrFlags(kStrAnchored)) == 0)
    {
        k = k.Substr(kIncrementPrefixLength);
        // A counter at the top of the int range stays there instead of overflowing.
        const int count = GetState(k).ToInt();
        v = str::Format("%d", count < std::numeric_limits<int>::max() ? count + 1 : count);
    }
    // The old state has to be read before the new value overwrites it.
    auto it = m_values.find(k);
    bool wasOn = it != m_values.end() && it->second.ToInt() != 0;
    m_values[k] = v;
    for (TGameStateHandler* h : Handlers())
        if (h->OnSetState(k.CStr(), v.CStr()))
            return;
    if (k != str(kMuteKey))
        return;
    TSoundManager* sound = TSoundManager::GetInstance();
    if (!sound)
        return;
    bool on = v.ToInt() != 0;
    // Only a change from off to on saves the volume; setting mute twice would otherwise save the
    // silenced level.
    if (on && !wasOn)
    {
        m_savedVolume = sound->GetVolume(kMasterGroup);
        sound->SetMasterVolume(0.0f);
    }
    else if (!on && wasOn)
    {
        sound->SetMasterVolume(m_savedVolume);
        m_savedVolume = 0.0f;
    }
}

void TGameState::SetState(const str& key, int value)
{
    SetState(key, str::Format("%d", value));
}

bool TGameState::QueryMuteGame()
{
    for (TGameStateHandler* h : Handlers())
        if (h->QueryMuteGame())
            return true;
    // The stored key decides only when no handler has reported mute, and it is read through the
    // handlers' filters.
    return GetState(kMuteKey).ToInt() != 0;
}

bool TGameState::QueryRestartMode()
{
    // The first handler to say yes ends the search; no stored key is consulted.
    for (TGameStateHandler* h : Handlers())
        if (h->QueryRestartMode())
            return true;
    return false;
}

bool TGameState::QueryJumpToMenu()
{
    for (TGameStateHandler* h : Handlers())
        if (h->QueryJumpToMenu())
            return true;
    return false;
}

} // namespace KW50
