#pragma once

#include "tools/synth/Dsp.h"
#include "tools/synth/Signal.h"

namespace synth {

/// A struck bell or chime: a few partials, the high ones dying first. `brightness` 0-1 weights
/// the upper partials; `decay` is the fundamental's time constant in seconds.
inline Signal Bell(int rate, double hz, double decay, double brightness) {
    struct Partial {
        double Ratio;
        double Level;
        double DecayScale;
    };
    const Partial partials[] = {
        {1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {2.76, 0.30, 0.45}, {5.40, 0.12, 0.3}, {8.93, 0.06, 0.2},
    };
    Signal out(rate, decay * 5.0);
    for (const Partial& partial : partials) {
        const double f = hz * partial.Ratio;
        if (f > 0.45 * rate) {
            continue;
        }
        const double level = partial.Ratio == 1.0 ? 1.0 : partial.Level * brightness;
        const double tau = decay * partial.DecayScale;
        Sine osc;
        osc.SetPhase(engine::Random::Range(0.0f, 1.0f));
        for (std::size_t i = 0; i < out.Size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            out.Samples[i] += level * Envelope(t, 0.002, tau, out.Seconds(), 0.05) * osc.Next(f, rate);
        }
    }
    return out;
}

/// A soft electric piano (two-operator FM with a fading index), held for `held` seconds.
inline Signal EPiano(int rate, double hz, double held, double velocity) {
    const double length = held + 1.6;
    Signal out(rate, length);
    for (int voice = 0; voice < 2; ++voice) {
        const double f = hz * Cents(voice == 0 ? -3.0 : 3.0); // a little chorus
        Sine carrier;
        Sine modulator;
        carrier.SetPhase(engine::Random::Range(0.0f, 1.0f));
        for (std::size_t i = 0; i < out.Size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const double index = velocity * (1.4 * std::exp(-t / 0.35) + 0.25);
            const double m = modulator.Next(f, rate);
            const double phase = carrier.Phase();
            carrier.Next(f, rate);
            const double tone = std::sin(TwoPi * phase + index * m);
            const double amp = Envelope(t, 0.004, 0.9, length, 0.05) * Hold(t, 0.0001, held, 0.35);
            out.Samples[i] += 0.5 * velocity * amp * tone;
        }
    }
    return out;
}

/// One pad note: two detuned saws through a slowly moving low-pass, swelling in and out.
inline Signal PadNote(int rate, double hz, double held, double attack, double release, double cutoff) {
    Signal out(rate, held + release);
    Saw a;
    Saw b;
    a.SetPhase(engine::Random::Range(0.0f, 1.0f));
    b.SetPhase(engine::Random::Range(0.0f, 1.0f));
    Svf filter;
    const double wobble = engine::Random::Range(0.0f, 6.28f);
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double raw = 0.5 * (a.Next(hz * Cents(-7.0), rate) + b.Next(hz * Cents(7.0), rate));
        const double moving = cutoff * (1.0 + 0.25 * std::sin(TwoPi * 0.15 * t + wobble));
        out.Samples[i] = Hold(t, attack, held, release) * filter.Low(raw, moving, rate, 0.8);
    }
    return out;
}

/// A round bass note: a sine with a touch of its octave and a filtered saw for edge.
inline Signal BassNote(int rate, double hz, double held) {
    Signal out(rate, held + 0.2);
    Sine fundamental;
    Sine octave;
    Saw edge;
    Svf filter;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double body = fundamental.Next(hz, rate) + 0.25 * octave.Next(2.0 * hz, rate);
        const double bite = filter.Low(edge.Next(hz, rate), 3.0 * hz + 500.0 * std::exp(-t / 0.08), rate);
        out.Samples[i] =
            Hold(t, 0.008, held, 0.18) * (0.85 * body + 0.25 * bite) * (0.75 + 0.25 * std::exp(-t / 0.3));
    }
    return out;
}

/// Noise through a band-pass, shaped by an envelope function of time.
template <class Env, class Centre>
Signal FilteredNoise(int rate, double seconds, double q, Centre centre, Env envelope) {
    Signal out(rate, seconds);
    Svf filter;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        out.Samples[i] = envelope(t) * filter.Band(Noise(), centre(t), rate, q);
    }
    return out;
}

/// A plucked string (additive, so every pitch is in tune): harmonics weighted by where the string
/// is plucked, the high ones dying first. `brightness` 0-1 keeps more of the upper harmonics.
inline Signal Pluck(int rate, double hz, double decay, double brightness) {
    Signal out(rate, decay * 4.0);
    const double pluckAt = 0.18;
    for (int k = 1; k <= 16; ++k) {
        const double f = hz * k * (1.0 + 0.0004 * k * k); // a little stiffness stretches the top
        if (f > 0.45 * rate) {
            break;
        }
        const double level = std::abs(std::sin(Pi * k * pluckAt)) / k * std::pow(brightness, 0.3 * (k - 1));
        const double tau = decay / (1.0 + 0.45 * (k - 1));
        Sine osc;
        osc.SetPhase(engine::Random::Range(0.0f, 1.0f));
        for (std::size_t i = 0; i < out.Size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            out.Samples[i] += level * Envelope(t, 0.0015, tau, out.Seconds(), 0.05) * osc.Next(f, rate);
        }
    }
    Svf body;
    for (std::size_t i = 0; i < out.Size() && i < static_cast<std::size_t>(0.02 * rate); ++i) {
        const double t = static_cast<double>(i) / rate;
        out.Samples[i] += 0.15 * std::exp(-t / 0.004) * body.Band(Noise(), 3.0 * hz, rate, 1.5);
    }
    return out;
}

/// A short, hollow square-ish lead (two saws half a cycle apart), bouncing off its attack.
inline Signal Chip(int rate, double hz, double held, double cutoff) {
    Signal out(rate, held + 0.12);
    Saw a;
    Saw b;
    b.SetPhase(0.5);
    Svf filter;
    Sine vibrato;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = hz * Cents(8.0 * std::min(1.0, t / 0.3) * vibrato.Next(5.5, rate));
        const double raw = 0.5 * (a.Next(f, rate) - b.Next(f, rate));
        const double open = cutoff * (1.0 + 2.0 * std::exp(-t / 0.05));
        out.Samples[i] = Hold(t, 0.004, held, 0.1) * (0.8 + 0.2 * std::exp(-t / 0.1)) * filter.Low(raw, open, rate);
    }
    return out;
}

/// A kick or frame-drum thump: a sine dropping from `fromHz` to `toHz`, with a soft click.
inline Signal Kick(int rate, double fromHz, double toHz, double decay) {
    Signal out(rate, decay * 6.0);
    Sine body;
    Svf click;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f = Sweep(fromHz, toHz, t, 0.06);
        out.Samples[i] = Envelope(t, 0.001, decay, out.Seconds(), 0.03) * body.Next(f, rate) +
                         0.2 * std::exp(-t / 0.003) * click.Low(Noise(), 3000.0, rate);
    }
    return out;
}

/// A noise hit (hats, shakers, slaps): band-passed at `hz`, decaying with `decay`.
inline Signal Tick(int rate, double hz, double q, double decay) {
    Signal out(rate, decay * 5.0 + 0.01);
    Svf filter;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        out.Samples[i] = Envelope(t, 0.001, decay, out.Seconds(), 0.01) * filter.Band(Noise(), hz, rate, q);
    }
    return out;
}

} // namespace synth
