#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"

#include <string>
#include <tuple>

/// One pool of the scene's ObjectPoolController: `size` instances of `prefab`, asked for by `tag`.
/// In a scene file: {"tag": "coin", "prefab": {"asset": "templates/level/Coin.json"}, "size": 30}.
struct Pool {
    std::string tag;
    engine::scene::Ref<engine::scene::Template> prefab;
    int size = 0;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"tag", &Pool::tag}, RecordField{"prefab", &Pool::prefab},
                          RecordField{"size", &Pool::size}};
    }
};
