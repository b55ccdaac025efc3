#include "game/autoplay/AutoPilot.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Aiming.h"
#include "game/core/Game.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"
#include "game/enemies/Enemy.h"
#include "game/player/Player.h"
#include "game/ui/Progress.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace {

using engine::input::Input;

// How the autopilot plays; distances in metres, times in game seconds.
constexpr float EngageRange = 9.0f; // an enemy that has not noticed the player is fought this close
constexpr float ThrowRange = 7.0f;  // thrown objects drop under gravity; closer throws land
constexpr float DoorThrowRange = 4.5f;
constexpr float WallThrowRange = 5.5f; // far enough that the blast does not reach the thrower
constexpr float AimStrength = 0.12f;   // a stick push that turns the character but hardly moves it
constexpr int AlignedFrames = 5;       // held objects settle on the springs before a throw
constexpr float GridCell = 0.3f;
constexpr float BodyRadius = 0.42f; // the character's girth and a little room
constexpr double GridAge = 3.0;     // walls break, doors open, lift bars move: look again
constexpr double PathAge = 0.8;
constexpr double StuckAfter = 1.2;

glm::vec2 Ground(const glm::vec3& p) {
    return {p.x, p.z};
}

glm::vec2 Unit(glm::vec2 v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec2(0.0f);
}

/// Whether a collider keeps the character from standing where it reaches: anything fixed (no body,
/// or a kinematic one) except the floor, the player, enemies, and keys waiting to be taken.
bool Blocks(const engine::physics::Collider& collider) {
    if (!collider.IsEnabled()) {
        return false;
    }
    const engine::scene::Object& object = collider.GetObject();
    if (object.Tag == "Floor" || object.Tag == "Player" || object.Tag == "Key" || object.Tag == "Enemy") {
        return false;
    }
    const engine::physics::Rigidbody* body = collider.AttachedRigidbody();
    if (body && !body->GetIsKinematic()) {
        return false;
    }
    return !object.GetComponentInParent<Enemy>() && !object.GetComponentInParent<Player>();
}

float ShotSpeed() {
    const StaticData* data = Service<StaticData>::Get();
    const float speed =
        data ? data->GunShootPower + data->GunShootPowerStep * static_cast<float>(Progress::ShootPowerLevel())
             : 20.0f;
    return speed > 1.0f ? speed : 20.0f;
}

float MassLimit() {
    const StaticData* data = Service<StaticData>::Get();
    return data ? data->GunMassMax + data->GunMassMaxStep * static_cast<float>(Progress::MassPowerLevel())
                : 5.0f;
}

} // namespace

AutoPilot::AutoPilot(uint32_t seed, bool playOn) : _random(seed), _playOn(playOn) {
}

std::vector<AutoPlayReport> AutoPilot::TakeFinished() {
    return std::exchange(_finished, {});
}

