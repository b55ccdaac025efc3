#include "tools/synth/Dsp.h"
#include "tools/synth/Instruments.h"
#include "tools/synth/Sounds.h"

#include <vector>

namespace synth {
namespace {

constexpr int Rate = 22050;
constexpr double Bpm = 80.0;
constexpr double Beat = 60.0 / Bpm;
constexpr int Bars = 8;
constexpr double Length = Bars * 4 * Beat; // 24 s

struct Chord {
    int Root;               // bass note (MIDI)
    std::vector<int> Notes; // pad voicing (MIDI)
};

// C, Am, F, G, C, Em, F, G: the last bar leads back into the first.
const std::vector<Chord>& Progression() {
    static const std::vector<Chord> chords = {
        {48, {55, 59, 60, 64}}, {45, {57, 60, 64, 67}}, {41, {57, 60, 64, 65}}, {43, {55, 59, 62, 64}},
        {48, {55, 59, 60, 64}}, {40, {55, 59, 62, 64}}, {41, {57, 60, 64, 65}}, {43, {55, 59, 62, 67}},
    };
    return chords;
}

struct Note {
    double Start; // beats
    double Beats;
    int Pitch;
};

const std::vector<Note>& Melody() {
    static const std::vector<Note> notes = {
        {0, 1.5, 76},  {1.5, 0.5, 74},  {2, 1, 72},      {3, 1, 67},               // C
        {4, 1.5, 69},  {5.5, 0.5, 72},  {6, 2, 76},                                // Am
        {8, 1, 77},    {9, 0.5, 76},    {9.5, 0.5, 74},  {10, 1, 72}, {11, 1, 69}, // F
        {12, 1.5, 71}, {13.5, 0.5, 74}, {14, 1, 79},     {15, 1, 74},              // G
        {16, 1, 76},   {17, 1, 79},     {18, 1, 76},     {19, 1, 72},              // C
        {20, 1.5, 71}, {21.5, 0.5, 76}, {22, 2, 79},                               // Em
        {24, 1, 81},   {25, 0.5, 79},   {25.5, 0.5, 77}, {26, 1, 76}, {27, 1, 72}, // F
        {28, 2, 74},   {30, 1, 71},     {31, 1, 67},                               // G
    };
    return notes;
}

} // namespace

Signal MusicLoop() {
    engine::Random::Seed(2024);
    Signal pads(Rate, Length);
    Signal bass(Rate, Length);
    Signal lead(Rate, Length);
    Signal sparkle(Rate, Length);
    Signal shaker(Rate, Length);

    const auto& chords = Progression();
    for (int bar = 0; bar < Bars; ++bar) {
        const Chord& chord = chords[static_cast<std::size_t>(bar)];
        const double start = bar * 4 * Beat;
        // Pads swell over the bar line, so chords melt into each other.
        for (int pitch : chord.Notes) {
            pads.Add(PadNote(Rate, MidiToHz(pitch), 4 * Beat, 0.9, 1.2, 1100.0), start - 0.15, 0.07, true);
        }
        // Root on one, root (or its octave in the second half) on three.
        bass.Add(BassNote(Rate, MidiToHz(chord.Root - 12), 1.8 * Beat), start, 0.24, true);
        bass.Add(BassNote(Rate, MidiToHz(chord.Root - (bar >= 4 ? 0 : 12)), 1.6 * Beat), start + 2 * Beat,
                 0.20, true);
        // A music-box figure in eighths over the chord, a little fuller in the second half.
        const std::vector<int>& n = chord.Notes;
        const int figure[8] = {n[0] + 12, n[1] + 12, n[2] + 12, n[3] + 12,
                               n[2] + 12, n[1] + 12, n[3] + 12, n[2] + 12};
        const double level = bar >= 4 ? 0.065 : 0.04;
        for (int step = 0; step < 8; ++step) {
            const double accent = step % 2 == 0 ? 1.0 : 0.7;
            sparkle.Add(Bell(Rate, MidiToHz(figure[step]), 0.35, 0.25), start + step * 0.5 * Beat,
                        level * accent, true);
        }
        // A soft shaker on the off-beats.
        for (int step = 0; step < 8; ++step) {
            const double accent = step % 2 == 1 ? 1.0 : 0.45;
            const Signal hit = FilteredNoise(
                Rate, 0.12, 1.2, [](double) { return 7000.0; },
                [](double t) { return Envelope(t, 0.004, 0.03, 0.12, 0.02); });
            shaker.Add(hit, start + step * 0.5 * Beat + 0.01, 0.05 * accent, true);
        }
    }
    for (const Note& note : Melody()) {
        const double velocity = 0.8 + 0.2 * ((note.Pitch % 5) / 4.0); // a little life in the dynamics
        lead.Add(EPiano(Rate, MidiToHz(note.Pitch), note.Beats * Beat * 0.95, velocity), note.Start * Beat,
                 0.26, true);
    }
    // The melody echoes at a dotted eighth, darker each time.
    AddEcho(lead, 0.75 * Beat, 0.35, 0.30, 2500.0, true);

    Signal mix(Rate, Length);
    mix.Add(pads, 0.0);
    mix.Add(bass, 0.0);
    mix.Add(lead, 0.0);
    mix.Add(sparkle, 0.0);
    mix.Add(shaker, 0.0);
    AddReverb(mix, 0.75, 0.45, 0.28, true);
    mix.RemoveMean();
    mix.NormalisePeak(-3.0);
    return mix;
}

} // namespace synth
