/*
 * Turns a key text into a Blowfish key and uses it to read base64 code texts. The constructor
 * normalises the key text unless the mode setting says otherwise, decodes it and remembers whether
 * any key bytes resulted; Decrypt relies on that flag. The padding and suffix texts are shared by
 * all ciphers and guarded by a mutex.
 */
#include "engine/foundation/TCodeCipher.h"

#include "engine/foundation/Base64.h"
#include "engine/foundation/TBlowfish.h"
#include "engine/foundation/TSettings.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace KW50
{

namespace
{

std::vector<std::uint8_t> DecodeBase64Text(const str& text)
{
    const auto length = static_cast<std::size_t>(text.ByteLength());
    std::vector<std::uint8_t> bytes(Base64DecodedSize(length));
    bytes.resize(Base64Decode(bytes.data(), text.CStr(), length));
    return bytes;
}

// The normalisation texts in use, fixed at start-up so that nothing set later changes which codes work.
struct TKeyTexts
{
    std::mutex mutex;
    str padding = kDefaultCodeKeyPadding;
    str suffix = kDefaultCodeKeySuffix;
};

TKeyTexts& KeyTexts()
{
    // Never deleted, so the texts stay usable even by code that runs during program exit.
    static auto* texts = new TKeyTexts;
    return *texts;
}

str NormaliseKey(const str& keyText)
{
    TKeyTexts& texts = KeyTexts();
    std::unique_lock<std::mutex> lock(texts.mutex);
    const str padding = texts.padding;
    const str suffix = texts.suffix;
    lock.unlock();

    str key = keyText.IsEmpty() ? padding : keyText;
    if (key.Length() != kCodeKeyLength)
    {
        // With a 5-character key, 12-character padding and 3-character suffix, this gives the key
        // plus 7 padding characters; the suffix step then keeps the first 9 and appends the
        // suffix. A longer key is simply cut.
        key = (key + padding).Substr(0, kCodeKeyLength);
    }
    const int32_t suffixLength = suffix.Length();
    // A suffix longer than the key replaces it entirely.
    const int32_t keepLength = std::max(0, key.Length() - suffixLength);
    if (key.Substr(keepLength) != suffix)
    {
        key = key.Substr(0, keepLength) + suffix;
    }
    return key;
}

} // namespace

void LoadCodeCipherSettings()
{
    const str padding = TSettings::Get(kEncryptionPaddingSetting, kDefaultCodeKeyPadding);
    const str suffix = TSettings::Get(kEncryptionSuffixSetting, kDefaultCodeKeySuffix);
    TKeyTexts& texts = KeyTexts();
    // Both texts change under one lock, so NormaliseKey cannot pick up an old padding with a new
    // suffix.
    std::lock_guard<std::mutex> lock(texts.mutex);
    texts.padding = padding;
    texts.suffix = suffix;
}

TCodeCipher::TCodeCipher(const str& keyText) : m_cipher(std::make_unique<TBlowfish>())
{
    const bool normalise = TSettings::Get(kEncryptionModeSetting, "") != str(kUnnormalisedKeyMode);
    const std::vector<std::uint8_t> key = DecodeBase64Text(normalise ? NormaliseKey(keyText) : keyText);
    m_keyed = m_cipher->SetKey(key.data(), key.size());
}

TCodeCipher::~TCodeCipher() = default;

str TCodeCipher::Decrypt(const str& code) const
{
    if (!m_keyed)
    {
        return str();
    }
    const std::vector<std::uint8_t> bytes = DecodeBase64Text(code);
    const std::vector<std::uint8_t> plain = m_cipher->DecryptBuffer(bytes.data(), bytes.size());
    // The vector has no terminator, so the length is passed on explicitly; without a zero byte it
    // is the whole unpadded text.
    const auto end = std::find(plain.begin(), plain.end(), std::uint8_t{0});
    const auto length = static_cast<int>(end - plain.begin());
    if (length == 0)
    {
        return str();
    }
    return str(reinterpret_cast<const char*>(plain.data()), length);
}

} // namespace KW50