void AutoPilot::Think(engine::Engine& engine) {
    const double now = engine.GetClock().GameTime();
    const StaticData* data = Service<StaticData>::Get();
    const uint32_t targetMask = data && data->TargetMask ? data->TargetMask : (1u << 8) | (1u << 10);
    const uint32_t obstacleMask = data && data->ObstacleMask ? data->ObstacleMask : 1u << 11;
    const LevelView view = LevelView::Look(engine.Scenes(), targetMask, obstacleMask);

    if (_firstStart >= 0.0 && !_report.Won) {
        _report.Coins = Progress::Money() - _moneyAtStart;
    }
    if (_firstStart >= 0.0 && !_report.Won) {
        _report.Played = static_cast<float>(now - _firstStart);
    }

    if (_tapFrames > 0) {
        if (--_tapFrames == 0) {
            _wantFinger = Finger::Up;
        }
        Feed();
        return;
    }
    if (!view.Level) {
        _wantFinger = Finger::Up; // the boot screen: nothing to press
        _doing = "waiting for a level";
        Feed();
        return;
    }
    // A new try (the level loaded again after a restart) plays from its start.
    if (view.State == GameState::BeforePlay && _started) {
        _started = false;
        if (_report.Won) {
            // The next level: a report of its own.
            _report = AutoPlayReport{};
            _firstStart = -1.0;
            _lastState = GameState::BeforePlay;
        }
        _grid = FloorGrid();
        _path.Clear();
        _gridAt = -1.0;
        _chestSince = -1.0;
    }
    switch (view.State) {
    case GameState::BeforePlay:
        _doing = "pressing start";
        if (view.StartButton) {
            Tap(*view.StartButton);
        }
        break;
    case GameState::Play:
        if (!_started) {
            _started = true;
            _startedAt = now;
            if (_firstStart < 0.0) {
                _firstStart = now;
                // The level's own coins: what the menu or the last win screen paid is not counted.
                _moneyAtStart = Progress::Money();
            }
            _standing = view.Enemies.size();
            _report.Level = engine.Scenes().ActiveSceneName();
            std::uniform_int_distribution<int> reaction(8, 20);
            _restFrames = reaction(_random); // the game screen comes up; the thumb follows
        }
        PlayLevel(view, now);
        break;
    case GameState::Win:
        if (!_report.Won) {
            _report.Won = true;
            _report.TimeToWin = static_cast<float>(now - _startedAt);
            _report.Played = static_cast<float>(now - _firstStart);
            _wonAt = now;
            if (_playOn) {
                _finished.push_back(_report);
            }
        }
        _doing = "won";
        _wantFinger = Finger::Up;
        if (_playOn && now - _wonAt > 1.5) {
            if (const std::optional<glm::vec4> next = LevelView::FindButton(engine.Scenes(), "BtnNext")) {
                _doing = "pressing next level";
                Tap(*next);
            }
        }
        break;
    case GameState::Lose:
        if (_lastState != GameState::Lose) {
            ++_report.Deaths;
            _lostAt = now;
        }
        _doing = "lost: restarting";
        _wantFinger = Finger::Up;
        // A moment to take the loss in, as a person would, then the restart button.
        if (view.RestartButton && now - _lostAt > 1.0 && _finger == Finger::Up) {
            Tap(*view.RestartButton);
        }
        break;
    }
    _lastState = view.State;
    Feed();
}

