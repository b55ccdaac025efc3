/*
 * Drives particle systems with fixed frame times and checks how many particles live, where they
 * are and when a system ends. A test sets the fields first and then ticks, since playback starts
 * by itself unless PlayOnAwake is off. Expected counts and positions are worked out by hand from
 * the step length. The last test loads the effect templates from the source tree's assets with an
 * engine of its own.
 */
#include "tests/engine/render/RenderTestContext.h"

#include "engine/core/Random.h"
#include "engine/scene/Template.h"

#include <filesystem>

using namespace engine::render;

namespace {

class ParticleSystemTest : public RenderTestContext {
protected:
    ParticleSystem& MakeSystem(const char* name = "Fx") {
        engine::scene::Object& object = Scenes().CreateObject(name);
        auto& system = object.AddComponent<ParticleSystem>();
        return system;
    }
};

} // namespace

TEST_F(ParticleSystemTest, BurstsLetOutTheirCountAndParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& fx = MakeSystem();
    fx.PlayOnAwake = false;
    fx.Looping = false;
    fx.EmissionRate = 0;
    fx.Duration = 1.0f;
    fx.StartLifetime = {0.5f, 0.5f};
    fx.Bursts = {{0.25f, 7}, {0.0f, 12}};
    fx.Play();
    // Steps of 1/8 s add up exactly; a particle is born at the end of the frame that lets it out.
    Tick(1, 0.125f);
    EXPECT_EQ(fx.ParticleCount(), 12u) << "the burst at 0 goes first, whatever its place in the list";
    Tick(1, 0.125f);
    // The second burst is due at 0.25 s, which is where this frame ends: 12 + 7 = 19.
    EXPECT_EQ(fx.ParticleCount(), 19u);
    Tick(3, 0.125f); // the first 12 are 0.5 s old
    EXPECT_EQ(fx.ParticleCount(), 7u);
    // The clock reaches 0.75 s, and the 7 born at 0.25 s come to the end of their 0.5 s.
    Tick(1, 0.125f);
    EXPECT_EQ(fx.ParticleCount(), 0u);
    EXPECT_TRUE(fx.IsPlaying()) << "the cycle is 1 s long";
    Tick(2, 0.125f);
    EXPECT_FALSE(fx.IsPlaying());
    EXPECT_FALSE(fx.IsAlive());
}

TEST_F(ParticleSystemTest, RateEmitsEvenlyAcrossFramesAndLoops) {
    ParticleSystem& fx = MakeSystem();
    // At 32 a second each frame of 1/64 s is owed half a particle, so the fraction has to carry
    // over; rounded down per frame, the rate would let nothing out.
    fx.EmissionRate = 32;
    fx.Duration = 0.5f;
    fx.StartLifetime = {10, 10};
    fx.Bursts = {{0.0f, 3}};
    Tick(64, 1.0f / 64.0f); // exactly one second
    // 32 from the rate, and the burst at the start of each cycle: 0, 0.5 and the one just begun at 1.0.
    EXPECT_EQ(fx.ParticleCount(), 32u + 3u * 3u);
    fx.Stop();
    Tick(10, 1.0f / 64.0f);
    EXPECT_EQ(fx.ParticleCount(), 41u) << "stopping lets the living ones be";
    fx.Clear();
    EXPECT_EQ(fx.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmissionAndTimeScaleZeroFreezes) {
    ParticleSystem& fx = MakeSystem();
    fx.Bursts = {{0.0f, 500}};
    fx.EmissionRate = 0;
    fx.MaxParticles = 40;
    fx.StartLifetime = {5, 5};
    Tick(1, 0.1f);
    EXPECT_EQ(fx.ParticleCount(), 40u);
    const glm::vec3 before = fx.Particles()[0].Position;
    // A time scale of 0 gives frames of no length, so the position must stay equal to the last
    // bit.
    engine::Time::SetTimeScale(0.0f);
    Tick(5, 0.1f);
    EXPECT_EQ(fx.Particles()[0].Position, before);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
    auto run = [this](uint32_t seed) {
        // Seeded before the system exists, so the random numbers of a run come from the same start
        // of the sequence.
        engine::Random::Seed(seed);
        ParticleSystem& fx = MakeSystem();
        fx.Shape = ParticleShape::Sphere;
        fx.StartSpeed = {1, 5};
        fx.StartLifetime = {0.5f, 2.0f};
        fx.GravityModifier = 1;
        fx.Play();
        Tick(20, 0.05f);
        std::vector<float> trace;
        for (const ParticleSystem::Particle& p : fx.Particles()) {
            trace.insert(trace.end(), {p.Position.x, p.Position.y, p.Position.z, p.Lifetime});
        }
        // The trace holds plain copies, so the object can go. The tick afterwards lets the removal
        // finish; a system left over could draw from the same random sequence in the next run.
        Scenes().Destroy(fx.GetObject());
        Tick();
        return trace;
    };
    const std::vector<float> first = run(42);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run(42));
    EXPECT_NE(first, run(43));
}

