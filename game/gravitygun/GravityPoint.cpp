#include "game/gravitygun/GravityPoint.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Service.h"
#include "game/core/StaticData.h"

ENGINE_REFLECT(GravityPoint);

void GravityPoint::Reflect(engine::scene::TypeBuilder<GravityPoint>& type) {
    type.Field("IsActive", &GravityPoint::IsActive)
        .Field("Rigidbody", &GravityPoint::Rigidbody)
        .Field("GravityPointPreparationFX", &GravityPoint::GravityPointPreparationFX)
        .Field("GravityPointShootFX", &GravityPoint::GravityPointShootFX);
}

void GravityPoint::Start() {
    // Held objects are parented here while they hang.
    GetTransform().ReserveChildren(HeldReserve);
    StartRoutine(ReadRadius());
}

engine::routine::Routine GravityPoint::ReadRadius() {
    // One frame later the level's Game has registered the tuning.
    co_await engine::routine::NextFrame{};
    if (const StaticData* config = Service<StaticData>::Get()) {
        _radius = config->GunRadius;
    }
}
