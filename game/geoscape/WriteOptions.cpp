/*
 * Collects the current options into an XML tree in memory, turns it into text and puts that text
 * in place of the player's file in one step. The values come from the GameConfig, except the
 * volumes, which are asked of the sound manager. WriteOptions only chooses the path;
 * WriteOptionsTo does the work.
 */
#include "game/geoscape/WriteOptions.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/sound/TSoundManager.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/campaign/SaveFolder.h"
#include "platform/PlatformReplaceFile.h"

#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kPlayerConfigName[] = "gameconfig.xml";
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";
// The sound groups the options set: effects (two groups) and music.
constexpr int32_t kMusicGroup = 2;
constexpr int32_t kEffectsGroups[] = {0, 1};

void AddValue(TiXmlElement& root, const char* name, const str& value)
{
    TiXmlElement element(name);
    element.SetAttribute("value", value.CStr());
    root.InsertEndChild(element);
}

// Without a sound manager the volume is written as 0, not left out. A volume of 0.5 is written as
// "0.500000".
void AddVolume(TiXmlElement& root, int32_t group)
{
    const TSoundManager* sound = TSoundManager::GetInstance();
    const float volume = sound ? sound->GetVolume(group) : 0.0f;
    TiXmlElement element("Volume");
    element.SetAttribute("group", group);
    element.SetAttribute("value", str::Format("%f", volume).CStr());
    root.InsertEndChild(element);
}

void AddKeyMapping(TiXmlElement& root, int32_t action, const HotkeyBinding& binding)
{
    TiXmlElement element("KeyMapping");
    element.SetAttribute("function", GetHotkeyFunctionName(action).CStr());
    // Key code 0 means unbound and is written as an empty key, so the action still has an entry in
    // the file.
    element.SetAttribute("key", binding.key == 0 ? "" : GetHotkeyDisplayName(binding.key).CStr());
    // A modifier that is not part of the binding gets no attribute at all, rather than "false".
    if (binding.shift)
        element.SetAttribute("shift", kTrue);
    if (binding.ctrl)
        element.SetAttribute("ctrl", kTrue);
    if (binding.alt)
        element.SetAttribute("alt", kTrue);
    root.InsertEndChild(element);
}

} // namespace

bool WriteOptionsTo(const str& path)
{
    const GameConfig& config = GetGameConfig();
    TiXmlElement root("GameConfig");
    AddValue(root, "mouseSpeed", str::Format("%d", config.mouseSpeed));
    AddValue(root, "keySpeed", str::Format("%d", config.keySpeed));
    AddVolume(root, kMusicGroup);
    for (const int32_t group : kEffectsGroups)
        AddVolume(root, group);
    AddValue(root, "customSoldierList", config.customSoldierList);
    AddValue(root, "allowFiringReservedTUs", str(config.allowFiringReservedTUs ? kTrue : kFalse));
    AddValue(root, "showStatsIncrements", str(config.showStatsIncrements ? kTrue : kFalse));
    for (const auto& [action, binding] : config.keyBindings)
        AddKeyMapping(root, action, binding);

    TiXmlDocument document;
    document.InsertEndChild(root);
    str text;
    XmlDocumentToString(document, text);

    PlatformReplaceFile out;
    // The chain stops at the first failure, so Commit runs only after the whole text was written.
    // The length is passed in bytes, not in characters.
    const bool written = out.Open(path.CStr()) && out.Write(text.CStr(), static_cast<size_t>(text.ByteLength())) && out.Commit();
    if (!written)
    {
        LogWrite(str::Format("The options could not be written to %s (%s); the file is unchanged.", path.CStr(),
                             out.GetError().c_str()));
        // Comes after the log line, which still reads the error from the same object.
        out.Abandon();
    }
    return written;
}

bool WriteOptions()
{
    return WriteOptionsTo(GetSaveFolder() + kPlayerConfigName);
}

} // namespace Skarvelans
