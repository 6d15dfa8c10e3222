#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KW50
{

// The data of the metrics recorder and its two files: the last value of every recorded key, one
// stopwatch per key, the play time of this run and of all earlier runs ("time.dat"), and the lines of
// the comma-separated metrics file. Writes the computer's specifications when it goes.
class MetricsWriter
{
public:
    // A function that formats the local time with strftime, as PlatformGetTimeString does.
    using TLocalTimeSource = std::string (*)(const char* format);

    MetricsWriter();
    MetricsWriter(const MetricsWriter&) = delete;
    MetricsWriter& operator=(const MetricsWriter&) = delete;
    ~MetricsWriter();

    // Puts both files in the folder and starts the collection of the computer's specifications.
    void SetDataFolder(const str& folder);
    // The metrics file's name in the data folder.
    void SetOutputFile(const str& name);
    // Loads the earlier play time from "time.dat"; a missing file leaves it as it is.
    void ReadTime();
    // Stores the total play time in "time.dat": one unsigned 32-bit little-endian count of milliseconds.
    void WriteTime() const;

    // Moves the key's stopwatch by the value stored under the key (see the recorder's block language).
    void UpdateTimer(const str& key, const str& value);
    void SetState(const str& key, const str& value);
    // The key's last value, empty when it has none.
    str GetState(const str& key) const;
    // The reading of the key's stopwatch in ms; false when it has none.
    bool FindTimerReading(const str& key, int32_t& milliseconds) const;
    // The same, making a stopped watch at 0 when there is none.
    int32_t ReadTimer(const str& key);

    uint32_t GetPreviousMs() const { return m_previousMs; }
    // This run's play time plus that of all earlier runs.
    uint32_t GetTotalMs() const;
    const str& GetMetricsPath() const { return m_metricsPath; }

    // Appends one line: the name, the time stamp, then each value (quoted where needed), CR LF. A line
    // that cannot be written is lost.
    void WriteLine(const str& name, const std::vector<str>& values) const;
    // Writes the specifications as a line of their names and a line of their values.
    void WriteComputerSpecs() const;

    // True when the key names a stopwatch directly ("elapsed-time" and one separator, then the
    // watch's name); the name is the key from its 14th character on.
    static bool GetElapsedTimeName(const str& key, str& name);
    // A value as the metrics file holds it: bare when it is a number, else in double quotes.
    static str QuoteValue(const str& value);
    // Replaces the local-time source (tests); null restores the platform's. Returns the previous one.
    static TLocalTimeSource SetLocalTimeSource(TLocalTimeSource source);

private:
    // A stopwatch in engine milliseconds.
    struct TStopwatch
    {
        int32_t total = 0;
        bool running = false;
        int32_t startedAt = 0;
    };

    static int32_t Reading(const TStopwatch& watch);
    str Timestamp() const;

    std::map<str, str> m_states;
    std::map<str, TStopwatch> m_timers;
    int32_t m_runStart = 0;
    uint32_t m_previousMs = 0;
    str m_dataFolder;
    str m_outputName;
    str m_metricsPath;
    str m_timePath;
};

} // namespace KW50
