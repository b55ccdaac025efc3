#pragma once

/// The physics layers the gun moves objects between (docs/layers.md).
struct GunLayers {
    static constexpr int Released = 8; // thrown or dropped by the gun
    static constexpr int Held = 9;     // hanging on the gun's springs
};
