// make-sounds: synthesises the game's own interface sounds (a button click, a radar ping, an alert, a
// refusal buzz) and a short geoscape tune from tones and noise and writes them as Ogg Vorbis files into a
// folder (assets/sounds in the tree).
#include "tools/make-sounds/OggVorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char kUsage[] = "usage: make-sounds FOLDER\n"
                      "Writes click.ogg, ping.ogg, alert.ogg, invalid.ogg and geomusic.ogg into FOLDER.\n";

constexpr int kRate = 44100;
constexpr float kQuality = 0.4f;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFullScale = 32767.0;

// One output channel's value at time t (seconds), -1..1.
using TChannelSignal = std::function<double(double t, int channel)>;

std::vector<int16_t> Render(double seconds, int channels, const TChannelSignal& signal)
{
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const double value = std::clamp(signal(static_cast<double>(i) / kRate, c), -1.0, 1.0);
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::lround(value * kFullScale));
        }
    return samples;
}

// Repeatable white noise in -1..1 (a linear congruential generator), so every run writes the same files.
class TNoise
{
public:
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    uint32_t m_state = 20261213u;
};

// A rise over attack seconds and a fall over the last release seconds of a tone of length seconds.
double Envelope(double t, double length, double attack, double release)
{
    if (t < 0.0 || t > length)
        return 0.0;
    return std::min({1.0, t / attack, (length - t) / release});
}

// A short dry tick: a noise burst over a bright tone, both dying within a few milliseconds.
std::vector<int16_t> Click()
{
    TNoise noise;
    return Render(0.03, 1,
                  [&noise](double t, int)
                  {
                      return 0.55 * std::exp(-t / 0.003) * noise.Next() +
                             0.45 * std::exp(-t / 0.007) * std::sin(kTwoPi * 2400.0 * t);
                  });
}

// A sonar-like ping: a pure tone with a soft start and a long decay, and its fainter echo.
std::vector<int16_t> Ping()
{
    auto ping = [](double t)
    {
        if (t < 0.0)
            return 0.0;
        const double attack = std::min(1.0, t / 0.005);
        return attack * std::exp(-t / 0.28) *
               (std::sin(kTwoPi * 1250.0 * t) + 0.12 * std::sin(kTwoPi * 2500.0 * t));
    };
    return Render(1.4, 1, [&ping](double t, int) { return 0.6 * ping(t) + 0.22 * ping(t - 0.45); });
}

// Four two-tone beeps of a reedy timbre, alternating between the left and the right.
std::vector<int16_t> Alert()
{
    constexpr double kBeep = 0.3;
    constexpr double kPeriod = 0.4;
    constexpr double kFrequencies[] = {880.0, 660.0};
    return Render(1.6, 2,
                  [&](double t, int channel)
                  {
                      const int beep = static_cast<int>(t / kPeriod);
                      const double local = t - beep * kPeriod;
                      const double f = kFrequencies[beep % 2];
                      const double x = kTwoPi * f * local;
                      const double tone = std::sin(x) + std::sin(3.0 * x) / 3.0 + std::sin(5.0 * x) / 5.0;
                      const double side = (beep % 2) == channel ? 1.0 : 0.45;
                      return 0.42 * side * Envelope(local, kBeep, 0.01, 0.03) * tone;
                  });
}

// A refusal: two short low buzzes of a square-ish tone, the second a little lower.
std::vector<int16_t> Invalid()
{
    constexpr double kBuzz = 0.09;
    constexpr double kGap = 0.05;
    return Render(2.0 * kBuzz + kGap, 1,
                  [](double t, int)
                  {
                      const bool second = t >= kBuzz + kGap;
                      const double local = second ? t - kBuzz - kGap : t;
                      const double f = second ? 150.0 : 180.0;
                      const double x = kTwoPi * f * local;
                      const double tone = std::sin(x) + std::sin(3.0 * x) / 3.0 + std::sin(5.0 * x) / 5.0 +
                                          std::sin(7.0 * x) / 7.0;
                      return 0.5 * Envelope(local, kBuzz, 0.004, 0.02) * tone;
                  });
}

// A calm tune for the strategic map: a slow arpeggio of soft bell tones over a low drone, in stereo.
std::vector<int16_t> Geomusic()
{
    constexpr double kLength = 12.0;
    constexpr double kStep = 0.75;
    // Semitones above the root, one per step; the phrase repeats.
    constexpr int kPhrase[] = {0, 7, 12, 15, 14, 7, 10, 3};
    constexpr int kPhraseLength = static_cast<int>(sizeof(kPhrase) / sizeof(kPhrase[0]));
    constexpr double kRoot = 220.0;
    auto bell = [](double t, double f)
    {
        if (t < 0.0)
            return 0.0;
        const double attack = std::min(1.0, t / 0.01);
        return attack * std::exp(-t / 0.9) *
               (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2.0 * f * t));
    };
    return Render(kLength, 2,
                  [&](double t, int channel)
                  {
                      double value = 0.0;
                      const int step = static_cast<int>(t / kStep);
                      // The last two notes still ring.
                      for (int back = 0; back < 3 && step - back >= 0; ++back)
                      {
                          const int note = step - back;
                          const double f = kRoot * std::pow(2.0, kPhrase[note % kPhraseLength] / 12.0);
                          const double pan = (note % 2) == channel ? 1.0 : 0.6;
                          value += 0.22 * pan * bell(t - note * kStep, f);
                      }
                      const double drone = 0.12 * std::sin(kTwoPi * kRoot / 2.0 * t) *
                                           (0.8 + 0.2 * std::sin(kTwoPi * 0.25 * t));
                      return (value + drone) * Envelope(t, kLength, 1.5, 2.0);
                  });
}

bool WriteSound(const fs::path& folder, const char* name, const std::vector<int16_t>& samples, int channels)
{
    std::string bytes;
    if (!KW50::EncodeOggVorbis(samples, channels, kRate, kQuality, &bytes))
    {
        std::fprintf(stderr, "make-sounds: the encoder refused %s\n", name);
        return false;
    }
    const fs::path path = folder / (std::string(name) + ".ogg");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file)
    {
        std::fprintf(stderr, "make-sounds: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = WriteSound(folder, "click", Click(), 1);
    ok = WriteSound(folder, "ping", Ping(), 1) && ok;
    ok = WriteSound(folder, "alert", Alert(), 2) && ok;
    ok = WriteSound(folder, "invalid", Invalid(), 1) && ok;
    ok = WriteSound(folder, "geomusic", Geomusic(), 2) && ok;
    return ok ? 0 : 1;
}
