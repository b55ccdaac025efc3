/*
 * Synthesises the game's one-shot sound effects in code and lists them, with the music loops, for
 * rendering. An effect reseeds the shared random generator, builds layers sample by sample or
 * mixes in notes from small helpers, optionally adds reverb, and hands the result to a common
 * finishing step that sets its level. Times are in seconds and pitches in hertz throughout. Since
 * the random generator is shared state, the order of draws inside an effect is part of its sound:
 * adding or moving one changes the draws after it.
 */
#include "tools/synth/Dsp.h"
#include "tools/synth/Instruments.h"
#include "tools/synth/Sounds.h"

#include <cmath>

namespace synth {
namespace {

// Samples per second for every effect here. Oscillators and filters are passed the same value as
// the Signal they fill, otherwise pitches and sweep times would drift apart.
constexpr int Rate = 44100;

// Converts a sample index to seconds using the signal's own rate, so sample 22050 at 44100 gives
// 0.5. The cast comes before the division to keep the fraction.
double T(const Signal& s, std::size_t i) {
    return static_cast<double>(i) / s.Rate;
}

/// Finishes a one-shot: no offset, silent ends, the loudest sample at `peakDb`.
Signal Finish(Signal s, double peakDb) {
    // The order matters: removing an offset after the fades would lift the silent ends away from
    // zero, and both steps can change the loudest sample, so the peak is set last.
    s.BlockDc();
    s.FadeEdges(0.0005, 0.04);
    s.NormalisePeak(peakDb);
    return s;
}

/// A falling sine with a noise click on top: the body of every knock and thud here.
Signal Thud(double fromHz, double toHz, double drop, double decay, double click, double length) {
    // A `click` of 0 silences the tick, but Noise() is still called for each sample.
    Signal s(Rate, length);
    // Oscillators and filters carry state from one sample to the next, so they live outside the
    // loop. Advancing the phase step by step also keeps the sine continuous while its pitch is
    // swept.
    Sine body;
    Svf tone;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double thump =
            Envelope(t, 0.001, decay, length, 0.05) * body.Next(Sweep(fromHz, toHz, t, drop), Rate);
        // With a 5 ms time constant the tick is down to about 37% at 5 ms and under 1% at 25 ms,
        // leaving the falling sine alone after the strike.
        const double tick = click * std::exp(-t / 0.005) * tone.Low(Noise(), 2500.0, Rate);
        s.Samples[i] = thump + tick;
    }
    return s;
}

/// A ringing mode of wood or metal, struck once.
Signal Mode(double hz, double decay, double length) {
    // Makes no random draws of its own, so adding a mode leaves the caller's random sequence
    // untouched.
    Signal s(Rate, length);
    Sine osc;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        s.Samples[i] = Envelope(T(s, i), 0.0005, decay, length, 0.01) * osc.Next(hz, Rate);
    }
    return s;
}

Signal Coin() {
    // Seeding on entry makes the draws below, such as the random start phases in Bell, independent
    // of whichever effects were rendered before this one.
    engine::Random::Seed(101);
    Signal s(Rate, 0.9);
    s.Add(Bell(Rate, MidiToHz(83), 0.16, 0.9), 0.0, 0.55);  // B5
    s.Add(Bell(Rate, MidiToHz(88), 0.28, 0.9), 0.075, 0.8); // E6
    AddReverb(s, 0.3, 0.35, 0.12);
    // The second bell lasts 5 * 0.28 = 1.4 s, longer than the 0.9 s signal, so the tail gets a
    // longer fade than Finish applies. It follows the reverb so that the reverb is faded too.
    s.FadeEdges(0.0005, 0.25);
    return Finish(s, -3.0);
}

