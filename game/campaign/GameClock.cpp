#include "game/campaign/GameClock.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/Rounding.h"
#include "engine/foundation/TStringTable.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kLongMonthDays = 31;
constexpr int32_t kShortMonthDays = 30;
constexpr int32_t kFebruaryDays = 28;
constexpr int32_t kLeapFebruaryDays = 29;
constexpr int32_t kFebruary = 2;
constexpr int32_t kLeapYearPeriod = 4;
constexpr int32_t kDaysPerWeek = 7;
constexpr int32_t kLastHour = GameClock::kHoursPerDay - 1;
// Beyond 2^24 minutes a float no longer holds whole minutes, and taking an hour off can leave it unchanged,
// so the roll-over would never end: a clock (from a damaged save) or an amount that large is refused.
constexpr float kLargestMinuteTotal = 16777216.0f;

// Indexed by month - 1; 0 stands for February, whose length depends on the year.
constexpr int32_t kMonthDays[GameClock::kMonthsPerYear] = {kLongMonthDays,  0,
                                                           kLongMonthDays,  kShortMonthDays,
                                                           kLongMonthDays,  kShortMonthDays,
                                                           kLongMonthDays,  kLongMonthDays,
                                                           kShortMonthDays, kLongMonthDays,
                                                           kShortMonthDays, kLongMonthDays};
const char* const kMonthAbbreviations[GameClock::kMonthsPerYear] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthNameKeys[GameClock::kMonthsPerYear] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// What a month outside 1..12 (only a damaged save has one) shows in a date.
constexpr char kUnknownMonth[] = "???";

bool IsMonth(int32_t month)
{
    return month >= 1 && month <= GameClock::kMonthsPerYear;
}

// Whole minutes, truncated toward zero; NaN gives 0 and values beyond the int range saturate.
int32_t WholeMinutes(float minutes)
{
    return minutes < 0.0f ? -FloorToInt(-minutes) : FloorToInt(minutes);
}
} // namespace

GameClock::GameClock(Game& game) : m_game(game)
{
    Reset();
}

int32_t GameClock::DaysInMonth(int32_t month, int32_t year)
{
    if (!IsMonth(month))
        return kShortMonthDays;
    if (month == kFebruary)
        return year % kLeapYearPeriod == 0 ? kLeapFebruaryDays : kFebruaryDays;
    return kMonthDays[month - 1];
}

void GameClock::Reset()
{
    const GameConfig::StartingTime& start = m_game.GetConfig().startingTime;
    year = start.year;
    month = start.month;
    day = start.day;
    hour = 0;
    minutes = 0.0f;
    dayOfYear = start.day;
    for (int32_t m = 1; m < start.month && m <= kMonthsPerYear; ++m)
        dayOfYear += DaysInMonth(m, start.year);
    m_reportedStuck = false;
}

void GameClock::Advance(float amount)
{
    if (!(amount > 0.0f) || !m_game.ready)
        return;
    if (!(minutes + amount < kLargestMinuteTotal))
    {
        if (!m_reportedStuck)
            LogWrite(str::Format("GameClock: cannot advance %g minutes from %g minutes past the hour.",
                                 static_cast<double>(amount), static_cast<double>(minutes)));
        m_reportedStuck = true;
        return;
    }
    // The other parts of the campaign run for these minutes first, so they all see the old date and time.
    m_game.alienCorporations.Tick(amount);
    m_game.alienDirector.Update(amount);
    m_game.corporation.Update(amount);
    m_game.flightControl.Update(amount);

    minutes += amount;
    while (minutes >= kMinutesPerHour)
    {
        ++hour;
        if (hour > kLastHour)
        {
            hour = 0;
            NextDay();
        }
        minutes -= kMinutesPerHour;
    }
}

void GameClock::NextDay()
{
    if (m_game.ironman && day > 0 && day % kDaysPerWeek == 0)
        m_game.RequestAutosave();
    ++day;
    ++dayOfYear;
    if (day > DaysInMonth(month, year))
    {
        day = 1;
        ++month;
        if (month > kMonthsPerYear)
        {
            ++year;
            month = 1;
            dayOfYear = 0;
        }
    }
}

str GameClock::FormatDate(bool dateOnly) const
{
    str text;
    if (!dateOnly)
        text = str::Format("%02d:%02d ", hour, WholeMinutes(minutes));
    const char* monthText = IsMonth(month) ? kMonthAbbreviations[month - 1] : kUnknownMonth;
    text += str::Format("%02d %s %d", day, monthText, year);
    return text;
}

str GameClock::GetMonthName() const
{
    if (!IsMonth(month))
        return str(kMissingStringMarker);
    return FormatLocalizedText(str(kMonthNameKeys[month - 1]));
}

bool GameClock::IsAtStart() const
{
    const GameConfig::StartingTime& start = m_game.GetConfig().startingTime;
    return year == start.year && month == start.month && day == start.day && hour == 0 && minutes == 0.0f;
}

void GameClock::Save(SaveFile& file) const
{
    file.WriteInt32(year);
    file.WriteInt32(month);
    file.WriteInt32(day);
    file.WriteInt32(hour);
    file.WriteFloat(minutes);
    file.WriteInt32(dayOfYear);
}

bool GameClock::Load(SaveFile& file)
{
    m_reportedStuck = false;
    return file.ReadInt32(year) && file.ReadInt32(month) && file.ReadInt32(day) && file.ReadInt32(hour) &&
           file.ReadFloat(minutes) && file.ReadInt32(dayOfYear);
}

} // namespace Skarvelans