void AutoPilot::PlayLevel(const LevelView& view, double now) {
    if (!view.PlayerAlive) {
        _doing = "down";
        _wantFinger = Finger::Up;
        return;
    }
    if (view.Enemies.size() < _standing) {
        _report.Kills += static_cast<int>(_standing - view.Enemies.size());
    }
    _standing = view.Enemies.size();
    // How each enemy moves, from where it stood at the last look (the nearest one then).
    std::vector<glm::vec2> moving(view.Enemies.size(), glm::vec2(0.0f));
    const float dt = static_cast<float>(now - _lookedAt);
    for (size_t i = 0; i < view.Enemies.size() && dt > 1e-4f && dt < 0.2f; ++i) {
        for (size_t j = 0; j < _seenEnemies.size(); ++j) {
            if (glm::distance(_seenEnemies[j], view.Enemies[i].Position) < 0.5f) {
                moving[i] = (view.Enemies[i].Position - _seenEnemies[j]) / dt;
                break;
            }
        }
    }
    std::erase_if(_ignored, [now](const std::pair<glm::vec2, double>& given) { return given.second < now; });
    _seenEnemies.clear();
    for (const SeenEnemy& enemy : view.Enemies) {
        _seenEnemies.push_back(enemy.Position);
    }
    _lookedAt = now;
    if (_restFrames > 0) {
        --_restFrames;
        _wantFinger = Finger::Up;
        return;
    }
    if (_grid.Empty() || view.Doors.size() != _gridDoors || now - _gridAt > GridAge) {
        RebuildGrid(view);
        _ways.clear();
        _gridAt = now;
        _gridDoors = view.Doors.size();
        _pathAt = -1.0;
    }
    const glm::vec2 me = Ground(view.Player);
    _seenAt = me;
    _seenHeight = view.Player.y;
    const std::optional<glm::vec2> lift =
        view.WinZone ? std::optional<glm::vec2>(Ground(*view.WinZone)) : std::nullopt;
    const bool liftReachable = lift && Reachable(me, *lift, now);

    // Fight whoever comes for the player, or stands close; hunt the rest when they bar the way.
    int enemy = Aiming::ChooseEnemy(me, view.Enemies, EngageRange);
    if (enemy < 0 && !liftReachable && view.Doors.empty() && view.BrickWalls.empty() &&
        !view.Enemies.empty()) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < view.Enemies.size(); ++i) {
            const float d = glm::distance(me, view.Enemies[i].Position);
            if (d < nearest) {
                nearest = d;
                enemy = static_cast<int>(i);
            }
        }
    }
    // A bomb on the gun while a brick wall still bars the way is kept for the wall, unless the
    // enemy is already at hand.
    const bool bombForWall = view.HoldingBomb && !liftReachable && !view.BrickWalls.empty();
    if (enemy >= 0 && bombForWall) {
        // Thrown at an enemy, the bomb would be gone and the wall would stand for good: keep
        // out of the enemy's reach and carry it on.
        if (glm::distance(me, view.Enemies[enemy].Position) < 2.5f) {
            if (const std::optional<glm::vec2> retreat = OpenGroundAway(me, view.Enemies[enemy].Position)) {
                _doing = "keeping the bomb away from an enemy";
                Travel(view, *retreat, now);
                return;
            }
        }
        enemy = -1;
    }
    if (enemy >= 0) {
        const SeenEnemy& foe = view.Enemies[enemy];
        const bool inThrow = glm::distance(me, foe.Position) <= ThrowRange && foe.InSight;
        // One out of reach (across a wall still to be broken) is no fight for now.
        // Point-blank, what hangs on the gun already touches the enemy and lands no blow: step
        // back out of its reach first.
        const float closest = foe.Boss ? 3.8f : 2.5f;
        if (view.Held > 0 && inThrow && glm::distance(me, foe.Position) < closest) {
            if (now < _retreatUntil && _grid.IsOpen(_retreat)) {
                _doing = "stepping back to throw";
                Travel(view, _retreat, now);
                return;
            }
            if (const std::optional<glm::vec2> retreat = OpenGroundAway(me, foe.Position)) {
                _doing = "stepping back to throw";
                _retreat = *retreat;
                _retreatUntil = now + 0.4;
                Travel(view, *retreat, now);
                return;
            }
        }
        if (view.Held > 0 && inThrow) {
            _doing = "aiming at an enemy";
            // Lead a walking enemy by the time the throw takes to get there.
            const float flight = glm::distance(Ground(view.Muzzle), foe.Position) / ShotSpeed();
            AimAndThrow(view, foe.Position + moving[enemy] * flight, foe.Boss ? 0.9f : 0.55f, ThrowRange,
                        now);
            return;
        }
        if (view.Held > 0 && Reachable(me, foe.Position, now)) {
            _doing = "closing in on an enemy";
            Travel(view, foe.Position, now);
            return;
        }
    }
    if (enemy >= 0 && view.Held == 0 &&
        (glm::distance(me, view.Enemies[enemy].Position) <= ThrowRange ||
         Reachable(me, view.Enemies[enemy].Position, now))) {
        const SeenEnemy& foe = view.Enemies[enemy];
        // Empty-handed with one that noticed the player at arm's length: back off first.
        // Only into open ground: pressed into a corner, it fetches or fights instead.
        // A step back is walked for a moment, not turned from in the next frame.
        if (now < _retreatUntil && _grid.IsOpen(_retreat)) {
            _doing = "backing off";
            Travel(view, _retreat, now);
            return;
        }
        if (foe.Alerted && glm::distance(me, foe.Position) < (foe.Boss ? 3.0f : 2.2f)) {
            if (const std::optional<glm::vec2> retreat = OpenGroundAway(me, foe.Position)) {
                _doing = "backing off";
                _retreat = *retreat;
                _retreatUntil = now + 0.5;
                Travel(view, *retreat, now);
                return;
            }
        }
        if (const std::optional<size_t> ammo = NearestAmmo(view, false)) {
            _doing = "fetching something to throw";
            Fetch(view, Ground(view.Loose[*ammo].Position), now);
            return;
        }
    }

    // Keys go to doors, or to chests once no door is left.
    const std::vector<glm::vec3>& locks = view.Doors.empty() ? view.Chests : view.Doors;
    std::optional<glm::vec2> key;
    float keyDistance = std::numeric_limits<float>::max();
    for (const LevelView::Thing& thing : view.Loose) {
        // A key knocked off the level, or onto ground there is no walk to, is out of play.
        const glm::vec2 at = Ground(thing.Position);
        if (thing.Key && !thing.Held && thing.Position.y > view.Player.y - 2.0f &&
            glm::distance(me, at) < keyDistance && (glm::distance(me, at) < 5.0f || Reachable(me, at, now))) {
            keyDistance = glm::distance(me, at);
            key = at;
        }
    }
    // A chest is a bonus: after a fair try the lift comes first.
    constexpr double ChestTry = 25.0;
    const bool forChest = view.Doors.empty();
    if (forChest && !locks.empty() && (view.HoldingKey || key) && _chestSince < 0.0) {
        _chestSince = now;
    }
    if (!locks.empty() && (view.HoldingKey || key) && !(forChest && now - _chestSince > ChestTry)) {
        glm::vec2 lock = Ground(locks.front());
        for (const glm::vec3& other : locks) {
            if (glm::distance(me, Ground(other)) < glm::distance(me, lock)) {
                lock = Ground(other);
            }
        }
        if (view.HoldingKey) {
            const float distance = glm::distance(me, lock);
            if (distance <= DoorThrowRange && ThrowLineClear(me, lock)) {
                _doing = view.Doors.empty() ? "throwing the key at a chest" : "throwing the key at a door";
                AimAndThrow(view, lock, 0.8f, DoorThrowRange + 1.0f, now);
            } else {
                _doing = "carrying the key";
                Travel(view, lock, now);
            }
            return;
        }
        // The gun is full of other things and the key will not fit: throw them away from it first.
        const float keyMass = 0.5f;
        if (view.Held > 0 && view.HeldMass + keyMass > MassLimit() + 1e-3f) {
            _doing = "making room for the key";
            ThrowAwayFrom(view, *key, now);
            return;
        }
        _doing = "going for the key";
        Travel(view, *key, now);
        return;
    }
    // A brick wall across the way: a bomb thrown at it breaks it.
    if (!liftReachable && !view.BrickWalls.empty()) {
        glm::vec2 wall = Ground(view.BrickWalls.front());
        for (const glm::vec3& other : view.BrickWalls) {
            if (glm::distance(me, Ground(other)) < glm::distance(me, wall)) {
                wall = Ground(other);
            }
        }
        if (view.HoldingBomb) {
            if (glm::distance(me, wall) < 3.0f) {
                _doing = "stepping back from a wall";
                Travel(view, wall + Unit(me - wall) * 4.0f, now);
                return;
            }
            if (glm::distance(me, wall) <= WallThrowRange && ThrowLineClear(me, wall)) {
                _doing = "throwing a bomb at a wall";
                AimAndThrow(view, wall, 1.2f, WallThrowRange + 1.0f, now);
            } else {
                _doing = "carrying a bomb to a wall";
                Travel(view, wall, now);
            }
            return;
        }
        std::optional<glm::vec2> bomb;
        for (const LevelView::Thing& thing : view.Loose) {
            const glm::vec2 at = Ground(thing.Position);
            if (thing.Bomb && !thing.Held && !Ignored(at) && thing.Position.y > view.Player.y - 2.0f &&
                (!bomb || glm::distance(me, at) < glm::distance(me, *bomb)) &&
                (glm::distance(me, at) < 5.0f || Reachable(me, at, now))) {
                bomb = at;
            }
        }
        if (bomb) {
            _doing = "going for a bomb";
            Fetch(view, *bomb, now);
            return;
        }
    }
    if (lift) {
        _doing = "walking to the lift";
        Travel(view, *lift, now);
        return;
    }
    _doing = "nothing left to do";
    _wantFinger = Finger::Up;
}

