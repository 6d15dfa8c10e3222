#include "game/model/Research.h"

#include "game/model/RulesScript.h"

namespace Skarvelans
{

namespace
{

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
constexpr int32_t kAndMarkerLength = 5;
constexpr int32_t kOrMarkerLength = 4;
constexpr float kMinutesPerHour = 60.0f;

std::vector<Research::RequirementGroup> ParseRequirements(KW50::str rest)
{
    std::vector<Research::RequirementGroup> groups;
    if (rest.IsEmpty())
        return groups;
    Research::RequirementGroup group;
    for (;;)
    {
        const int32_t andAt = rest.Find(kAndMarker, KW50::kStrIgnoreCase);
        const int32_t orAt = rest.Find(kOrMarker, KW50::kStrIgnoreCase);
        if (andAt >= 0 && (orAt < 0 || andAt < orAt))
        {
            group.emplace_back(rest.Substr(0, andAt), false);
            rest = rest.Substr(andAt + kAndMarkerLength, -1);
        }
        else if (orAt >= 0)
        {
            group.emplace_back(rest.Substr(0, orAt), false);
            groups.push_back(std::move(group));
            group.clear();
            rest = rest.Substr(orAt + kOrMarkerLength, -1);
        }
        else
        {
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
            if (requirement.first == what)
            {
                requirement.second = true;
                marked = true;
            }
        }
    }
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
        completionDelay = instantPopupDelayHours * kMinutesPerHour;
        isNew = false;
        AddScientist(KW50::str(kNoBase));
    }
    if (whenUnlocked.IsNotEmpty())
        RulesScript::Run(whenUnlocked, name);
}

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

} // namespace Skarvelans
