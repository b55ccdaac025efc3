#pragma once

namespace engine::ecs {

/// The component types a filter requires: `Filter<Inc<A, B>>`.
template <class... T> struct Inc {};

} // namespace engine::ecs
