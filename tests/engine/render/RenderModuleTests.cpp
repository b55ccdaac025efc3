/*
 * Checks what the render module plans to draw, without a GPU backend: a tick ends in a frame of
 * batches and instances, which the tests read through LastFrame and Stats. Meshes and material
 * flags decide how renderers are grouped and ordered, while transforms and colours travel with
 * each instance. The later tests change one thing at a time and tick again, because the module
 * keeps its sort order and instances between frames and must notice each change. Their case tables
 * are sequences, each row starting from the state the row before it left.
 */
#include "tests/engine/render/RenderTestContext.h"

#include "engine/render/Material.h"
#include "tests/engine/ecs/AllocationCounter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using namespace engine::render;

using RenderModuleTest = RenderTestContext;

// Colour travels in the instance and not in the batch, so ten boxes with ten materials still need
// one draw. Ten boxes and four balls make 14 instances in two batches.
TEST_F(RenderModuleTest, RepeatedMeshesShareOneBatchWhateverTheirColour) {
    MakeCamera();
    MakeLight();
    for (int i = 0; i < 10; ++i) {
        MeshRenderer& box = MakeRenderer("Box", PrimitiveType::Box, {float(i), 0, 0});
        box.SetColor({0.1f * float(i), 0.5f, 0.5f, 1.0f}); // an own material each
    }
    for (int i = 0; i < 4; ++i) {
        MakeRenderer("Ball", PrimitiveType::Sphere, {float(i), 2, 0});
    }
    Tick();
    const RenderFrame& frame = Render().LastFrame();
    ASSERT_EQ(frame.Batches.size(), 2u);
    EXPECT_EQ(frame.Instances.size(), 14u);
    uint32_t boxes = 0, balls = 0;
    for (const MeshBatch& batch : frame.Batches) {
        (batch.Source == Primitives::Get(PrimitiveType::Box) ? boxes : balls) += batch.InstanceCount;
    }
    EXPECT_EQ(boxes, 10u);
    EXPECT_EQ(balls, 4u);
    // The instances of the box batch carry their own colours.
    const MeshBatch& boxBatch =
        frame.Batches[0].Source == Primitives::Get(PrimitiveType::Box) ? frame.Batches[0] : frame.Batches[1];
    EXPECT_NE(frame.Instances[boxBatch.FirstInstance].Color,
              frame.Instances[boxBatch.FirstInstance + 1].Color);
    // Sky + 2 shadow-caster batches + 2 batches; no particles, no 2D.
    EXPECT_EQ(Render().Stats().DrawCalls, 5);
    EXPECT_FALSE(Render().Stats().Gpu);
}

// From the camera at z = -10 the near box is 5 m away, the sphere 15 m and the far boxes 30 m.
// Blending needs the farthest drawn first, after the opaque surfaces. The two far boxes can share
// a batch because nothing lies between them in depth; the near box has the same mesh but would be
// drawn too early if it joined them.
TEST_F(RenderModuleTest, UnlitAndTransparentSurfacesSplitBatchesAndTransparentOnesComeLastFarToNear) {
    MakeCamera("Camera", "MainCamera", {0, 0, -10});
    MakeRenderer("Solid", PrimitiveType::Box, {0, 0, 0});
    MakeRenderer("Glow", PrimitiveType::Box, {1, 0, 0}).GetMaterial().Unlit = true;
    MakeRenderer("NearGlass", PrimitiveType::Box, {0, 0, -5}).SetColor({1, 1, 1, 0.5f});
    MakeRenderer("FarGlass", PrimitiveType::Box, {0, 0, 20}).SetColor({1, 1, 1, 0.4f});
    MakeRenderer("FarGlass2", PrimitiveType::Box, {2, 0, 20}).SetColor({1, 1, 1, 0.3f});
    MakeRenderer("MidBubble", PrimitiveType::Sphere, {0, 0, 5}).SetColor({1, 1, 1, 0.6f});
    Tick();
    const RenderFrame& frame = Render().LastFrame();
    // Solid, unlit, then far to near: the two far boxes together, the sphere, the near box.
    ASSERT_EQ(frame.Batches.size(), 5u);
    EXPECT_FALSE(frame.Batches[0].Transparent);
    EXPECT_FALSE(frame.Batches[1].Transparent);
    ASSERT_TRUE(frame.Batches[2].Transparent);
    EXPECT_EQ(frame.Batches[2].InstanceCount, 2u);
    EXPECT_FLOAT_EQ(frame.Instances[frame.Batches[3].FirstInstance].Color.a, 0.6f);
    EXPECT_FLOAT_EQ(frame.Instances[frame.Batches[4].FirstInstance].Color.a, 0.5f);
    EXPECT_FALSE(frame.Batches[2].CastShadows) << "see-through surfaces cast no shadow";
}

