#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Skarvelans
{

class Base;

// The player's organisation: its funds, bases and standing with its backers. For now it carries what the
// campaign object reads and calls; the strategic model adds the bases, staff, projects and accounts.
class Corporation
{
public:
    // The per-tick update, with the game minutes of this tick (the clock's date is still the old one).
    void Update(float minutes);
    // The organisation's part of a month change, after the funding report.
    void MonthlyUpdate();
    // Empties what the organisation keeps per campaign, when the campaign's tables are cleared at shutdown.
    void Clear();

    int32_t funds = 0;
    std::vector<Base*> bases;
    bool bankrupt = false;

    // Hears every call above by name ("Update", "MonthlyUpdate", "Clear") with its minutes (0 for the calls
    // without), so that the order of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;
};

} // namespace Skarvelans
