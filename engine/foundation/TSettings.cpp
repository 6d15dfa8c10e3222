#include "engine/foundation/TSettings.h"

#include "engine/foundation/TCodeCipher.h"
#include "engine/foundation/XmlFiles.h"

#include <tinyxml.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace KW50
{

namespace
{

constexpr const char* kEncryptionKeySetting = "encryptionkey";
constexpr const char* kCheatCodeSetting = "cheatcode";
constexpr const char* kComputerIdSetting = "computerid";
constexpr const char* kCheatModeSetting = "cheatmode";
constexpr const char* kCheatOn = "1";
constexpr const char* kCheatOff = "0";

// Keys order byte by byte whatever the string class's own comparison does with collation.
struct TByteLess
{
    bool operator()(const str& a, const str& b) const { return std::strcmp(a.CStr(), b.CStr()) < 0; }
};

using TSettingsMap = std::map<str, str, TByteLess>;

// The loader, sound and HTTP threads read settings while the main thread may still add keys: many
// readers, rare writers. No lock is held while the cheat mode is evaluated or the hook runs, so both
// may read and write settings themselves.
struct TSettingsStore
{
    std::shared_mutex mutex;
    TSettingsMap map;
};

// Built on first use and never destroyed, so code that runs during static construction or destruction
// still finds the store.
TSettingsStore& SettingsStore()
{
    static auto* store = new TSettingsStore;
    return *store;
}

std::atomic<TSettingsHook> g_hook{nullptr};

// A text's lengths are counted once, here on the writing thread, so that readers on other threads
// sharing its buffer only ever read them.
str CountedForSharing(const str& text)
{
    str shared = text;
    shared.ByteLength();
    shared.Length();
    return shared;
}

bool SameBytes(const str& a, const str& b)
{
    return a.ByteLength() == b.ByteLength() &&
           std::memcmp(a.CStr(), b.CStr(), static_cast<std::size_t>(a.ByteLength())) == 0;
}

bool ReevaluatesCheatMode(const str& key)
{
    return SameBytes(key, kEncryptionKeySetting) || SameBytes(key, kCheatCodeSetting) ||
           SameBytes(key, kComputerIdSetting);
}

} // namespace

str TSettings::Get(const str& key, const str& defaultValue)
{
    TSettingsStore& store = SettingsStore();
    std::shared_lock<std::shared_mutex> lock(store.mutex);
    const auto found = store.map.find(key);
    return found == store.map.end() ? defaultValue : found->second;
}

void TSettings::Set(const str& key, const str& value)
{
    // Copies, so a hook or re-evaluation that changes the store cannot change what the hook is told.
    const str changedKey = key;
    const str changedValue = value;
    Store(changedKey, changedValue);
    if (ReevaluatesCheatMode(changedKey))
    {
        EvaluateCheatMode();
    }
    if (TSettingsHook hook = g_hook.load())
    {
        hook(changedKey, changedValue);
    }
}

void TSettings::SetHook(TSettingsHook hook)
{
    g_hook.store(hook);
}

void TSettings::Clear()
{
    TSettingsStore& store = SettingsStore();
    std::unique_lock<std::shared_mutex> lock(store.mutex);
    store.map.clear();
}

str TSettings::ReadInserting(const str& key)
{
    TSettingsStore& store = SettingsStore();
    const str sharedKey = CountedForSharing(key);
    std::unique_lock<std::shared_mutex> lock(store.mutex);
    return store.map[sharedKey];
}

void TSettings::Store(const str& key, const str& value)
{
    TSettingsStore& store = SettingsStore();
    const str sharedKey = CountedForSharing(key);
    const str sharedValue = CountedForSharing(value);
    std::unique_lock<std::shared_mutex> lock(store.mutex);
    store.map[sharedKey] = sharedValue;
}

bool IsSettingEnabled(const str& key)
{
    return TSettings::Get(key, str()).ToInt() != 0;
}

void EvaluateCheatMode()
{
    const str code = TSettings::Get(kCheatCodeSetting, str());
    // Reading the key leaves a missing one behind as an empty entry, so the key shows in a listing of
    // the store.
    const str key = TSettings::ReadInserting(kEncryptionKeySetting);

    bool on = false;
    if (code.IsNotEmpty() && key.IsNotEmpty())
    {
        const TCodeCipher cipher(key);
        const str plain = cipher.Decrypt(code);
        const str computerId = TSettings::Get(kComputerIdSetting, str());
        // Without a computer id there is no machine for a code to be made for.
        on = computerId.IsNotEmpty() && SameBytes(plain, computerId);
    }
    TSettings::Store(kCheatModeSetting, on ? kCheatOn : kCheatOff);
}

bool LoadSettingsFile()
{
    TiXmlDocument document;
    if (!LoadXmlDocument(document, kSettingsFileName))
    {
        return false;
    }
    LoadSettingsDocument(document);
    return true;
}

void LoadSettingsDocument(const TiXmlDocument& document)
{
    EvaluateCheatMode();
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
    {
        return;
    }
    for (const TiXmlElement* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        const char* text = element->GetText();
        TSettings::Set(element->Value(), text != nullptr ? text : "");
    }
}

} // namespace KW50
