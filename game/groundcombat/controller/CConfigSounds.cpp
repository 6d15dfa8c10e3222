/*
 * Loads the sound cues of ground combat from an XML file and plays them by category, cue name and
 * variant. LoadSounds turns element names into category and variant numbers by their position in
 * the name tables, then fills soundCues, which the lookups read. GetSoundList is the checked way
 * from those three keys to a set of waves, and the play and pick methods go through it. PlaySound
 * draws a wave and starts it in one step, while PickSoundEntry and PlaySoundEntry split the draw
 * from the playing, so that a drawn index can be kept and played later.
 */
#include "game/groundcombat/controller/CConfig.h"

#include "engine/foundation/XmlFiles.h"
#include "engine/sound/TSound.h"
#include "engine/sound/TSoundInstance.h"
#include "game/campaign/DataText.h"

#include <tinyxml.h>

#include <cstring>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The category elements of the sounds file, in category order.
constexpr const char* kSoundCategoryNames[kSoundCategoryCount] = {"General", "Footsteps", "Destruction",
                                                                  "Door"};
// The variant elements of a template, by category, in variant order (a General cue is its own variant).
constexpr const char* kFootstepVariantNames[] = {"BootFootsteps", "PowerArmourFootsteps", "VehicleSound",
                                                 "AlienFootsteps", "AlienRavagerFootsteps"};
constexpr const char* kDestructionVariantNames[] = {"BulletImpact", "Damaged", "Destroyed"};
constexpr const char* kDoorVariantNames[] = {"DoorOpen", "DoorClose"};

struct tVariantNames
{
    const char* const* names;
    int32_t count;
};
// Indexed by category, so the rows must keep the order of kSoundCategoryNames. A row's count must
// not exceed the category's kSoundVariantCounts: LoadSounds uses a position in these lists as an
// index into the cue's variants without another check.
constexpr tVariantNames kVariantNames[kSoundCategoryCount] = {
    {nullptr, 0},
    {kFootstepVariantNames, static_cast<int32_t>(std::size(kFootstepVariantNames))},
    {kDestructionVariantNames, static_cast<int32_t>(std::size(kDestructionVariantNames))},
    {kDoorVariantNames, static_cast<int32_t>(std::size(kDoorVariantNames))},
};

// The position of the name in the list, -1 when it is not there.
int32_t IndexOfName(const char* name, const char* const* names, int32_t count)
{
    // The match is exact and case-sensitive: among the door variants "DoorClose" gives 1, but
    // "doorclose" gives -1.
    for (int32_t i = 0; i < count; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return i;
    return -1;
}

// A variant element given again replaces the volume and adds its waves to those already loaded.
void ReadSoundVariant(const TiXmlElement& element, tSoundVariant& variant)
{
    variant.volume = TextToFloat(element.Attribute("volume"));
    const char* group = element.Attribute("group");
    for (const TiXmlElement* wave = element.FirstChildElement("Wave"); wave;
         wave = wave->NextSiblingElement("Wave"))
    {
        // GetText is null for a Wave element without text, and a null pointer must not reach the
        // %s of the format below.
        const char* file = wave->GetText();
        if (!file)
            continue;
        // A wave that does not load is left out; the cue draws among the others.
        if (std::shared_ptr<TSound> sound =
                TSound::Load(str::Format("%s?group=%s", file, group ? group : ""), true))
            variant.sounds.push_back(std::move(sound));
    }
}

tSoundCue MakeSoundCue(const TiXmlElement& element, int32_t category)
{
    tSoundCue cue;
    const char* name = element.Attribute("name");
    cue.name = name ? name : "";
    // Every variant exists from the start, so one that the file leaves out is found with no waves
    // rather than being out of range. LoadSounds and GetCueVolume use variants[0] unchecked, which
    // needs a count of at least 1 for the General category.
    cue.variants.resize(static_cast<size_t>(kSoundVariantCounts[static_cast<size_t>(category)]));
    return cue;
}

// The index must already lie within variant.sounds; both callers ensure it. The result is null
// when no instance could be created.
std::shared_ptr<TSoundInstance> PlayVariantSound(const tSoundVariant& variant, int32_t index, bool repeat,
                                                 float parameter)
{
    const std::shared_ptr<TSound>& sound = variant.sounds[static_cast<size_t>(index)];
    std::shared_ptr<TSoundInstance> instance = sound->CreateInstance(repeat, parameter);
    if (instance)
        instance->SetVolume(variant.volume);
    return instance;
}

} // namespace

