#pragma once

#include <cstdint>

namespace KW50
{

class str;

// Image files read and written through the file layer, so that images may come from folders, packages or
// memory. Pixels are 4 bytes each in the memory order blue, green, red, alpha; a decoded image is
// width x height pixels in packed rows, top row first, and belongs to the caller, who releases it with
// FreePixels. Every decode and encode has its own library state, so any thread may call these.

// The largest decoded image: no side above kMaxImageSide and no more than kMaxImagePixels pixels (a
// quarter of a gigabyte), more than any picture the game shows. A damaged header must not make a decoder
// ask for gigabytes before it finds out that the data is missing.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t(8192) * 8192;

// A zeroed buffer for width x height pixels, or null when the size is beyond the limits above (or a side
// below 1) or the memory is not there. Released with FreePixels.
uint8_t* AllocatePixels(int width, int height);

// False for a file that is missing, not a PNG or damaged; nothing is logged. hasAlpha tells whether the
// picture carries an alpha channel (its own or one made from a transparency chunk).
bool LoadPngImage(const str& name, uint8_t*& pixels, int& width, int& height, bool& hasAlpha);
// False for a file that is missing or damaged; the JPEG library's messages are logged, one line each.
// Byte 3 of every pixel is 255.
bool LoadJpegImage(const str& name, uint8_t*& pixels, int& width, int& height);
// JPEG-2000 files (".jp2") and bare codestreams (".j2k", ".jpc"), told apart by their first bytes.
// False for a file that is missing, of another format or damaged; nothing is logged.
bool LoadJpeg2000Image(const str& name, uint8_t*& pixels, int& width, int& height, bool& hasAlpha);

// Writes an 8-bit RGBA PNG; stride is the distance between rows in bytes.
bool SavePngImage(const str& name, const uint8_t* pixels, int width, int height, int stride);
// Writes a baseline JPEG with the quality 0..1 (taken x 100, truncated); byte 3 of the pixels is ignored.
bool SaveJpegImage(const str& name, float quality, int width, int height, int stride, const uint8_t* pixels);

// Releases a buffer of one of the decoders above; the name is the one it was decoded from. Null is allowed.
void FreePixels(uint8_t* pixels, const str& name);

} // namespace KW50
