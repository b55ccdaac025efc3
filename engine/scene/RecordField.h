#pragma once

#include <string_view>

namespace engine::scene {

/// One field of a plain record: its key in data files and its member. A record lists its fields
/// in a static RecordFields() (engine/scene/RecordCodec.h); this header alone is enough to do so.
template <class T, class V> struct RecordField {
    std::string_view Name;
    V T::*Member;
};

} // namespace engine::scene
