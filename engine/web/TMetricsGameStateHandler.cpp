/*
 * Parses stored keys as a small block language and records the remaining ones as states with
 * stopwatches. OnSetState passes each line to ProcessLine, where m_state decides whether it opens,
 * fills, skips or closes a block; m_current points at the block being filled, which m_statusBlock
 * or one of the two maps owns. Status blocks are written at their end line, session blocks wait
 * for Shutdown, and elapsed blocks wait for ProcessTimers, which the store calls and queries run
 * first.
 */
#include "engine/web/TMetricsGameStateHandler.h"

#include "engine/web/DecimalPrefix.h"
#include "engine/web/TConstValue.h"
#include "engine/web/TElapsedTimeValue.h"
#include "engine/web/TStatusValue.h"

#include <cstring>

namespace KW50
{

namespace
{

constexpr char kBeginStatus[] = "begin-status";
constexpr char kBeginSession[] = "begin-session";
constexpr char kBeginElapsed[] = "begin-elapsed";
// "begin-elapsed" and one separator come before the minutes.
constexpr int32_t kElapsedMarkStart = 14;
constexpr char kEndPrefix[] = "end-";
constexpr char kAddState[] = "add-state";
constexpr char kAddTimer[] = "add-timer";
constexpr char kAddValue[] = "add-value";
constexpr char kCommonDataDirKey[] = "commondatadir";
constexpr char kUserDataDirKey[] = "userdatadir";
constexpr char kOutputFileKey[] = "outputfile";
constexpr char kErrorBlockName[] = "TScoutlineHandlerError";
constexpr char kElapsedTimeFormat[] = "%12d";
constexpr uint32_t kMillisecondsPerMinute = 60000;

} // namespace

TMetricsGameStateHandler::TMetricsGameStateHandler() = default;

TMetricsGameStateHandler::~TMetricsGameStateHandler()
{
    // Blocks can no longer be written here (the subclass that writes them is gone), so only the time.
    m_writer.WriteTime();
}

bool TMetricsGameStateHandler::OnSetState(const char* keyText, const char* valueText)
{
    // Due elapsed blocks are written before this store changes a state or a watch, so they show
    // the data as it was until now.
    ProcessTimers();
    const str key(keyText);
    const str value(valueText);
    if (ProcessLine(key, value))
        return true;
    if (key == str(kCommonDataDirKey))
        return false;
    if (key == str(kUserDataDirKey))
    {
        m_writer.SetDataFolder(value);
        m_writer.ReadTime();
        // Until one of the two location keys has arrived, ProcessTimers leaves the elapsed blocks
        // waiting.
        m_enabled = true;
        return false;
    }
    if (key == str(kOutputFileKey))
    {
        m_writer.SetOutputFile(value);
        m_writer.ReadTime();
        m_enabled = true;
        return false;
    }
    m_writer.UpdateTimer(key, value);
    m_writer.SetState(key, value);
    return false;
}

const char* TMetricsGameStateHandler::FilterGetState(const char* key, const char* value)
{
    ProcessTimers();
    str name;
    if (!MetricsWriter::GetElapsedTimeName(str(key), name))
        return value;
    // The text is kept in a member because the caller gets a bare pointer; the next filtered read
    // overwrites it.
    m_filterText = str::Format(kElapsedTimeFormat, m_writer.ReadTimer(name)).CStr();
    return m_filterText.c_str();
}

// The queries always answer false here; they serve as further occasions to write elapsed blocks
// that have come due.
bool TMetricsGameStateHandler::QueryRestartMode()
{
    ProcessTimers();
    return false;
}

bool TMetricsGameStateHandler::QueryJumpToMenu()
{
    ProcessTimers();
    return false;
}

bool TMetricsGameStateHandler::QueryMuteGame()
{
    ProcessTimers();
    return false;
}

bool TMetricsGameStateHandler::QueryReserved()
{
    ProcessTimers();
    return false;
}

// Has to run while the subclass still exists, since WriteBlock is pure virtual in this class.
void TMetricsGameStateHandler::Shutdown()
{
    for (const auto& [name, block] : m_runBlocks)
        WriteBlock(block, m_writer);
    TGameStateHandler::Shutdown();
}

void TMetricsGameStateHandler::ProcessTimers()
{
    while (m_enabled && !m_elapsedBlocks.empty())
    {
        // The map is sorted by mark, so when the first block is not due, none after it is. Mark 5
        // comes due at 300000 ms: 299999 / 60000 still gives 4.
        auto first = m_elapsedBlocks.begin();
        if (m_writer.GetTotalMs() / kMillisecondsPerMinute < first->first)
            return;
        // A block still being filled waits for its end line: writing it now would drop the values
        // still to come and leave the parser filling a block that is gone.
        if (&first->second == m_current)
            return;
        WriteBlock(first->second, m_writer);
        m_elapsedBlocks.erase(first);
    }
}

bool TMetricsGameStateHandler::ProcessLine(const str& key, const str& value)
{
    switch (m_state)
    {
    case TParserState::Idle:
        return BeginBlock(key, value);
    case TParserState::SkippingBlock:
        SkipLine(key);
        return true;
    // The three states that fill a block end up here, and in each of them m_current is set.
    default:
        BlockLine(key, value);
        return true;
    }
}

bool TMetricsGameStateHandler::BeginBlock(const str& key, const str& value)
{
    if (key == str(kBeginStatus))
    {
        m_state = TParserState::InStatusBlock;
        m_statusBlock = std::make_unique<TStatusBlock>(value);
        m_current = m_statusBlock.get();
        return true;
    }
    if (key == str(kBeginSession))
    {
        m_state = TParserState::InRunBlock;
        // A name seen before continues its existing block. Map elements do not move when others
        // are inserted, so m_current stays valid.
        m_current = &m_runBlocks[value];
        m_current->SetName(value);
        return true;
    }
    if (StartsWith(key, kBeginElapsed))
    {
        BeginElapsedBlock(key, value);
        return true;
    }
    return false;
}

// With 600000 ms of earlier play time, mark 10 is skipped and mark 11 opens a block.
void TMetricsGameStateHandler::BeginElapsedBlock(const str& key, const str& value)
{
    // "begin-elapsed 15" yields "15"; a key of 14 characters or fewer yields an empty text.
    const str minutes = key.Length() > kElapsedMarkStart ? key.Substr(kElapsedMarkStart) : str();
    const auto mark = static_cast<uint32_t>(ReadDecimalPrefix(minutes.CStr()));
    if (mark == 0)
        ReportError(str("Incorrect time value in: ") + key);
    // A mark of 0 never exceeds the earlier play time, so a block without a usable mark is skipped to
    // its end line like one whose mark was reached in earlier runs.
    if (mark > m_writer.GetPreviousMs() / kMillisecondsPerMinute)
    {
        m_state = TParserState::InElapsedBlock;
        m_current = &m_elapsedBlocks[mark];
        m_current->SetName(value);
    }
    else
    {
        m_state = TParserState::SkippingBlock;
        m_current = nullptr;
    }
}

void TMetricsGameStateHandler::BlockLine(const str& key, const str& value)
{
    // The rest of the key is not compared, so "end-session" would close a status block too.
    // Session and elapsed blocks stay in their maps to be written later.
    if (StartsWith(key, kEndPrefix))
    {
        if (m_state == TParserState::InStatusBlock && m_statusBlock)
            WriteBlock(*m_statusBlock, m_writer);
        m_statusBlock.reset();
        // Clearing the pointer also releases an elapsed block for ProcessTimers, which holds back
        // the one being filled.
        m_current = nullptr;
        m_state = TParserState::Idle;
        return;
    }
    // A key that matches none of these is dropped: ProcessLine has claimed the line, so it is not
    // recorded as a state either.
    if (key == str(kAddState))
        m_current->AddValue(std::make_shared<TStatusValue>(value));
    else if (key == str(kAddTimer))
        m_current->AddValue(std::make_shared<TElapsedTimeValue>(value));
    else if (key == str(kAddValue))
        m_current->AddValue(std::make_shared<TConstValue>(value));
}

void TMetricsGameStateHandler::SkipLine(const str& key)
{
    if (StartsWith(key, kEndPrefix))
        m_state = TParserState::Idle;
}

// The message goes out at once as a block of its own and leaves m_state and m_current untouched.
void TMetricsGameStateHandler::ReportError(const str& message)
{
    TStatusBlock error{str(kErrorBlockName)};
    error.AddValue(std::make_shared<TConstValue>(message));
    WriteBlock(error, m_writer);
}

} // namespace KW50
