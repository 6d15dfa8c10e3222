#include "game/model/ThumbnailRefresher.h"

#include "engine/foundation/TPlatform.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"

namespace Skarvelans
{

ThumbnailRefresher::ThumbnailRefresher(const KW50::str& name) : baseName(name)
{
    if (KW50::TPlatform* platform = KW50::TPlatform::Get())
        platform->AddTask(this);
}

bool ThumbnailRefresher::IsReady(int32_t)
{
    return true;
}

bool ThumbnailRefresher::DoTask()
{
    const Game* game = GetCurrentGame();
    if (Base* base = game ? game->corporation.FindBase(baseName) : nullptr)
        base->RefreshThumbnail();
    return true;
}

} // namespace Skarvelans
