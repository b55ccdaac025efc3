#pragma once

#include "game/autoplay/AutoPlayReport.h"
#include "game/autoplay/FloorGrid.h"
#include "game/autoplay/LevelView.h"
#include "game/autoplay/PathFollower.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

/// A player that plays by itself: before every frame it looks at the screen and the level
/// (LevelView) and moves the one finger through the same pointer input a touch feeds. It presses
/// the menu's start button, walks with the on-screen stick, lets the gun pull what comes in reach,
/// turns to aim and lifts the finger to throw at enemies, doors and chests, and walks into the
/// lift. After a loss it presses restart and tries again. The seed varies where it touches the
/// screen and how long it hesitates, so runs on different seeds play differently.
class AutoPilot {
public:
    /// With `playOn` it presses the win screen's next-level button and plays the next level too,
    /// keeping a report per level (the window's way); without, it stops at the first win.
    explicit AutoPilot(uint32_t seed = 1, bool playOn = false);

    /// Decides and feeds the pointer for the frame about to run.
    void Think(engine::Engine& engine);

    bool Won() const { return _report.Won; }
    /// The run so far; Played and Coins are brought up to date by each Think.
    const AutoPlayReport& Report() const { return _report; }
    /// The reports of levels finished (won) since the last call, when playing on.
    std::vector<AutoPlayReport> TakeFinished();
    /// What it is doing now, in a few words (for a trace).
    const std::string& Doing() const { return _doing; }
    /// Where the character stands and where the path leads, for a trace.
    std::string Where() const;

private:
    enum class Finger { Up, Down };

    void PlayLevel(const LevelView& view, double now);
    void Travel(const LevelView& view, glm::vec2 goal, double now, float strength = 0.95f);
    /// Faces `target` without walking much; lifts the finger once a throw would hit it.
    void AimAndThrow(const LevelView& view, glm::vec2 target, float radius, float range, double now);
    void ThrowAwayFrom(const LevelView& view, glm::vec2 avoid, double now);
    void Steer(const LevelView& view, glm::vec2 direction, float strength);
    void Release(const LevelView& view);
    void Tap(const glm::vec4& rect);
    void Feed();
    void RebuildGrid(const LevelView& view);
    /// Walks up to a loose object for the gun to take, giving it up when it will not come.
    void Fetch(const LevelView& view, glm::vec2 at, double now);
    bool Ignored(glm::vec2 at) const;
    /// Whether nothing but the target stands between the player and it on the grid.
    bool ThrowLineClear(glm::vec2 me, glm::vec2 target) const;
    /// A spot three metres off, away from `from` or as near that as open ground allows.
    std::optional<glm::vec2> OpenGroundAway(glm::vec2 me, glm::vec2 from) const;
    /// Whether the grid has a walk between the points (answers kept for half a second).
    bool Reachable(glm::vec2 from, glm::vec2 to, double now);
    /// The loose object best fetched to throw: near, not by an enemy that is after the player,
    /// not one lately given up.
    std::optional<size_t> NearestAmmo(const LevelView& view, bool keysToo) const;

    std::mt19937 _random;
    bool _playOn = false;
    std::vector<AutoPlayReport> _finished;
    double _wonAt = -1.0;
    AutoPlayReport _report;
    std::string _doing;

    // The finger as it is and as it will be for the next frame.
    Finger _finger = Finger::Up;
    Finger _wantFinger = Finger::Up;
    glm::vec2 _at{0.0f};
    glm::vec2 _wantAt{0.0f};
    int _tapFrames = 0;  // a tap lifts after this many frames
    int _restFrames = 0; // frames to keep the finger up after a throw

    // The level being played: a new scene load starts over.
    const void* _levelId = nullptr;
    bool _started = false;
    double _startedAt = -1.0;
    double _firstStart = -1.0;
    double _lostAt = -1.0;
    int _moneyAtStart = 0; // the money at the level's first start press
    GameState _lastState = GameState::BeforePlay;
    size_t _standing = 0;                // enemies standing at the last look
    std::vector<glm::vec2> _seenEnemies; // where they stood then
    double _lookedAt = -1.0;
    glm::vec2 _retreat{0.0f};
    double _retreatUntil = -1.0;
    double _chestSince = -1.0; // when it first went for a chest with a key in this try

    FloorGrid _grid;
    struct KnownWay {
        glm::vec2 From;
        glm::vec2 To;
        double At;
        bool Open;
    };
    std::vector<KnownWay> _ways;
    double _gridAt = -1.0;
    size_t _gridDoors = 0;
    PathFollower _path;
    glm::vec2 _pathGoal{1e9f};
    double _pathAt = -1.0;
    glm::vec2 _lastPlace{0.0f};
    double _movedAt = 0.0;
    double _wiggleUntil = -1.0;
    glm::vec2 _wiggle{0.0f};
    int _ringless = 0;      // frames the finger has been down with no ring under it
    int _aligned = 0;       // frames in a row a throw would have hit
    double _aiming = -1.0;  // when the aim at the current target began
    double _aimedAt = -1.0; // the last look that aimed
    double _pressAt = 0.0;
    glm::vec2 _fetching{1e9f};
    double _fetchingSince = 0.0;
    std::vector<std::pair<glm::vec2, double>> _ignored; // given-up objects' places, until when
    glm::vec2 _seenAt{0.0f};
    float _seenHeight = 0.0f;
    glm::vec4 _ring{0.0f};
};
