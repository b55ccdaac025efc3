#pragma once

#include "tools/synth/Signal.h"

#include <functional>
#include <string>
#include <vector>

namespace synth {

/// One file the tool writes: its name under the output folder, a line for the README and how it
/// is made. Each sound seeds the generator itself, so any one can be remade alone.
struct Sound {
    std::string File;
    std::string Description;
    std::function<Signal()> Make;
};

Signal MusicLoop();
Signal MeadowMusic();
Signal DesertMusic();
Signal DuskMusic();
Signal SnowMusic();
std::vector<Sound> AllSounds();

} // namespace synth