void AutoPilot::Fetch(const LevelView& view, glm::vec2 at, double now) {
    // Something that does not come to the gun however close the player stands (stuck, or hidden
    // behind something) is given up for a while.
    const glm::vec2 me = Ground(view.Player);
    if (glm::distance(at, _fetching) > 0.5f || glm::distance(me, at) > 1.5f || _finger == Finger::Up) {
        _fetching = at;
        _fetchingSince = now;
    } else if (now - _fetchingSince > 1.0) {
        _ignored.push_back({at, now + 10.0});
    }
    Travel(view, at, now);
}

bool AutoPilot::Ignored(glm::vec2 at) const {
    return std::any_of(_ignored.begin(), _ignored.end(), [at](const std::pair<glm::vec2, double>& given) {
        return glm::distance(given.first, at) < 0.6f;
    });
}

bool AutoPilot::ThrowLineClear(glm::vec2 me, glm::vec2 target) const {
    // The target itself stands on blocked cells: the line has to be open up to a metre short of it.
    const float distance = glm::distance(me, target);
    return _grid.Empty() || distance < 1.2f ||
           _grid.Clear(me, me + (target - me) * ((distance - 1.0f) / distance));
}

std::optional<glm::vec2> AutoPilot::OpenGroundAway(glm::vec2 me, glm::vec2 from) const {
    const glm::vec2 away = Unit(me - from) == glm::vec2(0.0f) ? glm::vec2(0.0f, -1.0f) : Unit(me - from);
    for (const float degrees : {0.0f, 35.0f, -35.0f, 70.0f, -70.0f, 105.0f, -105.0f}) {
        const float a = glm::radians(degrees);
        const glm::vec2 step{away.x * std::cos(a) - away.y * std::sin(a),
                             away.x * std::sin(a) + away.y * std::cos(a)};
        const glm::vec2 to = me + step * 3.0f;
        if (_grid.Empty() || (_grid.IsOpen(to) && _grid.Clear(me, to))) {
            return to;
        }
    }
    return std::nullopt;
}