void CConfig::LoadSounds(const str& file)
{
    TiXmlDocument document;
    // A file that does not load, or has another root element, leaves soundCues as it was.
    if (!LoadXmlDocument(document, file))
        return;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root || std::strcmp(root->Value(), "Sounds") != 0)
        return;
    for (const TiXmlElement* list = root->FirstChildElement(); list; list = list->NextSiblingElement())
    {
        const int32_t category = IndexOfName(list->Value(), kSoundCategoryNames, kSoundCategoryCount);
        if (category < 0)
            continue;
        // Cues are appended, so a category element given twice, or a second load, adds to what is
        // there.
        std::vector<tSoundCue>& cues = soundCues[static_cast<size_t>(category)];
        if (category == kSoundGeneral)
        {
            for (const TiXmlElement* e = list->FirstChildElement("Sound"); e;
                 e = e->NextSiblingElement("Sound"))
            {
                cues.push_back(MakeSoundCue(*e, category));
                ReadSoundVariant(*e, cues.back().variants[0]);
            }
            continue;
        }
        const tVariantNames& names = kVariantNames[category];
        for (const TiXmlElement* e = list->FirstChildElement("Template"); e;
             e = e->NextSiblingElement("Template"))
        {
            // The cue goes into the list first and is then filled in place through back().
            cues.push_back(MakeSoundCue(*e, category));
            for (const TiXmlElement* child = e->FirstChildElement(); child;
                 child = child->NextSiblingElement())
            {
                // For example, PowerArmourFootsteps within Footsteps gives 1 and fills
                // variants[1]. A child with an unknown name is skipped.
                const int32_t variant = IndexOfName(child->Value(), names.names, names.count);
                if (variant >= 0)
                    ReadSoundVariant(*child, cues.back().variants[static_cast<size_t>(variant)]);
            }
        }
    }
}

// The result is the variant number to use with the Footsteps category. An unknown name gives -1,
// which GetSoundList answers with null.
int32_t CConfig::GetFootstepKind(const str& name)
{
    return IndexOfName(name.CStr(), kFootstepVariantNames,
                       static_cast<int32_t>(std::size(kFootstepVariantNames)));
}

const tSoundCue* CConfig::FindSoundCue(int32_t category, const str& name) const
{
    if (category < 0 || category >= kSoundCategoryCount)
        return nullptr;
    // The first match wins, so of two cues with the same name in a category the later one is never
    // found.
    for (const tSoundCue& cue : soundCues[static_cast<size_t>(category)])
        if (SameText(cue.name, name))
            return &cue;
    return nullptr;
}

// The pointer leads into soundCues, so a later LoadSounds that appends cues can invalidate it. The
// category is tested before the variant because it indexes kSoundVariantCounts.
const tSoundVariant* CConfig::GetSoundList(const str& name, int32_t variant, int32_t category) const
{
    if (category < 0 || category >= kSoundCategoryCount || variant < 0 ||
        variant >= kSoundVariantCounts[static_cast<size_t>(category)])
        return nullptr;
    const tSoundCue* cue = FindSoundCue(category, name);
    return cue ? &cue->variants[static_cast<size_t>(variant)] : nullptr;
}

std::shared_ptr<TSoundInstance> CConfig::PlaySound(int32_t variant, int32_t category, const str& name,
                                                   bool repeat, float parameter)
{
    const tSoundVariant* list = GetSoundList(name, variant, category);
    if (!list || list->sounds.empty())
        return nullptr;
    // With three waves the draw is over 0 to 2. The empty check above keeps the upper bound from
    // becoming -1.
    const int32_t index = random.RandRange(0, static_cast<int32_t>(list->sounds.size()) - 1);
    return PlayVariantSound(*list, index, repeat, parameter);
}

// Draws as PlaySound does but starts nothing. The index fits PlaySoundEntry when it is given the
// same name, variant and category; on -1 soundName is left untouched.
int32_t CConfig::PickSoundEntry(const str& name, int32_t variant, int32_t category, str* soundName)
{
    const tSoundVariant* list = GetSoundList(name, variant, category);
    if (!list || list->sounds.empty())
        return -1;
    const int32_t index = random.RandRange(0, static_cast<int32_t>(list->sounds.size()) - 1);
    if (soundName)
        *soundName = list->sounds[static_cast<size_t>(index)]->GetName();
    return index;
}

std::shared_ptr<TSoundInstance> CConfig::PlaySoundEntry(int32_t variant, int32_t category, const str& name,
                                                        int32_t index, float parameter)
{
    const tSoundVariant* list = GetSoundList(name, variant, category);
    // The index comes from the caller, so it is checked against the waves loaded here; a -1 from
    // PickSoundEntry ends in null.
    if (!list || index < 0 || index >= static_cast<int32_t>(list->sounds.size()))
        return nullptr;
    return PlayVariantSound(*list, index, false, parameter);
}

float CConfig::GetCueVolume(const str& name) const
{
    const tSoundCue* cue = FindSoundCue(kSoundGeneral, name);
    // An unknown cue reads as volume 0, the same as a cue whose volume is 0.
    return cue ? cue->variants[0].volume : 0.0f;
}

} // namespace Skarvelans
