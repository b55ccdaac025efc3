#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

namespace detail {

// Cuts the type out of the compiler's signature text, e.g.
// "... RawTypeName() [with T = game::PlayerComponent]" (gcc) or "... [T = game::PlayerComponent]" (clang).
template <class T> constexpr std::string_view RawTypeName() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr size_t start = signature.find(marker) + marker.size();
    constexpr size_t end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}

// Drops the namespace and enclosing-class qualifiers at the outermost level only, so
// "game::Holder<game::Item>" gives "Holder<game::Item>" and "{anonymous}::Flag" gives "Flag".
constexpr std::string_view StripQualifiers(std::string_view name) {
    int depth = 0;
    size_t cut = 0;
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && name[i + 1] == ':') {
            cut = i + 2;
            ++i;
        }
    }
    return name.substr(cut);
}

// A name copied into static storage, so that it can differ from the compiler's text.
template <size_t Capacity> struct StoredName {
    char Text[Capacity + 1]{};
    size_t Size = 0;
};

// gcc writes "Holder<Holder<int> >" where clang writes "Holder<Holder<int>>"; names in data files and
// logs must not depend on the compiler, so the space between closing brackets goes.
template <class T> constexpr auto StoreUnqualifiedName() {
    constexpr std::string_view name = StripQualifiers(RawTypeName<T>());
    StoredName<name.size()> out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ' && i > 0 && name[i - 1] == '>' && i + 1 < name.size() && name[i + 1] == '>') {
            continue;
        }
        out.Text[out.Size++] = name[i];
    }
    return out;
}

template <class T> inline constexpr auto UnqualifiedNameStorage = StoreUnqualifiedName<T>();

template <class T>
inline constexpr std::string_view UnqualifiedTypeName{UnqualifiedNameStorage<T>.Text,
                                                      UnqualifiedNameStorage<T>.Size};

} // namespace detail

/// The unqualified name of T, fixed at compile time: "PlayerComponent" for `::PlayerComponent` and for
/// `game::PlayerComponent`. The view points at static storage and stays valid for the program's life.
template <class T> constexpr std::string_view TypeNameOf() {
    return detail::UnqualifiedTypeName<T>;
}

} // namespace engine
