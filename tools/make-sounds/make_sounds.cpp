// make-sounds: synthesises the game's own sounds from tones and noise and writes them as Ogg Vorbis files
// into a folder (assets/sounds in the tree): the interface sounds (a button click, a radar ping, an alert,
// a refusal buzz), a short geoscape tune, and the battle's sounds (two music phrases and a night phrase,
// fire and flare loops, hits, cries, footsteps, an engine, impacts, explosions and doors), and the air
// combat's (a fight tune, a jet, radio chatter, weapon launches, a hit and a crash).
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

const char kUsage[] =
    "usage: make-sounds FOLDER\n"
    "Writes the game's .ogg sounds (click.ogg, geomusic.ogg, gc_music_1.ogg ...) into FOLDER.\n";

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

// Not enough time units: a short falling glide of a soft square-ish tone, ending low.
std::vector<int16_t> NoTimeUnits()
{
    constexpr double kLength = 0.28;
    return Render(kLength, 1,
                  [](double t, int)
                  {
                      // The phase of a glide from 520 Hz down to 220 Hz: the integral of its frequency.
                      const double x = kTwoPi * (520.0 * t - 150.0 * t * t / kLength);
                      const double tone = std::sin(x) + std::sin(3.0 * x) / 4.0 + std::sin(5.0 * x) / 9.0;
                      return 0.45 * Envelope(t, kLength, 0.01, 0.08) * tone;
                  });
}

// A calm tune for the strategic map: a slow arpeggio of soft bell tones over a low drone, in stereo. The
// phrase gives the semitones above the root, one per step, and repeats.
std::vector<int16_t> BellTune(const std::vector<int>& phrase, double root, double step, double length)
{
    const int phraseLength = static_cast<int>(phrase.size());
    auto bell = [](double t, double f)
    {
        if (t < 0.0)
            return 0.0;
        const double attack = std::min(1.0, t / 0.01);
        return attack * std::exp(-t / 0.9) *
               (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2.0 * f * t));
    };
    return Render(length, 2,
                  [&](double t, int channel)
                  {
                      double value = 0.0;
                      const int now = static_cast<int>(t / step);
                      // The last two notes still ring.
                      for (int back = 0; back < 3 && now - back >= 0; ++back)
                      {
                          const int note = now - back;
                          const double f = root * std::pow(2.0, phrase[note % phraseLength] / 12.0);
                          const double pan = (note % 2) == channel ? 1.0 : 0.6;
                          value += 0.22 * pan * bell(t - note * step, f);
                      }
                      const double drone = 0.12 * std::sin(kTwoPi * root / 2.0 * t) *
                                           (0.8 + 0.2 * std::sin(kTwoPi * 0.25 * t));
                      return (value + drone) * Envelope(t, length, 1.5, 2.0);
                  });
}

// --- Battle sounds ---

// A one-pole low-pass filter; cutoff in Hz.
class TLowPass
{
public:
    explicit TLowPass(double cutoff) : m_factor(1.0 - std::exp(-kTwoPi * cutoff / kRate)) {}
    double operator()(double x) { return m_state += m_factor * (x - m_state); }

private:
    double m_factor;
    double m_state = 0.0;
};

// A plucked note: a tone with its octave, a quick attack and an exponential decay.
double Pluck(double t, double frequency, double decay)
{
    if (t < 0.0)
        return 0.0;
    return std::min(1.0, t / 0.004) * std::exp(-t / decay) *
           (std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * 2.0 * frequency * t));
}

// A battle music phrase of eight steps over a pulsing bass, short fades at both ends so that phrases can
// follow each other; the steps are semitones above the root.
std::vector<int16_t> MusicPhrase(const int (&steps)[8], double root, double step, double decay)
{
    const double length = 8.0 * step;
    return Render(length, 2,
                  [&](double t, int channel)
                  {
                      const int note = std::min(7, static_cast<int>(t / step));
                      double value = 0.0;
                      for (int back = 0; back < 2 && note - back >= 0; ++back)
                      {
                          const int n = note - back;
                          const double pan = (n % 2) == channel ? 1.0 : 0.55;
                          value +=
                              0.4 * pan * Pluck(t - n * step, root * std::pow(2.0, steps[n] / 12.0), decay);
                      }
                      const double beat = std::fmod(t, step / 2.0);
                      value += 0.3 * std::exp(-beat / 0.12) * std::sin(kTwoPi * root / 4.0 * t);
                      return value * Envelope(t, length, 0.02, 0.05);
                  });
}

