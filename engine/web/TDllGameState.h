#pragma once

#include "engine/foundation/TGameStateHandler.h"
#include "engine/foundation/str.h"

struct TGameStatePlugin;

namespace KW50
{

// A game-state handler served by a plug-in library (the interface is in GameStatePlugin.h): every
// operation is forwarded to the object that the library's "CreateHandler" made.
class TDllGameState : public TGameStateHandler
{
public:
    TDllGameState();
    TDllGameState(const TDllGameState&) = delete;
    TDllGameState& operator=(const TDllGameState&) = delete;
    // Hands the object to "DestroyHandler" and unloads the library.
    ~TDllGameState() override;

    // Resolves the name through the file table, loads the library (only from below the program's own
    // folder) and makes its object. After false the library, if it loaded, stays loaded until this
    // handler is deleted.
    bool Load(const str& name);

    bool OnSetState(const char* key, const char* value) override;
    const char* FilterGetState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QueryReserved() override;

private:
    using TDestroyHandler = void (*)(TGameStatePlugin*);

    void* m_library = nullptr;
    void* m_create = nullptr;
    TDestroyHandler m_destroy = nullptr;
    TGameStatePlugin* m_object = nullptr;
};

} // namespace KW50
