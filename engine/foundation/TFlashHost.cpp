#include "engine/foundation/TFlashHost.h"

#include "engine/web/UrlEncode.h"

#include <cstdint>
#include <cstring>

namespace KW50
{

// What a playing movie holds: the player's window, the window that keeps input from it, the player's
// automation interface, the cursor state to put back, whether the movie takes input, and its size.
// Without a player a host never leaves the state it was made in, so these keep their first values.
struct TFlashHostData
{
    void* controlWindow = nullptr;
    void* blockerWindow = nullptr;
    void* automation = nullptr;
    bool savedCursorShown = true;
    bool takesInput = false;
    int32_t movieWidth = 0;
    int32_t movieHeight = 0;
};

namespace
{

constexpr char kTableLabelPrefix[] = "FLASH_";
constexpr char kNumberedLabelPrefix[] = "flash";
constexpr char kPairSeparator[] = "&";
constexpr char kNameValueSeparator[] = "=";

bool BeginsWith(const str& text, const char* prefix)
{
    return std::strncmp(text.CStr(), prefix, std::strlen(prefix)) == 0;
}

} // namespace

bool IsFlashInstalled()
{
    return false;
}

TFlashHost::TFlashHost(const str& movie) : m_movie(movie), m_data(std::make_unique<TFlashHostData>()) {}

TFlashHost::~TFlashHost()
{
    Stop();
}

bool TFlashHost::Start(bool /*loop*/, bool /*translate*/, bool /*allowInput*/)
{
    // Every start ends at its first step, the check for an installed player (IsFlashInstalled), which
    // always fails here: the cursor, the input and the screen are left as they are.
    return false;
}

bool TFlashHost::IsPlaying()
{
    // With no player the "playing" state cannot be read, which counts as not playing.
    return false;
}

void TFlashHost::SetVariable(const str& /*name*/, const str& /*value*/)
{
    // No player to hand the variable to.
}

str TFlashHost::GetVariable(const str& /*name*/, const str& defaultValue)
{
    // The player cannot be asked, so the answer is the caller's default, as for a failed call.
    return defaultValue;
}

void TFlashHost::Stop()
{
    // A host here never gets past its failed start, which changed nothing: there are no windows to
    // remove, no dialog-box mode to leave, no input flag to clear and no cursor to put back.
}

str BuildFlashVars(const TFlashLabels& labels)
{
    str vars;
    for (const auto& [label, text] : labels)
    {
        str name;
        if (BeginsWith(label, kTableLabelPrefix))
            name = str(label.CStr() + std::strlen(kTableLabelPrefix));
        else if (BeginsWith(label, kNumberedLabelPrefix))
            name = label;
        else
            continue; // such a label names no variable, and an empty pair would only clutter the text
        if (vars.IsNotEmpty())
            vars += str(kPairSeparator);
        vars += name + str(kNameValueSeparator) + UrlEncode(text);
    }
    return vars;
}

} // namespace KW50
