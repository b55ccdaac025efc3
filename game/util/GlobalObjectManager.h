#pragma once

#include "game/util/IGlobalObject.h"

#include <cstddef>
#include <memory>

/// Owns every global object created through GlobalObject<T>::Instance(), in creation order. The
/// list is created on first use and destroyed at process exit, newest object first.
class GlobalObjectManager {
public:
    /// Takes ownership of a newly created global object. A null pointer is ignored.
    static void Retain(std::unique_ptr<IGlobalObject> object);

    /// Number of objects currently owned.
    static std::size_t Count();

    /// Releases and destroys every owned object, newest first; the next Instance() of any type
    /// creates a fresh object. References to the old objects dangle afterwards.
    static void ReleaseAll();
};
