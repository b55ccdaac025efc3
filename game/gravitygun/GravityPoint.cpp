#include "game/gravitygun/GravityPoint.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

ENGINE_REFLECT(GravityPoint);

void GravityPoint::Reflect(engine::scene::TypeBuilder<GravityPoint>& type) {
    type.Field("IsActive", &GravityPoint::IsActive)
        .Field("Rigidbody", &GravityPoint::Rigidbody)
        .Field("GravityPointPreparationFX", &GravityPoint::GravityPointPreparationFX)
        .Field("GravityPointShootFX", &GravityPoint::GravityPointShootFX);
}

void GravityPoint::Start() {}
