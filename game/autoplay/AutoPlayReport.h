#pragma once

#include <string>

/// What one autopilot run of a level came to, as the report lists it.
struct AutoPlayReport {
    std::string Level;
    bool Won = false;
    float TimeToWin = 0.0f; // game seconds from the start press of the winning try to the win
    float Played = 0.0f;    // game seconds from the first start press to the end of the run
    int Coins = 0;          // money gained in the run
    int Shots = 0;          // finger lifts that threw something
    int Deaths = 0;
    int Kills = 0; // enemies seen standing that went down
};
