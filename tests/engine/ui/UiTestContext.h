#pragma once

#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

#include <gtest/gtest.h>

#include <filesystem>

/// An engine on the real assets with a UI module, a portrait 540 x 960 screen (half the
/// reference resolution) and helpers to build UI trees and drive the pointer frame by frame.
class UiTestContext : public ::testing::Test {
protected:
    engine::Engine engine{std::filesystem::path(GG_SOURCE_DIR) / "assets"};
    engine::scene::SceneManager& scenes = engine.Scenes();
    engine::ui::UiModule& ui = *engine.GetModule<engine::ui::UiModule>();

    void SetUp() override { engine::input::Input::Reset(); }
    void TearDown() override { engine::input::Input::Reset(); }

    engine::scene::Object& MakeCanvas(const char* name = "Canvas") {
        engine::scene::Object& object = scenes.CreateObject(name);
        object.AddComponent<engine::ui::Canvas>();
        return object;
    }

    /// A child with a RectTransform: anchors, pivot, anchored position and size delta.
    engine::scene::Object& MakeRect(engine::scene::Object& parent, const char* name, glm::vec2 anchorMin,
                                    glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                                    glm::vec2 sizeDelta) {
        engine::scene::Object& object = scenes.CreateObject(name, &parent);
        auto& rect = object.AddComponent<engine::ui::RectTransform>();
        rect.AnchorMin = anchorMin;
        rect.AnchorMax = anchorMax;
        rect.Pivot = pivot;
        rect.AnchoredPosition = position;
        rect.SizeDelta = sizeDelta;
        return object;
    }

    /// A centred square of `size` canvas units at `position` with a plain-colour image.
    engine::scene::Object& MakeBox(engine::scene::Object& parent, const char* name, glm::vec2 position,
                                   float size) {
        engine::scene::Object& object = MakeRect(parent, name, glm::vec2(0.5f), glm::vec2(0.5f),
                                                 glm::vec2(0.5f), position, glm::vec2(size));
        object.AddComponent<engine::ui::Image>();
        return object;
    }

    void Frame() { engine.Tick(1.0f / 60.0f); }
    void Press(glm::vec2 at) {
        engine::input::Input::PointerPressed(at);
        Frame();
    }
    void Move(glm::vec2 at) {
        engine::input::Input::PointerMoved(at);
        Frame();
    }
    void Release(glm::vec2 at) {
        engine::input::Input::PointerReleased(at);
        Frame();
    }
};
