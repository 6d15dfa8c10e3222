#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

// Opens a document in the desktop's viewer, without waiting; a relative path is taken from the current
// folder. False, with a log line, when it is not an existing file or the viewer could not be started.
bool OpenDocument(const KW50::str& path);

// Opens a web link (http or https only) in the desktop's browser, without waiting. False, with a log line,
// when the link is refused or the browser could not be started.
bool OpenLink(const KW50::str& url);

} // namespace Skarvelans
