/*
 * Turns the object a little on each update, by an angle scaled to the frame's duration.
 */
#include "game/player/RotateScript.h"

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(RotateScript);

void RotateScript::Reflect(engine::scene::TypeBuilder<RotateScript>& type) {
    type.Field("X", &RotateScript::X)
        .Field("Y", &RotateScript::Y)
        .Field("Z", &RotateScript::Z)
        .Field("ReverseX", &RotateScript::ReverseX)
        .Field("ReverseY", &RotateScript::ReverseY)
        .Field("ReverseZ", &RotateScript::ReverseZ)
        .Field("RotateSpace", &RotateScript::RotateSpace)
        .Field("Speed", &RotateScript::Speed);
}

void RotateScript::Update() {
    const float step = Speed * engine::Time::DeltaTime();
    // At Speed 90 a frame of 0.5 seconds turns an enabled axis 45 degrees, or -45 when reversed;
    // an axis that is off adds 0.
    auto angle = [step](bool on, bool reverse) { return on ? (reverse ? -step : step) : 0.0f; };
    const glm::quat turn =
        engine::scene::EulerDegreesToQuat(glm::vec3(angle(X, ReverseX), angle(Y, ReverseY), angle(Z, ReverseZ)));
    engine::scene::Transform& transform = GetTransform();
    // The order of the product picks the space: turn on the left applies about the world's axes,
    // on the right about the object's own.
    if (RotateSpace == ::RotateSpace::World) {
        transform.SetRotation(turn * transform.GetRotation());
    } else {
        transform.LocalRotation = transform.LocalRotation * turn;
    }
}
