#include "engine/physics/PhysicsWorldDetail.h"
#include "engine/platform/Engine.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace engine::physics {

bool PhysicsWorld::Interpolated(const PhysicsBody& body, glm::vec3& position, glm::quat& rotation) const {
    if (body.Type != PhysicsBody::Kind::Body || !body.InWorld || !body.Source || body.MovedStep != _steps) {
        return false;
    }
    glm::vec3 now;
    glm::quat turned;
    ReadPose(*body.Source, now, turned);
    if (now != body.SyncPosition || turned != body.SyncRotation) {
        return false; // game code put it somewhere since the step: draw it there
    }
    const float alpha = _engine.GetClock().StepFraction();
    position = body.PrevPosition + (body.SyncPosition - body.PrevPosition) * alpha;
    rotation = glm::slerp(body.PrevRotation, body.SyncRotation, alpha); // takes the short way round
    return true;
}

bool PhysicsWorld::RenderPose(const Rigidbody& body, glm::vec3& position, glm::quat& rotation) const {
    return body._body && Interpolated(*body._body, position, rotation);
}

void PhysicsWorld::OnRender() {
    _renderWrites.clear();
    for (size_t i = 0; i < _moved.size(); ++i) {
        RenderWrite write{};
        if (!Interpolated(*_moved[i], write.Position, write.Rotation)) {
            continue;
        }
        write.Target = _moved[i]->Source;
        write.Order = i;
        for (const scene::Transform* p = write.Target->GetParent(); p; p = p->GetParent()) {
            ++write.Depth;
        }
        write.LocalPosition = write.Target->LocalPosition;
        write.LocalRotation = write.Target->LocalRotation;
        _renderWrites.push_back(write);
    }
    // Parents first, so a carried body is placed against where its carrier is drawn.
    std::sort(_renderWrites.begin(), _renderWrites.end(), [](const RenderWrite& a, const RenderWrite& b) {
        return a.Depth != b.Depth ? a.Depth < b.Depth : a.Order < b.Order;
    });
    for (const RenderWrite& write : _renderWrites) {
        if (write.Depth == 0) {
            write.Target->LocalPosition = write.Position;
            write.Target->LocalRotation = write.Rotation;
        } else {
            write.Target->SetPosition(write.Position);
            write.Target->SetRotation(write.Rotation);
        }
    }
}

void PhysicsWorld::OnRenderDone() {
    // The exact values from before, so the next step sees no move by game code.
    for (const RenderWrite& write : _renderWrites) {
        write.Target->LocalPosition = write.LocalPosition;
        write.Target->LocalRotation = write.LocalRotation;
    }
    _renderWrites.clear();
}

} // namespace engine::physics
