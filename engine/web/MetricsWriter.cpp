/*
 * Keeps values and stopwatches by key in memory and appends time-stamped, comma-separated lines to
 * the metrics file. Play time counts engine milliseconds: ReadTime loads the earlier total,
 * GetTotalMs adds the present run and WriteTime stores the sum. SetDataFolder comes before the
 * reading and writing, since it gives both files their paths. Files are opened for a single read
 * or write and closed again. The destructor writes the specifications but not the play time, so
 * the owner calls WriteTime itself.
 */
#include "engine/web/MetricsWriter.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/WrapArithmetic.h"
#include "engine/web/DecimalPrefix.h"
#include "platform/PlatformTime.h"
#include "platform/PlatformXml.h"

#include <tinyxml.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace KW50
{

namespace
{

constexpr char kDefaultOutputName[] = "/metrics.txt";
constexpr char kTimeFileName[] = "/time.dat";
constexpr char kPathSeparator = '/';
constexpr char kElapsedTimePrefix[] = "elapsed-time";
// "elapsed-time" and one separator come before the watch's name.
constexpr int32_t kElapsedTimeNameStart = 13;
constexpr char kStopValue[] = "0";
constexpr char kRestartPrefix[] = "restart";
constexpr char kTimestampFormat[] = "%d.%m.%Y,%H:%M:%S";
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr char kSpecFieldsLine[] = "ComputerSpecFields";
constexpr char kSpecsLine[] = "ComputerSpecs";
constexpr char kLineEnd[] = "\r\n";
constexpr char kQuote = '"';
constexpr char kComma = ',';

std::atomic<MetricsWriter::TLocalTimeSource> g_localTimeSource{nullptr};

std::string LocalTime(const char* format)
{
    // Loaded once, so that the source tested is also the one called if another thread swaps it in
    // between.
    const MetricsWriter::TLocalTimeSource source = g_localTimeSource.load();
    return source ? source(format) : PlatformGetTimeString(format);
}

} // namespace

MetricsWriter::MetricsWriter() : m_runStart(GetEngineMilliseconds()), m_outputName(kDefaultOutputName) {}

MetricsWriter::~MetricsWriter()
{
    // The settings and the log are used here, so they have to outlive the writer.
    WriteComputerSpecs();
}

MetricsWriter::TLocalTimeSource MetricsWriter::SetLocalTimeSource(TLocalTimeSource source)
{
    return g_localTimeSource.exchange(source);
}

void MetricsWriter::SetDataFolder(const str& folder)
{
    m_dataFolder = folder;
    m_metricsPath = m_dataFolder + m_outputName;
    m_timePath = m_dataFolder + str(kTimeFileName);
    TSettings::Set("collectspecs", m_dataFolder);
}

void MetricsWriter::SetOutputFile(const str& name)
{
    m_outputName = name;
    // Folder and name are joined without a separator, so the name carries it: "stats.txt" becomes
    // "/stats.txt". The name may be set before the folder, as SetDataFolder joins them again.
    if (m_outputName.CStr()[0] != kPathSeparator)
        m_outputName = str(kPathSeparator) + m_outputName;
    m_metricsPath = m_dataFolder + m_outputName;
}

void MetricsWriter::ReadTime()
{
    std::FILE* file = std::fopen(m_timePath.CStr(), "rb");
    if (!file)
        return;
    uint8_t bytes[sizeof(uint32_t)] = {};
    // A file of fewer than four bytes leaves the earlier time unchanged.
    if (std::fread(bytes, 1, sizeof(bytes), file) == sizeof(bytes))
        m_previousMs = ReadUInt32LE(bytes);
    std::fclose(file);
}

void MetricsWriter::WriteTime() const
{
    if (m_timePath.IsEmpty())
        return;
    std::FILE* file = std::fopen(m_timePath.CStr(), "wb");
    if (!file)
        return;
    uint8_t bytes[sizeof(uint32_t)];
    // The total already contains the earlier time, so calling ReadTime after this in the same run
    // would count the run twice.
    WriteUInt32LE(bytes, GetTotalMs());
    std::fwrite(bytes, 1, sizeof(bytes), file);
    std::fclose(file);
}

uint32_t MetricsWriter::GetTotalMs() const
{
    // The wrapping difference stays right when the signed engine clock overflows: from 2147483647
    // to -2147483648 is 1 ms.
    return static_cast<uint32_t>(WrapSub(GetEngineMilliseconds(), m_runStart)) + m_previousMs;
}

bool MetricsWriter::GetElapsedTimeName(const str& key, str& name)
{
    if (!StartsWith(key, kElapsedTimePrefix))
        return false;
    // "elapsed-time:level" gives "level"; "elapsed-time" alone gives an empty name.
    name = key.Length() > kElapsedTimeNameStart ? key.Substr(kElapsedTimeNameStart) : str();
    return true;
}

int32_t MetricsWriter::Reading(const TStopwatch& watch)
{
    return watch.running ? WrapAdd(watch.total, WrapSub(GetEngineMilliseconds(), watch.startedAt))
                         : watch.total;
}

// Values "1" at 1000 ms, "2" at 3000 and "0" at 6000 leave the watch stopped at 5000: the second
// value does not move the start. The first value for a key makes its watch, even if that value is
// "0".
void MetricsWriter::UpdateTimer(const str& key, const str& value)
{
    str name;
    if (GetElapsedTimeName(key, name))
    {
        // The value becomes the reading in ms and the watch stops; a later value other than "0"
        // under the watch's own key runs on from there.
        m_timers[name] = TStopwatch{ReadDecimalPrefix(value.CStr()), false, 0};
        return;
    }
    // A key's watch runs while the key holds anything but "0".
    TStopwatch& watch = m_timers[key];
    const int32_t now = GetEngineMilliseconds();
    if (value == str(kStopValue))
    {
        if (watch.running)
            watch = TStopwatch{Reading(watch), false, 0};
    }
    else if (StartsWith(value, kRestartPrefix))
    {
        // Drops the time gathered so far, whether or not the watch was running.
        watch = TStopwatch{0, true, now};
    }
    else if (!watch.running)
    {
        watch.running = true;
        watch.startedAt = now;
    }
}

void MetricsWriter::SetState(const str& key, const str& value)
{
    // The key's stopwatch does not move here; that takes a separate call to UpdateTimer.
    m_states[key] = value;
}

str MetricsWriter::GetState(const str& key) const
{
    auto found = m_states.find(key);
    return found != m_states.end() ? found->second : str();
}

bool MetricsWriter::FindTimerReading(const str& key, int32_t& milliseconds) const
{
    auto found = m_timers.find(key);
    if (found == m_timers.end())
        return false;
    milliseconds = Reading(found->second);
    return true;
}

int32_t MetricsWriter::ReadTimer(const str& key)
{
    return Reading(m_timers[key]);
}

str MetricsWriter::Timestamp() const
{
    // Fills three columns, date, time and whole seconds of total play time: 75900 ms ends the
    // stamp with ",75".
    return str(LocalTime(kTimestampFormat).c_str()) +
           str::Format(",%u", GetTotalMs() / kMillisecondsPerSecond);
}

str MetricsWriter::QuoteValue(const str& value)
{
    const char* text = value.CStr();
    str escaped;
    // Only the first character is tested for a digit: 12 stays bare, while -3 and the empty text
    // are quoted.
    bool bare = text[0] >= '0' && text[0] <= '9';
    for (const char* p = text; *p; ++p)
    {
        // A comma, a quote or a line break in a bare value would split or end the field.
        if (*p == kComma || *p == kQuote || *p == '\r' || *p == '\n')
            bare = false;
        // A quote inside a value is doubled, so a"b is written as "a""b".
        if (*p == kQuote)
            escaped += kQuote;
        escaped.Append(p, 1);
    }
    if (bare)
        return escaped;
    return str(kQuote) + escaped + str(kQuote);
}

void MetricsWriter::WriteLine(const str& name, const std::vector<str>& values) const
{
    if (m_metricsPath.IsEmpty())
        return;
    // The name goes in unquoted, so it must hold no comma, quote or line break.
    str line = name + str(kComma) + Timestamp();
    for (const str& value : values)
        line += str(kComma) + QuoteValue(value);
    line += str(kLineEnd);
    // Binary mode keeps CR LF as written, where text mode on Windows would add a second CR;
    // appending keeps the lines of earlier runs.
    std::FILE* file = std::fopen(m_metricsPath.CStr(), "ab");
    if (!file)
        return;
    std::fwrite(line.CStr(), 1, static_cast<size_t>(line.ByteLength()), file);
    std::fclose(file);
}

void MetricsWriter::WriteComputerSpecs() const
{
    TSettings::Set("getspecs", m_dataFolder);
    const str specs = TSettings::Get("specs", str());
    if (specs.IsEmpty())
        return;
    TiXmlDocument document;
    std::string error;
    if (!ParseXmlText(document, std::string(specs.CStr(), static_cast<size_t>(specs.ByteLength())),
                      TIXML_DEFAULT_ENCODING, error))
    {
        LogWrite(str::Format("The computer's specs were not written: their text %s.", error.c_str()));
        return;
    }
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return;
    std::vector<str> names;
    std::vector<str> texts;
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        names.push_back(str(child->Value()));
        // An element without text still adds an empty entry, so that each value stays in the
        // column of its name.
        texts.push_back(str(child->GetText() ? child->GetText() : ""));
    }
    WriteLine(kSpecFieldsLine, names);
    WriteLine(kSpecsLine, texts);
}

} // namespace KW50