TEST_F(RenderModuleTest, DisabledRenderersAndInactiveObjectsAreNotDrawnUntilTheyComeBack) {
    MakeCamera();
    MeshRenderer& a = MakeRenderer("A", PrimitiveType::Box);
    MeshRenderer& b = MakeRenderer("B", PrimitiveType::Box);
    MakeRenderer("C", PrimitiveType::Box).SetMeshName("");
    Tick();
    EXPECT_EQ(Render().LastFrame().Instances.size(), 2u) << "C has no mesh";
    // Two separate ways to vanish: on one the component is switched off, on the other the whole
    // object. Each must also take effect on the way back.
    a.SetEnabled(false);
    b.GetObject().SetActive(false);
    Tick();
    EXPECT_EQ(Render().LastFrame().Instances.size(), 0u);
    a.SetEnabled(true);
    b.GetObject().SetActive(true);
    Tick();
    EXPECT_EQ(Render().LastFrame().Instances.size(), 2u);
    // Destroyed between two frames: the next build must drop the renderer and not reach the gone
    // object through anything kept from the last one.
    Scenes().Destroy(a.GetObject());
    Tick();
    EXPECT_EQ(Render().LastFrame().Instances.size(), 1u);
}

TEST_F(RenderModuleTest, NullRendererCountsTheDrawCallsAGpuWouldIssue) {
    MakeCamera();
    MakeLight(true);
    MakeRenderer("Box", PrimitiveType::Box);
    MakeRenderer("NoShadow", PrimitiveType::Cylinder).CastShadows = false;
    ParticleSystem& sparks = Scenes().CreateObject("Sparks").AddComponent<ParticleSystem>();
    sparks.Bursts = {{0.0f, 5}};
    sparks.Play();
    ParticleSystem& glow = Scenes().CreateObject("Glow").AddComponent<ParticleSystem>();
    glow.Blend = ParticleBlend::Additive;
    glow.EmissionRate = 60;
    DrawList2D& ui = Render().UiDrawList();
    ui.Vertices.resize(4);
    ui.Indices = {0, 1, 2, 0, 2, 3};
    // The third batch has no indices and must not count as a draw.
    ui.Batches = {
        {nullptr, 0, 3, glm::vec4(0)}, {nullptr, 3, 3, glm::vec4(0)}, {nullptr, 6, 0, glm::vec4(0)}};
    Tick();
    // Sky 1 + shadow casters 1 + batches 2 + alpha and additive particles 2 + 2D batches with triangles 2.
    EXPECT_EQ(Render().Stats().DrawCalls, 8);
    EXPECT_EQ(Render().Stats().PlannedDrawCalls, 8);
    EXPECT_EQ(Render().Stats().Particles, 6);
    EXPECT_TRUE(Render().UiDrawList().Batches.empty()) << "the list is cleared once drawn";
    Tick();
    EXPECT_EQ(Render().Stats().DrawCalls, 6) << "the 2D list was not refilled";
}

// The tag beats creation order: the tagged camera is made last and still wins. Once it is inactive
// and the first is disabled, the search has to pass over both and land on the second. With no
// camera at all the result is null, so callers must be ready for that.
TEST_F(RenderModuleTest, MainCameraIsTheOneTaggedSoElseTheFirstActive) {
    EXPECT_EQ(Camera::Main(), nullptr);
    engine::scene::Object& first = MakeCamera("First", "Untagged");
    engine::scene::Object& second = MakeCamera("Second", "Untagged");
    EXPECT_EQ(Camera::Main(), first.GetComponent<Camera>());
    engine::scene::Object& tagged = MakeCamera("Tagged", "MainCamera");
    EXPECT_EQ(Camera::Main(), tagged.GetComponent<Camera>());
    tagged.SetActive(false);
    first.GetComponent<Camera>()->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second.GetComponent<Camera>());
}

