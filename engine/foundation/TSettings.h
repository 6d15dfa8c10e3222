#pragma once

#include "engine/foundation/str.h"

class TiXmlDocument;

namespace KW50
{

// The platform's reaction to a changed setting, called after every TSettings::Set while installed.
using TSettingsHook = void (*)(const str& key, const str& value);

// The engine settings file, read during pre-initialisation.
inline constexpr const char* kSettingsFileName = "::assets/settings.xml";

// The engine's process-wide store of named settings: text keys (compared byte-wise) with text values,
// filled in layers at start-up and read everywhere. Any thread may read and write it: a reader-writer
// lock guards the map, so the worker threads' reads meet the main thread's late start-up writes safely.
class TSettings
{
public:
    // The stored value, or the default when the key is absent (an empty value is not absent). Never
    // inserts.
    static str Get(const str& key, const str& defaultValue);

    // Stores the value; the keys "encryptionkey", "cheatcode" and "computerid" then re-evaluate the
    // cheat mode, and finally the installed hook, if any, sees the change.
    static void Set(const str& key, const str& value);

    // Installs the platform's hook (null removes it). The facade installs it while it exists.
    static void SetHook(TSettingsHook hook);

    // Empties the store; the facade's destruction does this.
    static void Clear();

private:
    friend void EvaluateCheatMode();

    // Reads the value, storing an empty one when the key is missing.
    static str ReadInserting(const str& key);
    // Writes without re-evaluation or hook.
    static void Store(const str& key, const str& value);
};

// A switch is on when its value, read as a decimal integer (parsing stops at the first non-digit), is not 0.
bool IsSettingEnabled(const str& key);

// Sets "cheatmode" to "1" when the stored "cheatcode" deciphers, with the stored "encryptionkey", to the
// stored "computerid", else to "0". Written straight into the store: no hook, no re-evaluation.
void EvaluateCheatMode();

// Reads the engine settings file through the file layer and stores its settings (LoadSettingsDocument).
// A missing, unreadable or malformed file stores nothing and answers false.
bool LoadSettingsFile();

// Stores every child element of the document's root as one setting (element name = key, its leading
// text = value; later duplicates win), after one cheat-mode evaluation.
void LoadSettingsDocument(const TiXmlDocument& document);

} // namespace KW50
