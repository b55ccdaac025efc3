/*
 * Each helper creates an object in the running engine's scenes, places it and then adds a single
 * render component, so a test can adjust the result further before it ticks. The camera and light
 * helpers return the object, while the renderer helper returns the component itself. All hand out
 * references, so a test has nothing to delete.
 */
#pragma once

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "engine/render/VirtualCamera.h"
#include "tests/fixtures/scene/SceneTestContext.h"

/// A scene test context with helpers that build cameras, lights and renderers in code; the render
/// module is the engine's own (headless: the null renderer).
class RenderTestContext : public scene_test::SceneTestContext {
protected:
    // Screen is reached through static calls, so its state is not tied to one context; resetting
    // it here gives each test the same start.
    RenderTestContext() { engine::render::Screen::Reset(); }

    // The lookup result is dereferenced unchecked, so the engine must already hold a render
    // module.
    engine::render::RenderModule& Render() { return *Engine().GetModule<engine::render::RenderModule>(); }

    engine::scene::Object& MakeCamera(const char* name = "Camera", const char* tag = "MainCamera",
                                      glm::vec3 position = {0, 2, -10}) {
        engine::scene::Object& object = Scenes().CreateObject(name);
        object.Tag = tag;
        object.GetTransform().LocalPosition = position;
        object.AddComponent<engine::render::Camera>();
        return object;
    }

    engine::scene::Object& MakeLight(bool shadows = true) {
        engine::scene::Object& object = Scenes().CreateObject("Sun");
        object.GetTransform().SetEulerAngles({50, 30, 0});
        object.AddComponent<engine::render::Light>().Shadows = shadows;
        return object;
    }

    engine::render::MeshRenderer& MakeRenderer(const char* name, engine::render::PrimitiveType type,
                                               glm::vec3 position = {0, 0, 0}) {
        engine::scene::Object& object = Scenes().CreateObject(name);
        object.GetTransform().LocalPosition = position;
        auto& renderer = object.AddComponent<engine::render::MeshRenderer>();
        // Only the mesh is set; any other renderer setting keeps its initial value.
        renderer.SetMesh(engine::render::Primitives::Get(type));
        return renderer;
    }
};