// The air-combat sounds: a tense phrase for the fight, a jet's roar, radio chatter, weapon launches, a hit
// and a heavy crash.
std::vector<int16_t> AirCombatMusic()
{
    constexpr int kSteps[8] = {0, 1, 5, 7, 8, 7, 5, 1};
    return MusicPhrase(kSteps, 164.8, 0.3, 0.2);
}

std::vector<int16_t> Jet()
{
    TNoise noise;
    TLowPass roar(1200.0);
    return Render(6.0, 1,
                  [&](double t, int)
                  {
                      const double whine = std::sin(kTwoPi * (1650.0 + 40.0 * std::sin(kTwoPi * 0.667 * t)) * t);
                      return 0.7 * roar(noise.Next()) + 0.08 * whine;
                  });
}

std::vector<int16_t> Radio()
{
    TNoise noise;
    TLowPass band(2500.0);
    TLowPass floor(400.0);
    return Render(1.2, 1,
                  [&](double t, int)
                  {
                      const double beep = (t < 0.08 || t > 1.1) ? 0.25 * std::sin(kTwoPi * 1400.0 * t) : 0.0;
                      const double hiss = band(noise.Next()) - floor(noise.Next());
                      const double chatter = 0.5 + 0.5 * std::sin(kTwoPi * 7.0 * t) * std::sin(kTwoPi * 2.3 * t);
                      return beep + 0.6 * hiss * chatter * Envelope(t, 1.2, 0.01, 0.05);
                  });
}

std::vector<int16_t> CannonBurst()
{
    TNoise noise;
    TLowPass body(3000.0);
    return Render(0.4, 1,
                  [&](double t, int)
                  {
                      const double shot = std::fmod(t, 0.065);
                      return std::exp(-shot / 0.012) *
                             (0.8 * body(noise.Next()) + 0.4 * std::sin(kTwoPi * 120.0 * shot));
                  });
}

std::vector<int16_t> MissileLaunch()
{
    TNoise noise;
    TLowPass rush(500.0);
    return Render(0.9, 1,
                  [&](double t, int)
                  {
                      return 1.1 * rush(noise.Next()) * (t / 0.9 + 0.2) * Envelope(t, 0.9, 0.02, 0.3) +
                             0.3 * std::exp(-t / 0.05) * std::sin(kTwoPi * 70.0 * t);
                  });
}

std::vector<int16_t> BeamLaunch()
{
    TNoise noise;
    return Render(0.35, 1,
                  [&](double t, int)
                  {
                      const double pitch = 2200.0 * std::exp(-t / 0.12) + 250.0;
                      return (0.6 * std::sin(kTwoPi * pitch * t) + 0.15 * noise.Next()) * Envelope(t, 0.35, 0.005, 0.1);
                  });
}

std::vector<int16_t> GcMusic1()
{
    constexpr int kSteps[8] = {0, 3, 7, 10, 12, 10, 7, 3};
    return MusicPhrase(kSteps, 196.0, 0.35, 0.25);
}

std::vector<int16_t> GcMusic2()
{
    constexpr int kSteps[8] = {0, 5, 8, 12, 8, 5, 3, -2};
    return MusicPhrase(kSteps, 196.0, 0.35, 0.25);
}

std::vector<int16_t> GcMusicNight()
{
    constexpr int kSteps[8] = {0, 7, 3, 10, 5, 12, 3, 7};
    return MusicPhrase(kSteps, 147.0, 0.5, 0.6);
}

// Crackling fire: a soft rumble of filtered noise with random pops; loops without a fade.
std::vector<int16_t> Flames()
{
    TNoise noise;
    TNoise pops;
    TLowPass rumble(400.0);
    double pop = 0.0;
    return Render(2.0, 1,
                  [&](double, int)
                  {
                      if (pops.Next() > 0.9994)
                          pop = 1.0;
                      pop *= 0.995;
                      return 0.5 * rumble(noise.Next()) + 0.35 * pop * noise.Next();
                  });
}

// A burning flare: a steady bright hiss that swells a little; loops without a fade.
std::vector<int16_t> FlareHiss()
{
    TNoise noise;
    TLowPass dull(1500.0);
    return Render(1.5, 1,
                  [&](double t, int)
                  {
                      const double x = noise.Next();
                      return 0.3 * (x - dull(x)) * (0.85 + 0.15 * std::sin(kTwoPi * 2.0 * t));
                  });
}

