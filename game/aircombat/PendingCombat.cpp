/*
 * Keeps one shared record each for the pending combat and the pending engagement, both built on
 * first use, and answers the win chance through the set function or, when that is null, the
 * dialog.
 */
#include "game/aircombat/PendingCombat.h"

#include "game/aircombat/ACAutoresolveDialog.h"

namespace Skarvelans
{

namespace
{
AutoresolveWinChanceFunction g_winChance = nullptr;
} // namespace

PendingCombat& pendingCombat()
{
    static PendingCombat combat;
    return combat;
}

PendingEngagement& pendingEngagement()
{
    static PendingEngagement engagement;
    return engagement;
}

void SetAutoresolveWinChance(AutoresolveWinChanceFunction function)
{
    g_winChance = function;
}

int32_t AutoresolveWinChance()
{
    return g_winChance ? g_winChance() : ACAutoresolveDialog::WinChance();
}

} // namespace Skarvelans
