#pragma once

#include "engine/scene/HandleTable.h"
#include "engine/scene/Handled.h"

namespace engine::scene {

/// A liveness-checked reference to an object, a component or an asset. Reads as empty once the
/// target is destroyed. T may be an incomplete type where the Ref is only declared.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _handle(target ? static_cast<const Handled*>(target)->GetHandle() : Handle{}) {}

    T* Get() const { return static_cast<T*>(HandleTable::Resolve(_handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    Handle GetHandle() const { return _handle; }
    void Reset() { _handle = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }

private:
    Handle _handle;
};

} // namespace engine::scene