// A hit on armour plate: inharmonic partials that ring briefly, over a click.
std::vector<int16_t> MetalHit()
{
    TNoise noise;
    constexpr double kPartials[] = {420.0, 1130.0, 2210.0, 3370.0};
    return Render(0.4, 1,
                  [&](double t, int)
                  {
                      double ring = 0.0;
                      for (double f : kPartials)
                          ring += std::sin(kTwoPi * f * t) / (f / 420.0);
                      return 0.35 * std::exp(-t / 0.08) * ring + 0.4 * std::exp(-t / 0.004) * noise.Next();
                  });
}

// An explosion: a burst of darkening noise over a low thump, seconds long.
std::vector<int16_t> Explosion(double seconds, double thump)
{
    TNoise noise;
    TLowPass body(900.0);
    return Render(seconds, 1,
                  [&](double t, int)
                  {
                      const double burst = body(noise.Next()) * std::exp(-t / (seconds / 4.0));
                      return std::min(1.0, t / 0.003) *
                             (1.2 * burst + 0.6 * std::exp(-t / 0.15) * std::sin(kTwoPi * thump * t));
                  });
}

// A cry: a buzzing voice with a vowel-like colour whose pitch falls from pitch to pitch x fall.
std::vector<int16_t> Cry(double seconds, double pitch, double fall)
{
    constexpr double kFormants[] = {700.0, 1150.0};
    double phase = 0.0;
    return Render(seconds, 1,
                  [&](double t, int)
                  {
                      const double f = pitch * (1.0 + (fall - 1.0) * t / seconds);
                      phase += f / kRate;
                      double value = 0.0;
                      for (int h = 1; h * f < 4000.0; ++h)
                      {
                          double weight = 0.0;
                          for (double formant : kFormants)
                              weight += std::exp(-std::pow((h * f - formant) / 250.0, 2.0));
                          value += (0.15 + weight) * std::sin(kTwoPi * h * phase) / h;
                      }
                      return 0.5 * value * Envelope(t, seconds, 0.02, seconds / 3.0);
                  });
}

// A footstep: a dull thud of filtered noise and a low tone, with an optional metallic ring.
std::vector<int16_t> Step(double thud, double cutoff, double ring)
{
    TNoise noise;
    TLowPass dull(cutoff);
    return Render(0.16, 1,
                  [&](double t, int)
                  {
                      const double hit = std::exp(-t / 0.02);
                      return 0.9 * hit * dull(noise.Next()) + 0.4 * hit * std::sin(kTwoPi * thud * t) +
                             (ring > 0.0 ? 0.12 * std::exp(-t / 0.05) * std::sin(kTwoPi * ring * t) : 0.0);
                  });
}

// A vehicle's engine: a low growl of harmonics that loops without a fade.
std::vector<int16_t> Engine()
{
    TNoise noise;
    TLowPass dull(300.0);
    return Render(1.0, 1,
                  [&](double t, int)
                  {
                      double value = 0.0;
                      for (int h = 1; h <= 6; ++h)
                          value += std::sin(kTwoPi * 60.0 * h * t) / h;
                      return 0.3 * value * (0.8 + 0.2 * std::sin(kTwoPi * 12.0 * t)) +
                             0.3 * dull(noise.Next());
                  });
}

// Rubble: a few small bursts of noise, each quieter than the last.
std::vector<int16_t> Crumble()
{
    TNoise noise;
    TLowPass dull(2000.0);
    return Render(0.6, 1,
                  [&](double t, int)
                  {
                      const double local = std::fmod(t, 0.12);
                      return 0.7 * std::exp(-t / 0.25) * std::exp(-local / 0.02) * dull(noise.Next());
                  });
}

// A sliding door: a rising whoosh with a servo tone; closing ends on a thud.
std::vector<int16_t> DoorOpen()
{
    TNoise noise;
    TLowPass dull(1200.0);
    return Render(0.6, 1,
                  [&](double t, int)
                  {
                      return Envelope(t, 0.6, 0.1, 0.15) *
                             (0.5 * dull(noise.Next()) + 0.15 * std::sin(kTwoPi * (300.0 + 300.0 * t) * t));
                  });
}