Signal GunPull() {
    engine::Random::Seed(102);
    Signal s(Rate, 0.9);
    // Two saws 16 cents apart beat against each other, with a sine an octave below for weight. The
    // hum and the breath need separate filters because each filter holds its own state.
    Saw a;
    Saw b;
    Sine sub;
    Svf filter;
    Svf air;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double f = Sweep(70.0, 220.0, t, 0.75);
        const double raw = 0.5 * (a.Next(f * Cents(-8.0), Rate) + b.Next(f * Cents(8.0), Rate));
        const double cutoff = Sweep(300.0, 3000.0, t, 0.8);
        const double hum = filter.Low(raw, cutoff, Rate, 1.6) + 0.6 * sub.Next(0.5 * f, Rate);
        const double breath = 0.15 * air.Band(Noise(), 1.5 * cutoff, Rate, 2.0);
        // The speed is inside a product with t, so the actual rate is the slope of 8t + 10t², or 8
        // + 20t: 8 Hz at the start and 26 Hz by 0.9 s, not 17.
        const double tremolo = 1.0 + 0.12 * std::sin(TwoPi * (8.0 + 10.0 * t) * t);
        s.Samples[i] = Hold(t, 0.12, 0.70, 0.18) * tremolo * (hum + breath);
    }
    return Finish(s, -4.0);
}

Signal Shot() {
    engine::Random::Seed(103);
    // The first function gives the band's centre, the second its loudness. Both take and return a
    // double, so swapping them would still compile. The centre's two halves meet at 3500 Hz, and
    // the second restarts its clock with t - 0.1, so the pitch does not jump at the join.
    Signal s = FilteredNoise(
        Rate, 0.45, 1.6,
        [](double t) { return t < 0.1 ? Sweep(500.0, 3500.0, t, 0.1) : Sweep(3500.0, 700.0, t - 0.1, 0.3); },
        [](double t) { return Envelope(t, 0.05, 0.11, 0.45, 0.08); });
    const Signal body = FilteredNoise(
        Rate, 0.4, 0.8, [](double t) { return Sweep(900.0, 300.0, t, 0.3); },
        [](double t) { return Envelope(t, 0.03, 0.09, 0.4, 0.08); });
    s.Add(body, 0.0, 0.6);
    s.Add(Thud(110.0, 55.0, 0.06, 0.04, 0.0, 0.15), 0.0, 0.35);
    return Finish(s, -3.0);
}

Signal Impact() {
    engine::Random::Seed(104);
    Signal s = Thud(140.0, 48.0, 0.12, 0.11, 0.5, 0.45);
    s.Add(Mode(210.0, 0.04, 0.3), 0.0, 0.35);
    // Soft works on the sum, so thud and ring are shaped together as one hit. It has to run before
    // Finish, since it changes the peak that Finish sets.
    for (double& x : s.Samples) {
        x = Soft(x, 1.5);
    }
    return Finish(s, -1.0);
}

Signal BoxBreak() {
    engine::Random::Seed(105);
    Signal s(Rate, 0.55);
    s.Add(Thud(180.0, 90.0, 0.05, 0.05, 0.6, 0.3), 0.0, 0.7);
    // The planks ring briefly at each crack.
    const double modes[] = {420.0, 760.0, 1130.0, 1690.0};
    const double cracks[] = {0.0, 0.045, 0.11};
    // Three cracks times four modes gives twelve short rings, each with its own small detuning,
    // decay and level.
    for (double crack : cracks) {
        for (double hz : modes) {
            // Later cracks are weaker: the factor is 1 at 0 s, about 0.69 at 0.045 s and 0.40 at
            // 0.11 s.
            const double level = engine::Random::Range(0.08f, 0.22f) * std::exp(-crack / 0.12);
            s.Add(Mode(hz * engine::Random::Range(0.96f, 1.04f), engine::Random::Range(0.03f, 0.09f), 0.3),
                  crack, level);
        }
    }
    // Splinters: short grains of filtered noise, thinning out.
    for (int k = 0; k < 28; ++k) {
        // The power of 1.5 packs grains towards the start: before the random offset, grain 14
        // falls at 0.113 s and grain 27 at 0.303 s, so half of them come in roughly the first
        // third. Dividing by 28.0 avoids integer division, which would give 0 for every k.
        const double at = 0.32 * std::pow(k / 28.0, 1.5) + engine::Random::Range(0.0f, 0.012f);
        const double length = engine::Random::Range(0.004f, 0.014f);
        const double centre = engine::Random::Range(900.0f, 4200.0f);
        // The extra 0.01 s gives a grain room to die away: a 0.004 s grain decays with a constant
        // of 0.002 s and runs for 0.014 s, seven constants.
        const Signal grain = FilteredNoise(
            Rate, length + 0.01, 2.0, [centre](double) { return centre; },
            [length](double t) { return Envelope(t, 0.0008, length / 2.0, length + 0.01, 0.004); });
        s.Add(grain, at, 1.1 * std::exp(-at / 0.15));
    }
    const Signal dust = FilteredNoise(
        Rate, 0.5, 0.7, [](double) { return 5000.0; },
        [](double t) { return Envelope(t, 0.002, 0.08, 0.5, 0.1); });
    s.Add(dust, 0.01, 0.25);
    AddReverb(s, 0.25, 0.5, 0.1);
    return Finish(s, -1.5);
}

