#include "engine/web/TDllGameState.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "platform/PlatformLibrary.h"

namespace KW50
{

TDllGameState::TDllGameState() = default;

TDllGameState::~TDllGameState()
{
    if (m_handler && m_destroy)
        m_destroy(m_handler);
    FreePlatformLibrary(m_library);
}

bool TDllGameState::Load(const str& name)
{
    str path = ResolvePath(name, true);
    if (path.IsEmpty())
        return false;
    m_library = LoadPlatformLibrary(path.CStr());
    if (!m_library)
    {
        LogWrite(str::Format("Plug-in %s could not be loaded.", name.CStr()));
        return false;
    }
    auto create = reinterpret_cast<TCreateHandler>(FindLibrarySymbol(m_library, "CreateHandler"));
    m_destroy = reinterpret_cast<TDestroyHandler>(FindLibrarySymbol(m_library, "DestroyHandler"));
    if (!create || !m_destroy)
    {
        LogWrite(str::Format("Plug-in %s lacks CreateHandler or DestroyHandler.", name.CStr()));
        return false;
    }
    m_handler = create();
    if (!m_handler)
    {
        LogWrite(str::Format("Plug-in %s made no handler.", name.CStr()));
        return false;
    }
    LogWrite(str::Format("Plug-in %s loaded.", name.CStr()));
    return true;
}

bool TDllGameState::OnSetState(const char* key, const char* value)
{
    return m_handler && m_handler->OnSetState(key, value);
}

const char* TDllGameState::FilterGetState(const char* key, const char* value)
{
    return m_handler ? m_handler->FilterGetState(key, value) : value;
}

bool TDllGameState::QueryRestartMode()
{
    return m_handler && m_handler->QueryRestartMode();
}

bool TDllGameState::QueryJumpToMenu()
{
    return m_handler && m_handler->QueryJumpToMenu();
}

bool TDllGameState::QueryMuteGame()
{
    return m_handler && m_handler->QueryMuteGame();
}

void TDllGameState::Shutdown()
{
    if (m_handler)
        m_handler->Shutdown();
    TGameStateHandler::Shutdown();
}

} // namespace KW50
