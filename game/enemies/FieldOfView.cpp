#include "game/enemies/FieldOfView.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

ENGINE_REFLECT(FieldOfView);

void FieldOfView::Reflect(engine::scene::TypeBuilder<FieldOfView>& type) {
    using F = FieldOfView;
    type.Field("PlayerTarget", &F::PlayerTarget)
        .Field("viewRadius", &F::viewRadius)
        .Field("viewAngle", &F::viewAngle)
        .Field("targetMask", &F::targetMask)
        .Field("obstacleMask", &F::obstacleMask)
        .Field("meshResolution", &F::meshResolution)
        .Field("edgeResolveIterations", &F::edgeResolveIterations)
        .Field("edgeDstThreshold", &F::edgeDstThreshold)
        .Field("maskCutawayDst", &F::maskCutawayDst)
        .Field("viewMeshFilter", &F::viewMeshFilter)
        .Field("viewMeshRenderer", &F::viewMeshRenderer);
}
