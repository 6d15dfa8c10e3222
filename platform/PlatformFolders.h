#pragma once

#include <string>

namespace KW50
{

// The user's home folder: $HOME, else the password database's entry; empty when neither is known.
std::string GetHomeFolder();

// The base folder of per-user application data: $XDG_DATA_HOME when it holds an absolute path,
// else the home folder + "/.local/share". Empty when there is no home folder.
std::string GetUserDataBaseFolder();

// The base folder of per-user settings: $XDG_CONFIG_HOME when it holds an absolute path, else the home
// folder + "/.config". Empty when there is no home folder.
std::string GetUserConfigBaseFolder();

// The user's desktop folder as `xdg-user-dir DESKTOP` reports it, else the home folder + "/Desktop".
// Empty when there is no home folder.
std::string GetUserDesktopFolder();

} // namespace KW50
