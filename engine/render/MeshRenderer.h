#pragma once

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflect.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::render {

/// Draws a mesh with the object's transform. In scene files:
///   {"type": "MeshRenderer", "Mesh": "Box", "Materials": [{"asset": "materials/Crate.json"}],
///    "Color": [1, 0.5, 0, 1], "CastShadows": true, "enabled": true}
/// Mesh is a primitive name (see PrimitiveType) or empty for none; it reads "Dynamic" once code
/// gave the renderer a mesh of its own. Every material in the list draws the whole mesh once (one
/// list entry is the usual case). Color is the first material's colour: setting it (from a file,
/// an animation or a tween) gives this renderer its own copy of that material, so renderers that
/// share the material keep theirs. Without any material the renderer draws in a white default.
class MeshRenderer : public scene::Component {
public:
    MeshRenderer();
    ~MeshRenderer() override;

    bool CastShadows = true;

    const std::shared_ptr<const Mesh>& GetMesh() const { return _mesh; }
    /// Any mesh, shared or not; null draws nothing.
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    /// This renderer's own editable mesh, made empty on first use and drawn from then on.
    Mesh& DynamicMesh();

    std::string GetMeshName() const;
    /// A primitive name, or "" for none. An unknown name is logged and leaves the mesh as it was.
    void SetMeshName(std::string name);

    std::vector<scene::Ref<Material>> GetMaterials() const { return _materials; }
    /// Replaces the shared materials. An own copy made earlier is re-made from the new first
    /// material, keeping the colour that was set on it.
    void SetMaterials(std::vector<scene::Ref<Material>> materials);
    /// Every slot draws `material` (an empty list gets one slot), changed in place so that a look
    /// switched in play allocates nothing. An own copy made earlier takes the new material's
    /// values, keeping the colour that was set on it, as SetMaterials does.
    void SetEveryMaterial(const scene::Ref<Material>& material);
    /// The first shared material (null when the list is empty or its asset is gone).
    Material* GetSharedMaterial() const;
    /// This renderer's own copy of its first material, made on first use (from the shared one, or
    /// the white default). Changing it affects this renderer only.
    Material& GetMaterial();
    bool HasOwnMaterial() const { return _own != nullptr; }

    /// What draws in slot i (the own copy in slot 0 once made); null for an empty slot.
    const Material* MaterialAt(size_t slot) const;
    /// At least 1: an empty list still draws the default.
    size_t MaterialSlots() const { return _materials.empty() ? 1 : _materials.size(); }

    glm::vec4 GetColor() const;
    void SetColor(glm::vec4 color);

    static const Material& DefaultMaterial();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(scene::TypeBuilder<MeshRenderer>& type);

private:
    std::shared_ptr<const Mesh> _mesh;
    std::shared_ptr<Mesh> _dynamic;
    std::vector<scene::Ref<Material>> _materials;
    std::unique_ptr<Material> _own;
    bool _registered = false;
};

} // namespace engine::render
