#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Skarvelans
{

// A record of path-search weights that the AI builds from its presets by unit kind, copies and hands
// around: seven weight lists and further records nested in it, keyed by side value. What each weight
// means is the AI's business.
class CPathSearch
{
public:
    // The value of a weight that has not been set.
    static constexpr double kUnset = -4242424242.0;
    static constexpr size_t kLists = 7;
    static constexpr std::array<size_t, kLists> kListSizes{17, 10, 4, 6, 6, 3, 3};

    // Every weight, nested ones included, unset.
    CPathSearch();
    // Every weight of this record the value.
    explicit CPathSearch(double value);
    CPathSearch(const CPathSearch& other);
    // Copies the weights; the nested records are replaced by copies unless the record is itself.
    CPathSearch& operator=(const CPathSearch& other);
    ~CPathSearch();

    // Brings every list, and those of the nested records, to its size (new weights 0).
    void Resize();
    // Sets every weight to the value; with nested, also those of the records one level down.
    void Fill(bool nested, double value);
    // Copies the weights, and each nested record of the other into the record of the same key here.
    void CopyFrom(const CPathSearch& other);

    std::array<std::vector<double>, kLists> weights;
    std::map<int32_t, CPathSearch> nested;
};

} // namespace Skarvelans
