/*
 * Carries out the state changes of a scene object and hands their effects to its SceneManager.
 * Activation runs in two passes: the cached effective flags of the subtree are settled first, then
 * components are notified, parent before child. Components enter through Attach, which links them
 * to the object before the manager hears of them, while removal is left to the manager.
 */
#include "engine/scene/Object.h"

#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/scene/TypeRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace engine::scene {

Object::Object(SceneManager& manager, std::string name) : Name(std::move(name)), _manager(manager), _transform(*this) {}

Object::~Object() = default;

void Object::SetLayer(int layer) {
    // Clamped before the comparison: 40 on an object already at layer 31 becomes 31 and calls no
    // hook.
    const int clamped = std::clamp(layer, 0, 31);
    if (clamped == _layer) {
        return;
    }
    _layer = clamped;
    for (const auto& component : _components) {
        if (!component->_destroyed && component->_awoken) {
            component->OnLayerChanged();
        }
    }
}

void Object::SetActiveFlag(bool active) {
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.GetParent();
    // Reads the parent's cached flag instead of walking up, so a parent must be refreshed before
    // its children.
    const bool chain = _activeSelf && (!parent || parent->GetObject()._activeChain);
    if (chain == _activeChain) {
        return;
    }
    _activeChain = chain;
    if (chain) {
        _manager.OnHierarchyActivated();
    }
    for (const Transform* child : _transform.Children()) {
        child->GetObject().RefreshActiveInHierarchy();
    }
}

namespace {
void NotifySubtree(Object& object) {
    for (const auto& component : object.Components()) {
        if (!component->IsAlive()) {
            continue;
        }
        object.GetManager().OnActivationChanged(*component, component->IsActiveAndEnabled());
    }
    // Copied, since an OnEnable/OnDisable hook may re-parent children, onto one stack that nested
    // calls share: once it has grown, toggling a pooled object allocates nothing.
    static std::vector<Transform*> stack;
    // Each call owns the entries from base to end. Nested calls append beyond end and cut back,
    // possibly reallocating, hence indices instead of iterators.
    const size_t base = stack.size();
    const auto& children = object.GetTransform().Children();
    stack.insert(stack.end(), children.begin(), children.end());
    const size_t end = stack.size();
    struct Pop {
        size_t Base;
        ~Pop() { stack.resize(Base); }
    } pop{base};
    for (size_t i = base; i < end; ++i) {
        Transform* child = stack[i];
        // A child whose own flag is off was ineffective before and stays so, and its whole subtree
        // with it.
        if (child->GetObject().ActiveSelf()) {
            NotifySubtree(child->GetObject());
        }
    }
}
} // namespace

void Object::SetActive(bool active) {
    if (_activeSelf == active || _destroyed) {
        return;
    }
    const Transform* parent = _transform.GetParent();
    const bool parentActive = !parent || parent->GetObject().ActiveInHierarchy();
    // The flags of the whole subtree change before any hook runs, so a parent's hook already sees
    // its children's new state. Under an inactive parent no effective state changes and no
    // component is notified.
    SetActiveFlag(active);
    if (parentActive) {
        NotifySubtree(*this);
    }
}

Component& Object::Attach(std::unique_ptr<Component> component, const TypeInfo* type) {
    Component& attached = *component;
    attached._object = this;
    attached._type = type;
    if (_components.capacity() == 0) {
        // Most objects hold fewer than this: the list is made once with room for the components
        // added at run time too (a joint when the gun picks the object up).
        _components.reserve(8);
    }
    _components.push_back(std::move(component));
    _manager.OnAttached(attached);
    return attached;
}

Component* Object::AddComponent(std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type || type->Kind != TypeKind::Component || !type->Create) {
        return nullptr;
    }
    std::unique_ptr<Handled> made = type->Create();
    // The Kind check above is what permits this unchecked downcast.
    auto* component = static_cast<Component*>(made.release());
    return &Attach(std::unique_ptr<Component>(component), type);
}

Component* Object::GetComponent(std::string_view typeName) const {
    for (const auto& component : _components) {
        if (component->_destroyed) {
            continue;
        }
        // Climbing the bases lets a base type's name find a derived component.
        for (const TypeInfo* t = component->GetTypeInfo(); t; t = t->Base) {
            if (t->Name == typeName) {
                return component.get();
            }
        }
    }
    return nullptr;
}

void Object::RemoveComponent(Component& component) { _manager.Destroy(component); }

int Object::SendMessage(std::string_view method, const std::string* argument) {
    int called = 0;
    // Index loop: the method may add components.
    for (size_t i = 0; i < _components.size(); ++i) {
        // Refers to the component, not its place in the vector, so it stays valid if the method's
        // additions reallocate the list.
        Component& component = *_components[i];
        if (component._destroyed || !component.GetTypeInfo()) {
            continue;
        }
        const MethodInfo* info = component.GetTypeInfo()->FindMethod(method);
        if (!info) {
            continue;
        }
        static const std::string empty;
        try {
            info->Invoke(component, argument ? *argument : empty);
        } catch (const std::exception& e) {
            SceneManager::ReportHookFailure(component, method, e);
        } catch (...) {
            SceneManager::ReportHookFailure(component, method,
                                            std::runtime_error("an exception of an unknown type"));
        }
        // Counts calls that threw too; a failure is reported and the next component still gets the
        // message.
        ++called;
    }
    return called;
}

std::string Object::Path() const {
    // Built from the leaf up: Gun under Hand under Player becomes Hand/Gun, then Player/Hand/Gun.
    std::string path = Name;
    for (const Transform* t = _transform.GetParent(); t; t = t->GetParent()) {
        path = t->GetObject().Name + "/" + path;
    }
    return path;
}

} // namespace engine::scene
