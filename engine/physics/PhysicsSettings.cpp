/*
 * Exposes the four settings to reflection, rejects bad values, and turns the authored list of
 * ignored layer pairs into 32 rows of bits. PhysicsWorld's constructor copies those rows, the
 * gravity and the sleep thresholds out of the loaded asset.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/scene/FieldError.h"

#include <cmath>
#include <string>

namespace engine::physics {

ENGINE_REFLECT(PhysicsSettings);

void PhysicsSettings::Reflect(scene::TypeBuilder<PhysicsSettings>& type) {
    type.Field("Gravity", &PhysicsSettings::Gravity)
        .Field("IgnoredLayerPairs", &PhysicsSettings::IgnoredLayerPairs)
        .Field("SleepLinearVelocity", &PhysicsSettings::SleepLinearVelocity)
        .Field("SleepAngularVelocity", &PhysicsSettings::SleepAngularVelocity);
}

// Throws at the first fault found, checking pairs, then gravity, then thresholds, so one call
// reports one problem.
void PhysicsSettings::Validate() const {
    for (size_t i = 0; i < IgnoredLayerPairs.size(); ++i) {
        const std::vector<int>& pair = IgnoredLayerPairs[i];
        const std::string where = "IgnoredLayerPairs element " + std::to_string(i) + ": ";
        if (pair.size() != 2) {
            throw scene::FieldError(where + "a pair is two layers, got " + std::to_string(pair.size()) +
                                    " numbers");
        }
        for (int layer : pair) {
            if (layer < 0 || layer > 31) {
                throw scene::FieldError(where + "a layer is 0 to 31, got " + std::to_string(layer));
            }
        }
    }
    if (!std::isfinite(Gravity.x) || !std::isfinite(Gravity.y) || !std::isfinite(Gravity.z)) {
        throw scene::FieldError("Gravity must be finite");
    }
    // Written as a negated >= so that NaN, for which the comparison is false, is rejected too;
    // infinity passes.
    if (!(SleepLinearVelocity >= 0.0f) || !(SleepAngularVelocity >= 0.0f)) {
        throw scene::FieldError("sleep thresholds are 0 or more");
    }
}

std::array<uint32_t, 32> PhysicsSettings::CollisionMatrix() const {
    std::array<uint32_t, 32> rows;
    rows.fill(0xFFFFFFFFu);
    for (const std::vector<int>& pair : IgnoredLayerPairs) {
        if (pair.size() != 2 || pair[0] < 0 || pair[0] > 31 || pair[1] < 0 || pair[1] > 31) {
            continue; // Validate rejected these already; a settings object built in code may still hold them
        }
        // Both rows change, which keeps the matrix symmetric: [8, 9] alone leaves row 8 at
        // 0xFFFFFDFF and row 9 at 0xFFFFFEFF. A repeated pair clears bits that are already clear.
        rows[pair[0]] &= ~(1u << pair[1]);
        rows[pair[1]] &= ~(1u << pair[0]);
    }
    return rows;
}

} // namespace engine::physics
