#pragma once

#include "engine/scene/Asset.h"
#include "engine/scene/Reflect.h"

#include <string>
#include <vector>

/// The level list: scene names in play order, and how many leading levels are not replayed once
/// every level has been played. Rejected at load unless 0 <= SkipLevels < number of scenes.
class Levels : public engine::scene::Asset {
public:
    std::vector<std::string> Scenes;
    int SkipLevels = 0;

    const std::string& operator[](int index) const { return Scenes.at(static_cast<size_t>(index)); }

    /// The scene index for a number of completed levels: levels play in order, then the range from
    /// SkipLevels on repeats. Note the remainder is taken modulo the list length first.
    int IndexFor(int progress) const;

    void Validate() const override;
    static void Reflect(engine::scene::TypeBuilder<Levels>& type);
};
