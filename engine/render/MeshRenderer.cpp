/*
 * Ties an object to the mesh and materials it is drawn with and registers it with the render
 * module while enabled. The mesh is either one handed in or the renderer's own dynamic one.
 * Materials come from a shared list, but once a colour is set or GetMaterial is called, an own
 * copy takes over slot 0; MaterialAt makes that choice, and GetColor reads through it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Object.h"

namespace engine::render {

ENGINE_REFLECT(MeshRenderer);

void MeshRenderer::Reflect(scene::TypeBuilder<MeshRenderer>& type) {
    // Color and Materials can be applied in either order: SetMaterials carries a colour that is
    // already set over to the copy it re-makes.
    type.Property("Mesh", &MeshRenderer::GetMeshName, &MeshRenderer::SetMeshName)
        .Property("Materials", &MeshRenderer::GetMaterials, &MeshRenderer::SetMaterials)
        .Property("Color", &MeshRenderer::GetColor, &MeshRenderer::SetColor)
        .Field("CastShadows", &MeshRenderer::CastShadows);
}

MeshRenderer::MeshRenderer() = default;
MeshRenderer::~MeshRenderer() = default;

const Material& MeshRenderer::DefaultMaterial() {
    static const Material material;
    return material;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    // Keeps _dynamic either null or equal to _mesh: choosing another mesh lets go of the dynamic
    // one, so a later DynamicMesh call starts empty.
    if (_mesh != _dynamic) {
        _dynamic.reset();
    }
}

Mesh& MeshRenderer::DynamicMesh() {
    if (!_dynamic) {
        _dynamic = std::make_shared<Mesh>("Dynamic");
        _mesh = _dynamic;
    }
    return *_dynamic;
}

std::string MeshRenderer::GetMeshName() const {
    if (!_mesh) {
        return {};
    }
    for (const auto& [type, name] : scene::EnumNames<PrimitiveType>::Values) {
        // Matched by pointer, not by shape, so a mesh that is not the shared primitive itself
        // reads as "Dynamic".
        if (_mesh == Primitives::Get(type)) {
            return std::string(name);
        }
    }
    return "Dynamic";
}

void MeshRenderer::SetMeshName(std::string name) {
    if (name.empty()) {
        SetMesh(nullptr);
        return;
    }
    if (name == "Dynamic") {
        DynamicMesh();
        return;
    }
    if (const std::optional<PrimitiveType> type = ParsePrimitiveType(name)) {
        SetMesh(Primitives::Get(*type));
        return;
    }
    Log::Write("MeshRenderer on '" + GetObject().Name + "': no primitive mesh is called '" + name +
               "' (Box, Sphere, Capsule, Cylinder, Plane, Cone)");
}

void MeshRenderer::SetMaterials(std::vector<scene::Ref<Material>> materials) {
    _materials = std::move(materials);
    if (_own) {
        const glm::vec4 color = _own->Color;
        const Material* shared = GetSharedMaterial();
        // Makes a new object, so a reference obtained earlier from GetMaterial no longer holds;
        // SetEveryMaterial writes into the existing copy instead.
        _own = (shared ? *shared : DefaultMaterial()).Clone();
        _own->Color = color;
    }
}

void MeshRenderer::SetEveryMaterial(const scene::Ref<Material>& material) {
    if (_materials.empty()) {
        _materials.emplace_back();
    }
    for (scene::Ref<Material>& slot : _materials) {
        slot = material;
    }
    if (_own) {
        const glm::vec4 color = _own->Color;
        const Material* shared = GetSharedMaterial();
        _own->CopyValuesFrom(shared ? *shared : DefaultMaterial());
        _own->Color = color;
    }
}

Material* MeshRenderer::GetSharedMaterial() const {
    return _materials.empty() ? nullptr : _materials.front().Get();
}

Material& MeshRenderer::GetMaterial() {
    if (!_own) {
        const Material* shared = GetSharedMaterial();
        _own = (shared ? *shared : DefaultMaterial()).Clone();
    }
    return *_own;
}

const Material* MeshRenderer::MaterialAt(size_t slot) const {
    if (slot == 0) {
        if (_own) {
            return _own.get();
        }
        // The default stands in only for an empty list; a first entry that resolves to nothing
        // gives null, which GetColor has to handle.
        return _materials.empty() ? &DefaultMaterial() : _materials.front().Get();
    }
    return slot < _materials.size() ? _materials[slot].Get() : nullptr;
}

glm::vec4 MeshRenderer::GetColor() const {
    const Material* material = MaterialAt(0);
    return material ? material->Color : DefaultMaterial().Color;
}

void MeshRenderer::SetColor(glm::vec4 color) {
    GetMaterial().Color = color;
}

void MeshRenderer::OnEnable() {
    // The flag stops a second registration; with no module it stays false, so the next enable
    // tries again.
    if (RenderModule* module = RenderModule::Current(); module && !_registered) {
        module->Register(*this);
        _registered = true;
    }
}

void MeshRenderer::OnDisable() {
    if (RenderModule* module = RenderModule::Current(); module && _registered) {
        module->Unregister(*this);
    }
    _registered = false;
}

} // namespace engine::render
