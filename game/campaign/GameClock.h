#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class Game;
class SaveFile;

// The campaign's date and time, the one source of time of the strategic layer. Each advance first lets
// the alien side, the organisation and the flights run for the minutes with the old date, then rolls the
// minutes over hours, days, months and years.
class GameClock
{
public:
    static constexpr int32_t kMonthsPerYear = 12;
    static constexpr int32_t kHoursPerDay = 24;
    static constexpr float kMinutesPerHour = 60.0f;
    // The bytes of the clock's section of a save.
    static constexpr int32_t kSaveBytes = 24;

    // The clock of that campaign, reset to the configured start date.
    explicit GameClock(Game& game);
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    // The configured start date at 00:00.
    void Reset();
    // Advances by game minutes; nothing happens for an amount that is not above 0 or while no campaign runs.
    void Advance(float minutes);
    // The day change, with the ironman autosave request at the end of days 7, 14, 21 and 28.
    void NextDay();
    // "09:05 01 Sep 1979", or "01 Sep 1979" with dateOnly.
    KW50::str FormatDate(bool dateOnly) const;
    // The string-table text of the month's name ("January" to "December").
    KW50::str GetMonthName() const;
    // The configured start date at exactly 00:00.
    bool IsAtStart() const;
    // The clock's section: year, month, day, hour, minutes (float) and day of year, as stored.
    void Save(SaveFile& file) const;
    // Reads the section straight into the fields, without checking them; false when the file ran short
    // (the fields not reached keep their values).
    bool Load(SaveFile& file);

    // The days of a month (1..12) of a year; every year divisible by 4 is a leap year, and a month outside
    // 1..12 has 30 days.
    static int32_t DaysInMonth(int32_t month, int32_t year);

    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    // Below 60 after every advance.
    float minutes = 0.0f;
    // 0 on 1 January, counted up at every day change; a reset sets the days of the months before the start
    // month plus the start day.
    int32_t dayOfYear = 0;

private:
    Game& m_game;
    // A clock too far gone to advance has been reported.
    bool m_reportedStuck = false;
};

} // namespace Skarvelans
