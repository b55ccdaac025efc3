// One music loop per world, each built from the same pieces: a key, a chord per bar, a handful of
// melody motifs written in scale steps above each bar's chord, and the world's own band.

#include "tools/synth/Dsp.h"
#include "tools/synth/Instruments.h"
#include "tools/synth/Sounds.h"

#include <cmath>
#include <vector>

namespace synth {
namespace {

constexpr int Rate = 22050;
// The level the calm loop sits at; every world track is brought to it so a level change does not
// jump in loudness.
constexpr double LoudnessDb = -16.0;
constexpr double PeakDb = -3.0;

struct Key {
    int Tonic;               // MIDI
    std::vector<int> Scale;  // semitones above the tonic
    /// The note `degree` scale steps above the tonic (negative and past-the-octave steps wrap).
    int Pitch(int degree) const {
        const int size = static_cast<int>(Scale.size());
        const int octave = degree >= 0 ? degree / size : -((size - 1 - degree) / size);
        return Tonic + 12 * octave + Scale[static_cast<std::size_t>(degree - octave * size)];
    }
};

/// A chord degree moved into -3..3, so chord roots (and the melody above them) stay near the tonic.
int Near(int degree) {
    return degree > 3 ? degree - 7 : degree;
}

struct Step {
    double Beat;
    double Beats;
    int Degree; // scale steps above the bar's chord root
};
using Motif = std::vector<Step>;

struct Loop {
    double Beat;
    int Bars;
    double Length() const { return Bars * 4 * Beat; }
    double BarStart(int bar) const { return bar * 4 * Beat; }
};

/// A triad (and its seventh when `seventh`) on `degree`, from `key` shifted by `octaves`.
std::vector<int> Chord(const Key& key, int degree, int octaves, bool seventh = false) {
    const int root = Near(degree);
    std::vector<int> notes = {key.Pitch(root), key.Pitch(root + 2), key.Pitch(root + 4)};
    if (seventh) {
        notes.push_back(key.Pitch(root + 6));
    }
    for (int& n : notes) {
        n += 12 * octaves;
    }
    return notes;
}

/// Takes out any offset, then brings the loop to the shared loudness: the peak is set and, when
/// that leaves the track quieter than the others, peaks are rounded off (sample by sample, so the
/// seam stays whole) until it matches.
void Master(Signal& mix) {
    mix.RemoveMean();
    mix.NormalisePeak(0.0);
    const std::vector<double> dry = mix.Samples;
    const double target = Db(LoudnessDb);
    for (double drive = 0.5; drive <= 6.0; drive += 0.05) {
        for (std::size_t i = 0; i < dry.size(); ++i) {
            mix.Samples[i] = Soft(dry[i], drive);
        }
        mix.NormalisePeak(PeakDb);
        double sum = 0.0;
        for (double s : mix.Samples) {
            sum += s * s;
        }
        if (std::sqrt(sum / static_cast<double>(mix.Size())) >= target) {
            break;
        }
    }
}

/// Plays `motifs[order[bar]]` over each bar's chord with `play(pitch, start, seconds)`.
template <class Play>
void Melody(const Key& key, const Loop& loop, const std::vector<int>& chords, const std::vector<Motif>& motifs,
            const std::vector<int>& order, int octaves, Play play) {
    for (int bar = 0; bar < loop.Bars; ++bar) {
        const int root = Near(chords[static_cast<std::size_t>(bar)]);
        for (const Step& step : motifs[static_cast<std::size_t>(order[static_cast<std::size_t>(bar)])]) {
            play(key.Pitch(root + step.Degree) + 12 * octaves, loop.BarStart(bar) + step.Beat * loop.Beat,
                 step.Beats * loop.Beat);
        }
    }
}

// The three stems of a loop summed, given their room (a looping reverb) and mastered.
Signal MixDown(double length, const Signal& lead, const Signal& band, const Signal& drums, double size, double damp,
               double wet) {
    Signal mix(Rate, length);
    mix.Add(lead, 0.0);
    mix.Add(band, 0.0);
    mix.Add(drums, 0.0);
    AddReverb(mix, size, damp, wet, true);
    Master(mix);
    return mix;
}

} // namespace

Signal MeadowMusic() {
    engine::Random::Seed(3101);
    const Key key{65, {0, 2, 4, 5, 7, 9, 11}}; // F major
    const Loop loop{60.0 / 120.0, 12};         // 24 s
    // F C Dm Bb | F C Bb C | Dm Bb F C: the last bar leads back into the first.
    const std::vector<int> chords = {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4};
    const std::vector<Motif> motifs = {
        {{0, 0.5, 4}, {0.5, 0.5, 2}, {1, 0.5, 0}, {1.5, 0.5, 2}, {2, 1, 4}, {3, 0.5, 5}, {3.5, 0.5, 4}},
        {{0, 1, 7}, {1, 0.5, 6}, {1.5, 0.5, 4}, {2, 0.5, 2}, {2.5, 1.5, 4}},
        {{0, 0.5, 2}, {0.5, 0.5, 4}, {1, 0.5, 6}, {1.5, 0.5, 4}, {2, 1.5, 1}, {3.5, 0.5, -1}},
    };
    const std::vector<int> order = {0, 0, 1, 0, 0, 0, 1, 2, 1, 0, 1, 2};

    const double length = loop.Length();
    Signal lead(Rate, length);
    Signal band(Rate, length);
    Signal drums(Rate, length);
    Melody(key, loop, chords, motifs, order, 0, [&](int pitch, double at, double seconds) {
        lead.Add(Chip(Rate, MidiToHz(pitch), seconds * 0.55, 2400.0), at, 0.22, true);
    });
    AddEcho(lead, 0.75 * loop.Beat, 0.25, 0.22, 3000.0, true);
    for (int bar = 0; bar < loop.Bars; ++bar) {
        const int degree = chords[static_cast<std::size_t>(bar)];
        const double start = loop.BarStart(bar);
        const int root = key.Pitch(Near(degree)) - 24;
        // Oom-pah: the root on one and three, the fifth bouncing in on their off-beats.
        for (int beat = 0; beat < 4; beat += 2) {
            band.Add(BassNote(Rate, MidiToHz(root), 0.35 * loop.Beat), start + beat * loop.Beat, 0.30, true);
            band.Add(BassNote(Rate, MidiToHz(root + 7), 0.25 * loop.Beat), start + (beat + 1.5) * loop.Beat, 0.18,
                     true);
        }
        // Plucked chords on two and four.
        for (int beat = 1; beat < 4; beat += 2) {
            for (int pitch : Chord(key, degree, 0)) {
                band.Add(Pluck(Rate, MidiToHz(pitch), 0.25, 0.6), start + beat * loop.Beat, 0.07, true);
            }
        }
        // A music-box answer on the last half bar.
        const std::vector<int> tones = Chord(key, degree, 1);
        for (int i = 0; i < 3; ++i) {
            band.Add(Bell(Rate, MidiToHz(tones[static_cast<std::size_t>(2 - i)]), 0.25, 0.3),
                     start + (2.5 + 0.5 * i) * loop.Beat, 0.035, true);
        }
        for (int step = 0; step < 8; ++step) {
            const double at = start + step * 0.5 * loop.Beat;
            if (step % 4 == 0) {
                drums.Add(Kick(Rate, 140.0, 55.0, 0.09), at, 0.35, true);
            }
            if (step % 4 == 2) {
                drums.Add(Tick(Rate, 1800.0, 0.9, 0.04), at, 0.22, true);
            }
            drums.Add(Tick(Rate, 8000.0, 1.2, step % 2 == 1 ? 0.03 : 0.015), at, step % 2 == 1 ? 0.09 : 0.05, true);
        }
    }
    return MixDown(length, lead, band, drums, 0.45, 0.5, 0.18);
}

Signal DesertMusic() {
    engine::Random::Seed(3102);
    const Key key{62, {0, 1, 4, 5, 7, 8, 10}}; // D with a flat second and a raised third
    const Loop loop{60.0 / 96.0, 10};          // 25 s
    // D D Eb D | Cm Eb D D | Cm Eb: the flat second falls back onto D at the seam.
    const std::vector<int> chords = {0, 0, 1, 0, 6, 1, 0, 0, 6, 1};
    const std::vector<Motif> motifs = {
        {{0, 0.75, 4}, {0.75, 0.25, 5}, {1, 0.5, 4}, {1.5, 0.5, 3}, {2, 0.5, 2}, {2.5, 0.5, 1}, {3, 1, 0}},
        {{0, 0.5, 0}, {0.5, 0.5, 1}, {1, 0.5, 2}, {1.5, 0.5, 3}, {2, 1, 4}, {3, 0.5, 3}, {3.5, 0.5, 1}},
        {{0, 1.5, 7}, {1.5, 0.5, 5}, {2, 0.5, 4}, {2.5, 0.5, 2}, {3, 1, 1}},
    };
    const std::vector<int> order = {0, 1, 2, 0, 1, 0, 2, 1, 0, 2};

    const double length = loop.Length();
    Signal lead(Rate, length);
    Signal band(Rate, length);
    Signal drums(Rate, length);
    Melody(key, loop, chords, motifs, order, 0, [&](int pitch, double at, double seconds) {
        const double hz = MidiToHz(pitch);
        // Long notes are picked again, the way a plucked lute keeps a note alive.
        for (double t = 0.0; t < seconds - 0.01; t += 0.5 * loop.Beat) {
            lead.Add(Pluck(Rate, hz, 0.45, 0.8), at + t, t == 0.0 ? 0.30 : 0.17, true);
        }
    });
    AddEcho(lead, 0.5 * loop.Beat, 0.2, 0.15, 2200.0, true);
    for (int bar = 0; bar < loop.Bars; ++bar) {
        const int degree = chords[static_cast<std::size_t>(bar)];
        const double start = loop.BarStart(bar);
        // The drone: D and A held under everything, the chord's root plucked low.
        for (int pitch : {38, 45}) {
            band.Add(PadNote(Rate, MidiToHz(pitch), 4 * loop.Beat, 0.6, 0.8, 700.0), start - 0.1, 0.05, true);
        }
        const int root = key.Pitch(Near(degree)) - 24;
        band.Add(Pluck(Rate, MidiToHz(root), 0.8, 0.5), start, 0.30, true);
        band.Add(Pluck(Rate, MidiToHz(root + 7), 0.5, 0.5), start + 2.5 * loop.Beat, 0.18, true);
        // A zither figure rippling up the chord in eighths.
        const std::vector<int> tones = Chord(key, degree, 0);
        const int figure[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            band.Add(Pluck(Rate, MidiToHz(tones[static_cast<std::size_t>(figure[step])] - 12 * (step % 3 == 2)), 0.2,
                           0.9),
                     start + step * 0.5 * loop.Beat, step % 2 == 0 ? 0.06 : 0.04, true);
        }
        // Frame drum: low "dum" strokes and bright rim "tek"s, with a tambourine shimmer on the eighths.
        const double dums[] = {0.0, 2.0};
        const double teks[] = {0.5, 1.5, 3.0};
        for (double beat : dums) {
            drums.Add(Kick(Rate, 110.0, 70.0, 0.12), start + beat * loop.Beat, 0.28, true);
        }
        for (double beat : teks) {
            drums.Add(Tick(Rate, 2400.0, 1.4, 0.03), start + beat * loop.Beat, 0.25, true);
        }
        for (int step = 0; step < 8; ++step) {
            drums.Add(Tick(Rate, 9000.0, 2.0, 0.05), start + step * 0.5 * loop.Beat, 0.05, true);
        }
    }
    return MixDown(length, lead, band, drums, 0.6, 0.35, 0.22);
}

Signal DuskMusic() {
    engine::Random::Seed(3103);
    const Key key{57, {0, 2, 3, 5, 7, 8, 11}}; // A harmonic minor
    const Loop loop{60.0 / 84.0, 8};           // about 22.9 s
    // Am F Dm E | Am F Bdim E: the E major waits on the seam for the A minor.
    const std::vector<int> chords = {0, 5, 3, 4, 0, 5, 1, 4};
    const std::vector<Motif> motifs = {
        {{0, 1.5, 4}, {1.5, 0.5, 3}, {2, 2, 2}},
        {{0, 1, 0}, {1, 1, 2}, {2, 1, 4}, {3, 1, 5}},
        {{0, 2, 7}, {2, 1, 6}, {3, 1, 4}},
        {{0, 1, 2}, {1, 1, 0}, {2, 2, -1}},
    };
    const std::vector<int> order = {0, 1, 0, 3, 2, 1, 0, 3};

    const double length = loop.Length();
    Signal lead(Rate, length);
    Signal band(Rate, length);
    Signal drums(Rate, length);
    Melody(key, loop, chords, motifs, order, 0, [&](int pitch, double at, double seconds) {
        lead.Add(EPiano(Rate, MidiToHz(pitch), seconds * 0.9, 0.7), at, 0.24, true);
    });
    AddEcho(lead, 0.75 * loop.Beat, 0.4, 0.3, 1500.0, true);
    for (int bar = 0; bar < loop.Bars; ++bar) {
        const int degree = chords[static_cast<std::size_t>(bar)];
        const double start = loop.BarStart(bar);
        for (int pitch : Chord(key, degree, -1, true)) {
            band.Add(PadNote(Rate, MidiToHz(pitch), 4 * loop.Beat, 0.8, 1.0, 650.0), start - 0.1, 0.06, true);
        }
        // A restless bass in eighths, leaning on the off-beats.
        const int root = key.Pitch(Near(degree)) - 24;
        for (int step = 0; step < 8; ++step) {
            const int pitch = step == 7 ? root + 12 : root;
            band.Add(BassNote(Rate, MidiToHz(pitch), 0.3 * loop.Beat), start + step * 0.5 * loop.Beat,
                     step % 2 == 1 ? 0.26 : 0.20, true);
        }
        // A heartbeat kick on one and three, a low toll at the top of every other bar.
        for (int beat = 0; beat < 4; beat += 2) {
            drums.Add(Kick(Rate, 90.0, 45.0, 0.12), start + beat * loop.Beat, 0.40, true);
            drums.Add(Kick(Rate, 80.0, 42.0, 0.10), start + (beat + 0.4) * loop.Beat, 0.25, true);
        }
        if (bar % 2 == 0) {
            band.Add(Bell(Rate, MidiToHz(key.Pitch(Near(degree))), 1.0, 0.35), start, 0.07, true);
        }
        for (int step = 0; step < 16; ++step) {
            drums.Add(Tick(Rate, 6500.0, 1.5, 0.015), start + step * 0.25 * loop.Beat, step % 4 == 2 ? 0.06 : 0.03,
                      true);
        }
    }
    return MixDown(length, lead, band, drums, 0.8, 0.55, 0.3);
}

Signal SnowMusic() {
    engine::Random::Seed(3104);
    const Key key{64, {0, 2, 4, 5, 7, 9, 11}}; // E major
    const Loop loop{60.0 / 100.0, 10};         // 24 s
    // E B C#m A | E G#m A B | A B: the B leads back into the E.
    const std::vector<int> chords = {0, 4, 5, 3, 0, 2, 3, 4, 3, 4};
    const std::vector<Motif> motifs = {
        {{0, 1, 4}, {1, 0.5, 2}, {1.5, 0.5, 4}, {2, 1, 7}, {3, 1, 5}},
        {{0, 0.5, 2}, {0.5, 0.5, 3}, {1, 0.5, 4}, {1.5, 0.5, 5}, {2, 2, 4}},
        {{0, 1.5, 7}, {1.5, 0.5, 6}, {2, 1, 4}, {3, 1, 2}},
    };
    const std::vector<int> order = {0, 1, 0, 2, 0, 1, 2, 1, 0, 2};

    const double length = loop.Length();
    Signal lead(Rate, length);
    Signal band(Rate, length);
    Signal drums(Rate, length);
    Melody(key, loop, chords, motifs, order, 1, [&](int pitch, double at, double seconds) {
        lead.Add(Bell(Rate, MidiToHz(pitch), 0.25 + 0.2 * seconds, 0.75), at, 0.30, true);
        lead.Add(Bell(Rate, MidiToHz(pitch - 12), 0.3, 0.2), at, 0.10, true);
    });
    AddEcho(lead, 0.75 * loop.Beat, 0.35, 0.25, 4000.0, true);
    for (int bar = 0; bar < loop.Bars; ++bar) {
        const int degree = chords[static_cast<std::size_t>(bar)];
        const double start = loop.BarStart(bar);
        for (int pitch : Chord(key, degree, 0)) {
            band.Add(PadNote(Rate, MidiToHz(pitch), 4 * loop.Beat, 0.9, 1.2, 1800.0), start - 0.15, 0.05, true);
        }
        const int root = key.Pitch(Near(degree)) - 24;
        band.Add(BassNote(Rate, MidiToHz(root), 1.6 * loop.Beat), start, 0.24, true);
        band.Add(BassNote(Rate, MidiToHz(root + 7), 1.4 * loop.Beat), start + 2 * loop.Beat, 0.18, true);
        // A celesta running up and down the chord two octaves up, in eighths.
        const std::vector<int> tones = Chord(key, degree, 1);
        const int figure[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            band.Add(Bell(Rate, MidiToHz(tones[static_cast<std::size_t>(figure[step])] + 12 * (step >= 4)), 0.3, 0.4),
                     start + step * 0.5 * loop.Beat, step % 2 == 0 ? 0.06 : 0.04, true);
        }
        // Sleigh-bell shimmer in sixteenths over a soft kick on one.
        drums.Add(Kick(Rate, 120.0, 55.0, 0.1), start, 0.30, true);
        drums.Add(Kick(Rate, 120.0, 55.0, 0.1), start + 2.5 * loop.Beat, 0.18, true);
        for (int step = 0; step < 16; ++step) {
            drums.Add(Tick(Rate, 10000.0, 2.5, 0.03), start + step * 0.25 * loop.Beat, step % 2 == 0 ? 0.07 : 0.035,
                      true);
        }
    }
    return MixDown(length, lead, band, drums, 0.9, 0.3, 0.32);
}

} // namespace synth