TEST_F(ParticleSystemTest, GravityDragAndShapeMoveParticlesAsSet) {
    ParticleSystem& fx = MakeSystem();
    fx.GetTransform().LocalPosition = {0, 10, 0};
    fx.Shape = ParticleShape::Point;
    fx.StartSpeed = {0, 0};
    fx.GravityModifier = 1;
    fx.EmissionRate = 0;
    fx.StartLifetime = {10, 10};
    fx.Emit(1);
    // The speed grows before each move, hence the sum of 55 and y = 4.60. Moving first would give
    // a sum of 45 and y = 5.59.
    Tick(10, 0.1f);
    ASSERT_EQ(fx.ParticleCount(), 1u);
    // Semi-implicit Euler over 10 steps of 0.1 s: y = 10 - g * dt^2 * (1 + 2 + ... + 10).
    EXPECT_NEAR(fx.Particles()[0].Position.y, 10.0f - 9.81f * 0.01f * 55.0f, 1e-3f);

    ParticleSystem& cone = MakeSystem("Cone");
    cone.Shape = ParticleShape::Cone;
    cone.ShapeAngle = 10;
    cone.StartSpeed = {3, 3};
    cone.Bursts = {{0, 50}};
    cone.EmissionRate = 0;
    Tick(1, 0.01f);
    for (const ParticleSystem::Particle& p : cone.Particles()) {
        // Each particle starts at speed 3, so Velocity.y / 3 is the cosine of its angle to +Y; 10
        // degrees gives 0.985, or a y of at least 2.95.
        ASSERT_GE(p.Velocity.y / 3.0f, std::cos(glm::radians(10.0f)) - 1e-4f) << "inside the cone around +Y";
    }
}

TEST_F(ParticleSystemTest, AOneShotWithDestroyRemovesItsObjectWhenDone) {
    ParticleSystem& fx = MakeSystem("Pop");
    fx.Looping = false;
    fx.Duration = 0.2f;
    fx.EmissionRate = 0;
    fx.Bursts = {{0, 5}};
    fx.StartLifetime = {0.3f, 0.3f};
    fx.StopAction = ParticleStopAction::Destroy;
    Tick(3, 0.1f);
    // The 0.2 s cycle is over, but the burst, born at the end of the first frame, is only 0.2 s
    // into its 0.3 s, so the object has to wait for its particles.
    EXPECT_NE(Scenes().FindObject("Pop"), nullptr);
    Tick(3, 0.1f);
    EXPECT_EQ(Scenes().FindObject("Pop"), nullptr);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirKeysOverLife) {
    ParticleSystem& fx = MakeSystem();
    fx.SizeOverLife = {0.0f, 1.0f, 0.0f};
    fx.ColorOverLife = {{1, 1, 1, 1}, {1, 0, 0, 0}};
    ParticleSystem::Particle p{};
    p.Size = 2.0f;
    p.Lifetime = 1.0f;
    p.Color = {1, 1, 1, 1};
    p.Age = 0.25f;
    // Keys are spread evenly over life, the sizes at 0, 0.5 and 1. At age 0.25 the size factor is
    // half way from 0 to 1, so 2 * 0.5 = 1, and green is a quarter of the way from 1 to 0.
    EXPECT_FLOAT_EQ(fx.SizeAt(p), 1.0f);
    EXPECT_FLOAT_EQ(fx.ColorAt(p).g, 0.75f);
    p.Age = 0.5f;
    EXPECT_FLOAT_EQ(fx.SizeAt(p), 2.0f);
    EXPECT_FLOAT_EQ(fx.ColorAt(p).a, 0.5f);
}

