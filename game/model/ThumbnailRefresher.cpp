/*
 * Puts a task on the engine's list that looks up its base by name in the current campaign at each
 * run and redraws that base's thumbnail.
 */
#include "game/model/ThumbnailRefresher.h"

#include "engine/foundation/TPlatform.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"

namespace Skarvelans
{

ThumbnailRefresher* ThumbnailRefresher::Start(const KW50::str& name)
{
    KW50::TPlatform* platform = KW50::TPlatform::Get();
    // Tested before the allocation, so no refresher is made without a list to own it.
    if (!platform)
        return nullptr;
    auto* refresher = new ThumbnailRefresher(name);
    platform->AddTask(refresher);
    return refresher;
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
