#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handled.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::scene {

class SceneManager;
class TypeInfo;

/// A scene object: name, tag, layer (0-31), an own active flag and an effective one (an inactive
/// parent makes its children inactive), a transform and components. Objects are owned by the
/// SceneManager; create them with SceneManager::CreateObject and retire them with Destroy.
class Object : public Handled {
public:
    Object(SceneManager& manager, std::string name);
    ~Object() override;

    std::string Name;
    std::string Tag = "Untagged";

    int GetLayer() const { return _layer; }
    /// Layers outside 0-31 are clamped into range.
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeChain && !_destroyed; }
    /// Switching the own flag enables or disables every component of this object and of the
    /// children whose effective state changes, children after their parent.
    void SetActive(bool active);

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    SceneManager& GetManager() const { return _manager; }
    /// The scene this object belongs to; keep-alive objects belong to none (-1).
    int SceneId() const { return _sceneId; }
    bool IsKeptAlive() const { return _sceneId < 0; }
    bool IsDestroyed() const { return _destroyed; }

    /// Adds a component of a registered type (by name); nullptr when the name is unknown.
    Component* AddComponent(std::string_view typeName);
    template <class T>
    T& AddComponent();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    Component* GetComponent(std::string_view typeName) const;
    /// Removes (and destroys) one component; the object stays even with none left.
    void RemoveComponent(Component& component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// Calls a reflected method on every component of this object that has one by that name
    /// (the send-message delivery). Returns how many were called.
    int SendMessage(std::string_view method, const std::string* argument = nullptr);

    /// The object's path from its root, names joined by '/'.
    std::string Path() const;

private:
    friend class SceneManager;
    friend class SceneLoader;
    friend class Component;
    friend class Transform;

    Component& Attach(std::unique_ptr<Component> component, const TypeInfo* type);
    void PropagateActive(bool wasActive);
    /// Sets the own flag and brings the cached effective state of this subtree up to date,
    /// without calling any hook.
    void SetActiveFlag(bool active);
    /// Recomputes the cached effective state here and below; stops where it does not change.
    void RefreshActiveInHierarchy();

    SceneManager& _manager;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    int _layer = 0;
    int _sceneId = 0;
    bool _activeSelf = true;
    // Own flag and every ancestor's; kept up to date by SetActiveFlag and re-parenting.
    bool _activeChain = true;
    bool _destroyed = false;
};

template <class T>
T& Object::AddComponent() {
    return static_cast<T&>(Attach(std::make_unique<T>(), TypeInfoOf<T>()));
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& component : _components) {
        if (component->_destroyed) {
            continue;
        }
        if (auto* typed = dynamic_cast<T*>(component.get())) {
            return typed;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : _components) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->_destroyed) {
            found.push_back(typed);
        }
    }
    return found;
}

template <class T>
T* Object::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const Transform* child : _transform.Children()) {
        if (T* found = child->GetObject().GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->GetParent()) {
        if (T* found = t->GetObject().GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine::scene