Signal Explosion() {
    engine::Random::Seed(106);
    const double length = 2.0;
    Signal s(Rate, length);
    Sine boom;
    Sine sub;
    Svf rumble;
    Svf crackle;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double low =
            Envelope(t, 0.004, 0.45, length, 0.3) * boom.Next(Sweep(85.0, 32.0, t, 0.6), Rate) +
            0.5 * std::exp(-t / 0.2) * sub.Next(55.0, Rate);
        const double roar =
            Envelope(t, 0.002, 0.35, length, 0.3) * rumble.Low(Noise(), Sweep(6000.0, 250.0, t, 1.2), Rate);
        // Sparse crackles of debris, fewer and fainter as the blast dies.
        const double chance = 0.003 * std::exp(-t / 0.3);
        // The chance applies per sample, so 0.003 means about 132 sparks a second at first and
        // about 5 a second after 1 s, some 40 in the whole blast.
        const double spark =
            engine::Random::Range(0.0f, 1.0f) < chance ? Noise() * 6.0 * std::exp(-t / 0.5) : 0.0;
        // The filter runs on the silent samples too, because that is when a single-sample spark
        // rings out at 1800 Hz as an audible pop.
        const double pops = crackle.Band(spark, 1800.0, Rate, 3.0);
        s.Samples[i] = Soft(1.0 * low + 0.9 * roar + 0.5 * pops, 2.0);
    }
    AddReverb(s, 0.8, 0.5, 0.18);
    return Finish(s, -1.0);
}

Signal EnemyHit() {
    engine::Random::Seed(107);
    Signal s(Rate, 0.32);
    Sine tone;
    Saw edge;
    Svf soften;
    Svf thwack;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double f = Sweep(520.0, 160.0, t, 0.12);
        // Sine and saw share one pitch, and the low-pass follows it at four times its value, from
        // 2080 Hz down to 640 Hz, so the tone colour holds steady as the pitch falls.
        const double voice = tone.Next(f, Rate) + 0.3 * soften.Low(edge.Next(f, Rate), 4.0 * f, Rate);
        const double hit = std::exp(-t / 0.015) * thwack.Band(Noise(), 1800.0, Rate, 1.2);
        s.Samples[i] = Envelope(t, 0.001, 0.06, 0.32, 0.05) * voice + 0.8 * hit;
    }
    s.Add(Thud(110.0, 70.0, 0.05, 0.05, 0.0, 0.2), 0.0, 0.5);
    return Finish(s, -2.0);
}

