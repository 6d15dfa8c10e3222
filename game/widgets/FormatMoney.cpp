#include "game/widgets/FormatMoney.h"

#include "engine/foundation/FormatString.h"

using namespace KW50;

namespace Skarvelans
{

str FormatMoney(int32_t amount)
{
    // FormatThousands widens before it negates, so the most negative amount keeps all its digits.
    const str grouped = FormatThousands(amount);
    if (amount < 0)
        return str("-$") + grouped.Substr(1);
    return str("$") + grouped;
}

} // namespace Skarvelans
