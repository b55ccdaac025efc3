#pragma once

#include "game/util/GlobalObjectManager.h"
#include "game/util/IGlobalObject.h"

#include <memory>

/// Base for lazily created process-wide objects: `class Foo : public GlobalObject<Foo>`. The first
/// Instance() builds a T with its parameterless constructor, calls Init() on it and hands it to
/// GlobalObjectManager, which owns it from then on. Not thread-safe: use from the game thread.
template <typename T> class GlobalObject : public IGlobalObject {
public:
    /// The current object, created on first use. If T's constructor or Init() throws, nothing is
    /// kept and the next call tries again.
    static T& Instance() {
        if (_instance == nullptr) {
            auto object = std::make_unique<T>();
            _instance = object.get();
            // Init() may already reach Instance(): it gets this same object.
            try {
                object->Init();
            } catch (...) {
                _instance = nullptr;
                throw;
            }
            GlobalObjectManager::Retain(std::move(object));
        }
        return *_instance;
    }

    virtual void Init() {}

    void Active() override {}

    /// Clears the access point if it still refers to this object; GlobalObjectManager keeps
    /// ownership, so the object itself lives on until GlobalObjectManager::ReleaseAll().
    void Release() override {
        if (_instance == this) {
            _instance = nullptr;
        }
    }

protected:
    static inline T* _instance = nullptr;
};
