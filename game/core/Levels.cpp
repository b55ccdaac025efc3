/*
 * Maps a count of completed levels to a scene index, and rejects lists for which that mapping
 * would fail.
 */
#include "game/core/Levels.h"

#include "engine/scene/FieldError.h"

ENGINE_REFLECT(Levels);

void Levels::Reflect(engine::scene::TypeBuilder<Levels>& type) {
    type.Field("Scenes", &Levels::Scenes).Field("SkipLevels", &Levels::SkipLevels);
}

int Levels::IndexFor(int progress) const {
    const int n = static_cast<int>(Scenes.size());
    if (progress >= 0 && progress < n) {
        return progress;
    }
    // A negative stored counter (a damaged preferences file) is treated as a fresh start.
    if (progress < 0) {
        return 0;
    }
    // With 5 scenes and SkipLevels 2, progress 5 to 9 gives 2, 3, 4, 2, 3, and progress 10 starts
    // again at 2.
    return SkipLevels + ((progress % n) % (n - SkipLevels));
}

void Levels::Validate() const {
    if (Scenes.empty()) {
        throw engine::scene::FieldError("a level list needs at least one scene in \"Scenes\"");
    }
    // SkipLevels equal to the scene count would make IndexFor take a remainder by zero.
    if (SkipLevels < 0 || SkipLevels >= static_cast<int>(Scenes.size())) {
        throw engine::scene::FieldError("\"SkipLevels\" is " + std::to_string(SkipLevels) + " but must be at least 0 and below the " +
                                        std::to_string(Scenes.size()) + " scenes, or no level could be replayed");
    }
}