TEST_F(RenderModuleTest, CameraProjectsPointsToPixelsAndRaysBack) {
    engine::scene::Object& object = MakeCamera("Camera", "MainCamera", {0, 0, -10});
    Camera& camera = *object.GetComponent<Camera>();
    const glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, Screen::Width() / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, Screen::Height() / 2.0f, 1e-3f);
    // The z of a screen point is the distance ahead of the camera in world units, here 10. It
    // turns negative behind the camera, which lets a caller tell such a point from one in view.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    const glm::vec3 right = camera.WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(right.x, centre.x) << "+X is to the right";
    EXPECT_GT(right.y, centre.y) << "+Y is up";
    EXPECT_LT(camera.WorldToScreenPoint({0, 0, -20}).z, 0.0f) << "behind the camera";
    const Camera::Ray ray = camera.ScreenPointToRay(glm::vec2(right));
    // Cuts the ray with the plane z = 0. A ray from z = -10 with Direction.z = 0.5 needs a factor
    // of 10 / 0.5 = 20; a Direction.z of 0 would have no answer. The result has to be the (1, 1)
    // that was projected above.
    const glm::vec3 hit = ray.Origin + ray.Direction * ((0.0f - ray.Origin.z) / ray.Direction.z);
    EXPECT_NEAR(hit.x, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 1.0f, 1e-3f);
}

// A renderer starts out with the shared asset and takes an own copy once its colour is set, by the
// file or in play. A and B only name the asset, so they share it; C also names a colour and gets a
// copy.
TEST_F(RenderModuleTest, RendererColourChangesOnlyThatRendererAndTheSharedMaterialStays) {
    Write("materials/Crate.json",
          R"({"type": "Material", "Color": [0.5, 0.3, 0.1, 1], "Emission": [0.1, 0, 0]})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer", "Mesh": "Box",
                                      "Materials": [{"asset": "materials/Crate.json"}]}]},
        {"name": "B", "components": [{"type": "MeshRenderer", "Mesh": "Box",
                                      "Materials": [{"asset": "materials/Crate.json"}]}]},
        {"name": "C", "components": [{"type": "MeshRenderer", "Mesh": "Sphere", "Color": [0, 1, 0, 1],
                                      "Materials": [{"asset": "materials/Crate.json"}]}]}
    ]})"))
        << (Log.Lines().empty() ? "" : Log.Lines().back());
    MeshRenderer& a = Get<MeshRenderer>("A");
    MeshRenderer& b = Get<MeshRenderer>("B");
    MeshRenderer& c = Get<MeshRenderer>("C");
    EXPECT_EQ(a.GetSharedMaterial(), b.GetSharedMaterial());
    EXPECT_FALSE(a.HasOwnMaterial());
    EXPECT_EQ(c.GetColor(), glm::vec4(0, 1, 0, 1)) << "the file's colour wins over the material's";
    EXPECT_EQ(c.MaterialAt(0)->Emission, glm::vec3(0.1f, 0, 0)) << "the rest of the material is kept";

    // Animation and tweens drive the colour through the reflected property as four floats.
    const engine::scene::FieldInfo* field = a.GetTypeInfo()->FindField("Color");
    ASSERT_NE(field, nullptr);
    // The array passed below holds exactly four floats, so the count is settled before SetFloats
    // reads it.
    ASSERT_EQ(field->FloatCount, 4);
    const float red[4] = {1, 0, 0, 1};
    field->SetFloats(a, red);
    EXPECT_EQ(a.GetColor(), glm::vec4(1, 0, 0, 1));
    // B and the asset are read after A was changed: had the write gone to the shared material,
    // both would be red now.
    EXPECT_EQ(b.GetColor(), glm::vec4(0.5f, 0.3f, 0.1f, 1));
    EXPECT_EQ(b.GetSharedMaterial()->Color, glm::vec4(0.5f, 0.3f, 0.1f, 1));
    // Writing gives the colour in effect, even for a renderer that set none and takes it from the
    // material.
    EXPECT_EQ(field->Write(b), nlohmann::json({0.5f, 0.3f, 0.1f, 1.0f}));
    EXPECT_EQ(a.GetTypeInfo()->FindField("Mesh")->Write(c), "Sphere");
}

