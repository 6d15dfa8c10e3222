/*
 * Forwards game-state calls to an object that lives in a plug-in library. Load resolves the name,
 * admits only a path below the program's folder, fetches both exports and makes the object. The
 * other methods then go through the object's operations table, where a slot may be empty. While
 * there is no object, the yes/no calls answer false and FilterGetState gives the value back
 * unchanged.
 */
#include "engine/web/TDllGameState.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/web/GameStatePlugin.h"
#include "platform/PlatformLibrary.h"
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace KW50
{

namespace
{

constexpr char kCreateExport[] = "CreateHandler";
constexpr char kDestroyExport[] = "DestroyHandler";

// The absolute path of a library below the program's own folder, or empty for any other place: a
// folder that downloaded content or another user can write to must never bring code into the process.
std::string PathInProgramFolder(const str& path)
{
    const std::string folder = GetProgramFolder();
    if (folder.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path.CStr(), error);
    if (error)
        return {};
    // Normalizing folds "." and ".." first, so a path that climbs out of the folder with ".." no
    // longer matches the prefix below.
    const std::string full = absolute.lexically_normal().string();
    std::string base = std::filesystem::path(folder).lexically_normal().string();
    // The closing slash makes the comparison stop at a folder boundary: "/opt/game/" does not
    // match "/opt/game2/a.so", which "/opt/game" would.
    if (base.empty() || base.back() != '/')
        base += '/';
    if (full.size() <= base.size() || full.compare(0, base.size(), base) != 0)
        return {};
    return full;
}

using TPluginQuery = int (*)(TGameStatePlugin*);

// One of the plug-in's yes/no questions; an operation it leaves out answers no.
bool AskPlugin(TGameStatePlugin* object, TPluginQuery TGameStatePluginOperations::*query)
{
    // The member pointer picks the slot in the operations table, so the four queries share one
    // check for a missing object or operation.
    if (!object || !(object->operations->*query))
        return false;
    return (object->operations->*query)(object) != 0;
}

} // namespace

TDllGameState::TDllGameState() = default;

TDllGameState::~TDllGameState()
{
    // The object goes before the library, because the code of m_destroy is in that library and is
    // gone after the unload.
    if (m_object && m_destroy)
        m_destroy(m_object);
    m_object = nullptr;
    FreePlatformLibrary(m_library);
    m_library = nullptr;
}

bool TDllGameState::Load(const str& name)
{
    str resolved = ResolvePath(name, true);
    if (resolved.IsEmpty())
        return false;
    const std::string path = PathInProgramFolder(resolved);
    if (path.empty())
    {
        LogWrite(str::Format("Plug-in %s is not in the program's folder and is not loaded.", name.CStr()));
        return false;
    }
    m_library = LoadPlatformLibrary(path.c_str());
    if (!m_library)
    {
        LogWrite(str::Format("Plug-in %s could not be loaded.", name.CStr()));
        return false;
    }
    m_create = FindLibrarySymbol(m_library, kCreateExport);
    m_destroy = reinterpret_cast<TDestroyHandler>(FindLibrarySymbol(m_library, kDestroyExport));
    // Both exports are required before anything is made, so an object that exists can also be
    // destroyed.
    if (!m_create || !m_destroy)
    {
        LogWrite(str::Format("Plug-in %s lacks CreateHandler or DestroyHandler.", name.CStr()));
        return false;
    }
    m_object = reinterpret_cast<TGameStatePluginCreate>(m_create)();
    // An object without a table cannot be called. It goes back to the plug-in, and from here on a
    // non-null m_object implies a table, which the forwarding methods rely on.
    if (m_object && !m_object->operations)
    {
        m_destroy(m_object);
        m_object = nullptr;
    }
    if (!m_object)
    {
        LogWrite(str::Format("Plug-in %s made no handler.", name.CStr()));
        return false;
    }
    LogWrite(str::Format("Plug-in %s loaded.", name.CStr()));
    return true;
}

bool TDllGameState::OnSetState(const char* key, const char* value)
{
    if (!m_object || !m_object->operations->OnSetState)
        return false;
    return m_object->operations->OnSetState(m_object, key, value) != 0;
}

const char* TDllGameState::FilterGetState(const char* key, const char* value)
{
    if (!m_object || !m_object->operations->FilterGetState)
        return value;
    // A null answer keeps the stored value. The plug-in's text is passed on without a copy, so it
    // must stay valid while the caller reads it.
    const char* filtered = m_object->operations->FilterGetState(m_object, key, value);
    return filtered ? filtered : value;
}

bool TDllGameState::QueryRestartMode()
{
    return AskPlugin(m_object, &TGameStatePluginOperations::QueryRestartMode);
}

bool TDllGameState::QueryJumpToMenu()
{
    return AskPlugin(m_object, &TGameStatePluginOperations::QueryJumpToMenu);
}

bool TDllGameState::QueryMuteGame()
{
    return AskPlugin(m_object, &TGameStatePluginOperations::QueryMuteGame);
}

bool TDllGameState::QueryReserved()
{
    return AskPlugin(m_object, &TGameStatePluginOperations::QueryReserved);
}

} // namespace KW50