/// A knocked-out groan that sinks and wobbles, then the body hitting the ground and settling.
Signal EnemyDeath() {
    engine::Random::Seed(114);
    const double length = 0.75;
    Signal s(Rate, length);
    Saw voice;
    Svf first;
    Svf second;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double f = Sweep(380.0, 95.0, t, 0.45) * (1.0 + 0.04 * std::sin(TwoPi * 9.0 * t));
        const double raw = voice.Next(f, Rate);
        // The vowel closes from "ah" to "oo" as it sinks.
        const double vowel = first.Band(raw, Sweep(850.0, 380.0, t, 0.45), Rate, 4.0) +
                             0.5 * second.Band(raw, Sweep(1250.0, 800.0, t, 0.45), Rate, 4.0);
        // The groan is shaped to 0.5 s rather than the full 0.75 s, leaving the end to the two
        // thuds below, which finish at 0.68 s and 0.70 s.
        s.Samples[i] = Envelope(t, 0.01, 0.22, 0.5, 0.1) * vowel;
    }
    s.Add(Thud(140.0, 55.0, 0.08, 0.07, 0.5, 0.3), 0.38, 0.9);
    s.Add(Thud(120.0, 60.0, 0.05, 0.04, 0.3, 0.15), 0.55, 0.35);
    return Finish(s, -2.0);
}

Signal PlayerHurt() {
    engine::Random::Seed(108);
    const double length = 0.5;
    Signal s(Rate, length);
    Saw voice;
    Svf first;
    Svf second;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double f = Sweep(300.0, 190.0, t, 0.4) * (1.0 + 0.01 * std::sin(TwoPi * 6.0 * t));
        // One saw feeds both band-passes. Their centres stay fixed while the pitch falls, so the
        // vowel remains the same.
        const double raw = voice.Next(f, Rate);
        // Two vowel formants make an "uh".
        const double vowel = first.Band(raw, 700.0, Rate, 5.0) + 0.7 * second.Band(raw, 1150.0, Rate, 5.0);
        s.Samples[i] = Envelope(t, 0.01, 0.18, length, 0.08) * vowel;
    }
    s.Add(Thud(160.0, 80.0, 0.06, 0.05, 0.4, 0.25), 0.0, 0.6);
    return Finish(s, -2.0);
}

Signal Click() {
    engine::Random::Seed(109);
    Signal s(Rate, 0.07);
    Sine high;
    Sine low;
    Svf tick;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        // The tones have no attack ramp and start at full level. At 0.07 s they have run nearly
        // six time constants, down to about 0.3%, so the short signal does not cut them off
        // audibly.
        s.Samples[i] = std::exp(-t / 0.012) * (high.Next(1800.0, Rate) + 0.5 * low.Next(900.0, Rate)) +
                       0.6 * std::exp(-t / 0.0015) * tick.High(Noise(), 3000.0, Rate);
    }
    return Finish(s, -6.0);
}

Signal Win() {
    engine::Random::Seed(110);
    Signal s(Rate, 2.6);
    const int run[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) {
        s.Add(EPiano(Rate, MidiToHz(run[k]), 0.12, 0.9), 0.12 * k, 0.35);
        s.Add(Bell(Rate, MidiToHz(run[k] + 12), 0.15, 0.5), 0.12 * k, 0.12);
    }
    // The whole chord enters at 0.55 s, after the run's last note at 0.36 s. Its notes are mixed
    // lower than the run's because four of them sound together.
    for (int pitch : run) {
        s.Add(EPiano(Rate, MidiToHz(pitch), 1.1, 0.8), 0.55, 0.22);
        s.Add(Bell(Rate, MidiToHz(pitch), 0.6, 0.6), 0.55, 0.12);
    }
    // Bell drops partials above 0.45 of the sample rate, 19845 Hz here. The top note, 108, is
    // about 4186 Hz and so loses its 5.40 and 8.93 partials.
    const int glitter[] = {96, 100, 103, 108, 103, 100}; // high C E G C
    for (int k = 0; k < 6; ++k) {
        s.Add(Bell(Rate, MidiToHz(glitter[k]), 0.12, 0.4), 0.6 + 0.06 * k, 0.05);
    }
    AddReverb(s, 0.7, 0.4, 0.3);
    // The chord's piano notes last 1.1 + 1.6 = 2.7 s from 0.55 s, past the 2.6 s signal, so the
    // end needs this longer fade.
    s.FadeEdges(0.0005, 0.4);
    return Finish(s, -2.0);
}

