#pragma once

#include "engine/foundation/str.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Skarvelans
{

class UsageReporter;

// One statistics event of a battle: category, action, label and, for valued events, a value.
struct tLogEntry
{
    bool hasValue = false;
    bool sent = false;
    KW50::str category;
    KW50::str action;
    KW50::str label;
    // category + "-" + action + "-" + label.
    KW50::str key;
    // 0 for events without a value.
    int32_t value = 0;
    // Calendar time in seconds when the entry was made.
    int64_t time = 0;
};

// The statistics of one battle (timeline, outcome, what happened to aliens and soldiers, how each item
// was used), meant for the usage-report client when the debriefing starts. Usage reports are the
// player's to opt out of, so the log is made with recording switched off and nothing here switches it
// on: recording calls do nothing and the report is never sent. Owned by the combat window; main thread.
class MissionLog
{
public:
    static constexpr const char* kMissionStatistics = "Mission Statistics";
    static constexpr const char* kItemsStatistics = "Items Statistics";
    static constexpr int32_t kHeaderCount = 6;

    // Recording stays off in the game; only tests switch it on to check what would be recorded.
    enum class Recording
    {
        kDisabled,
        kEnabledForTests,
    };

    explicit MissionLog(std::array<KW50::str, kHeaderCount> header,
                        Recording recording = Recording::kDisabled);
    ~MissionLog();
    MissionLog(const MissionLog&) = delete;
    MissionLog& operator=(const MissionLog&) = delete;

    // Records a valued event. With accumulate, an entry of the same key takes the value onto its own and
    // counts as unsent again; without one (or without accumulate) a new entry is appended.
    void AddEntry(const KW50::str& category, const KW50::str& action, const KW50::str& label, int32_t value,
                  bool accumulate);
    // AddEntry in "Items Statistics" (the action is the item's name) and in "Mission Statistics"; a null
    // log records nothing.
    static void AddTypedEntry(MissionLog* log, const KW50::str& action, const KW50::str& label, int32_t value,
                              bool accumulate = false);
    static void AddTypedEntry2(MissionLog* log, const KW50::str& action, const KW50::str& label,
                               int32_t value, bool accumulate = false);
    // Records an event without a value in "Mission Statistics".
    void AddEvent(const KW50::str& action, const KW50::str& label);
    // Deletes every entry.
    void Clear();
    // After a reload the statistics no longer describe one battle: the log is cleared and never sent.
    void Invalidate();
    // Sends every unsent entry through the reporter, unless the log is invalidated or disabled; each
    // case writes its trace.
    void sendReport();

    const std::vector<std::unique_ptr<tLogEntry>>& GetEntries() const { return m_entries; }
    bool IsInvalidated() const { return m_invalidated; }
    // The texts describing the battle, as the log was made with them.
    const std::array<KW50::str, kHeaderCount>& GetHeader() const { return m_header; }
    bool IsDisabled() const { return m_disabled; }

private:
    tLogEntry& Append(const KW50::str& category, const KW50::str& action, const KW50::str& label,
                      bool hasValue, int32_t value);

    // Texts describing the battle, kept for the report's creator; the log never reads them.
    std::array<KW50::str, kHeaderCount> m_header;
    std::vector<std::unique_ptr<tLogEntry>> m_entries;
    // The accumulating entries by key.
    std::map<std::string, tLogEntry*> m_byKey;
    bool m_invalidated = false;
    bool m_disabled = true;
    // Never set: no report leaves the game.
    UsageReporter* m_reporter = nullptr;
};

} // namespace Skarvelans
