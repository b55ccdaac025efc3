#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Reflect.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace engine::render {

/// A number of particles let out at once, Time seconds into each cycle.
struct ParticleBurst {
    float Time = 0.0f;
    int Count = 0;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleBlend { Alpha, Additive };
/// How each particle looks: a soft glow, a crisp disc, a square, or a disc stretched along its
/// velocity (sparks).
enum class ParticleLook { Soft, Disc, Square, Stretched };
enum class ParticleSpace { World, Local };
enum class ParticleStopAction { None, Disable, Destroy };

/// Camera-facing particles let out by rate and bursts over a cycle of Duration seconds, looping
/// or once. Directions come from the emitter shape around the object's up axis (+Y): a cone of
/// ShapeAngle degrees, a sphere, a hemisphere or a box of ShapeSize, from ShapeRadius metres out.
/// Ranges are [min, max] and picked uniformly per particle; SizeOverLife and ColorOverLife are
/// evenly spaced keys over a particle's life (empty: constant), multiplying the start size and
/// colour. Particles are simulated with the frame's game time (UnscaledTime: real time), also
/// headless, from a random stream seeded from engine::Random when the system starts playing.
class ParticleSystem : public scene::Component {
public:
    bool PlayOnAwake = true;
    bool Looping = true;
    float Duration = 1.0f;               // seconds per cycle, > 0
    float StartDelay = 0.0f;             // seconds before the first cycle
    glm::vec2 StartLifetime{1.0f, 1.0f}; // seconds
    glm::vec2 StartSpeed{2.0f, 2.0f};    // metres per second
    glm::vec2 StartSize{0.3f, 0.3f};     // metres
    glm::vec2 StartRotation{0.0f, 0.0f}; // degrees
    glm::vec2 RotationSpeed{0.0f, 0.0f}; // degrees per second
    glm::vec4 StartColor{1.0f};
    glm::vec4 StartColor2{1.0f};  // each particle's colour is picked between the two
    float GravityModifier = 0.0f; // times 9.81 m/s^2 downwards
    float Drag = 0.0f;            // fraction of speed lost per second
    float EmissionRate = 10.0f;   // particles per second while a cycle runs
    std::vector<ParticleBurst> Bursts;
    int MaxParticles = 1000;
    ParticleShape Shape = ParticleShape::Cone;
    float ShapeAngle = 25.0f;  // cone half-angle, degrees
    float ShapeRadius = 0.0f;  // start distance from the centre, metres
    glm::vec3 ShapeSize{1.0f}; // box size, metres
    std::vector<float> SizeOverLife;
    std::vector<glm::vec4> ColorOverLife;
    ParticleBlend Blend = ParticleBlend::Alpha;
    ParticleLook Look = ParticleLook::Soft;
    float StretchFactor = 0.08f; // seconds of velocity a Stretched particle spans
    ParticleSpace SimulationSpace = ParticleSpace::World;
    bool UnscaledTime = false;
    ParticleStopAction StopAction = ParticleStopAction::None;

    struct Particle {
        glm::vec3 Position;
        glm::vec3 Velocity;
        float Age;
        float Lifetime;
        float Size;
        float Rotation; // radians
        float Spin;     // radians per second
        glm::vec4 Color;
    };

    /// Starts (or restarts) a cycle from time 0; particles alive keep going.
    void Play();
    /// Stops letting out particles; those alive live out their lives.
    void Stop();
    /// Removes every particle at once.
    void Clear();
    /// Lets out `count` particles now (clamped to MaxParticles).
    void Emit(int count);

    bool IsPlaying() const { return _playing; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return _playing || !_live.empty(); }
    size_t ParticleCount() const { return _live.size(); }
    const std::vector<Particle>& Particles() const { return _live; }
    /// Seconds into the current cycle.
    float CycleTime() const { return _time; }

    /// Advances by `delta` seconds (the render module calls it each frame).
    void Simulate(float delta);
    /// True once, when a system that played has stopped and its last particle died; the render
    /// module then applies the StopAction.
    bool TakeFinished();
    /// Applies the StopAction (disable or destroy the object).
    void Finish();
    /// A particle's size and colour at its age, from the start values and the over-life keys.
    float SizeAt(const Particle& particle) const;
    glm::vec4 ColorAt(const Particle& particle) const;

    /// Room for the most particles a cycle keeps alive at once, taken when the system is made,
    /// and counted in the render module's frame lists.
    void OnLoaded() override;
    void OnEnable() override;
    void OnDisable() override;

    ParticleSystem() = default;
    ~ParticleSystem() override;

    static void Reflect(scene::TypeBuilder<ParticleSystem>& type);

private:
    void Spawn();
    float Pick(glm::vec2 range);
    /// The most particles alive at once from the rate and the bursts (at most MaxParticles).
    size_t Peak() const;
    void Reserve();

    std::vector<Particle> _live;
    std::mt19937 _random{1};
    bool _seeded = false;
    bool _playing = false;
    float _time = 0.0f;      // into the cycle (negative during the start delay)
    float _emitCarry = 0.0f; // fraction of a particle owed by the rate
    size_t _nextBurst = 0;
    bool _registered = false;
    bool _finished = false;
    std::vector<size_t> _burstOrder; // indices into Bursts by time
    bool _roomTaken = false;         // counted in the render module's room, with _roomParticles
    size_t _roomParticles = 0;
};

} // namespace engine::render

template <> struct engine::scene::EnumNames<engine::render::ParticleShape> {
    static constexpr std::pair<engine::render::ParticleShape, std::string_view> Values[] = {
        {engine::render::ParticleShape::Point, "Point"},
        {engine::render::ParticleShape::Sphere, "Sphere"},
        {engine::render::ParticleShape::Hemisphere, "Hemisphere"},
        {engine::render::ParticleShape::Cone, "Cone"},
        {engine::render::ParticleShape::Box, "Box"}};
};
template <> struct engine::scene::EnumNames<engine::render::ParticleBlend> {
    static constexpr std::pair<engine::render::ParticleBlend, std::string_view> Values[] = {
        {engine::render::ParticleBlend::Alpha, "Alpha"},
        {engine::render::ParticleBlend::Additive, "Additive"}};
};
template <> struct engine::scene::EnumNames<engine::render::ParticleLook> {
    static constexpr std::pair<engine::render::ParticleLook, std::string_view> Values[] = {
        {engine::render::ParticleLook::Soft, "Soft"},
        {engine::render::ParticleLook::Disc, "Disc"},
        {engine::render::ParticleLook::Square, "Square"},
        {engine::render::ParticleLook::Stretched, "Stretched"}};
};
template <> struct engine::scene::EnumNames<engine::render::ParticleSpace> {
    static constexpr std::pair<engine::render::ParticleSpace, std::string_view> Values[] = {
        {engine::render::ParticleSpace::World, "World"}, {engine::render::ParticleSpace::Local, "Local"}};
};
template <> struct engine::scene::EnumNames<engine::render::ParticleStopAction> {
    static constexpr std::pair<engine::render::ParticleStopAction, std::string_view> Values[] = {
        {engine::render::ParticleStopAction::None, "None"},
        {engine::render::ParticleStopAction::Disable, "Disable"},
        {engine::render::ParticleStopAction::Destroy, "Destroy"}};
};

/// A burst in data files: {"Time": 0.0, "Count": 20}.
template <> struct engine::scene::FieldCodec<engine::render::ParticleBurst> {
    static void Read(engine::render::ParticleBurst& out, const nlohmann::json& v, ReadContext& context);
    static nlohmann::json Write(const engine::render::ParticleBurst& value);
};