Signal Lose() {
    engine::Random::Seed(111);
    Signal s(Rate, 2.0);
    struct Step {
        double At;
        double Held;
        int Pitch;
    };
    const Step steps[] = {{0.0, 0.26, 67}, {0.3, 0.26, 63}, {0.6, 0.95, 60}}; // G4 Eb4 C4
    for (const Step& step : steps) {
        // The extra 0.4 s covers the 0.35 s release. The last note then ends at 0.6 + 0.95 + 0.4 =
        // 1.95 s, just inside the 2 s signal.
        Signal note(Rate, step.Held + 0.4);
        Saw a;
        Saw b;
        Svf filter;
        // The final note is recognised by its pitch, so changing the 60 in the table means
        // changing it here too, and no earlier step may use it.
        const bool last = step.Pitch == 60;
        for (std::size_t i = 0; i < note.Size(); ++i) {
            const double t = T(note, i);
            // The last note sags from 0.3 s and is 35 cents flat by 1.1 s; at 0.7 s it is halfway,
            // 17.5 cents down. Cents turns this into a factor on the frequency.
            const double droop = last ? Cents(-35.0 * std::clamp((t - 0.3) / 0.8, 0.0, 1.0)) : 1.0;
            const double vibrato =
                1.0 + (last ? 0.006 * std::sin(TwoPi * 5.0 * t) * std::min(1.0, t / 0.4) : 0.0);
            const double f = MidiToHz(step.Pitch) * droop * vibrato;
            const double raw = 0.5 * (a.Next(f * Cents(-5.0), Rate) + b.Next(f * Cents(5.0), Rate));
            // The tone starts bright at 1800 Hz and closes towards 400 Hz, passing about 915 Hz at
            // 0.25 s.
            const double cutoff = 400.0 + 1400.0 * std::exp(-t / 0.25);
            note.Samples[i] = Hold(t, 0.03, step.Held, 0.35) * filter.Low(raw, cutoff, Rate, 1.0);
        }
        s.Add(note, step.At, 0.5);
    }
    for (int pitch : {48, 51, 55}) { // C minor underneath
        s.Add(PadNote(Rate, MidiToHz(pitch), 1.0, 0.25, 0.6, 700.0), 0.55, 0.12);
    }
    AddReverb(s, 0.6, 0.5, 0.25);
    s.FadeEdges(0.0005, 0.3);
    return Finish(s, -3.0);
}

Signal DoorOpen() {
    engine::Random::Seed(112);
    const double length = 1.5;
    Signal s(Rate, length);
    s.Add(Thud(160.0, 70.0, 0.06, 0.06, 0.5, 0.3), 0.0, 0.7);
    s.Add(Bell(Rate, 1700.0, 0.04, 1.0), 0.0, 0.25); // the latch
    Svf low;
    Svf grind;
    Svf wobble;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        const double slide = Hold(t - 0.15, 0.2, 0.85, 0.25);
        // Outside the slide the sample keeps what the thud and latch left there. Skipping also
        // means no noise is drawn and the filters do not advance.
        if (slide == 0.0) {
            continue;
        }
        // Noise below 9 Hz is very weak, hence the gain of 20. A filtered value of 0.05 gives 1.6,
        // while -0.1 gives -0.2, which the clamp below raises to 0.2 so the grinding never stops
        // or flips sign.
        const double rough = 1.0 + 0.6 * wobble.Low(Noise(), 9.0, Rate) * 20.0;
        const double rumble =
            low.Low(Noise(), 180.0, Rate) * 2.5 + 0.5 * grind.Band(Noise(), 420.0, Rate, 3.0);
        // Adds to the sample, since the thud and the latch are already in the signal and
        // assignment would erase them.
        s.Samples[i] += 0.75 * slide * std::clamp(rough, 0.2, 2.0) * rumble;
    }
    s.Add(Thud(120.0, 60.0, 0.05, 0.05, 0.25, 0.25), 1.22, 0.35); // comes to rest
    AddReverb(s, 0.5, 0.5, 0.15);
    return Finish(s, -2.0);
}

