#pragma once

// Test-side counterparts of the cheat-code check: base64 encoding and enciphering, so tests can make
// real codes for a key text and a computer id.

#include "engine/foundation/Base64.h"
#include "engine/foundation/TBlowfish.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CheatCodeMaker
{

inline std::string Base64Encode(const std::vector<std::uint8_t>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        const std::size_t left = bytes.size() - i;
        const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                    (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0u) |
                                    (left > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0u);
        text += kAlphabet[group >> 18 & 63];
        text += kAlphabet[group >> 12 & 63];
        text += left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

inline std::vector<std::uint8_t> DecodeKey(const std::string& keyText)
{
    std::vector<std::uint8_t> key(KW50::Base64DecodedSize(keyText.size()));
    key.resize(KW50::Base64Decode(key.data(), keyText.data(), keyText.size()));
    return key;
}

// Enciphers the blocks of a buffer whose length is a multiple of 8, big-endian, each block on its own.
inline std::vector<std::uint8_t> EncryptBlocks(const KW50::TBlowfish& cipher, std::vector<std::uint8_t> data)
{
    for (std::size_t at = 0; at + 8 <= data.size(); at += 8)
    {
        std::uint32_t half[2] = {};
        for (int h = 0; h < 2; ++h)
        {
            for (int b = 0; b < 4; ++b)
            {
                half[h] = half[h] << 8 | data[at + 4 * h + b];
            }
        }
        cipher.EncryptBlocks(half[0], half[1]);
        for (int h = 0; h < 2; ++h)
        {
            for (int b = 0; b < 4; ++b)
            {
                data[at + 4 * h + b] = static_cast<std::uint8_t>(half[h] >> (24 - 8 * b));
            }
        }
    }
    return data;
}

// The plain text padded to whole blocks with 1 to 8 bytes that each hold the padding count.
inline std::vector<std::uint8_t> Padded(const std::string& plain)
{
    std::vector<std::uint8_t> data(plain.begin(), plain.end());
    const std::size_t padding = 8 - data.size() % 8;
    data.insert(data.end(), padding, static_cast<std::uint8_t>(padding));
    return data;
}

// A code for the key text as the cipher will use it (after any normalisation).
inline KW50::str MakeCode(const std::string& usedKeyText, const std::string& plain)
{
    const std::vector<std::uint8_t> key = DecodeKey(usedKeyText);
    KW50::TBlowfish cipher;
    cipher.SetKey(key.data(), key.size());
    return KW50::str(Base64Encode(EncryptBlocks(cipher, Padded(plain))).c_str());
}

} // namespace CheatCodeMaker
