#pragma once

#include "engine/scene/Reflect.h"
#include "engine/ui/Joystick.h"
#include "game/player/JoystickType.h"

#include <glm/vec2.hpp>

/// The game's on-screen joystick: the engine stick with a placement mode. Its base starts hidden
/// at the bottom centre of the screen; see JoystickType for what a touch does to it.
class VariableJoystick : public engine::ui::Joystick {
public:
    /// Set in the scene file; never changed while running.
    JoystickType joystickType = JoystickType::Fixed;

    /// In Background half sizes: how far a Dynamic stick may be pulled before its base follows.
    float MoveThreshold() const { return moveThreshold; }
    /// Stores the absolute value.
    void MoveThreshold(float value);

    /// The base's anchored position as authored, recorded at start.
    glm::vec2 FixedPosition() const { return fixedPosition; }

    /// Puts the base at the bottom centre of the screen and shows it. The argument is not used:
    /// the mode comes from the scene file.
    void SetMode(JoystickType type);

    void Start() override;
    /// The root UI outlives the level, so Start does not run again when the next level's game
    /// screen comes back: the stick is put away here as it was at start.
    void OnEnable() override;
    void OnPointerDown(const engine::ui::PointerEvent& event) override;
    void OnPointerUp(const engine::ui::PointerEvent& event) override;

    static void Reflect(engine::scene::TypeBuilder<VariableJoystick>& type);

protected:
    void HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius,
                     const engine::render::Camera* cam) override;

private:
    /// The bottom-centre point of the screen, in the base's anchored units.
    glm::vec2 RestPosition() const;
    /// Hides the base at the bottom centre of the screen, as at start.
    void PutAway();

    float moveThreshold = 1.0f;
    glm::vec2 fixedPosition{0.0f};
    bool _started = false;
};