TEST_F(ParticleSystemTest, BadBurstsInAFileAreAClearError) {
    // The first burst is valid, so the message has to name the second by its index, counted from
    // 0. One bad element fails the whole load.
    EXPECT_FALSE(LoadScene(R"({"objects": [{"name": "Fx", "components": [
        {"type": "ParticleSystem", "Bursts": [{"Time": 0, "Count": 3}, {"Time": 0.5, "Amount": 2}]}]}]})"));
    EXPECT_TRUE(Log.Contains("/objects/0/components/0/Bursts"));
    EXPECT_TRUE(Log.Contains("element 1: a burst has no field 'Amount' (Time, Count)"));
}

// Each effect template of the game loads, plays and shows particles within its first frames, and
// the one-shots are over within a few seconds.
TEST(ParticleTemplates, EveryEffectLoadsPlaysAndOneShotsEnd) {
    engine::Engine engine(std::filesystem::path(GG_SOURCE_DIR) / "assets");
    const std::filesystem::path folder = std::filesystem::path(GG_SOURCE_DIR) / "assets" / "templates" / "fx";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string path = "templates/fx/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        auto* prefab = engine.Assets().LoadAs<engine::scene::Template>(path);
        ASSERT_NE(prefab, nullptr);
        engine::scene::Object* object = engine.Scenes().Instantiate(*prefab);
        ASSERT_NE(object, nullptr);
        // Turns empty when the object is destroyed, which a one-shot may do to itself while it is
        // ticked below.
        const engine::scene::Ref<engine::scene::Object> alive(object);
        // An effect may be one object or a parent with one system per child.
        std::vector<engine::scene::Ref<ParticleSystem>> systems;
        for (ParticleSystem* s : object->GetComponents<ParticleSystem>()) {
            systems.emplace_back(s);
        }
        for (engine::scene::Transform* child : object->GetTransform().Children()) {
            for (ParticleSystem* s : child->GetObject().GetComponents<ParticleSystem>()) {
                systems.emplace_back(s);
            }
        }
        ASSERT_FALSE(systems.empty());
        bool looping = false;
        for (const auto& s : systems) {
            looping = looping || s->Looping;
        }
        // The peak over ten frames, because a system may start late or lose its particles between
        // two looks.
        size_t most = 0;
        for (int frame = 0; frame < 10; ++frame) {
            engine.Tick(1.0f / 60.0f);
            size_t count = 0;
            for (const auto& s : systems) {
                count += s ? s->ParticleCount() : 0;
            }
            most = std::max(most, count);
        }
        EXPECT_GT(most, 0u);
        if (!looping) {
            for (int frame = 0; frame < 300; ++frame) {
                engine.Tick(1.0f / 60.0f);
            }
            for (const auto& s : systems) {
                EXPECT_TRUE(!s || !s->IsAlive());
            }
        }
        if (alive) {
            engine.Scenes().Destroy(*alive);
        }
        engine.Tick(1.0f / 60.0f);
        ++seen;
    }
    // An empty folder would run none of the checks above and still pass; this floor catches it.
    EXPECT_GE(seen, 7);
}
