#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{

class PreferenceStore;

// The game's client of a usage-statistics service: every event becomes one HTTP/1.0 GET of
// "/__utm.gif" with the event, the visitor and the visit in its query and cookie, sent over a socket of
// its own to the host and port of the settings "usagereporthost" and "usagereportport". It blocks its
// caller for the whole exchange and keeps its visitor id and visit counts in the preference file.
class UsageReporter
{
public:
    // What the client says about the page, the visitor and the visit.
    struct TProfile
    {
        std::string page;
        std::string title;
        std::string account;
        std::string hostName;
        std::string screenResolution;
        std::string colourDepth;
        std::string language;
        std::string visitorVariable;
        std::string campaignTerm;
        std::string currentVisit;
        std::string firstVisit;
        std::string previousVisit;
        uint32_t visitCount = 0;
    };

    // Receives the client's diagnostic texts (the cookie, left-out parameters); by default they go
    // nowhere.
    using TDebugOutput = std::function<void(const std::string& text)>;

    UsageReporter(PreferenceStore* preferences, TProfile profile);

    void AddCustomVariable(const std::string& name, const std::string& value, int32_t scope);
    void SetDebugOutput(TDebugOutput output) { m_debugOutput = std::move(output); }
    const TProfile& GetProfile() const { return m_profile; }

    void TrackEvent(const std::string& category, const std::string& action, const std::string& label);
    void TrackEventWithValue(const std::string& category, const std::string& action, const std::string& label,
                             uint32_t value);

private:
    // Appends name=value and the separator; an empty value is left out.
    void AppendParam(std::string& target, const char* name, const std::string& value, const char* separator);
    std::string BuildBaseQuery();
    std::string BuildEventText(const std::string& category, const std::string& action,
                               const std::string& label);
    std::string BuildCookie();
    std::string GetInstanceId();
    void UpdateVisit();
    void SendRequest(std::string request, std::string event);
    void Exchange(const std::string& requestLine);
    void Debug(const std::string& text) const;

    TProfile m_profile;
    std::vector<std::string> m_customNames;
    std::vector<std::string> m_customValues;
    std::vector<int32_t> m_customScopes;
    PreferenceStore* m_preferences;
    TDebugOutput m_debugOutput;
};

} // namespace Skarvelans
