/*
 * Simulates particles on the CPU: Play starts a cycle, Simulate ages and moves the live ones and
 * then spawns new ones from the rate and the bursts, and SizeAt and ColorAt evaluate the over-life
 * keys for a given particle. Once nothing plays or lives, TakeFinished reports it once and Finish
 * applies the stop action. Storage is sized ahead by Reserve from an estimate of the peak. Spawn
 * draws from the system's own random stream, so Play or Emit seeds it first. The last part reads
 * and writes bursts as JSON.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/EffectLog.h"
#include "engine/core/Random.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/FieldError.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace engine::render {

ENGINE_REFLECT(ParticleSystem);

void ParticleSystem::Reflect(scene::TypeBuilder<ParticleSystem>& type) {
    type.Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("Duration", &ParticleSystem::Duration)
        .Field("StartDelay", &ParticleSystem::StartDelay)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartRotation", &ParticleSystem::StartRotation)
        .Field("RotationSpeed", &ParticleSystem::RotationSpeed)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("StartColor2", &ParticleSystem::StartColor2)
        .Field("GravityModifier", &ParticleSystem::GravityModifier)
        .Field("Drag", &ParticleSystem::Drag)
        .Field("EmissionRate", &ParticleSystem::EmissionRate)
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("MaxParticles", &ParticleSystem::MaxParticles)
        .Field("Shape", &ParticleSystem::Shape)
        .Field("ShapeAngle", &ParticleSystem::ShapeAngle)
        .Field("ShapeRadius", &ParticleSystem::ShapeRadius)
        .Field("ShapeSize", &ParticleSystem::ShapeSize)
        .Field("SizeOverLife", &ParticleSystem::SizeOverLife)
        .Field("ColorOverLife", &ParticleSystem::ColorOverLife)
        .Field("Blend", &ParticleSystem::Blend)
        .Field("Look", &ParticleSystem::Look)
        .Field("StretchFactor", &ParticleSystem::StretchFactor)
        .Field("SimulationSpace", &ParticleSystem::SimulationSpace)
        .Field("UnscaledTime", &ParticleSystem::UnscaledTime)
        .Field("StopAction", &ParticleSystem::StopAction)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Play() {
    if (!_seeded) {
        // One draw from the game's stream per system keeps the game's own sequence independent
        // of how many particles a frame happens to let out.
        _random.seed(static_cast<uint32_t>(Random::Range(0, INT_MAX)));
        _seeded = true;
    }
    _playing = true;
    _finished = false;
    // Negative time counts the delay: a StartDelay of 0.5 starts at -0.5 and emission begins at 0.
    _time = -std::max(0.0f, StartDelay);
    _emitCarry = 0.0f;
    _nextBurst = 0;
    EffectLog::Started(EffectKind::Particles, GetObject().Name, GetHandle().Packed());
}

void ParticleSystem::Stop() {
    _playing = false;
}

void ParticleSystem::Clear() {
    _live.clear();
}

void ParticleSystem::Emit(int count) {
    // Emit works without Play: it seeds the stream itself, and Simulate keeps running while
    // particles are alive even though _playing is false.
    if (!_seeded) {
        _random.seed(static_cast<uint32_t>(Random::Range(0, INT_MAX)));
        _seeded = true;
    }
    for (int i = 0; i < count && static_cast<int>(_live.size()) < MaxParticles; ++i) {
        Spawn();
    }
    _finished = false;
}

float ParticleSystem::Pick(glm::vec2 range) {
    const float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(_random);
    return range.x + (range.y - range.x) * u;
}

void ParticleSystem::Spawn() {
    const float pi = glm::pi<float>();
    auto unit = [this] { return std::uniform_real_distribution<float>(0.0f, 1.0f)(_random); };
    glm::vec3 direction(0.0f, 1.0f, 0.0f);
    glm::vec3 offset(0.0f);
    switch (Shape) {
    case ParticleShape::Point:
        break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        // Equal steps in height cover equal areas of a sphere, so a uniform y spreads directions
        // evenly, without crowding at the poles. The radius completes a unit vector: y = 0.6 gives
        // r = 0.8.
        const float y = Shape == ParticleShape::Sphere ? unit() * 2.0f - 1.0f : unit();
        const float phi = unit() * 2.0f * pi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        direction = {r * std::cos(phi), y, r * std::sin(phi)};
        offset = direction * ShapeRadius;
        break;
    }
    case ParticleShape::Cone: {
        const float cosAngle = std::cos(glm::radians(std::clamp(ShapeAngle, 0.0f, 180.0f)));
        // Picks the height evenly between cos(angle) and 1, the same even spread limited to a cap:
        // at 25 degrees y runs from 1 down to about 0.906.
        const float y = 1.0f + (cosAngle - 1.0f) * unit();
        const float phi = unit() * 2.0f * pi;
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
        direction = {r * std::cos(phi), y, r * std::sin(phi)};
        // The square root spreads starts evenly over the disc: a draw of 0.25 lands at half the
        // radius. Sharing phi with the direction makes particles start on the side they lean
        // towards.
        const float spread = ShapeRadius * std::sqrt(unit());
        offset = glm::vec3(std::cos(phi), 0.0f, std::sin(phi)) * spread;
        break;
    }
    case ParticleShape::Box:
        offset = (glm::vec3(unit(), unit(), unit()) - 0.5f) * ShapeSize;
        break;
    }
    Particle p{};
    const glm::vec3 velocity = direction * Pick(StartSpeed);
    // World particles are placed once and then no longer follow the object. Their velocity is
    // rotated but not scaled, so StartSpeed stays in metres per second. Local ones stay relative
    // to the emitter.
    if (SimulationSpace == ParticleSpace::World) {
        const scene::Transform& t = GetTransform();
        p.Position = t.TransformPoint(offset);
        p.Velocity = t.GetRotation() * velocity;
    } else {
        p.Position = offset;
        p.Velocity = velocity;
    }
    p.Age = 0.0f;
    // Kept above zero because SizeAt and ColorAt divide by it.
    p.Lifetime = std::max(1e-3f, Pick(StartLifetime));
    p.Size = std::max(0.0f, Pick(StartSize));
    p.Rotation = glm::radians(Pick(StartRotation));
    p.Spin = glm::radians(Pick(RotationSpeed));
    p.Color = glm::mix(StartColor, StartColor2, unit());
    _live.push_back(p);
}

void ParticleSystem::Simulate(float delta) {
    if (delta <= 0.0f || (!_playing && _live.empty())) {
        return;
    }
    const glm::vec3 gravity(0.0f, -9.81f * GravityModifier, 0.0f);
    // Drag 2 over 0.1 s keeps 0.8 of the speed; the floor at 0 stops a long frame from reversing
    // the motion.
    const float keep = std::max(0.0f, 1.0f - Drag * delta);
    for (size_t i = 0; i < _live.size();) {
        Particle& p = _live[i];
        p.Age += delta;
        if (p.Age >= p.Lifetime) {
            // Fills the gap with the last particle instead of shifting the rest. The index stays
            // put so that the moved one is also updated this frame; the order of _live is
            // therefore not stable.
            p = _live.back();
            _live.pop_back();
            continue;
        }
        p.Velocity = (p.Velocity + gravity * delta) * keep;
        p.Position += p.Velocity * delta;
        p.Rotation += p.Spin * delta;
        ++i;
    }
    if (!_playing) {
        return;
    }
    // Bursts may be set after Play (or change between frames): order them by time each frame,
    // in place (a stable sort takes a buffer from the heap; a handful of bursts need none).
    _burstOrder.resize(Bursts.size());
    std::iota(_burstOrder.begin(), _burstOrder.end(), size_t{0});
    for (size_t i = 1; i < _burstOrder.size(); ++i) {
        const size_t index = _burstOrder[i];
        size_t j = i;
        // Strictly greater keeps bursts of equal time in list order. Times 0.5, 0, 0.2 give the
        // order 1, 2, 0.
        for (; j > 0 && Bursts[_burstOrder[j - 1]].Time > Bursts[index].Time; --j) {
            _burstOrder[j] = _burstOrder[j - 1];
        }
        _burstOrder[j] = index;
    }
    const float duration = std::max(1e-3f, Duration);
    float remaining = delta;
    // A long frame may cross the delay, several bursts and the end of a cycle: walk it in pieces.
    while (remaining > 0.0f && _playing) {
        if (_time < 0.0f) {
            const float wait = std::min(remaining, -_time);
            _time += wait;
            remaining -= wait;
            continue;
        }
        const float slice = std::min(remaining, duration - _time);
        _time += slice;
        remaining -= slice;
        // The fraction carries over between frames: at 10 per second, a frame of 0.016 s adds
        // 0.16, so the seventh lets one out and keeps 0.12.
        _emitCarry += std::max(0.0f, EmissionRate) * slice;
        const int fromRate = static_cast<int>(_emitCarry);
        _emitCarry -= static_cast<float>(fromRate);
        int count = fromRate;
        // Slices end at the cycle's end at the latest, so a burst timed exactly at Duration still
        // goes out and a later one does not.
        while (_nextBurst < _burstOrder.size() && Bursts[_burstOrder[_nextBurst]].Time <= _time) {
            count += std::max(0, Bursts[_burstOrder[_nextBurst]].Count);
            ++_nextBurst;
        }
        // The carry was already reduced, so particles refused at MaxParticles are lost rather than
        // let out later.
        for (int i = 0; i < count && static_cast<int>(_live.size()) < MaxParticles; ++i) {
            Spawn();
        }
        if (_time >= duration) {
            if (Looping) {
                _time = 0.0f;
                _nextBurst = 0;
                // Bursts at time 0 of the next cycle go out at its start.
                while (_nextBurst < _burstOrder.size() && Bursts[_burstOrder[_nextBurst]].Time <= 0.0f) {
                    for (int i = 0; i < Bursts[_burstOrder[_nextBurst]].Count &&
                                    static_cast<int>(_live.size()) < MaxParticles;
                         ++i) {
                        Spawn();
                    }
                    // Also keeps the next slice, which starts from _nextBurst, from letting this
                    // burst out twice.
                    ++_nextBurst;
                }
            } else {
                _playing = false;
            }
        }
    }
}

namespace {
template <class V> V SampleKeys(const std::vector<V>& keys, float t, V fallback) {
    if (keys.empty()) {
        return fallback;
    }
    if (keys.size() == 1) {
        return keys.front();
    }
    const float scaled = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    // Stopping at the second-last key leaves a pair to mix at t = 1. For keys 1, 3, 0 at t = 0.75,
    // scaled is 1.5, index is 1 and the result is halfway from 3 to 0: 1.5.
    const size_t index = std::min(static_cast<size_t>(scaled), keys.size() - 2);
    return glm::mix(keys[index], keys[index + 1], scaled - static_cast<float>(index));
}
} // namespace

float ParticleSystem::SizeAt(const Particle& particle) const {
    return particle.Size * SampleKeys(SizeOverLife, particle.Age / particle.Lifetime, 1.0f);
}

glm::vec4 ParticleSystem::ColorAt(const Particle& particle) const {
    return particle.Color * SampleKeys(ColorOverLife, particle.Age / particle.Lifetime, glm::vec4(1.0f));
}

bool ParticleSystem::TakeFinished() {
    // _seeded tells a system that has played or emitted from one that never started, which must
    // not trigger its stop action.
    if (_finished || IsAlive() || !_seeded) {
        return false;
    }
    _finished = true;
    return true;
}

void ParticleSystem::Finish() {
    switch (StopAction) {
    case ParticleStopAction::None:
        break;
    case ParticleStopAction::Disable:
        GetObject().SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        GetObject().GetManager().Destroy(GetObject());
        break;
    }
}

size_t ParticleSystem::Peak() const {
    int bursts = 0;
    for (const ParticleBurst& burst : Bursts) {
        bursts += std::max(0, burst.Count);
    }
    const float lifetime = std::max({StartLifetime.x, StartLifetime.y, 0.0f});
    // Bursts of several cycles can overlap. Looping with Duration 1, lifetime 2.5, rate 10 and one
    // burst of 20 gives 4 cycles and 25 + 1 + 80 = 106; without looping it is 10 + 1 + 20 = 31.
    const float cycles = Looping ? std::ceil(lifetime / std::max(1e-3f, Duration)) + 1.0f : 1.0f;
    const float rate = std::max(0.0f, EmissionRate) * (Looping ? lifetime : std::min(lifetime, Duration));
    const float peak = std::min(static_cast<float>(std::max(0, MaxParticles)),
                                std::ceil(rate) + 1.0f + static_cast<float>(bursts) * cycles);
    return static_cast<size_t>(peak);
}

void ParticleSystem::Reserve() {
    _live.reserve(Peak());
    _burstOrder.reserve(Bursts.size());
    // The render module keeps room for every system of the level and their particles at once, so
    // that an effect first shown while playing, or taken from a pool, allocates nothing there.
    if (!_roomTaken) {
        if (RenderModule* module = RenderModule::Current()) {
            _roomTaken = true;
            // Remembered so that the destructor returns exactly what was taken, even if _live has
            // grown since. Reserve runs on every enable, but the room is counted once.
            _roomParticles = _live.capacity();
            module->TakeParticleRoom(1, _roomParticles);
        }
    }
}

void ParticleSystem::OnLoaded() {
    Reserve();
}

ParticleSystem::~ParticleSystem() {
    if (_roomTaken) {
        if (RenderModule* module = RenderModule::Current()) {
            module->ReleaseParticleRoom(1, _roomParticles);
        }
    }
}

void ParticleSystem::OnEnable() {
    // A system added at run time (no file made it) takes its room here; a pooled effect is
    // enabled once when its pool is filled, so playing it later allocates nothing.
    Reserve();
    if (RenderModule* module = RenderModule::Current(); module && !_registered) {
        module->Register(*this);
        _registered = true;
    }
    if (PlayOnAwake) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    if (RenderModule* module = RenderModule::Current(); module && _registered) {
        module->Unregister(*this);
    }
    _registered = false;
    _playing = false;
    // clear keeps the capacity, so enabling again needs no new storage for as many particles; the
    // room in the module stays taken until destruction.
    _live.clear();
}

} // namespace engine::render

namespace engine::scene {

void FieldCodec<render::ParticleBurst>::Read(render::ParticleBurst& out, const nlohmann::json& v,
                                             ReadContext& context) {
    if (!v.is_object()) {
        throw FieldError(std::string(R"(a burst is {"Time": seconds, "Count": n}, got )") + v.type_name());
    }
    // Filled apart and assigned last, so an error leaves out unchanged; a key left out keeps its
    // default of 0.
    render::ParticleBurst burst;
    for (const auto& [key, value] : v.items()) {
        if (key == "Time") {
            FieldCodec<float>::Read(burst.Time, value, context);
        } else if (key == "Count") {
            FieldCodec<int>::Read(burst.Count, value, context);
        } else {
            throw FieldError("a burst has no field '" + key + "' (Time, Count)");
        }
    }
    // Bursts read from data pass this check, but those set from code do not, so Simulate and Peak
    // still guard against negative counts.
    if (burst.Count < 0 || burst.Time < 0.0f) {
        throw FieldError("a burst's Time and Count are 0 or more");
    }
    out = burst;
}

nlohmann::json FieldCodec<render::ParticleBurst>::Write(const render::ParticleBurst& value) {
    return {{"Time", value.Time}, {"Count", value.Count}};
}

} // namespace engine::scene
