/*
 * Hands documents and web links to the desktop's programs; a document's path is first made
 * absolute and tidied, a link goes on unchanged.
 */
#include "game/launcher/LauncherLinks.h"

#include "platform/PlatformUrl.h"

#include <filesystem>

using namespace KW50;

namespace Skarvelans
{

bool OpenDocument(const str& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path.CStr(), error);
    return !error && PlatformOpenDocument(absolute.lexically_normal().c_str());
}

bool OpenLink(const str& url)
{
    return PlatformOpenUrl(url.CStr());
}

} // namespace Skarvelans
