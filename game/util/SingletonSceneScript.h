#pragma once

#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

#include <string>

/// Base of scene behaviours of which at most one lives: `class ToastMgr : public
/// SingletonSceneScript<ToastMgr>`. The first one Instance() finds wins; any other copy removes
/// itself (the behaviour only, its object stays) when it wakes. A derived type that overrides
/// Awake calls SingletonSceneScript<T>::Awake() (or CheckInstance()) first.
template <class T> class SingletonSceneScript : public engine::scene::Component {
public:
    /// The live instance. Otherwise the first T in the loaded objects (inactive ones included);
    /// when there is none, logs "<T>is nothing" and creates an object named after T with a T on it.
    /// nullptr when no engine runs and no instance lives.
    static T* Instance() {
        if (T* live = instance.Get()) {
            return live;
        }
        engine::Engine* running = engine::Engine::Current();
        if (!running) {
            return nullptr;
        }
        engine::scene::SceneManager& scenes = running->Scenes();
        if (T* found = scenes.FindObjectOfType<T>(true)) {
            instance = found;
            return found;
        }
        const std::string name(engine::TypeNameOf<T>());
        engine::Log::Write(name + "is nothing");
        engine::scene::Object& object = scenes.CreateObject(name);
        // The new T wakes inside AddComponent, finds itself and is stored there already.
        instance = &object.AddComponent<T>();
        return instance.Get();
    }

    /// True when this is Instance(). Otherwise destroys this behaviour (not its object) and returns
    /// false. Without a running engine, a copy that finds no live instance becomes it.
    bool CheckInstance() {
        T* current = Instance();
        if (!current) {
            instance = static_cast<T*>(this);
            return true;
        }
        if (current == static_cast<T*>(this)) {
            return true;
        }
        GetObject().GetManager().Destroy(*this);
        return false;
    }

    void Awake() override { CheckInstance(); }

private:
    static inline engine::scene::Ref<T> instance;
};
