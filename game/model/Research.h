#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Skarvelans
{

class Base;
class SaveFile;

// The research categories in index order; a research's category is one of these texts.
constexpr int32_t kResearchCategoryCount = 9;
// The category name at the index (0..8); empty outside.
KW50::str GetResearchCategoryName(int32_t index);
// Whether the text is exactly (case-sensitively) one of the research category names.
bool IsResearchCategoryName(const KW50::str& text);

// A research topic: its definition from the research table and, in the same object, its running state.
// The campaign's table owns every topic for the whole run.
class Research
{
public:
    // One requirement: a name (a finished topic or a discovered item) and whether it has been met.
    using Requirement = std::pair<KW50::str, bool>;
    // Requirements that must all be met; the groups are alternatives.
    using RequirementGroup = std::vector<Requirement>;

    // Topics of 0 days take this many instead, so that they still pass through one update.
    static constexpr float kInstantDays = 0.0001f;
    // Below this many days left a topic needs no work and finishes by itself once unlocked.
    static constexpr float kInstantThresholdDays = 0.1f;
    // The name that stands for work without scientists.
    static constexpr const char* kNoBase = "nobase";

    // Hours an instant topic waits before it counts as finished; the campaign sets it from its
    // configuration before it unlocks anything.
    static float instantPopupDelayHours;

    // The requirements text is read as groups separated by "(OR)" of names joined by "(AND)" (markers in
    // any case); the names keep the spaces that stand around them.
    Research(const KW50::str& name, int32_t days, const KW50::str& categoryText,
             const KW50::str& requiresText, const KW50::str& whenUnlocked, const KW50::str& whenFinished,
             const KW50::str& knowledge);

    const KW50::str& GetName() const { return name; }
    // Marks every requirement of that name (a finished topic, a discovered item, a beaten craft type) as
    // met; when one was, answers whether the requirements are now fulfilled, otherwise false.
    bool IsRequirementFulfilledBy(const KW50::str& what);
    // A group whose entries are all met (or an empty group) exists; a topic without groups never opens
    // this way.
    bool AreRequirementsMet() const;
    // The topic becomes available: it is new, a topic without work starts at once without scientists, and
    // its "When unlocked" text runs.
    void Unlock();
    // The base's entry + 1, or a new entry (baseName, 1).
    void AddScientist(const KW50::str& baseName);
    // The base's entry - 1; an entry that reaches 0 is erased.
    void RemoveScientist(const KW50::str& baseName);
    // Every listed base that still exists gets its scientists back; the topic then has none.
    void ReleaseScientists();
    int32_t GetScientistTotal() const;
    // The scientists of that base, 0 without an entry.
    int32_t GetScientists(const KW50::str& baseName) const;
    // Days of work per day: 1, 0.99, 0.98, ... for the scientists (at most 100 count), times the base's
    // research efficiency when a base is given.
    float GetEfficiency(const Base* base) const;
    // "progress.none" .. "progress.excellent" from the scientists per day left; the text is its
    // string-table text.
    KW50::str GetProgressLabel() const;
    KW50::str GetProgressText() const;
    // Works the minutes off at the speed of the first listed base that exists; once the work is done and
    // the completion delay has passed, the topic is finished and its notice queued.
    void Update(float minutes);
    // The campaign hears of the discovery (topics it opens are unlocked), then "When finished" runs.
    void Complete();

    KW50::str name;
    KW50::str category;
    KW50::str knowledge;
    // (base name, scientists) per base working on the topic.
    std::vector<std::pair<KW50::str, int32_t>> assignments;
    float totalDays = 0.0f;
    float daysLeft = 0.0f;
    bool active = false;
    KW50::str whenUnlocked;
    KW50::str whenFinished;
    bool isNew = false;
    bool instant = false;
    // Minutes to wait after the work is done before the topic counts as finished.
    float completionDelay = 0.0f;
    std::vector<RequirementGroup> requirements;
};

// The topic's record in a save: name, days, flags, delay, the requirement states and the assignments.
void SaveResearch(SaveFile& file, const Research& research);
// Reads one record and gives the campaign's topic of that name its saved state; with restore set the topic
// is first unlocked again and gets its assignments back. Null for a topic the tables no longer have (the
// record is read whole and skipped, with a log line) and for a failed read (the file is then bad).
Research* LoadResearch(SaveFile& file, bool restore);

} // namespace Skarvelans