// A look switched in play (an enemy's dead material) goes into every slot in place: an own copy
// takes the new material's values but keeps its colour, a renderer without materials gets one,
// and a renderer that has its slots allocates nothing.
TEST_F(RenderModuleTest, EveryMaterialSwitchedInPlaceKeepsTheOwnColourAndAllocatesNothing) {
    Write("materials/Crate.json", R"({"type": "Material", "Color": [0.5, 0.3, 0.1, 1]})");
    Write("materials/Dead.json", R"({"type": "Material", "Color": [0.2, 0.2, 0.2, 1], "Emission": [0.3, 0, 0],
                                     "Unlit": true})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
        {"name": "Two", "components": [{"type": "MeshRenderer", "Mesh": "Box", "Materials": [
            {"asset": "materials/Crate.json"}, {"asset": "materials/Crate.json"}]}]},
        {"name": "Tinted", "components": [{"type": "MeshRenderer", "Mesh": "Box", "Color": [0, 1, 0, 1],
                                           "Materials": [{"asset": "materials/Crate.json"}]}]},
        {"name": "Bare", "components": [{"type": "MeshRenderer", "Mesh": "Box"}]}
    ]})"))
        << (Log.Lines().empty() ? "" : Log.Lines().back());
    auto* dead = Engine().Assets().LoadAs<Material>("materials/Dead.json");
    ASSERT_NE(dead, nullptr);
    MeshRenderer& two = Get<MeshRenderer>("Two");
    MeshRenderer& tinted = Get<MeshRenderer>("Tinted");
    MeshRenderer& bare = Get<MeshRenderer>("Bare");
    const engine::scene::Ref<Material> deadRef = dead; // the material's handle is made on first use
    const bool counted = ecs_test::AllocationCounter::IsInstalled();
    {
        // The counter spans just the two calls under test. Bare is switched outside, as it has no
        // slot yet and may need memory for one.
        ecs_test::AllocationCounter counter;
        two.SetEveryMaterial(deadRef);
        tinted.SetEveryMaterial(deadRef);
        if (counted) {
            EXPECT_EQ(counter.Count(), 0u);
        }
    }
    bare.SetEveryMaterial(deadRef);
    ASSERT_EQ(two.MaterialSlots(), 2u);
    EXPECT_EQ(two.MaterialAt(0), dead);
    EXPECT_EQ(two.MaterialAt(1), dead);
    EXPECT_EQ(bare.MaterialAt(0), dead);
    ASSERT_TRUE(tinted.HasOwnMaterial());
    // The own copy still knows the asset it is based on, so the switch moves both: the base
    // becomes Dead, and the copy takes over its emission and unlit flag under the kept green.
    EXPECT_EQ(tinted.GetSharedMaterial(), dead);
    EXPECT_EQ(tinted.GetColor(), glm::vec4(0, 1, 0, 1)) << "the colour set on the renderer stays";
    EXPECT_EQ(tinted.MaterialAt(0)->Emission, glm::vec3(0.3f, 0, 0));
    EXPECT_TRUE(tinted.MaterialAt(0)->Unlit);
    // Switching replaces what the slots refer to; had it written into the material found there,
    // the Crate asset would now be grey.
    EXPECT_EQ(Engine().Assets().LoadAs<Material>("materials/Crate.json")->Color, glm::vec4(0.5f, 0.3f, 0.1f, 1));
    Tick();
    const RenderFrame& frame = Render().LastFrame();
    size_t unlit = 0;
    for (const MeshBatch& batch : frame.Batches) {
        unlit += batch.Unlit ? batch.InstanceCount : 0;
    }
    // Two has two slots and the others one each: 2 + 1 + 1 = 4 instances.
    EXPECT_EQ(unlit, 4u) << "the next frame draws every slot in the new look";
}

