/*
 * Carries the rules of a research topic: how its requirements are read and met, how scientists
 * work off its days and what follows when it ends. Unlock opens a topic, AddScientist puts people
 * on it, and Update takes off days and runs down the completion delay until Complete tells the
 * campaign and runs the finishing text. A topic knows its bases by name, so Update and
 * ReleaseScientists look them up when needed and cope with one that is gone. SaveResearch and
 * LoadResearch share one field order, and loading writes into the topic the campaign already holds
 * instead of making another.
 */
#include "game/model/Research.h"

#include "engine/foundation/Log.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Base.h"
#include "game/model/RulesScript.h"
#include "game/shell/QueueVaskpediaUnlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Skarvelans
{

namespace
{

// The position is the category's index and the texts are compared letter by letter, so neither the
// order nor the spelling can change without the data and callers that use them.
const char* const kResearchCategoryNames[kResearchCategoryCount] = {
    "Rese.Extraterrestrials",
    "Rese.ExtraterrestrialTech",
    "Rese.UFOs",
    "Rese.Weaponary",
    "Rese.Armour",
    "Rese.Equipment",
    "Rese.Vehicles",
    "Rese.Aircraft",
    "Rese.BaseStructures",
};

const char kAndMarker[] = "(AND)";
const char kOrMarker[] = "(OR)";
// Both lengths must equal the character counts of the markers above; otherwise part of a marker
// would stay in the next name, or letters of the name would be lost.
constexpr int32_t kAndMarkerLength = 5;
constexpr int32_t kOrMarkerLength = 4;
constexpr float kMinutesPerHour = 60.0f;
// Update receives minutes while the work is counted in days: 24 * 60.
constexpr float kResearchMinutesPerDay = 1440.0f;
// A topic whose work is done counts as finished this many minutes later, unless a delay is already set.
constexpr float kFinishingMinutes = 0.01f;
// Each further scientist adds this much less than the one before; the hundred-and-first would add nothing.
constexpr float kEfficiencyStep = 0.01f;
// With a step of 0.01 the hundredth scientist adds about 0.01, which makes the highest sum about
// 50.5 days of work per day.
constexpr int32_t kMostCountedScientists = 100;
// Ends the requirement states of a saved topic.
constexpr int32_t kEndOfRequirements = -1;
// A base name's length and a scientist count.
constexpr size_t kAssignmentMinBytes = 8;

struct ProgressLabel
{
    // The highest rounded-up ratio that still gets the label; the entries must stay in ascending
    // order.
    int32_t threshold;
    const char* label;
};
// Looked up in order by scientists per hundred days left.
constexpr ProgressLabel kProgressLabels[] = {
    {0, "progress.none"},
    {7, "progress.poor"},
    {13, "progress.average"},
    {25, "progress.good"},
    {std::numeric_limits<int32_t>::max(), "progress.excellent"},
};
constexpr size_t kProgressLabelCount = std::size(kProgressLabels);

// Cuts the text at the nearest marker until none is left. "A(AND)B(OR)C" gives the groups [A, B]
// and [C], with every requirement still unmet.
std::vector<Research::RequirementGroup> ParseRequirements(KW50::str rest)
{
    std::vector<Research::RequirementGroup> groups;
    // No text means no group at all, not a group with an empty name, so AreRequirementsMet stays
    // false for such a topic.
    if (rest.IsEmpty())
        return groups;
    Research::RequirementGroup group;
    for (;;)
    {
        const int32_t andAt = rest.Find(kAndMarker, KW50::kStrIgnoreCase);
        const int32_t orAt = rest.Find(kOrMarker, KW50::kStrIgnoreCase);
        // The nearer marker has to be handled first. In "A(OR)B(AND)C" the "(OR)" at 1 comes
        // before the "(AND)" at 6, so A closes its own group before B is read.
        if (andAt >= 0 && (orAt < 0 || andAt < orAt))
        {
            group.emplace_back(rest.Substr(0, andAt), false);
            rest = rest.Substr(andAt + kAndMarkerLength, -1);
        }
        else if (orAt >= 0)
        {
            group.emplace_back(rest.Substr(0, orAt), false);
            groups.push_back(std::move(group));
            // A moved-from vector has no guaranteed content; clearing it makes it a proper empty
            // group again.
            group.clear();
            rest = rest.Substr(orAt + kOrMarkerLength, -1);
        }
        else
        {
            // What follows the last marker, or the whole text when there is none, ends the last
            // group.
            group.emplace_back(rest, false);
            groups.push_back(std::move(group));
            return groups;
        }
    }
}

} // namespace

float Research::instantPopupDelayHours = 0.0f;

KW50::str GetResearchCategoryName(int32_t index)
{
    if (index < 0 || index >= kResearchCategoryCount)
        return KW50::str();
    return KW50::str(kResearchCategoryNames[index]);
}

bool IsResearchCategoryName(const KW50::str& text)
{
    for (const char* categoryName : kResearchCategoryNames)
    {
        if (text == KW50::str(categoryName))
            return true;
    }
    return false;
}

Research::Research(const KW50::str& name, int32_t days, const KW50::str& categoryText,
                   const KW50::str& requiresText, const KW50::str& whenUnlocked,
                   const KW50::str& whenFinished, const KW50::str& knowledge)
    : name(name), category(categoryText), knowledge(knowledge), whenUnlocked(whenUnlocked),
      whenFinished(whenFinished), requirements(ParseRequirements(requiresText))
{
    // Other values are whole days, so a positive one starts above the instant threshold. The tiny
    // amount for 0 is still above zero, which lets Update go through its work branch and release
    // the entry Unlock made.
    totalDays = days != 0 ? static_cast<float>(days) : kInstantDays;
    daysLeft = totalDays;
}

bool Research::IsRequirementFulfilledBy(const KW50::str& what)
{
    bool marked = false;
    for (RequirementGroup& group : requirements)
    {
        for (Requirement& requirement : group)
        {
            // The search goes on after a match, because the same name can stand in several
            // alternative groups.
            if (requirement.first == what)
            {
                requirement.second = true;
                marked = true;
            }
        }
    }
    // A name the topic does not ask for gives false even when the requirements were met earlier. A
    // name that was already marked counts again.
    return marked && AreRequirementsMet();
}

bool Research::AreRequirementsMet() const
{
    for (const RequirementGroup& group : requirements)
    {
        bool allMet = true;
        for (const Requirement& requirement : group)
            allMet = allMet && requirement.second;
        if (allMet)
            return true;
    }
    return false;
}

void Research::Unlock()
{
    isNew = true;
    if (daysLeft < kInstantThresholdDays)
    {
        instant = true;
        active = true;
        // Hours become minutes, so 0.5 gives 30. With 0 hours Update later puts in its own short
        // delay.
        completionDelay = instantPopupDelayHours * kMinutesPerHour;
        isNew = false;
        // One entry is needed: with an empty list the efficiency is 0 and the remaining days would
        // never fall.
        AddScientist(KW50::str(kNoBase));
    }
    // The text runs last, so whatever it sets off meets a topic whose state is already complete.
    if (whenUnlocked.IsNotEmpty())
        RulesScript::Run(whenUnlocked, name);
}

// Changes the topic's own list and not the base's scientistsBusy, although ReleaseScientists later
// subtracts the entry's number from it; the caller has to keep the two in step.
void Research::AddScientist(const KW50::str& baseName)
{
    for (auto& [base, scientists] : assignments)
    {
        if (base == baseName)
        {
            ++scientists;
            return;
        }
    }
    assignments.emplace_back(baseName, 1);
}

void Research::RemoveScientist(const KW50::str& baseName)
{
    for (auto entry = assignments.begin(); entry != assignments.end(); ++entry)
    {
        if (entry->first != baseName)
            continue;
        if (--entry->second <= 0)
            assignments.erase(entry);
        // Leaving at once matters, since erasing has made the iterator invalid. AddScientist keeps
        // one entry per base, so nothing further needs a look.
        return;
    }
}

void Research::ReleaseScientists()
{
    const Game* game = GetCurrentGame();
    for (const auto& [baseName, scientists] : assignments)
    {
        // A name without a base, such as one that no longer exists, is passed over and disappears
        // with the clearing below.
        if (Base* base = game ? game->corporation.FindBase(baseName) : nullptr)
            base->scientistsBusy -= scientists;
    }
    assignments.clear();
}

int32_t Research::GetScientistTotal() const
{
    int32_t total = 0;
    for (const auto& entry : assignments)
        total += entry.second;
    return total;
}

int32_t Research::GetScientists(const KW50::str& baseName) const
{
    for (const auto& [base, scientists] : assignments)
    {
        if (base == baseName)
            return scientists;
    }
    return 0;
}

// Three scientists give 1 + 0.99 + 0.98 = 2.97; a base with a research efficiency of 1.5 makes
// that 4.455. The scientists of all bases are summed first, and the one base passed in scales the
// whole sum.
float Research::GetEfficiency(const Base* base) const
{
    const int32_t counted = std::min(GetScientistTotal(), kMostCountedScientists);
    float efficiency = 0.0f;
    float term = 1.0f;
    for (int32_t scientist = 0; scientist < counted && term > 0.0f; ++scientist)
    {
        efficiency += term;
        term -= kEfficiencyStep;
    }
    if (base)
        efficiency *= base->researchEfficiency;
    return efficiency;
}

// Five scientists with 40 days left give 500 / 40 = 12.5, rounded up to 13, which is still
// "progress.average".
KW50::str Research::GetProgressLabel() const
{
    const int32_t scientists = GetScientistTotal();
    // Nothing left to do: the best label while anyone works on it, otherwise none.
    if (daysLeft <= 0.0f)
        return KW50::str(scientists > 0 ? kProgressLabels[kProgressLabelCount - 1].label : kProgressLabels[0].label);
    // In single precision: a ratio a hair above a threshold in double rounds onto it, and the rating
    // players see keeps to that.
    const float ratio = std::ceil(static_cast<float>(scientists) * 100.0f / daysLeft);
    for (const ProgressLabel& entry : kProgressLabels)
    {
        if (static_cast<float>(entry.threshold) >= ratio)
            return KW50::str(entry.label);
    }
    // Reached when the ratio exceeds even the last threshold, as with next to no work left.
    return KW50::str();
}

KW50::str Research::GetProgressText() const
{
    return FormatLocalizedText(GetProgressLabel());
}

// A call of 1440 minutes with three scientists and no base factor takes 2.97 days off. The active
// flag is not looked at here, so choosing the topics to advance is up to the caller.
void Research::Update(float minutes)
{
    const Game* game = GetCurrentGame();
    const Base* base = nullptr;
    for (const auto& entry : assignments)
    {
        base = game ? game->corporation.FindBase(entry.first) : nullptr;
        if (base)
            break;
    }
    if (daysLeft > 0.0f)
    {
        daysLeft -= GetEfficiency(base) * minutes / kResearchMinutesPerDay;
        if (daysLeft <= 0.0f)
        {
            daysLeft = 0.0f;
            // The scientists are freed before Complete runs, so topics it opens can already count
            // on them.
            ReleaseScientists();
            // A delay set by Unlock is kept; a topic without one gets the short one.
            if (completionDelay <= 0.0f)
                completionDelay = kFinishingMinutes;
        }
    }
    // Not an else branch: the call that ends the work also starts on the delay, so an ordinary
    // topic finishes in that same call if it covers at least 0.01 minutes.
    if (completionDelay > 0.0f)
    {
        completionDelay -= minutes;
        if (completionDelay <= 0.0f)
        {
            // At exactly 0, with no days left either, later calls pass both branches and the topic
            // does not complete twice.
            completionDelay = 0.0f;
            Complete();
            QueueVaskpediaUnlock(knowledge, instant);
        }
    }
}

void Research::Complete()
{
    if (Game* game = GetCurrentGame())
        game->UnlockResearchesFor(name);
    if (whenFinished.IsNotEmpty())
        RulesScript::Run(whenFinished, name);
}

// The record has no field names, so a change of order or type here needs the same change in
// LoadResearch. Category, knowledge and the two script texts are not written; they stay as the
// tables define them.
void SaveResearch(SaveFile& file, const Research& research)
{
    file.WriteString(research.name);
    file.WriteFloat(research.totalDays);
    file.WriteFloat(research.daysLeft);
    file.WriteBool(research.active);
    file.WriteBool(research.isNew);
    file.WriteBool(research.instant);
    file.WriteFloat(research.completionDelay);
    for (size_t group = 0; group < research.requirements.size(); ++group)
    {
        for (size_t entry = 0; entry < research.requirements[group].size(); ++entry)
        {
            // Position and name are both stored so that loading can tell whether the tables still
            // agree. Groups [A, B] and [C] are written as 0 0 A, 0 1 B, 1 0 C, each with its flag.
            file.WriteInt32(static_cast<int32_t>(group));
            file.WriteInt32(static_cast<int32_t>(entry));
            file.WriteString(research.requirements[group][entry].first);
            file.WriteBool(research.requirements[group][entry].second);
        }
    }
    // Group indexes start at 0, so -1 cannot be mistaken for one.
    file.WriteInt32(kEndOfRequirements);
    file.WriteInt32(static_cast<int32_t>(research.assignments.size()));
    for (const auto& [baseName, scientists] : research.assignments)
    {
        file.WriteString(baseName);
        file.WriteInt32(scientists);
    }
}

// The whole record goes into locals first, so a damaged one changes no topic. The returned pointer
// belongs to the campaign's table and must not be deleted.
Research* LoadResearch(SaveFile& file, bool restore)
{
    KW50::str name;
    float totalDays = 0.0f, daysLeft = 0.0f, completionDelay = 0.0f;
    bool active = false, isNew = false, instant = false;
    if (!file.ReadString(name) || !file.ReadFloat(totalDays) || !file.ReadFloat(daysLeft) ||
        !file.ReadBool(active) || !file.ReadBool(isNew) || !file.ReadBool(instant) ||
        !file.ReadFloat(completionDelay))
    {
        KW50::LogWrite("A saved research record is damaged; the save cannot be read.");
        return nullptr;
    }
    struct RequirementState
    {
        int32_t group = 0;
        int32_t entry = 0;
        KW50::str name;
        bool met = false;
    };
    std::vector<RequirementState> states;
    for (;;)
    {
        RequirementState state;
        // A failed read just leaves the loop; the IsGood check below turns it into an error.
        if (!file.ReadInt32(state.group))
            break;
        if (state.group == kEndOfRequirements)
            break;
        if (!file.ReadInt32(state.entry) || !file.ReadString(state.name) || !file.ReadBool(state.met))
            break;
        states.push_back(std::move(state));
    }
    int32_t count = 0;
    std::vector<std::pair<KW50::str, int32_t>> assignments;
    if (file.IsGood() && file.ReadCount(count, std::numeric_limits<int32_t>::max(), kAssignmentMinBytes))
    {
        for (int32_t index = 0; index < count; ++index)
        {
            std::pair<KW50::str, int32_t> assignment;
            if (!file.ReadString(assignment.first) || !file.ReadInt32(assignment.second))
                break;
            assignments.push_back(std::move(assignment));
        }
    }
    if (!file.IsGood())
    {
        KW50::LogWrite(KW50::str::Format("The saved research %s is damaged; the save cannot be read.", name.CStr()));
        return nullptr;
    }

    Game* game = GetCurrentGame();
    // This must come before the fields are written, so that the saved values replace whatever
    // unlocking has set.
    if (restore && game)
        game->UnlockResearch(name);
    Research* research = game ? game->FindResearch(name) : nullptr;
    if (!research)
    {
        KW50::LogWrite(KW50::str::Format("The saved research %s is no longer in the tables; it is skipped.",
                                         name.CStr()));
        return nullptr;
    }
    research->totalDays = totalDays;
    research->daysLeft = daysLeft;
    research->active = active;
    research->isNew = isNew;
    research->instant = instant;
    research->completionDelay = completionDelay;
    for (const RequirementState& state : states)
    {
        // Only where the tables still have that requirement at that place.
        if (state.group < 0 || static_cast<size_t>(state.group) >= research->requirements.size())
            continue;
        Research::RequirementGroup& group = research->requirements[static_cast<size_t>(state.group)];
        if (state.entry < 0 || static_cast<size_t>(state.entry) >= group.size())
            continue;
        // The name must agree as well, or reordered tables would mark the wrong requirement; one
        // without a match keeps its present state.
        if (group[static_cast<size_t>(state.entry)].first == state.name)
            group[static_cast<size_t>(state.entry)].second = state.met;
    }
    // The saved assignments replace any the topic still had from the campaign that ran before the load.
    if (restore)
        research->assignments = std::move(assignments);
    return research;
}

} // namespace Skarvelans
