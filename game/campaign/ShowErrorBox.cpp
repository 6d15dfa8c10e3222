#include "game/campaign/ShowErrorBox.h"

#include "platform/PlatformMessageBox.h"

#include <cstdarg>
#include <cstdio>

namespace Skarvelans
{

namespace
{
constexpr char kCaption[] = "ERROR";
// The text's buffer, its terminator included.
constexpr size_t kTextBufferBytes = 4096;

// The length to cut a text of `length` bytes back to, so that it does not end inside a UTF-8 character.
size_t WholeCharacterLength(const char* text, size_t length)
{
    // Find where the last character starts: step back over continuation bytes (10xxxxxx).
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t expected = 1;
    if ((lead & 0xE0) == 0xC0)
        expected = 2;
    else if ((lead & 0xF0) == 0xE0)
        expected = 3;
    else if ((lead & 0xF8) == 0xF0)
        expected = 4;
    return start - 1 + expected > length ? start - 1 : length;
}
} // namespace

void ShowErrorBox(const char* format, ...)
{
    char text[kTextBufferBytes];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format ? format : "", arguments);
    va_end(arguments);
    if (length < 0)
        text[0] = '\0';
    else if (static_cast<size_t>(length) >= sizeof text)
        text[WholeCharacterLength(text, sizeof text - 1)] = '\0';
    KW50::PlatformMessageBox(kCaption, text);
}

} // namespace Skarvelans
