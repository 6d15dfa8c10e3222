#include "game/model/Corporation.h"

namespace Skarvelans
{

void Corporation::Update(float minutes)
{
    if (probe)
        probe("Update", minutes);
}

void Corporation::MonthlyUpdate()
{
    if (probe)
        probe("MonthlyUpdate", 0.0f);
}

void Corporation::Clear()
{
    if (probe)
        probe("Clear", 0.0f);
}

} // namespace Skarvelans
