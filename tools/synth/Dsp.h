#pragma once

#include "tools/synth/Signal.h"

#include "engine/core/Random.h"

#include <array>
#include <cmath>
#include <vector>

namespace synth {

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline double Cents(double cents) {
    return std::pow(2.0, cents / 1200.0);
}
inline double Db(double decibels) {
    return std::pow(10.0, decibels / 20.0);
}

/// White noise in [-1, 1] from the engine's seeded generator, so every run writes the same files.
inline double Noise() {
    return engine::Random::Range(-1.0f, 1.0f);
}

/// Exponential approach from `from` to `to` over `seconds` (reaches `to` at t = seconds).
inline double Sweep(double from, double to, double t, double seconds) {
    const double x = std::clamp(t / seconds, 0.0, 1.0);
    return from * std::pow(to / from, x);
}

/// A soft envelope: raised-cosine attack, then exponential decay with time constant `decay`,
/// and a raised-cosine release ending at `length`.
inline double Envelope(double t, double attack, double decay, double length, double release = 0.02) {
    if (t < 0.0 || t >= length) {
        return 0.0;
    }
    double level = t < attack ? 0.5 - 0.5 * std::cos(Pi * t / attack) : std::exp(-(t - attack) / decay);
    const double untilEnd = length - t;
    if (untilEnd < release) {
        level *= 0.5 - 0.5 * std::cos(Pi * untilEnd / release);
    }
    return level;
}

/// Attack, sustain at 1, release: for held notes (pads, hums).
inline double Hold(double t, double attack, double length, double release) {
    if (t < 0.0 || t >= length + release) {
        return 0.0;
    }
    const double rise = t < attack ? 0.5 - 0.5 * std::cos(Pi * t / attack) : 1.0;
    const double fall = t < length ? 1.0 : 0.5 + 0.5 * std::cos(Pi * (t - length) / release);
    return rise * fall;
}

/// A band-limited sawtooth (PolyBLEP), so high notes do not alias.
class Saw {
public:
    double Next(double hz, int rate) {
        const double dt = hz / rate;
        double value = 2.0 * _phase - 1.0;
        value -= Blep(_phase, dt);
        _phase += dt;
        _phase -= std::floor(_phase);
        return value;
    }
    void SetPhase(double phase) { _phase = phase - std::floor(phase); }

private:
    static double Blep(double t, double dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        if (t > 1.0 - dt) {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }
    double _phase = 0.0;
};

/// A sine whose frequency may change every sample without clicks.
class Sine {
public:
    double Next(double hz, int rate) {
        const double value = std::sin(TwoPi * _phase);
        _phase += hz / rate;
        _phase -= std::floor(_phase);
        return value;
    }
    void SetPhase(double phase) { _phase = phase - std::floor(phase); }
    double Phase() const { return _phase; }

private:
    double _phase = 0.0;
};

/// State-variable filter (trapezoidal), stable while its cutoff moves every sample.
class Svf {
public:
    struct Out {
        double Low;
        double Band;
        double High;
    };
    Out Next(double input, double hz, double q, int rate) {
        const double g = std::tan(Pi * std::clamp(hz, 10.0, 0.45 * rate) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double v3 = input - _ic2;
        const double v1 = a1 * _ic1 + g * a1 * v3;
        const double v2 = _ic2 + g * v1;
        _ic1 = 2.0 * v1 - _ic1;
        _ic2 = 2.0 * v2 - _ic2;
        return {v2, v1, input - k * v1 - v2};
    }
    double Low(double input, double hz, int rate, double q = 0.707) { return Next(input, hz, q, rate).Low; }
    double Band(double input, double hz, int rate, double q = 1.0) { return Next(input, hz, q, rate).Band; }
    double High(double input, double hz, int rate, double q = 0.707) { return Next(input, hz, q, rate).High; }

private:
    double _ic1 = 0.0;
    double _ic2 = 0.0;
};

/// A small mono room (four damped combs into two all-passes, after Schroeder and Moorer).
class Reverb {
public:
    /// `size` 0-1 stretches the delays and the decay; `damp` 0-1 darkens the tail.
    Reverb(int rate, double size, double damp) : _damp(damp) {
        const std::array<double, 4> combs = {0.0297, 0.0371, 0.0411, 0.0437};
        const std::array<double, 2> passes = {0.0050, 0.0017};
        const double stretch = 0.6 + 0.8 * size;
        for (std::size_t i = 0; i < combs.size(); ++i) {
            _combs[i].Line.assign(static_cast<std::size_t>(combs[i] * stretch * rate), 0.0);
        }
        for (std::size_t i = 0; i < passes.size(); ++i) {
            _passes[i].Line.assign(static_cast<std::size_t>(passes[i] * rate), 0.0);
        }
        _feedback = 0.70 + 0.26 * size;
    }

    double Next(double input) {
        double sum = 0.0;
        for (Comb& comb : _combs) {
            const double out = comb.Line[comb.At];
            comb.Filtered = out * (1.0 - _damp) + comb.Filtered * _damp;
            comb.Line[comb.At] = input + comb.Filtered * _feedback;
            comb.At = (comb.At + 1) % comb.Line.size();
            sum += out;
        }
        double out = sum * 0.25;
        for (Pass& pass : _passes) {
            const double delayed = pass.Line[pass.At];
            const double fed = out + delayed * 0.5;
            pass.Line[pass.At] = fed;
            pass.At = (pass.At + 1) % pass.Line.size();
            out = delayed - fed * 0.5;
        }
        return out;
    }

private:
    struct Comb {
        std::vector<double> Line;
        std::size_t At = 0;
        double Filtered = 0.0;
    };
    struct Pass {
        std::vector<double> Line;
        std::size_t At = 0;
    };
    std::array<Comb, 4> _combs;
    std::array<Pass, 2> _passes;
    double _feedback;
    double _damp;
};

/// Adds a reverb of `signal` to itself at `wet`. With `loop` the room is run over the sound twice
/// and the second pass kept, so the tail of the end sounds over the start (a seamless loop).
inline void AddReverb(Signal& signal, double size, double damp, double wet, bool loop = false) {
    Reverb room(signal.Rate, size, damp);
    std::vector<double> out(signal.Size());
    const int passes = loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < signal.Size(); ++i) {
            out[i] = room.Next(signal.Samples[i]);
        }
    }
    for (std::size_t i = 0; i < signal.Size(); ++i) {
        signal.Samples[i] += wet * out[i];
    }
}

/// A feedback echo, darkened at each repeat; `loop` as for AddReverb.
inline void AddEcho(Signal& signal, double seconds, double feedback, double wet, double toneHz,
                    bool loop = false) {
    const auto delay = static_cast<std::size_t>(seconds * signal.Rate);
    std::vector<double> line(delay, 0.0);
    std::vector<double> out(signal.Size());
    std::size_t at = 0;
    double filtered = 0.0;
    const double a = std::exp(-TwoPi * toneHz / signal.Rate);
    const int passes = loop ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < signal.Size(); ++i) {
            const double delayed = line[at];
            filtered = delayed * (1.0 - a) + filtered * a;
            line[at] = signal.Samples[i] + filtered * feedback;
            at = (at + 1) % delay;
            out[i] = filtered;
        }
    }
    for (std::size_t i = 0; i < signal.Size(); ++i) {
        signal.Samples[i] += wet * out[i];
    }
}

/// Gentle saturation: rounds peaks off and thickens low booms.
inline double Soft(double x, double drive) {
    return std::tanh(x * drive) / std::tanh(drive);
}

} // namespace synth
