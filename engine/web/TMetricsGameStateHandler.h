#pragma once

#include "engine/foundation/TGameStateHandler.h"
#include "engine/foundation/str.h"
#include "engine/web/MetricsWriter.h"
#include "engine/web/TStatusBlock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace KW50
{

// A game-state handler that records what the screen scripts store as lines of a metrics file. The
// scripts describe the lines through the store's keys: "begin-status", "begin-session" or
// "begin-elapsed <minutes>" opens a block, "add-state", "add-timer" and "add-value" list its values,
// and a key beginning with "end-" closes it. Status blocks are written at their end, session blocks at
// shutdown, elapsed blocks when the total play time reaches their mark. Every other key is recorded
// with its own stopwatch. Subclasses write the blocks.
class TMetricsGameStateHandler : public TGameStateHandler
{
public:
    TMetricsGameStateHandler();
    // Stores the play time; blocks not yet written are dropped.
    ~TMetricsGameStateHandler() override;

    bool OnSetState(const char* key, const char* value) override;
    // "elapsed-time <watch>" reads that watch in ms, right-aligned in 12 characters.
    const char* FilterGetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryReserved() override;
    // Writes the session blocks in the order of their names.
    void Shutdown() override;

protected:
    virtual void WriteBlock(const TStatusBlock& block, MetricsWriter& writer) = 0;
    // Writes the elapsed blocks whose mark the total play time has reached.
    void ProcessTimers();
    MetricsWriter& GetWriter() { return m_writer; }

private:
    enum class TParserState
    {
        Idle,
        InRunBlock,
        InStatusBlock,
        InElapsedBlock,
        SkippingBlock,
    };

    // True when the line belongs to the block language (and is therefore consumed).
    bool ProcessLine(const str& key, const str& value);
    bool BeginBlock(const str& key, const str& value);
    void BeginElapsedBlock(const str& key, const str& value);
    void BlockLine(const str& key, const str& value);
    void SkipLine(const str& key);
    void ReportError(const str& message);

    MetricsWriter m_writer;
    TParserState m_state = TParserState::Idle;
    bool m_enabled = false;
    TStatusBlock* m_current = nullptr;
    std::unique_ptr<TStatusBlock> m_statusBlock;
    std::map<str, TStatusBlock> m_runBlocks;
    // Keyed as the marks are compared: as unsigned minutes.
    std::map<uint32_t, TStatusBlock> m_elapsedBlocks;
    std::string m_filterText;
};

} // namespace KW50
