#include "bench/frame/SandboxRun.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ecs/Systems.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshStatic.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/core/Game.h"
#include "game/core/Service.h"
#include "game/core/components/StartGameEvent.h"
#include "game/enemies/EnemyStats.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <chrono>
#include <ctime>
#include <cmath>
#include <stdexcept>

namespace frame_bench {
namespace {

constexpr float FrameTime = 1.0f / 60.0f;
// Where the finger rests: the lower middle of a 540 x 960 screen, away from the menu's buttons.
constexpr glm::vec2 Finger{270.0f, 260.0f};

// Static pieces of the yard that stress bodies must not start inside (x, z, clearance).
constexpr glm::vec3 Keepout[] = {{-6, 3, 1.3f}, {6, 3, 1.3f}, {-6, 10, 1.3f}, {6, 10, 1.3f},
                                 {0, 11.5f, 2.0f}, {-10, -4, 2.0f}, {10, -4, 2.0f}, {0, -8, 2.5f}};

bool Blocked(float x, float z) {
    for (const glm::vec3& k : Keepout) {
        if (std::abs(x - k.x) < k.z && std::abs(z - k.y) < k.z) {
            return true;
        }
    }
    return false;
}

} // namespace

SandboxRun::SandboxRun(Options options) : _options(std::move(options)) {
    engine::Log::SetEcho(false);
    _logLines.reserve(12); // a short line first seen in a measured frame costs no allocation
    _logSink = engine::Log::AddSink([this](std::string_view line) {
        ++_logCount;
        if (_logLines.size() < 12) {
            for (const std::string& seen : _logLines) {
                if (seen == line) {
                    return;
                }
            }
            _logLines.emplace_back(line);
        }
    });
    engine::input::Input::Reset();
    engine::Random::Seed(1);
    _engine = std::make_unique<engine::Engine>(_options.Assets);
    if (!_engine->Scenes().LoadSceneNow("Sandbox")) {
        throw std::runtime_error("the Sandbox scene did not load");
    }
    Frames(2); // Game starts, the player makes its entity
    if (engine::ecs::Systems* systems = Pipeline()) {
        systems->SetProfiling(true); // the per-system table of the report
    }
    if (_options.Stress) {
        const auto start = std::chrono::steady_clock::now();
        Populate();
        _spawnNs = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                       .count();
    }
    // The menu stops game time; the pile settles with physics running, as it would behind a menu
    // that let the level play, so that timed frames start from a resting yard.
    const float scale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(1.0f);
    Frames(_options.SettleFrames);
    engine::Time::SetTimeScale(scale);
    // The horde is let in once the yard rests, as a level wakes its enemies when play starts.
    if (_options.Stress) {
        PopulateEnemies();
        Frames(2); // the enemies start and make their entities
    }
}

SandboxRun::~SandboxRun() {
    engine::input::Input::Reset();
    _engine.reset();
    engine::Log::RemoveSink(_logSink);
    engine::Log::SetEcho(true);
}

namespace {
int64_t ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

int64_t SandboxRun::Frame() {
    const int64_t cpu = ThreadCpuNs();
    const auto start = std::chrono::steady_clock::now();
    _engine->Tick(FrameTime);
    const auto end = std::chrono::steady_clock::now();
    _lastCpuNs = ThreadCpuNs() - cpu;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

void SandboxRun::StartGame() {
    if (engine::ecs::World* world = Service<engine::ecs::World>::Get()) {
        world->Get<StartGameEvent>(world->NewEntity());
    }
}

void SandboxRun::PointerDown() { engine::input::Input::PointerPressed(Finger); }
void SandboxRun::PointerUp() { engine::input::Input::PointerReleased(Finger); }

engine::ecs::Systems* SandboxRun::Pipeline() {
    Game* game = _engine->Scenes().FindObjectOfType<Game>();
    return game ? game->GetSystems() : nullptr;
}

void SandboxRun::Populate() {
    engine::scene::SceneManager& scenes = _engine->Scenes();
    engine::scene::AssetDatabase& assets = _engine->Assets();
    // Columns four high on a 1.2 m grid over the north part of the yard, widest at the bottom, each
    // body set down on the one below and the barrel lying on top: a column that starts inside
    // itself, or stands anything on a barrel's round end, falls over into its neighbours, and the
    // yard becomes one heap that never sleeps. The 0.2 m between the widest bodies keeps each
    // column an island of its own: Bullet joins bodies whose broadphase boxes (the body, its
    // contact margin and the tree's fattening, 0.07 m a side) overlap, so columns a hand apart
    // would make the whole yard one island that wakes and sleeps as one.
    const char* bodies[] = {"templates/sandbox/HeavyCrate.json", "templates/sandbox/Crate.json",
                            "templates/sandbox/SmallBox.json", "templates/sandbox/Barrel.json"};
    constexpr float Heights[] = {0.5f, 1.375f, 2.0f, 2.6f};
    const glm::quat lying = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    engine::scene::Object& pile = scenes.CreateObject("Stress Bodies");
    for (int row = 0; _addedBodies < _options.StressBodies && row < 40; ++row) {
        for (int column = 0; column < 24 && _addedBodies < _options.StressBodies; ++column) {
            const float x = -13.8f + column * 1.2f;
            const float z = -1.0f + row * 1.2f;
            if (Blocked(x, z) || z > 14.2f) {
                continue;
            }
            for (int level = 0; level < 4 && _addedBodies < _options.StressBodies; ++level) {
                const auto* prefab = assets.LoadAs<engine::scene::Template>(bodies[level]);
                engine::scene::Object* body = prefab ? scenes.Instantiate(*prefab, &pile) : nullptr;
                if (!body) {
                    throw std::runtime_error(std::string("the template ") + bodies[level] + " did not load");
                }
                body->GetTransform().LocalPosition = glm::vec3(x, Heights[level], z);
                if (level == 3) {
                    body->GetTransform().LocalRotation = lying;
                }
                ++_addedBodies;
            }
        }
    }
    // Coins on a grid over the south part, around the player's start.
    const auto* coin = dynamic_cast<const engine::scene::Template*>(assets.TryLoad("templates/level/Coin.json"));
    if (!coin) {
        return;
    }
    engine::scene::Object& coins = scenes.CreateObject("Stress Coins");
    for (int i = 0; _addedCoins < _options.StressCoins && i < 4 * _options.StressCoins; ++i) {
        const float x = -13.0f + (i % 26) * 1.04f;
        const float z = -14.0f + (i / 26) * 0.62f;
        if (Blocked(x, z)) {
            continue;
        }
        engine::scene::Object* placed = scenes.Instantiate(*coin, &coins);
        if (!placed) {
            throw std::runtime_error("the coin template did not instantiate");
        }
        placed->GetTransform().LocalPosition = glm::vec3(x, 0.4f, z);
        ++_addedCoins;
    }
}

void SandboxRun::PopulateEnemies() {
    if (_options.StressEnemies <= 0) {
        return;
    }
    engine::scene::SceneManager& scenes = _engine->Scenes();
    // The horde comes in from outside, as it would in a level: the south wall becomes a gate and
    // the enemies start on the open meadow beyond it, apart from the pile and the coins, then run
    // across the yard at the player. Enemies made inside the coin field or against the pile start
    // overlapping bodies, fling them and are killed by them before the fight begins.
    if (engine::scene::Object* walls = scenes.FindObject("Walls")) {
        for (engine::scene::Transform* child : walls->GetTransform().Children()) {
            if (child->GetObject().Name == "Wall South") {
                child->GetObject().SetActive(false);
            }
        }
    }
    // The yard has no navmesh of its own: its floor, walls and obstacles become one.
    for (const char* level : {"Floor", "Walls", "Obstacles"}) {
        engine::scene::Object* root = scenes.FindObject(level);
        if (!root) {
            continue;
        }
        if (root->GetComponent<engine::physics::BoxCollider>()) {
            root->AddComponent<engine::nav::NavMeshStatic>();
        }
        for (engine::scene::Transform* child : root->GetTransform().Children()) {
            if (child->GetObject().ActiveInHierarchy() &&
                child->GetObject().GetComponent<engine::physics::BoxCollider>()) {
                child->GetObject().AddComponent<engine::nav::NavMeshStatic>();
            }
        }
    }
    if (auto* stats = _engine->Assets().LoadAs<EnemyStats>("data/enemies/MeleeStats.json")) {
        stats->RangeHearing = 100.0f;
    }
    const auto* melee = _engine->Assets().LoadAs<engine::scene::Template>("templates/enemies/Melee.json");
    if (!melee) {
        throw std::runtime_error("the melee enemy template did not load");
    }
    engine::scene::Object& crowd = scenes.CreateObject("Stress Enemies");
    // Rows of ten on the meadow south of the gate, 1.6 m apart across and 1.1 m deep.
    for (int i = 0; _addedEnemies < _options.StressEnemies; ++i) {
        const float x = -7.2f + static_cast<float>(i % 10) * 1.6f;
        const float z = -17.0f - static_cast<float>(i / 10) * 1.1f;
        engine::scene::Object* enemy = scenes.Instantiate(*melee, &crowd);
        if (!enemy) {
            throw std::runtime_error("the melee enemy template did not instantiate");
        }
        enemy->GetTransform().LocalPosition = glm::vec3(x, 0.0f, z);
        enemy->GetTransform().LocalRotation = glm::angleAxis(0.0f, glm::vec3(0.0f, 1.0f, 0.0f));
        ++_addedEnemies;
    }
}

} // namespace frame_bench
