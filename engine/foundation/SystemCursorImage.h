#pragma once

namespace KW50
{

// The engine's built-in arrow cursor, a PNG image, offered as "__systemcursor__.png" when the data
// has no such file.
extern const unsigned char kSystemCursorImage[];
extern const int kSystemCursorImageSize;

} // namespace KW50