bool AutoPilot::Reachable(glm::vec2 from, glm::vec2 to, double now) {
    if (_grid.Empty()) {
        return true;
    }
    // Paths are dear to find every frame: a recent answer for about the same ends will do.
    constexpr double Fresh = 0.5;
    for (const KnownWay& way : _ways) {
        if (now - way.At < Fresh && glm::distance(way.From, from) < 1.0f &&
            glm::distance(way.To, to) < 1.0f) {
            return way.Open;
        }
    }
    std::erase_if(_ways, [now](const KnownWay& way) { return now - way.At >= Fresh; });
    const bool open = !_grid.FindPath(from, to).empty();
    _ways.push_back({from, to, now, open});
    return open;
}

void AutoPilot::Travel(const LevelView& view, glm::vec2 goal, double now, float strength) {
    const glm::vec2 me = Ground(view.Player);
    glm::vec2 direction = Unit(goal - me);
    if (!_grid.Empty()) {
        if (!_path.HasPath() || glm::distance(_pathGoal, goal) > 0.5f || now - _pathAt > PathAge) {
            _path.SetPath(_grid.FindPath(me, goal));
            _pathGoal = goal;
            _pathAt = now;
        }
        if (_path.HasPath()) {
            direction = _path.Steer(me);
            if (direction == glm::vec2(0.0f) && glm::distance(me, goal) > 0.15f) {
                direction = Unit(goal - me);
            }
        }
    }
    // Caught on a corner or a pile of boxes: a short step aside, then a fresh path.
    if (glm::distance(me, _lastPlace) > 0.3f) {
        _lastPlace = me;
        _movedAt = now;
    } else if (now - _movedAt > StuckAfter && _finger == Finger::Down) {
        std::uniform_real_distribution<float> turn(-2.2f, 2.2f);
        const float angle = turn(_random);
        const glm::vec2 base = direction == glm::vec2(0.0f) ? glm::vec2(0.0f, 1.0f) : direction;
        _wiggle = {base.x * std::cos(angle) - base.y * std::sin(angle),
                   base.x * std::sin(angle) + base.y * std::cos(angle)};
        _wiggleUntil = now + 0.5;
        _movedAt = now;
        _pathAt = -1.0;
    }
    if (now < _wiggleUntil) {
        direction = _wiggle;
    }
    Steer(view, direction, strength);
}

