#pragma once

namespace KW50
{

// A plug-in that hears every write to the game-state store and may filter reads and answer the
// store's yes/no questions.
class TGameStateHandler
{
public:
    virtual ~TGameStateHandler() = default;
    // True stops the write from going further.
    virtual bool OnSetState(const char* key, const char* value) = 0;
    virtual const char* FilterGetState(const char* key, const char* value);
    virtual bool QueryRestartMode();
    virtual bool QueryJumpToMenu();
    virtual bool QueryMuteGame();
    virtual bool QueryReserved();
    virtual void Shutdown();

    bool IsClosed() const { return m_closed; }

private:
    bool m_closed = false;
};

} // namespace KW50