// Two grades of bad data: a colour channel below 0 fails the scene load, while an unknown mesh
// name is only logged and leaves the renderer without a mesh.
TEST_F(RenderModuleTest, BadRendererDataIsOneClearErrorAndAnUnknownMeshNameIsLogged) {
    Write("materials/Bad.json", R"({"type": "Material", "Color": [1, -1, 0, 1]})");
    EXPECT_FALSE(LoadScene(R"({"objects": [{"name": "A", "components": [
        {"type": "MeshRenderer", "Materials": [{"asset": "materials/Bad.json"}]}]}]})"));
    EXPECT_TRUE(Log.Contains("Color: every channel is a number of 0 or more"));
    Log.Clear();
    ASSERT_TRUE(LoadScene(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "Mesh": "Cube"}]}]})"));
    EXPECT_TRUE(Log.Contains("MeshRenderer on 'A': no primitive mesh is called 'Cube'"));
    EXPECT_EQ(Get<MeshRenderer>("A").GetMesh(), nullptr);
}

TEST_F(RenderModuleTest, DynamicMeshIsDrawnWithTheTrianglesSetAtRunTime) {
    MakeCamera();
    engine::scene::Object& object = Scenes().CreateObject("ViewCone");
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    Tick();
    EXPECT_TRUE(Render().LastFrame().Batches.empty());
    // Asking for the dynamic mesh gives the renderer one to be filled by the caller; before this
    // it had no mesh and made no batch.
    Mesh& mesh = renderer.DynamicMesh();
    // The winding decides the side: (-1, 0, 3) x (1, 0, 3) = (0, 6, 0), which is the +Y normal
    // checked below.
    mesh.Set({{0, 0, 0}, {-1, 0, 3}, {1, 0, 3}}, {0, 1, 2});
    EXPECT_EQ(renderer.GetMeshName(), "Dynamic");
    Tick();
    ASSERT_EQ(Render().LastFrame().Batches.size(), 1u);
    EXPECT_EQ(Render().LastFrame().Batches[0].Source->TriangleCount(), 1u);
    EXPECT_NEAR(mesh.Normals()[0].y, 1.0f, 1e-5f);
}

