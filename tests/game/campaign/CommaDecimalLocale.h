#pragma once

#include <clocale>
#include <locale.h>

namespace Skarvelans
{

// Makes the first comma-decimal locale the machine has this thread's locale for the scope (the C library's
// number conversions follow it); none found leaves the C locale. tools/install-deps makes de_DE.UTF-8.
class CommaDecimalLocale
{
public:
    CommaDecimalLocale()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                                 "ru_RU.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8", "de_DE", "fr_FR"})
        {
            m_locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
            if (!m_locale)
                continue;
            uselocale(m_locale);
            if (*std::localeconv()->decimal_point == ',')
                return;
            uselocale(LC_GLOBAL_LOCALE);
            freelocale(m_locale);
            m_locale = static_cast<locale_t>(0);
        }
    }
    ~CommaDecimalLocale()
    {
        uselocale(LC_GLOBAL_LOCALE);
        if (m_locale)
            freelocale(m_locale);
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Found() const { return m_locale != static_cast<locale_t>(0); }

    // Why a test that needs the locale is skipped.
    static constexpr const char* kMissing =
        "this machine has no comma-decimal locale; tools/install-deps makes one (de_DE.UTF-8)";

private:
    locale_t m_locale = static_cast<locale_t>(0);
};

} // namespace Skarvelans
