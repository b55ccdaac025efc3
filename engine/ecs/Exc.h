#pragma once

namespace engine::ecs {

/// The component types a filter rejects: `Filter<Inc<A>, Exc<C, D>>`.
template <class... T> struct Exc {};

} // namespace engine::ecs