/// Struck iron: a few inharmonic modes (a bar's), the high ones short.
Signal Clang(double hz, double decay, double length) {
    Signal s(Rate, length);
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double levels[] = {1.0, 0.6, 0.35, 0.2};
    // The ratios ascend, so the first mode above 19845 Hz can end the loop. A strike at 1900 Hz
    // keeps all four, while one at 2600 Hz loses the last, which would be 23218 Hz. Testing k
    // first keeps the index inside the tables.
    for (int k = 0; k < 4 && hz * ratios[k] < 0.45 * Rate; ++k) {
        s.Add(Mode(hz * ratios[k], decay / (1.0 + k), length), 0.0, levels[k]);
    }
    return s;
}

Signal GateOpen() {
    engine::Random::Seed(120);
    const double length = 2.0;
    Signal s(Rate, length);
    // The lock gives: a heavy knock and an iron clank.
    s.Add(Thud(140.0, 55.0, 0.08, 0.08, 0.6, 0.4), 0.0, 0.8);
    s.Add(Clang(420.0, 0.25, 0.8), 0.0, 0.30);
    // The bars rise on their chain: links rattling at an uneven pace over a grinding rumble.
    Svf low;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        // The rumble ends at 0.2 + 1.1 + 0.2 = 1.5 s, exactly when the closing thud and clang
        // enter. Moving one means moving the other.
        const double lift = Hold(t - 0.2, 0.15, 1.1, 0.2);
        if (lift != 0.0) {
            s.Samples[i] += 0.9 * lift * low.Low(Noise(), 150.0 + 60.0 * t, Rate);
        }
    }
    // Here t is the start time of a link, not a sample time. Gaps average 0.055 s, giving about 22
    // rattles, and the last may still ring as the gate stops.
    for (double t = 0.22; t < 1.45; t += engine::Random::Range(0.035f, 0.075f)) {
        s.Add(Clang(engine::Random::Range(1900.0f, 2600.0f), 0.03, 0.12), t, engine::Random::Range(0.05f, 0.11f));
    }
    // The gate stops at the top with a ringing clang.
    s.Add(Thud(110.0, 50.0, 0.05, 0.06, 0.3, 0.3), 1.5, 0.45);
    s.Add(Clang(310.0, 0.5, 0.5), 1.5, 0.35);
    AddReverb(s, 0.6, 0.45, 0.2);
    s.FadeEdges(0.0005, 0.15);
    return Finish(s, -2.0);
}