void AutoPilot::AimAndThrow(const LevelView& view, glm::vec2 target, float radius, float range, double now) {
    const glm::vec2 me = Ground(view.Player);
    Steer(view, Unit(target - me), AimStrength);
    if (_finger == Finger::Up) {
        return;
    }
    const bool hits = Aiming::ThrowHits(Ground(view.Muzzle), Ground(view.Forward), target, radius, range);
    _aligned = hits ? _aligned + 1 : 0;
    if (_aiming < 0.0 || now - _aimedAt > 0.1) {
        _aiming = now; // a fresh aim, not the rest of an earlier one
    }
    _aimedAt = now;
    // Standing still too long under fire is worse than a throw that may go a little wide.
    const bool roughly = Aiming::FacingError(Ground(view.Muzzle), Ground(view.Forward), target) < 12.0f;
    if ((_aligned >= AlignedFrames || (now - _aiming > 1.2 && roughly)) && now - _pressAt > 0.25) {
        Release(view);
    }
}

void AutoPilot::ThrowAwayFrom(const LevelView& view, glm::vec2 avoid, double now) {
    const glm::vec2 me = Ground(view.Player);
    glm::vec2 away = Unit(me - avoid);
    if (away == glm::vec2(0.0f)) {
        away = {0.0f, -1.0f};
    }
    AimAndThrow(view, me + away * 3.0f, 2.0f, 10.0f, now);
}

void AutoPilot::Steer(const LevelView& view, glm::vec2 direction, float strength) {
    // No ring under the finger (the game screen came up under a press already down): lift and
    // touch again, as a thumb would.
    _ringless = _finger == Finger::Down && !view.StickBase ? _ringless + 1 : 0;
    if (_ringless > 3) {
        _ringless = 0;
        _wantFinger = Finger::Up;
        return;
    }
    if (_finger == Finger::Up || !view.StickBase) {
        if (_finger == Finger::Up) {
            // A thumb lands somewhere in the lower middle of the screen, never twice the same.
            std::uniform_real_distribution<float> jitter(-0.06f, 0.06f);
            _wantAt = {view.Screen.x * (0.5f + jitter(_random)), view.Screen.y * (0.3f + jitter(_random))};
            _pressAt = engine::Time::GameTime();
            _aligned = 0;
        }
        _wantFinger = Finger::Down;
        return;
    }
    const glm::vec4& ring = *view.StickBase;
    _ring = ring;
    const glm::vec2 centre{ring.x + ring.z * 0.5f, ring.y + ring.w * 0.5f};
    const float radius = ring.z * 0.5f;
    // The stick's up is the level's +z, its right +x.
    _wantAt = centre + direction * radius * std::clamp(strength, 0.0f, 0.98f);
    _wantFinger = Finger::Down;
}

