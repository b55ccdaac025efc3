#pragma once

#include "engine/scene/RecordCodec.h"
#include "engine/scene/Ref.h"

class Coin;

/// A coin's behaviour; the only component of the coin's entity, which the coin destroys when collected.
struct CoinRef {
    engine::scene::Ref<::Coin> Coin;

    static constexpr auto RecordFields() {
        using engine::scene::RecordField;
        return std::tuple{RecordField{"Coin", &CoinRef::Coin}};
    }
};
