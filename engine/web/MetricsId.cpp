/*
 * Settles one id text from three sources in turn: the setting, the stored file, then a new random
 * id written for later runs. A configured id is returned as it stands, neither checked nor stored.
 */
#include "engine/web/MetricsId.h"

#include "engine/foundation/Guid.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TSettings.h"

#include <string>

namespace KW50
{

namespace
{

constexpr char kMetricsIdSetting[] = "postmetricsid";
constexpr char kMetricsIdFile[] = "user:metricsid.txt";
constexpr int32_t kIdLength = 32;

bool IsIdCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

str ReadStoredId()
{
    TFile file;
    if (!file.Open(kMetricsIdFile, kFileModeRead))
        return {};
    char text[kIdLength + 1] = {};
    // A short file counts as no id, as does a foreign character below; GetMetricsId then makes a
    // new one and overwrites the file.
    if (file.Read(text, kIdLength) != kIdLength)
        return {};
    for (int32_t i = 0; i < kIdLength; ++i)
        if (!IsIdCharacter(text[i]))
            return {};
    return str(text);
}

str MakeId()
{
    TGuid guid;
    NewGuid(&guid);
    str id;
    // The padding keeps each word at eight digits (1 gives "00000001"); a shorter id would be
    // refused by ReadStoredId.
    for (uint32_t word : guid.words)
        id += str::Format("%08x", word);
    return id;
}

} // namespace

str GetMetricsId()
{
    str configured = TSettings::Get(kMetricsIdSetting, str());
    if (configured.IsNotEmpty())
        return configured;
    str id = ReadStoredId();
    if (id.IsNotEmpty())
        return id;
    id = MakeId();
    TFile file;
    // An id that cannot be kept is still used for this run.
    if (file.Open(kMetricsIdFile, kFileModeWrite))
        file.Write(id.CStr(), id.ByteLength());
    return id;
}

} // namespace KW50