Signal ChestOpen() {
    engine::Random::Seed(113);
    const double length = 1.6;
    Signal s(Rate, length);
    // The hinge creaks: a stuttering pulse train through wooden resonances.
    Signal creak(Rate, 0.5);
    Svf soften;
    Svf r1;
    Svf r2;
    Svf r3;
    double phase = 0.0;
    for (std::size_t i = 0; i < creak.Size(); ++i) {
        const double t = T(creak, i);
        // Phase counts pulses: it grows by rate over sample rate and fires on reaching 1. The step
        // is at most 110 * 1.3 / 44100, about 0.003, so one sample can never owe two pulses.
        phase += Sweep(40.0, 110.0, t, 0.4) * engine::Random::Range(0.7f, 1.3f) / Rate;
        double pulse = 0.0;
        if (phase >= 1.0) {
            // Subtracting 1 rather than resetting to 0 keeps the overshoot, so rounding to whole
            // samples does not slow the creak.
            phase -= 1.0;
            pulse = engine::Random::Range(0.5f, 1.0f);
        }
        const double rub = soften.Low(pulse, 3000.0, Rate);
        const double wood = r1.Band(rub, 600.0, Rate, 12.0) + 0.8 * r2.Band(rub, 1300.0, Rate, 12.0) +
                            0.5 * r3.Band(rub, 2400.0, Rate, 12.0);
        creak.Samples[i] = Hold(t, 0.05, 0.35, 0.1) * wood;
    }
    // Pulses one sample long carry little energy once filtered, so the creak is mixed in with a
    // high gain.
    s.Add(creak, 0.0, 4.0);
    s.Add(Thud(200.0, 110.0, 0.05, 0.05, 0.3, 0.25), 0.45, 0.6); // the lid falls back
    const int sparkle[] = {84, 86, 88, 91, 93, 96, 100};         // C6 pentatonic up to E7
    for (int k = 0; k < 7; ++k) {
        s.Add(Bell(Rate, MidiToHz(sparkle[k]), 0.25, 0.9), 0.5 + 0.07 * k, 0.22);
    }
    AddReverb(s, 0.6, 0.4, 0.3);
    // The last sparkle starts at 0.92 s and lasts 5 * 0.25 = 1.25 s, past the 1.6 s signal, so the
    // end is faded over a longer stretch.
    s.FadeEdges(0.0005, 0.3);
    return Finish(s, -2.0);
}

Signal EnemyShot() {
    engine::Random::Seed(114);
    const double length = 0.3;
    Signal s(Rate, length);
    Saw zap;
    Svf tone;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        // A quick downward zap: plainly a shot, and unlike the gun's airy whoosh.
        const double f = Sweep(1400.0, 260.0, t, 0.12);
        // The cutoff tracks the pitch at three times its value, 4200 Hz falling to 780 Hz, so the
        // zap darkens as it drops without changing character.
        s.Samples[i] = Envelope(t, 0.001, 0.07, length, 0.05) * tone.Low(zap.Next(f, Rate), 3.0 * f, Rate, 1.2);
    }
    const Signal crack = FilteredNoise(
        Rate, 0.08, 1.5, [](double) { return 3000.0; }, [](double t) { return Envelope(t, 0.0005, 0.012, 0.08, 0.02); });
    s.Add(crack, 0.0, 0.6);
    s.Add(Thud(150.0, 80.0, 0.04, 0.03, 0.0, 0.12), 0.0, 0.4);
    return Finish(s, -4.0);
}

Signal PlayerDeath() {
    engine::Random::Seed(115);
    const double length = 1.4;
    Signal s(Rate, length);
    Saw voice;
    Svf first;
    Svf second;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        // A long falling "oh" that sinks and wavers out, over a body falling to the ground.
        const double f = Sweep(260.0, 95.0, t, 0.9) * (1.0 + 0.02 * std::sin(TwoPi * 5.0 * t) * std::min(1.0, t / 0.5));
        const double raw = voice.Next(f, Rate);
        // Both vowel bands slide down over the same 0.9 s as the pitch, so the voice closes as it
        // sinks.
        const double vowel = first.Band(raw, Sweep(600.0, 420.0, t, 0.9), Rate, 5.0) +
                             0.6 * second.Band(raw, Sweep(1000.0, 800.0, t, 0.9), Rate, 5.0);
        s.Samples[i] = Hold(t, 0.02, 0.7, 0.6) * vowel;
    }
    s.Add(Thud(120.0, 50.0, 0.1, 0.12, 0.5, 0.5), 0.55, 0.8);
    AddReverb(s, 0.4, 0.4, 0.15);
    s.FadeEdges(0.0005, 0.2);
    return Finish(s, -2.0);
}


