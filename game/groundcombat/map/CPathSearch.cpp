/*
 * Builds, fills and copies weight records that may hold further records. The constructors call
 * Resize first, because Fill and the lists' later use depend on the lengths it sets. Assignment
 * replaces the nested map, while CopyFrom merges into it.
 */
#include "game/groundcombat/map/CPathSearch.h"

namespace Skarvelans
{

CPathSearch::CPathSearch()
{
    Resize();
    Fill(true, kUnset);
}

CPathSearch::CPathSearch(double value)
{
    Resize();
    Fill(false, value);
}

CPathSearch::CPathSearch(const CPathSearch& other)
{
    Resize();
    CopyFrom(other);
}

CPathSearch& CPathSearch::operator=(const CPathSearch& other)
{
    weights = other.weights;
    if (this != &other)
        nested = other.nested;
    return *this;
}

CPathSearch::~CPathSearch() = default;

void CPathSearch::Resize()
{
    // Lists already of the right size keep their weights; only added places become 0.
    for (size_t list = 0; list < kLists; ++list)
        weights[list].resize(kListSizes[list], 0.0);
    for (auto& [key, record] : nested)
        record.Resize();
}

void CPathSearch::Fill(bool fillNested, double value)
{
    for (std::vector<double>& list : weights)
        list.assign(list.size(), value);
    if (!fillNested)
        return;
    // One level down only: the nested records' own nested records keep their weights.
    for (auto& [key, record] : nested)
        record.Fill(false, value);
}

void CPathSearch::CopyFrom(const CPathSearch& other)
{
    weights = other.weights;
    // Keys found only here stay, and a missing key is created by the subscript.
    for (const auto& [key, record] : other.nested)
        nested[key] = record;
}

} // namespace Skarvelans
