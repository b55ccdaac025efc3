#pragma once

#include "apps/gravitygun-sim/Scenario.h"

#include <iosfwd>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

/// What a headless run did, told in a few lines at its end: the player's touches and keys and the
/// script's own steps, each with what came of it (objects the gun grabbed and fired, coins, scene
/// and game state changes), then the totals and the fight (enemies down, the player's health), the frames with their time, and a digest of the game's
/// debug log. The simulator feeds it once per frame; only reads, never changes the game.
class PlayAccount {
public:
    explicit PlayAccount(const Scenario& scenario);

    /// After frame `frame`: the wall-clock seconds its tick took and the log lines written in it.
    void Observe(int frame, double seconds, engine::Engine& engine, const std::vector<std::string>& log);
    /// Coins picked up in the frame being run (the money events the money system took).
    void AddCoins(int count) { _pendingCoins += count; }

    void Print(std::ostream& out) const;

private:
    struct Touch {
        int Down = 0;
        int Up = -1; // -1: still held when the run ended
        float X = 0.0f;
        float Y = 0.0f;
        bool Moved = false;
    };
    struct Counts {
        int Grabbed = 0;
        int Fired = 0;
        int Dropped = 0; // let go outside play (a win or a loss drops what the gun holds)
        int Coins = 0;
    };

    Scenario _scenario;
    std::vector<Touch> _touches;
    std::map<int, Counts> _counts;            // by frame, only frames where something happened
    std::multimap<int, std::string> _changes; // scene and game state changes by frame
    std::unordered_set<const void*> _held;    // bodies on the gun's springs after the last frame
    std::vector<double> _frameSeconds;
    std::vector<std::pair<std::string, int>> _log; // distinct lines in first-seen order, with counts
    int _logLines = 0;
    int _pendingCoins = 0;
    int _moneyBefore = 0;
    int _moneyAfter = 0;
    // The fight as the last frame left it: enemies of the level, those dead, the player's health.
    int _enemies = 0;
    int _enemiesDown = 0;
    float _healthStart = -1.0f; // below 0: no player health seen yet
    float _health = -1.0f;
    std::string _scene;
    std::string _state;
};

} // namespace sim
