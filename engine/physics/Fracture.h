#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Reflect.h"
#include "engine/scene/Template.h"

#include <vector>

namespace engine::scene {
class Object;
}

namespace engine::physics {

/// Breaks an object into box pieces. When it wakes it cuts the box of the BoxCollider on its object
/// into PiecesX × PiecesY × PiecesZ pieces, each a child object (inactive) with a BoxCollider and a
/// Rigidbody sharing the object's mass (1 kg in all without a Rigidbody) and layer; with
/// ChunkTemplate set, each piece is an instance of it (its look), scaled to the piece, and given the
/// collider and body if it has none. Break() lets the pieces go as free bodies, moving with the
/// object's velocity at their place plus SpreadSpeed outward from its centre, and deactivates the
/// object itself, which takes its collider, body and anything drawn on it away.
class Fracture : public scene::Component {
public:
    int PiecesX = 2;          // [Limit: 1-16]
    int PiecesY = 2;          // [Limit: 1-16]
    int PiecesZ = 2;          // [Limit: 1-16]
    float SpreadSpeed = 1.0f; // m/s, outward from the centre
    scene::Ref<scene::Template> ChunkTemplate;

    /// Breaks once (later calls do nothing); piece counts changed since wake-up are honoured.
    /// Without a BoxCollider there are no pieces and the object just goes.
    void Break();
    bool IsBroken() const { return _broken; }
    /// The pieces made at wake-up (empty refs once destroyed).
    const std::vector<scene::Ref<scene::Object>>& Pieces() const { return _pieces; }

    void Awake() override;

    static void Reflect(scene::TypeBuilder<Fracture>& type);

private:
    void MakePieces();

    std::vector<scene::Ref<scene::Object>> _pieces;
    int _madeX = 0;
    int _madeY = 0;
    int _madeZ = 0;
    bool _broken = false;
};

} // namespace engine::physics
