/*
 * Cuts the box of an object's BoxCollider into a grid of smaller boxes ahead of time, and later
 * turns them loose. Awake builds the pieces as inactive children through MakePieces, so Break
 * normally only has to detach, activate and launch them; it cuts afresh when the piece counts have
 * changed since. Size, mass and drag are settled at cutting time, while velocity and spin are read
 * from the object's body at the moment of the break.
 */
#include "engine/physics/Fracture.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine::physics {

ENGINE_REFLECT(Fracture);

void Fracture::Reflect(scene::TypeBuilder<Fracture>& type) {
    type.Field("PiecesX", &Fracture::PiecesX)
        .Field("PiecesY", &Fracture::PiecesY)
        .Field("PiecesZ", &Fracture::PiecesZ)
        .Field("SpreadSpeed", &Fracture::SpreadSpeed)
        .Field("ChunkTemplate", &Fracture::ChunkTemplate)
        .Method("Break", &Fracture::Break);
}

namespace {
constexpr int MaxPieces = 16;
// Pieces are a little smaller than their cells so that neighbours do not start in contact.
constexpr float PieceFill = 0.98f;
} // namespace

void Fracture::Awake() {
    MakePieces();
}

void Fracture::MakePieces() {
    scene::Object& self = GetObject();
    scene::SceneManager& scenes = self.GetManager();
    // Break can call this for a second cut, so the pieces of an earlier one go first.
    for (const scene::Ref<scene::Object>& piece : _pieces) {
        if (piece) {
            scenes.Destroy(*piece);
        }
    }
    _pieces.clear();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    // Returns before the counts are noted, so after a wake-up without a box, Break normally tries
    // again and finds one added since.
    if (!box) {
        Log::Write("Fracture on '" + self.Path() +
                   "': needs a BoxCollider on the same object to cut into pieces");
        return;
    }
    const int counts[3] = {PiecesX, PiecesY, PiecesZ};
    int n[3];
    for (int axis = 0; axis < 3; ++axis) {
        n[axis] = std::clamp(counts[axis], 1, MaxPieces);
        if (n[axis] != counts[axis]) {
            Log::Write("Fracture on '" + self.Path() + "': pieces per axis are 1 to 16, got " +
                       std::to_string(counts[axis]) + "; using " + std::to_string(n[axis]));
        }
    }
    // The counts as asked for, not as clamped: with PiecesX at 20 the grid has 16, but Break
    // compares 20 with 20 and does not cut again.
    _madeX = PiecesX;
    _madeY = PiecesY;
    _madeZ = PiecesZ;
    const Rigidbody* body = self.GetComponent<Rigidbody>();
    const int total = n[0] * n[1] * n[2];
    // A 10 kg body cut 2 by 2 by 2 gives eight pieces of 1.25 kg.
    const float mass = (body ? body->GetMass() : 1.0f) / static_cast<float>(total);
    // Negative sizes count by their magnitude, and the floor keeps a flat box from giving pieces
    // of zero thickness.
    const glm::vec3 size = glm::max(glm::abs(box->Size), glm::vec3(1e-3f));
    const glm::vec3 cell = size / glm::vec3(n[0], n[1], n[2]);
    const glm::vec3 corner = box->Center - size * 0.5f;
    int index = 0;
    for (int z = 0; z < n[2]; ++z) {
        for (int y = 0; y < n[1]; ++y) {
            for (int x = 0; x < n[0]; ++x, ++index) {
                scene::Object* piece = nullptr;
                if (const scene::Template* look = ChunkTemplate.Get()) {
                    piece = scenes.Instantiate(*look, &self);
                }
                if (!piece) {
                    piece = &scenes.CreateObject("", &self);
                }
                // Inactive before anything else is added, so that nothing wakes yet.
                piece->SetActive(false);
                piece->Name = self.Name + " piece " + std::to_string(index);
                piece->SetLayer(self.GetLayer());
                scene::Transform& t = piece->GetTransform();
                // Cell centres in the object's local space: for a size of 2 about 0 in two pieces,
                // corner is -1 and cell is 1, so they lie at -0.5 and 0.5.
                t.LocalPosition = corner + cell * (glm::vec3(x, y, z) + 0.5f);
                t.LocalRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                t.LocalScale = cell * PieceFill; // the piece is a unit cube scaled to its cell
                if (!piece->GetComponent<BoxCollider>()) {
                    piece->AddComponent<BoxCollider>();
                }
                Rigidbody* pieceBody = piece->GetComponent<Rigidbody>();
                if (!pieceBody) {
                    pieceBody = &piece->AddComponent<Rigidbody>();
                }
                pieceBody->SetMass(mass);
                if (body) {
                    pieceBody->SetDrag(body->GetDrag());
                    pieceBody->SetAngularDrag(body->GetAngularDrag());
                    pieceBody->SetUseGravity(body->GetUseGravity());
                }
                _pieces.emplace_back(piece);
            }
        }
    }
}

void Fracture::Break() {
    if (_broken) {
        return;
    }
    scene::Object& self = GetObject();
    // An inactive object is not marked broken, so a call after it is activated can still break it.
    if (!self.ActiveInHierarchy()) {
        return;
    }
    if (_madeX != PiecesX || _madeY != PiecesY || _madeZ != PiecesZ) {
        MakePieces();
    }
    // Set before any piece is activated, so a Break called again from in between returns at once.
    _broken = true;
    const Rigidbody* body = self.GetComponent<Rigidbody>();
    const glm::vec3 velocity = body ? body->GetVelocity() : glm::vec3(0.0f);
    const glm::vec3 spin = body ? body->GetAngularVelocity() : glm::vec3(0.0f);
    const glm::vec3 pivot = body ? body->GetPosition() : self.GetTransform().GetPosition();
    const BoxCollider* box = self.GetComponent<BoxCollider>();
    const glm::vec3 middle = box ? self.GetTransform().TransformPoint(box->Center) : pivot;
    scene::Transform* parent = self.GetTransform().GetParent();
    for (const scene::Ref<scene::Object>& ref : _pieces) {
        scene::Object* piece = ref.Get();
        if (!piece) {
            continue;
        }
        const glm::vec3 position = piece->GetTransform().GetPosition();
        // Out from under the object first: switching the object off must not take the piece along.
        piece->GetTransform().SetParent(parent, true);
        piece->SetActive(true);
        if (Rigidbody* pieceBody = piece->GetComponent<Rigidbody>()) {
            const glm::vec3 out = position - middle;
            const float length = glm::length(out);
            // A piece right at the middle, such as the centre one of 3 by 3 by 3, has no outward
            // direction, and dividing by its zero length would give NaN.
            const glm::vec3 spread = length > 1e-6f ? out / length * SpreadSpeed : glm::vec3(0.0f);
            // Each piece starts with the velocity its point of the spinning body had: with spin
            // (0, 0, 2) and an offset of (1, 0, 0) the cross product adds (0, 2, 0).
            pieceBody->SetVelocity(velocity + glm::cross(spin, position - pivot) + spread);
            pieceBody->SetAngularVelocity(spin);
        }
    }
    self.SetActive(false);
}

} // namespace engine::physics
