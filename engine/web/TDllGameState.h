#pragma once

#include "engine/foundation/TGameStateHandler.h"
#include "engine/foundation/str.h"

namespace KW50
{

// A game-state handler served by a plug-in library. The library exports
//   extern "C" KW50::TGameStateHandler* CreateHandler();
//   extern "C" void DestroyHandler(KW50::TGameStateHandler*);
// and this object forwards every operation to the handler it made.
class TDllGameState : public TGameStateHandler
{
public:
    TDllGameState();
    ~TDllGameState() override;

    // Resolves the name through the file table, loads the library and makes its handler.
    bool Load(const str& name);

    bool OnSetState(const char* key, const char* value) override;
    const char* FilterGetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    void Shutdown() override;

private:
    using TCreateHandler = TGameStateHandler* (*)();
    using TDestroyHandler = void (*)(TGameStateHandler*);

    void* m_library = nullptr;
    TGameStateHandler* m_handler = nullptr;
    TDestroyHandler m_destroy = nullptr;
};

} // namespace KW50