void AutoPilot::Release(const LevelView& view) {
    if (_finger == Finger::Down && view.Held > 0) {
        ++_report.Shots;
    }
    _wantFinger = Finger::Up;
    _aligned = 0;
    _aiming = -1.0;
    // Touching again at once would pull the throw straight back while it is still in the gun's
    // reach: watch it land first.
    std::uniform_int_distribution<int> rest(26, 34);
    _restFrames = rest(_random);
}

void AutoPilot::Tap(const glm::vec4& rect) {
    if (_finger == Finger::Down) {
        _wantFinger = Finger::Up; // lift first; the tap comes with the next look
        return;
    }
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    _wantAt = {rect.x + rect.z * (0.5f + jitter(_random)), rect.y + rect.w * (0.5f + jitter(_random))};
    _wantFinger = Finger::Down;
    _tapFrames = 2;
}

void AutoPilot::Feed() {
    if (_wantFinger == Finger::Down) {
        if (_finger == Finger::Up) {
            Input::PointerPressed(_wantAt);
        } else if (_wantAt != _at) {
            Input::PointerMoved(_wantAt);
        }
        _at = _wantAt;
    } else if (_finger == Finger::Down) {
        Input::PointerReleased(_at);
    }
    _finger = _wantFinger;
}

void AutoPilot::RebuildGrid(const LevelView& view) {
    // The floor's extent, from the colliders tagged as floor; a level without one gets a yard
    // round the player.
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};
    std::vector<engine::physics::Collider*> found;
    engine::physics::Physics::OverlapSphere(view.Player, 200.0f, found);
    for (const engine::physics::Collider* collider : found) {
        if (collider->GetObject().Tag == "Floor") {
            const auto bounds = collider->GetBounds();
            low = glm::min(low, glm::vec2(bounds.Min.x, bounds.Min.z));
            high = glm::max(high, glm::vec2(bounds.Max.x, bounds.Max.z));
        }
    }
    if (low.x > high.x) {
        low = Ground(view.Player) - 20.0f;
        high = Ground(view.Player) + 20.0f;
    }
    _grid = FloorGrid(low, high, GridCell, [&found](float x, float z) {
        engine::physics::Physics::OverlapSphere({x, BodyRadius + 0.3f, z}, BodyRadius, found);
        for (const engine::physics::Collider* collider : found) {
            if (Blocks(*collider)) {
                return true;
            }
        }
        // Nothing underfoot: the edge of the level.
        return !engine::physics::Physics::Raycast({x, 0.5f, z}, {0.0f, -1.0f, 0.0f}, 1.5f).has_value();
    });
}

std::optional<size_t> AutoPilot::NearestAmmo(const LevelView& view, bool keysToo) const {
    const glm::vec2 me = Ground(view.Player);
    const float limit = MassLimit();
    std::optional<size_t> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < view.Loose.size(); ++i) {
        const LevelView::Thing& thing = view.Loose[i];
        const glm::vec2 at = Ground(thing.Position);
        if (thing.Held || (thing.Key && !keysToo) || thing.Mass > limit || Ignored(at)) {
            continue;
        }
        // Walking into an enemy's arms for a box costs more than a longer walk.
        float distance = glm::distance(me, at);
        for (const SeenEnemy& enemy : view.Enemies) {
            if (enemy.Alerted && glm::distance(enemy.Position, at) < 3.0f) {
                distance += 8.0f;
            }
        }
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::string AutoPilot::Where() const {
    char text[160];
    std::snprintf(text, sizeof(text),
                  "at (%.1f, %.1f) height %.1f, path to (%.1f, %.1f) %s, finger %s at (%.0f, %.0f), stick "
                  "ring at (%.0f, %.0f)",
                  _seenAt.x, _seenAt.y, _seenHeight, _pathGoal.x, _pathGoal.y,
                  _path.HasPath() ? "found" : "none", _finger == Finger::Down ? "down" : "up", _at.x, _at.y,
                  _ring.x + _ring.z * 0.5f, _ring.y + _ring.w * 0.5f);
    return text;
}
