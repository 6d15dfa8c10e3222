#pragma once

#include "engine/foundation/str.h"

#include <memory>
#include <utility>
#include <vector>

namespace KW50
{

struct TFlashHostData;

// Shows a movie over the game's window in the system's movie player, for the screen scripts that
// start, query and stop it. This platform has no movie player: a start fails before it changes
// anything, and the scripts carry on without the movie.
class TFlashHost
{
public:
    // The movie's asset name, relative to "assets/".
    explicit TFlashHost(const str& movie);
    TFlashHost(const TFlashHost&) = delete;
    TFlashHost& operator=(const TFlashHost&) = delete;
    // Stops the movie.
    ~TFlashHost();

    // Starts the movie, looping or not, with the localised texts passed in when translate is set, and
    // giving it the mouse and the keyboard when allowInput is set. False when the movie cannot play.
    bool Start(bool loop, bool translate, bool allowInput);
    // Whether the movie is still playing.
    bool IsPlaying();
    bool IsReady() const { return true; }
    // Sets a variable of the playing movie.
    void SetVariable(const str& name, const str& value);
    // A variable of the playing movie, or the default when it cannot be read or is "undefined".
    str GetVariable(const str& name, const str& defaultValue);
    // Ends the movie and puts back what its start changed.
    void Stop();

private:
    str m_movie;
    std::unique_ptr<TFlashHostData> m_data;
};

// Whether a movie player is installed; never on this platform.
bool IsFlashInstalled();

// The string table's movie labels with their finished texts (looked up with empty arguments).
using TFlashLabels = std::vector<std::pair<str, str>>;

// The movie's "FlashVars" text: "name=text" pairs joined by "&", the texts URL-encoded. A label
// "FLASH_X" gives the name "X"; a label beginning with "flash" is its own name; other labels give
// nothing.
str BuildFlashVars(const TFlashLabels& labels);

} // namespace KW50
