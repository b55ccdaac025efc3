#pragma once

#include "engine/scene/FieldError.h"
#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <string>
#include <tuple>

/// One pool of the scene's ObjectPoolController: `size` instances of `prefab`, asked for by `tag`.
/// In a scene file: {"tag": "coin", "prefab": {"asset": "templates/level/Coin.json"}, "size": 30}.
struct Pool {
    /// The most objects one pool may hold. Every instance is made when the scene starts, so a size
    /// is a promise of memory: the levels' largest pool holds 60 coins.
    static constexpr int MaxSize = 10000;

    std::string tag;
    engine::scene::Ref<engine::scene::Template> prefab;
    int size = 0; // [Limit: 0 to MaxSize]

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"tag", &Pool::tag}, RecordField{"prefab", &Pool::prefab},
                          RecordField{"size", &Pool::size}};
    }

    void Validate() const {
        if (size < 0 || size > MaxSize) {
            throw engine::scene::FieldError("size: a pool holds 0 to " + std::to_string(MaxSize) +
                                            " objects, got " + std::to_string(size));
        }
    }
};