// KeySorts counts how often the draw order was sorted. Mesh and unlit flag are part of the key and
// transforms are not, so the test looks at both sides: a missed sort shows up as wrong batches, a
// needless one as a wrong count.
TEST_F(RenderModuleTest, DrawOrderIsSortedOnlyWhenARendererOrAKeyChangesAndFollowsTheChange) {
    MakeCamera();
    MakeLight();
    MeshRenderer& box = MakeRenderer("Box", PrimitiveType::Box, {0, 0, 0});
    MeshRenderer& ball = MakeRenderer("Ball", PrimitiveType::Sphere, {2, 0, 0});
    MeshRenderer& box2 = MakeRenderer("Box2", PrimitiveType::Box, {4, 0, 0});
    Tick();
    using Seen = std::vector<std::tuple<const Mesh*, uint32_t, bool>>; // mesh, instances, unlit
    const auto batches = [&] {
        Seen seen;
        for (const MeshBatch& batch : Render().LastFrame().Batches) {
            // Each instance must be drawn with the mesh of its batch: a stale order mixes them.
            seen.emplace_back(batch.Source.get(), batch.InstanceCount, batch.Unlit);
        }
        return seen;
    };
    const Mesh* boxMesh = Primitives::Get(PrimitiveType::Box).get();
    const Mesh* ballMesh = Primitives::Get(PrimitiveType::Sphere).get();
    // Batches in mesh-id order (the key's high bits), whatever the ids came out as.
    const auto ordered = [&](Seen v) {
        // Ids depend on which mesh was made first, so the expected list is sorted by them at run
        // time instead of being written in a fixed order.
        std::sort(v.begin(), v.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a)->Id() < std::get<0>(b)->Id(); });
        return v;
    };
    ASSERT_EQ(batches(), ordered({{boxMesh, 2, false}, {ballMesh, 1, false}}));

    // Moving bodies and the camera change no key: no sort however many frames pass.
    uint64_t sorts = Render().Stats().KeySorts;
    for (int i = 0; i < 5; ++i) {
        box.GetTransform().LocalPosition.y += 1.0f;
        Tick();
    }
    EXPECT_EQ(Render().Stats().KeySorts, sorts);

    struct Case {
        const char* What;
        std::function<void()> Change;
        Seen Expected;
    };
    // Rows build on each other. Box2 becomes a sphere, giving 1 box and 2 spheres; Ball goes off
    // and on again; Box turns unlit, which is why the lit Box3 added last makes a third batch
    // instead of joining it.
    const Case cases[] = {
        {"a mesh swapped", [&] { box2.SetMesh(Primitives::Get(PrimitiveType::Sphere)); },
         ordered({{boxMesh, 1, false}, {ballMesh, 2, false}})},
        {"a renderer disabled", [&] { ball.SetEnabled(false); },
         ordered({{boxMesh, 1, false}, {ballMesh, 1, false}})},
        {"a renderer enabled again", [&] { ball.SetEnabled(true); },
         ordered({{boxMesh, 1, false}, {ballMesh, 2, false}})},
        {"a material turned unlit", [&] { box.GetMaterial().Unlit = true; },
         ordered({{boxMesh, 1, true}, {ballMesh, 2, false}})},
        {"a renderer added",
         [&] {
             MakeRenderer("Box3", PrimitiveType::Box, {6, 0, 0});
         },
         ordered({{boxMesh, 1, false}, {boxMesh, 1, true}, {ballMesh, 2, false}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        sorts = Render().Stats().KeySorts;
        c.Change();
        Tick();
        EXPECT_EQ(Render().Stats().KeySorts, sorts + 1);
        EXPECT_EQ(batches(), c.Expected);
        Tick();
        EXPECT_EQ(Render().Stats().KeySorts, sorts + 1) << "a steady frame sorted again";
    }
}

TEST_F(RenderModuleTest, RenderersUnderASharedParentFollowEveryWriteInTheNextFrame) {
    MakeCamera();
    MakeLight();
    // Two renderers under one parent: the build checks the parent once for both.
    engine::scene::Object& parent = Scenes().CreateObject("Parent");
    engine::scene::Object& other = Scenes().CreateObject("Other");
    other.GetTransform().LocalPosition = {0, 0, 50};
    MeshRenderer& a = MakeRenderer("A", PrimitiveType::Box, {1, 0, 0});
    MeshRenderer& b = MakeRenderer("B", PrimitiveType::Box, {-1, 0, 0});
    // Passing false keeps the local values: under a parent at the origin the two stay at x = 1 and
    // x = -1, and under Other the second ends up at (-1, 0, 50).
    a.GetTransform().SetParent(&parent.GetTransform(), false);
    b.GetTransform().SetParent(&parent.GetTransform(), false);
    // Column 3 of the model matrix is the translation. Sorting by z, then x, gives a fixed order
    // to compare, so the test does not depend on the order of instances in the frame.
    const auto drawn = [&] {
        std::vector<glm::vec3> positions;
        for (const MeshInstance& instance : Render().LastFrame().Instances) {
            positions.emplace_back(instance.Model[3]);
        }
        std::sort(positions.begin(), positions.end(),
                  [](const glm::vec3& l, const glm::vec3& r) { return l.z != r.z ? l.z < r.z : l.x < r.x; });
        return positions;
    };
    Tick();
    ASSERT_EQ(drawn(), (std::vector<glm::vec3>{{-1, 0, 0}, {1, 0, 0}}));

    // The local position and rotation are plain fields, so a write calls nothing and the build has
    // to find the change itself. Turning 90 degrees about Y takes the child at x = 1 to z = -1,
    // and later the one at local x = 2 to z = -2. Once B has moved to Other, the last row may move
    // only A.
    const struct {
        const char* What;
        std::function<void()> Change;
        std::vector<glm::vec3> Expected;
    } cases[] = {
        {"the parent's field written directly", [&] { parent.GetTransform().LocalPosition = {0, 3, 0}; },
         {{-1, 3, 0}, {1, 3, 0}}},
        {"the parent turned", [&] { parent.GetTransform().LocalRotation = engine::scene::EulerDegreesToQuat({0, 90, 0}); },
         {{0, 3, -1}, {0, 3, 1}}},
        {"one child's field written", [&] { a.GetTransform().LocalPosition = {2, 0, 0}; },
         {{0, 3, -2}, {0, 3, 1}}},
        {"one child moved to another parent", [&] { b.GetTransform().SetParent(&other.GetTransform(), false); },
         {{0, 3, -2}, {-1, 0, 50}}},
        {"the old parent moved after the move", [&] { parent.GetTransform().LocalPosition = {0, 5, 0}; },
         {{0, 5, -2}, {-1, 0, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change();
        Tick();
        const std::vector<glm::vec3> positions = drawn();
        ASSERT_EQ(positions.size(), c.Expected.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_NEAR(glm::distance(positions[i], c.Expected[i]), 0.0f, 1e-4f) << i;
        }
    }
}

TEST_F(RenderModuleTest, KeptInstancesFollowDirectMaterialWritesDeepMovesReparentingAndTransparentDepth) {
    MakeCamera();
    MakeLight();
    // Each renderer is told apart by its red channel; the frame keeps its opaque part between
    // builds, so every change below must still reach the instance it belongs to.
    engine::scene::Object& grand = Scenes().CreateObject("Grand");
    engine::scene::Object& middle = Scenes().CreateObject("Middle");
    engine::scene::Object& other = Scenes().CreateObject("Other");
    other.GetTransform().LocalPosition = {0, 0, 30};
    // A chain of three, Grand, Middle, then the renderer, so a move at the top has to pass through
    // a link that did not change itself.
    middle.GetTransform().SetParent(&grand.GetTransform(), false);
    MeshRenderer& deep = MakeRenderer("Deep", PrimitiveType::Box, {1, 0, 0});
    deep.GetTransform().SetParent(&middle.GetTransform(), false);
    deep.SetColor({0.1f, 1, 1, 1});
    MakeRenderer("Still", PrimitiveType::Box, {-3, 0, 0}).SetColor({0.2f, 1, 1, 1});
    MeshRenderer& nearGlass = MakeRenderer("NearGlass", PrimitiveType::Sphere, {0, 0, 2});
    nearGlass.SetColor({0.3f, 1, 1, 0.5f});
    MakeRenderer("FarGlass", PrimitiveType::Sphere, {0, 0, 10}).SetColor({0.4f, 1, 1, 0.5f});
    // The pointer goes into the last frame's instances, so use it before the next tick builds
    // another. Null means that no instance with this red was drawn.
    const auto find = [&](float red) -> const MeshInstance* {
        for (const MeshInstance& instance : Render().LastFrame().Instances) {
            if (std::abs(instance.Color.r - red) < 1e-6f) {
                return &instance;
            }
        }
        return nullptr;
    };
    // Walks the instances inside the batches, so the order comes out the same whether the two
    // spheres share a batch or have one each.
    const auto transparentOrder = [&] {
        std::vector<float> reds;
        for (const MeshBatch& batch : Render().LastFrame().Batches) {
            for (uint32_t i = 0; i < batch.InstanceCount && batch.Transparent; ++i) {
                reds.push_back(Render().LastFrame().Instances[batch.FirstInstance + i].Color.r);
            }
        }
        return reds;
    };
    Tick();
    ASSERT_NE(find(0.1f), nullptr);
    ASSERT_EQ(transparentOrder(), (std::vector<float>{0.4f, 0.3f}));

    // Deep sits at local (1, 0, 0): Grand at y = 4 lifts it to (1, 4, 0), and hanging Middle under
    // Other at z = 30 gives (1, 0, 30), after which Grand must have no effect. The emission from
    // the first row has to survive the later ones. In the last row the glass moved from z = 2 to z
    // = 40 is the far one and goes first.
    const struct {
        const char* What;
        std::function<void()> Change;
        glm::vec3 DeepAt;
        glm::vec3 DeepEmission;
        std::vector<float> Transparent;
    } cases[] = {
        {"an own material's emission written directly", [&] { deep.GetMaterial().Emission = {0, 2, 0}; },
         {1, 0, 0}, {0, 2, 0}, {0.4f, 0.3f}},
        {"the grandparent moved", [&] { grand.GetTransform().LocalPosition = {0, 4, 0}; },
         {1, 4, 0}, {0, 2, 0}, {0.4f, 0.3f}},
        {"the middle link re-parented", [&] { middle.GetTransform().SetParent(&other.GetTransform(), false); },
         {1, 0, 30}, {0, 2, 0}, {0.4f, 0.3f}},
        {"the old grandparent moved after it lost the link", [&] { grand.GetTransform().LocalPosition = {9, 9, 9}; },
         {1, 0, 30}, {0, 2, 0}, {0.4f, 0.3f}},
        {"a transparent renderer moved behind the other",
         [&] { nearGlass.GetTransform().LocalPosition = {0, 0, 40}; }, {1, 0, 30}, {0, 2, 0}, {0.3f, 0.4f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Change();
        Tick();
        const MeshInstance* instance = find(0.1f);
        ASSERT_NE(instance, nullptr);
        EXPECT_NEAR(glm::distance(glm::vec3(instance->Model[3]), c.DeepAt), 0.0f, 1e-4f);
        EXPECT_EQ(glm::vec3(instance->Emission), c.DeepEmission);
        ASSERT_NE(find(0.2f), nullptr);
        // No row touches this renderer; it shows that updating Deep does not write into a
        // neighbour's instance.
        EXPECT_EQ(glm::vec3(find(0.2f)->Model[3]), glm::vec3(-3, 0, 0));
        EXPECT_EQ(transparentOrder(), c.Transparent);
    }
}

TEST_F(RenderModuleTest, OnDemandFramesSkippedWhileUnreadStillShowTheSceneAsItStandsWhenRead) {
    // With this on, a frame is built when LastFrame or Stats is read and not in each tick, so
    // changes from unread ticks pile up until then.
    Render().SetBuildOnDemand(true);
    MakeCamera();
    MakeLight(true);
    MeshRenderer& box = MakeRenderer("Box", PrimitiveType::Box, {1, 0, 0});
    MeshRenderer& ball = MakeRenderer("Ball", PrimitiveType::Sphere, {0, 3, 0});
    Tick();
    ASSERT_EQ(Render().LastFrame().Instances.size(), 2u);

    // Several unread frames, each changing what is drawn: the read sees the last of them.
    const auto modelOf = [&](const MeshRenderer& r) {
        for (const MeshInstance& instance : Render().LastFrame().Instances) {
            // Matrices are compared exactly with the transform's present state, so an instance
            // kept from before the move does not match.
            if (instance.Model == r.GetTransform().LocalToWorld()) {
                return true;
            }
        }
        return false;
    };
    box.GetTransform().LocalPosition = {4, 0, 0};
    Tick();
    box.GetTransform().LocalPosition = {5, 1, 0};
    // Destroyed while no frame is being read: the next build must not touch the ball through
    // anything kept from the first.
    Scenes().Destroy(ball.GetObject());
    Tick();
    MeshRenderer& later = MakeRenderer("Later", PrimitiveType::Box, {-2, 0, 0});
    Tick(3);
    ASSERT_EQ(Render().LastFrame().Instances.size(), 2u);
    EXPECT_TRUE(modelOf(box)) << "the box where it was moved last";
    EXPECT_TRUE(modelOf(later));
    ASSERT_EQ(Render().LastFrame().Batches.size(), 1u) << "both boxes in one batch";
    EXPECT_EQ(Render().Stats().DrawCalls, 3) << "sky, shadow casters, boxes";
    // 1 + 1 + 1 + 3 ticks: frames that were not read are counted too.
    EXPECT_EQ(Render().FrameCount(), 6);

    // A frame with its own 2D list is built as it ends, before the list is cleared.
    DrawList2D& ui = Render().UiDrawList();
    ui.Vertices.resize(3);
    ui.Indices = {0, 1, 2};
    ui.Batches = {{nullptr, 0, 3, glm::vec4(0)}};
    // Three draws as before plus the one 2D batch make 4. A build put off until the read would
    // find the list already empty and count 3.
    Tick();
    EXPECT_EQ(Render().Stats().DrawCalls, 4);
    Tick();
    EXPECT_EQ(Render().Stats().DrawCalls, 3);
}