Signal Lift() {
    engine::Random::Seed(120);
    const double length = 2.2;
    Signal s(Rate, length);
    s.Add(Thud(150.0, 65.0, 0.05, 0.07, 0.45, 0.3), 0.0, 0.6); // the brake lets go
    Saw motor;
    Saw motor2;
    Sine sub;
    Svf filter;
    Svf air;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        const double t = T(s, i);
        // A motor winding up as the platform rises, its whine opening out.
        const double f = Sweep(55.0, 140.0, t, 1.2);
        // The second saw runs an octave and 6 cents above the first; the slight mistuning makes
        // the two beat slowly instead of fusing.
        const double raw = 0.5 * (motor.Next(f, Rate) + motor2.Next(f * 2.0 * Cents(6.0), Rate));
        const double hum = filter.Low(raw, Sweep(250.0, 1400.0, t, 1.4), Rate, 1.2) + 0.5 * sub.Next(f, Rate);
        const double rush = 0.25 * air.Band(Noise(), Sweep(400.0, 2200.0, t, 1.8), Rate, 1.5);
        // Adds to the signal so the brake thud survives. Pitch, hum filter and rush finish their
        // sweeps at 1.2, 1.4 and 1.8 s, so the sound keeps opening after the pitch has settled.
        s.Samples[i] += Hold(t - 0.05, 0.25, 1.5, 0.4) * (hum + rush);
    }
    s.Add(Bell(Rate, MidiToHz(84), 0.25, 0.9), 0.12, 0.22); // an arrival ding on the way up
    s.Add(Bell(Rate, MidiToHz(91), 0.35, 0.9), 0.27, 0.18);
    AddReverb(s, 0.4, 0.4, 0.15);
    return Finish(s, -3.0);
}

Signal Curtain() {
    engine::Random::Seed(121);
    // Two panels swishing shut: a soft sweep of noise that rises, then a muffled meeting.
    Signal s = FilteredNoise(
        Rate, 0.6, 1.2, [](double t) { return Sweep(400.0, 2400.0, t, 0.38); },
        [](double t) { return Envelope(t, 0.25, 0.12, 0.6, 0.1); });
    // The thud lands at 0.36 s, just as the noise sweep nears its top at 0.38 s.
    s.Add(Thud(95.0, 50.0, 0.08, 0.08, 0.15, 0.25), 0.36, 0.5);
    AddReverb(s, 0.3, 0.4, 0.12);
    return Finish(s, -5.0);
}

} // namespace

// Entries hold the functions without calling them, so building the list renders nothing. The
// effects are local to this source file, so a new one is reachable from outside only once it has a
// row here. Their order does not affect how they sound, because each reseeds itself.
std::vector<Sound> AllSounds() {
    return {
        {"music_loop.wav", "calm looping music track", MusicLoop},
        {"music_world1.wav", "bouncy meadow loop", MeadowMusic},
        {"music_world2.wav", "plucked desert loop", DesertMusic},
        {"music_world3.wav", "tense dusk loop", DuskMusic},
        {"music_world4.wav", "bell-like snow loop", SnowMusic},
        {"coin.wav", "coin pick-up", Coin},
        {"gun_pull.wav", "gravity gun pull", GunPull},
        {"shot.wav", "shot or throw", Shot},
        {"impact.wav", "hard impact", Impact},
        {"box_break.wav", "box break", BoxBreak},
        {"explosion.wav", "explosion", Explosion},
        {"enemy_hit.wav", "enemy hit", EnemyHit},
        {"enemy_death.wav", "enemy death", EnemyDeath},
        {"player_hurt.wav", "player hurt", PlayerHurt},
        {"click.wav", "button click", Click},
        {"win.wav", "win jingle", Win},
        {"lose.wav", "lose sting", Lose},
        {"door_open.wav", "door open", DoorOpen},
        {"chest_open.wav", "chest open", ChestOpen},
        {"enemy_shot.wav", "enemy shot", EnemyShot},
        {"player_death.wav", "player death", PlayerDeath},
        {"lift.wav", "lift rising", Lift},
        {"curtain.wav", "transition curtain", Curtain},
        {"gate_open.wav", "boss gate opening", GateOpen},
    };
}

} // namespace synth