std::vector<int16_t> DoorClose()
{
    TNoise noise;
    TLowPass dull(500.0);
    return Render(0.35, 1,
                  [&](double t, int)
                  {
                      const double hit = std::exp(-t / 0.05);
                      return hit * (0.8 * dull(noise.Next()) + 0.5 * std::sin(kTwoPi * 70.0 * t));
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
    ok = WriteSound(folder, "noap", NoTimeUnits(), 1) && ok;
    ok = WriteSound(folder, "geomusic", BellTune({0, 7, 12, 15, 14, 7, 10, 3}, 220.0, 0.75, 12.0), 2) && ok;
    ok = WriteSound(folder, "geomusic_2", BellTune({0, 5, 9, 12, 9, 5, 7, 2}, 196.0, 0.8, 12.8), 2) && ok;
    ok = WriteSound(folder, "geomusic_3", BellTune({0, 3, 7, 10, 8, 7, 3, -2}, 233.0, 0.7, 11.2), 2) && ok;
    ok = WriteSound(folder, "mainmenu_music", BellTune({0, 7, 4, 12, 11, 7, 9, 5}, 174.6, 0.9, 14.4), 2) && ok;
    ok = WriteSound(folder, "gc_music_1", GcMusic1(), 2) && ok;
    ok = WriteSound(folder, "gc_music_2", GcMusic2(), 2) && ok;
    ok = WriteSound(folder, "gc_music_night", GcMusicNight(), 2) && ok;
    ok = WriteSound(folder, "gc_flames", Flames(), 1) && ok;
    ok = WriteSound(folder, "gc_flare", FlareHiss(), 1) && ok;
    ok = WriteSound(folder, "gc_metal_hit", MetalHit(), 1) && ok;
    ok = WriteSound(folder, "gc_vehicle_destroyed", Explosion(1.2, 45.0), 1) && ok;
    ok = WriteSound(folder, "gc_explosion", Explosion(0.9, 60.0), 1) && ok;
    ok = WriteSound(folder, "gc_male_death", Cry(0.7, 130.0, 0.6), 1) && ok;
    ok = WriteSound(folder, "gc_female_death", Cry(0.7, 230.0, 0.6), 1) && ok;
    ok = WriteSound(folder, "gc_male_injury", Cry(0.3, 140.0, 0.85), 1) && ok;
    ok = WriteSound(folder, "gc_female_injury", Cry(0.3, 250.0, 0.85), 1) && ok;
    ok = WriteSound(folder, "gc_step_boot_1", Step(90.0, 1800.0, 0.0), 1) && ok;
    ok = WriteSound(folder, "gc_step_boot_2", Step(80.0, 1500.0, 0.0), 1) && ok;
    ok = WriteSound(folder, "gc_step_power", Step(60.0, 900.0, 1400.0), 1) && ok;
    ok = WriteSound(folder, "gc_step_alien", Step(140.0, 3000.0, 0.0), 1) && ok;
    ok = WriteSound(folder, "gc_step_ravager", Step(40.0, 500.0, 0.0), 1) && ok;
    ok = WriteSound(folder, "gc_engine", Engine(), 1) && ok;
    ok = WriteSound(folder, "gc_impact", Step(200.0, 5000.0, 2600.0), 1) && ok;
    ok = WriteSound(folder, "gc_crumble", Crumble(), 1) && ok;
    ok = WriteSound(folder, "gc_door_open", DoorOpen(), 1) && ok;
    ok = WriteSound(folder, "gc_door_close", DoorClose(), 1) && ok;
    ok = WriteSound(folder, "ac_music", AirCombatMusic(), 2) && ok;
    ok = WriteSound(folder, "ac_jet", Jet(), 1) && ok;
    ok = WriteSound(folder, "ac_radio", Radio(), 1) && ok;
    ok = WriteSound(folder, "ac_launch_cannon", CannonBurst(), 1) && ok;
    ok = WriteSound(folder, "ac_launch_missile", MissileLaunch(), 1) && ok;
    ok = WriteSound(folder, "ac_launch_beam", BeamLaunch(), 1) && ok;
    ok = WriteSound(folder, "ac_impact", Explosion(0.45, 90.0), 1) && ok;
    ok = WriteSound(folder, "ac_crashland", Explosion(1.8, 35.0), 1) && ok;
    return ok ? 0 : 1;
}
