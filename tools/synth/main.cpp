// gg-synth: makes the game's sound effects and music and writes them as WAV files.
//   gg-synth [--out DIR] [NAME.wav ...]
// With no names every sound is written; the default folder is assets/audio. The output is the
// same on every run (each sound seeds the generator itself).

#include "tools/synth/Sounds.h"
#include "tools/synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

int main(int argc, char** argv) {
    std::filesystem::path out = "assets/audio";
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            only.insert(arg);
        } else {
            std::fprintf(stderr, "usage: gg-synth [--out DIR] [NAME.wav ...]\n");
            return 2;
        }
    }
    std::error_code made;
    std::filesystem::create_directories(out, made);
    if (made) {
        std::fprintf(stderr, "gg-synth: %s: %s\n", out.string().c_str(), made.message().c_str());
        return 1;
    }
    int written = 0;
    for (const synth::Sound& sound : synth::AllSounds()) {
        if (!only.empty() && !only.contains(sound.File)) {
            continue;
        }
        const synth::Signal signal = sound.Make();
        std::string error;
        if (!synth::WriteWav(out / sound.File, signal, error)) {
            std::fprintf(stderr, "gg-synth: %s\n", error.c_str());
            return 1;
        }
        std::printf("%-16s %6.2f s  %5d Hz  peak %6.2f dBFS  (%s)\n", sound.File.c_str(), signal.Seconds(),
                    signal.Rate, 20.0 * std::log10(std::max(signal.Peak(), 1e-9)), sound.Description.c_str());
        ++written;
    }
    for (const std::string& name : only) {
        bool known = false;
        for (const synth::Sound& sound : synth::AllSounds()) {
            known = known || sound.File == name;
        }
        if (!known) {
            std::fprintf(stderr, "gg-synth: no sound called %s\n", name.c_str());
            return 2;
        }
    }
    return written > 0 ? 0 : 2;
}
