/*
 * Gathers a battle's statistics in memory and passes the unsent ones to a reporter on request. A
 * vector owns the entries, and a map finds the accumulating ones by key through plain pointers to
 * them, so the two are emptied together. Disabling stops both recording and sending, while
 * invalidating empties the log and stops only sending: entries can still be added afterwards.
 */
#include "game/groundcombat/weapons/MissionLog.h"

#include "engine/foundation/Log.h"
#include "game/telemetry/UsageReporter.h"

#include <ctime>

using namespace KW50;

namespace Skarvelans
{

namespace
{
str KeyOf(const str& category, const str& action, const str& label)
{
    return category + str("-") + action + str("-") + label;
}
} // namespace

MissionLog::MissionLog(std::array<str, kHeaderCount> header, Recording recording)
    : m_header(std::move(header)), m_disabled(recording == Recording::kDisabled)
{
}

MissionLog::~MissionLog()
{
    LogTrace("[MISSIONLOG:~MissionLog] Deleting mission log \n");
    Clear();
}

tLogEntry& MissionLog::Append(const str& category, const str& action, const str& label, bool hasValue,
                              int32_t value)
{
    auto entry = std::make_unique<tLogEntry>();
    entry->hasValue = hasValue;
    entry->category = category;
    entry->action = action;
    entry->label = label;
    entry->key = KeyOf(category, action, label);
    entry->value = value;
    entry->time = static_cast<int64_t>(std::time(nullptr));
    // The vector holds pointers, so an entry keeps its address when the vector grows; the key map
    // relies on that.
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

void MissionLog::AddEntry(const str& category, const str& action, const str& label, int32_t value,
                          bool accumulate)
{
    if (m_disabled)
        return;
    // Such an entry stays out of the key map, so a later accumulating call with the same key
    // starts its own entry.
    if (!accumulate)
    {
        Append(category, action, label, true, value);
        return;
    }
    const str key = KeyOf(category, action, label);
    const auto found = m_byKey.find(key.CStr());
    if (found != m_byKey.end())
    {
        // Values 3 and then 2 leave one entry of 5. Clearing the sent flag makes the next report
        // pass on the whole 5, even if the 3 went out before.
        found->second->value += value;
        found->second->sent = false;
        return;
    }
    m_byKey[key.CStr()] = &Append(category, action, label, true, value);
}

void MissionLog::AddTypedEntry(MissionLog* log, const str& action, const str& label, int32_t value,
                               bool accumulate)
{
    if (log)
        log->AddEntry(kItemsStatistics, action, label, value, accumulate);
}

void MissionLog::AddTypedEntry2(MissionLog* log, const str& action, const str& label, int32_t value,
                                bool accumulate)
{
    if (log)
        log->AddEntry(kMissionStatistics, action, label, value, accumulate);
}

void MissionLog::AddEvent(const str& action, const str& label)
{
    if (!m_disabled)
        Append(kMissionStatistics, action, label, false, 0);
}

void MissionLog::Clear()
{
    // A key left behind would lead the next accumulating call to a deleted entry.
    m_byKey.clear();
    m_entries.clear();
}

void MissionLog::Invalidate()
{
    m_invalidated = true;
    Clear();
    LogTrace("[MISSIONLOG::invalidate()] Invalidating Report... \n");
}

void MissionLog::sendReport()
{
    // Tested first, so a log both invalidated and disabled traces as invalidated.
    if (m_invalidated)
    {
        LogTrace("[MISSIONLOG::sendReport()] This Log was invalidated, and therefore not sent. \n");
        return;
    }
    if (m_disabled)
    {
        LogTrace("[MISSIONLOG::sendReport()] Mission logging disabled by user. Skipping.\n");
        return;
    }
    LogTrace("[MISSIONLOG::sendReport()] Sending report \n");
    // The client saves its preference file with every event it sends.
    for (const std::unique_ptr<tLogEntry>& entry : m_entries)
    {
        if (entry->sent)
            continue;
        if (m_reporter && entry->hasValue)
            m_reporter->TrackEventWithValue(entry->category.CStr(), entry->action.CStr(), entry->label.CStr(),
                                            static_cast<uint32_t>(entry->value));
        else if (m_reporter)
            m_reporter->TrackEvent(entry->category.CStr(), entry->action.CStr(), entry->label.CStr());
        // Sent entries stay in the list; this flag, set even without a reporter, keeps a second
        // report from repeating them.
        entry->sent = true;
    }
}

} // namespace Skarvelans
