#include "engine/ui/UiModule.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiMeshBuilder.h"

#include <algorithm>

namespace engine::ui {

namespace {

constexpr int MaxAtlasSize = 2048; // 16 MB of RGBA; a frame needing more drops glyphs

scene::Object* ParentOf(const scene::Object& object) {
    scene::Transform* parent = object.GetTransform().GetParent();
    return parent ? &parent->GetObject() : nullptr;
}

/// The first object from `hit` upwards with an active, enabled component implementing Handler.
template <class Handler> scene::Object* FindHandlerObject(scene::Object* hit) {
    for (scene::Object* object = hit; object; object = ParentOf(*object)) {
        for (const auto& component : object->Components()) {
            if (component->IsAlive() && component->IsActiveAndEnabled() &&
                dynamic_cast<Handler*>(component.get())) {
                return object;
            }
        }
    }
    return nullptr;
}

/// Calls `call` on every active, enabled component of `object` implementing Handler.
template <class Handler, class Call>
void Deliver(scene::Object* object, bool needsInteraction, std::string_view hook, Call call) {
    if (!object || !object->IsAlive() || !object->ActiveInHierarchy()) {
        return;
    }
    if (needsInteraction && !CanvasGroup::AllowsInteraction(*object)) {
        return;
    }
    // Index loop: a handler may add components.
    for (size_t i = 0; i < object->Components().size(); ++i) {
        scene::Component& component = *object->Components()[i];
        auto* handler = dynamic_cast<Handler*>(&component);
        if (!handler || !component.IsAlive() || !component.IsActiveAndEnabled()) {
            continue;
        }
        try {
            call(*handler);
        } catch (const std::exception& e) {
            scene::SceneManager::ReportHookFailure(component, hook, e);
        }
    }
}

} // namespace

UiModule::UiModule(Engine& engine) : _resources(std::make_unique<UiResources>(engine.Assets().Root())) {
}

UiModule::~UiModule() = default;

UiModule* UiModule::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<UiModule>() : nullptr;
}

glm::vec2 UiModule::CurrentScreenSize() {
    const UiModule* ui = Current();
    return ui ? ui->ScreenSize() : glm::vec2(DefaultWidth, DefaultHeight);
}

void UiModule::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Write("UI: refused a screen size of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels; keeping " + std::to_string(static_cast<int>(_screen.x)) + " x " +
                   std::to_string(static_cast<int>(_screen.y)));
        return;
    }
    _screen = glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

uint64_t UiModule::Register(Canvas& canvas) {
    Unregister(canvas);
    const uint64_t serial = _nextSerial++;
    _canvases.emplace_back(&canvas, serial);
    return serial;
}

void UiModule::Unregister(Canvas& canvas) {
    std::erase_if(_canvases, [&](const auto& entry) { return entry.first.Get() == &canvas || !entry.first; });
}

UiElementKind UiModule::KindOf(const scene::Component& component) {
    const scene::TypeInfo* type = component.GetTypeInfo();
    if (type) {
        // A canvas holds a handful of component types: a short scan beats hashing.
        for (const auto& [known, kind] : _kinds) {
            if (known == type) {
                return kind;
            }
        }
    }
    // One reflection entry is one C++ type, so its first component decides for all of them.
    const scene::Component* c = &component;
    const UiElementKind kind = dynamic_cast<const RectTransform*>(c) ? UiElementKind::RectTransform
                               : dynamic_cast<const Canvas*>(c)      ? UiElementKind::Canvas
                               : dynamic_cast<const CanvasGroup*>(c) ? UiElementKind::CanvasGroup
                               : dynamic_cast<const Slider*>(c)      ? UiElementKind::Slider
                               : dynamic_cast<const Button*>(c)      ? UiElementKind::Button
                               : dynamic_cast<const Graphic*>(c)     ? UiElementKind::Graphic
                                                                     : UiElementKind::Other;
    if (type) {
        _kinds.emplace_back(type, kind);
    }
    return kind;
}

bool UiModule::HasCanvasAbove(const scene::Object& object) {
    for (const scene::Transform* t = object.GetTransform().GetParent(); t; t = t->GetParent()) {
        for (const auto& component : t->GetObject().Components()) {
            if (component->IsAlive() && component->IsEnabled() &&
                KindOf(*component) == UiElementKind::Canvas) {
                return true;
            }
        }
    }
    return false;
}

bool UiModule::SameNodes(const std::vector<Node>& a, const std::vector<Node>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Node& x, const Node& y) {
        return x.Owner.Get() == y.Owner.Get() && x.Space.RectMin == y.Space.RectMin &&
               x.Space.RectSize == y.Space.RectSize && x.Space.Origin == y.Space.Origin &&
               x.Space.Scale == y.Space.Scale && x.Alpha == y.Alpha && x.BlocksRaycasts == y.BlocksRaycasts;
    });
}

bool UiModule::SameGraphics(const std::vector<DrawnGraphic>& a, const std::vector<DrawnGraphic>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const DrawnGraphic& x, const DrawnGraphic& y) {
                          return x.Node == y.Node && x.Target.Get() == y.Target.Get();
                      });
}

void UiModule::Layout() {
    ++_stats.LayoutPasses;
    _nextNodes.clear();
    _nextGraphics.clear();
    // Room for every rect and graphic of the level laid out at once (both lists are swapped with
    // the kept layout), so that a screen first shown while playing lays out into it.
    const size_t nodes = _roomRects + _roomGraphics + _canvases.size();
    _nextNodes.reserve(nodes);
    _nodes.reserve(nodes);
    _nextGraphics.reserve(_roomGraphics);
    _graphics.reserve(_roomGraphics);
    std::erase_if(_canvases, [](const auto& entry) { return !entry.first; });
    // Serials are unique, so the order is total and the sort needs no stability (nor a buffer).
    const auto before = [](const auto& a, const auto& b) {
        return a.first->SortOrder != b.first->SortOrder ? a.first->SortOrder < b.first->SortOrder
                                                        : a.second < b.second;
    };
    if (!std::is_sorted(_canvases.begin(), _canvases.end(), before)) {
        std::sort(_canvases.begin(), _canvases.end(), before);
    }
    for (const auto& [ref, serial] : _canvases) {
        Canvas* canvas = ref.Get();
        if (!canvas || !canvas->IsActiveAndEnabled() || HasCanvasAbove(canvas->GetObject())) {
            continue;
        }
        Visit(canvas->GetObject(), canvas->RootSpace(_screen), true, 1.0f, true);
    }
    // NaN rects compare unequal and so count as a change every pass: drawn again, never stale.
    if (SameNodes(_nodes, _nextNodes) && SameGraphics(_graphics, _nextGraphics)) {
        return;
    }
    _nodes.swap(_nextNodes);
    _graphics.swap(_nextGraphics);
    _drawListStale = true;
    ++_stats.LayoutChanges;
}

void UiModule::Visit(scene::Object& object, const RectSpace& parent, bool root, float alpha, bool blocks) {
    const auto& components = object.Components();
    // The kinds of the first components, kept for the second loop (objects rarely have more).
    constexpr size_t Kept = 16;
    UiElementKind kinds[Kept];
    const size_t kept = std::min(components.size(), Kept);
    const RectTransform* rect = nullptr;
    for (size_t i = 0; i < components.size(); ++i) {
        const auto& component = components[i];
        const UiElementKind kind = KindOf(*component);
        if (i < Kept) {
            kinds[i] = kind;
        }
        if (!component->IsAlive()) {
            continue;
        }
        switch (kind) {
        case UiElementKind::RectTransform:
            if (!rect) {
                rect = static_cast<const RectTransform*>(component.get());
            }
            break;
        case UiElementKind::CanvasGroup:
            if (component->IsEnabled()) {
                const auto& group = static_cast<const CanvasGroup&>(*component);
                alpha *= std::clamp(group.Alpha, 0.0f, 1.0f);
                blocks = blocks && group.BlocksRaycasts;
            }
            break;
        default:
            break;
        }
    }
    // A canvas root covers the screen whatever its own RectTransform says.
    const RectSpace space = root || !rect ? parent : rect->PlaceIn(parent);
    const size_t node = _nextNodes.size();
    _nextNodes.push_back(Node{&object, space, alpha, blocks});
    for (size_t i = 0; i < components.size(); ++i) {
        const auto& component = components[i];
        if (!component->IsAlive() || !component->IsEnabled()) {
            continue;
        }
        // Widgets place their parts before the children are laid out.
        switch (i < kept ? kinds[i] : KindOf(*component)) {
        case UiElementKind::Slider:
            static_cast<Slider&>(*component).UpdateVisuals();
            break;
        case UiElementKind::Button:
            static_cast<Button&>(*component).ApplyTint();
            break;
        case UiElementKind::Graphic:
            _nextGraphics.push_back(DrawnGraphic{node, static_cast<Graphic*>(component.get())});
            break;
        default:
            break;
        }
    }
    for (scene::Transform* child : object.GetTransform().Children()) {
        scene::Object& childObject = child->GetObject();
        if (!childObject.ActiveSelf() || childObject.IsDestroyed()) {
            continue;
        }
        Visit(childObject, space, false, alpha, blocks);
    }
}

size_t UiModule::FirstChangedGraphic() const {
    for (size_t i = 0; i < _graphics.size(); ++i) {
        const Graphic* graphic = _graphics[i].Target.Get();
        if (graphic && graphic->DrawInputsChanged()) {
            return i;
        }
    }
    return _graphics.size();
}

void UiModule::Draw(bool all, size_t firstChanged) {
    size_t vertices = 0;
    size_t indices = 0;
    size_t batches = 0;
    for (size_t i = 0; i < _graphics.size(); ++i) {
        Graphic* graphic = _graphics[i].Target.Get();
        if (!graphic) {
            continue;
        }
        const DrawnGraphic& drawn = _graphics[i];
        render::DrawList2D& triangles = graphic->Triangles();
        if (all || (i >= firstChanged && graphic->DrawInputsChanged())) {
            triangles.Clear();
            graphic->KeepDrawInputs();
            ++_stats.GraphicsDrawn;
            const Node& node = _nodes[drawn.Node];
            if (node.Alpha > 0.0f) {
                UiMeshBuilder mesh(triangles);
                const glm::vec4 multiplier = graphic->Tint() * glm::vec4(1.0f, 1.0f, 1.0f, node.Alpha);
                graphic->Populate(mesh, *_resources, node.Space, multiplier);
            }
        }
        vertices += triangles.Vertices.size();
        indices += triangles.Indices.size();
        batches += triangles.Batches.size();
    }
    // Room for every graphic of the level at once (a quad has six indices to four vertices), so
    // that a screen first shown while playing joins into room taken when the level loaded.
    const size_t room = std::max(vertices, _roomVertices);
    _drawList.Vertices.reserve(room);
    _drawList.Indices.reserve(std::max(indices, room / 4 * 6));
    _drawList.Batches.reserve(std::max(batches, _roomGraphics));
    // The graphics' triangles joined give exactly what one builder over every graphic would:
    // neighbouring batches of one image merge.
    _drawList.Clear();
    for (const DrawnGraphic& drawn : _graphics) {
        const Graphic* graphic = drawn.Target.Get();
        if (!graphic) {
            continue;
        }
        const render::DrawList2D& segment = graphic->Triangles();
        const auto base = static_cast<uint32_t>(_drawList.Vertices.size());
        const auto firstIndex = static_cast<uint32_t>(_drawList.Indices.size());
        _drawList.Vertices.insert(_drawList.Vertices.end(), segment.Vertices.begin(), segment.Vertices.end());
        for (uint32_t index : segment.Indices) {
            _drawList.Indices.push_back(base + index);
        }
        for (const render::DrawList2D::Batch& batch : segment.Batches) {
            if (!_drawList.Batches.empty() && _drawList.Batches.back().Image == batch.Image) {
                _drawList.Batches.back().IndexCount += batch.IndexCount;
                continue;
            }
            render::DrawList2D::Batch& joined = _drawList.Batches.emplace_back(batch);
            joined.FirstIndex += firstIndex;
        }
    }
}

void UiModule::Rebuild() {
    Layout();
    bool all = _drawListStale;
    // Those before the first changed one were just seen unchanged: Draw need not look again.
    const size_t firstChanged = all ? 0 : FirstChangedGraphic();
    if (!all && firstChanged == _graphics.size()) {
        return;
    }
    ++_stats.MeshBuilds;
    _drawListStale = false;
    GlyphAtlas& atlas = _resources->Atlas();
    // A full atlas is cleared and the frame drawn again, every graphic (their glyphs moved); if
    // this frame alone does not fit, the atlas grows.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Draw(all, firstChanged);
        if (!atlas.Overflowed()) {
            return;
        }
        const int size = attempt == 0 ? atlas.Size() : std::min(atlas.Size() * 2, MaxAtlasSize);
        atlas.Clear(size);
        all = true;
    }
    Draw(true);
    if (atlas.Overflowed() && !_reportedAtlasFull) {
        _reportedAtlasFull = true;
        Log::Write("UI: the glyphs of one frame do not fit a " + std::to_string(atlas.Size()) +
                   " pixel atlas; some characters are not drawn");
    }
}

scene::Object* UiModule::Raycast(glm::vec2 screen) const {
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        const Graphic* graphic = it->Target.Get();
        const Node& node = _nodes[it->Node];
        if (!graphic || !graphic->RaycastTarget || !graphic->IsEnabled() || !node.BlocksRaycasts) {
            continue;
        }
        scene::Object* object = node.Owner.Get();
        if (object && object->ActiveInHierarchy() && node.Space.Contains(screen)) {
            return object;
        }
    }
    return nullptr;
}

bool UiModule::IsPointerOverUi() const {
    return Raycast(input::Input::PointerPosition()) != nullptr;
}

void UiModule::OnInput() {
    // Routing raycasts only when a press begins or ends; the layout OnRender made last frame
    // stands for the frames between (a drag goes to what took the press).
    if (input::Input::GetPointerDown() || (_press && !input::Input::GetPointer())) {
        Layout();
    }
    RoutePointer();
}

void UiModule::OnRender() {
    Rebuild();
}

void UiModule::RoutePointer() {
    using input::Input;
    const glm::vec2 position = Input::PointerPosition();
    if (Input::GetPointerDown()) {
        if (_press) {
            EndPress(position); // the release of the previous press was never seen
        }
        BeginPress(position);
    } else if (_press && Input::GetPointer()) {
        PointerEvent event{position, position - _press->LastPosition, _press->PressPosition};
        _press->LastPosition = position;
        Deliver<IDragHandler>(_press->DragTarget.Get(), true, "OnDrag",
                              [&](IDragHandler& handler) { handler.OnDrag(event); });
    }
    if (_press && !Input::GetPointer()) {
        EndPress(position);
    }
}

void UiModule::BeginPress(glm::vec2 position) {
    scene::Object* hit = Raycast(position);
    if (!hit) {
        return;
    }
    // Elements that may not be interacted with now take no part in this press at all.
    auto interactive = [](scene::Object* object) {
        return object && CanvasGroup::AllowsInteraction(*object) ? object : nullptr;
    };
    scene::Object* down = interactive(FindHandlerObject<IPointerDownHandler>(hit));
    scene::Object* click = interactive(FindHandlerObject<IPointerClickHandler>(hit));
    scene::Object* drag = interactive(FindHandlerObject<IDragHandler>(hit));
    scene::Object* target = down ? down : click;
    if (!target && !drag) {
        return;
    }
    _press = Press{target, drag, click, position, position};
    const PointerEvent event{position, glm::vec2(0.0f), position};
    Deliver<IPointerDownHandler>(down, true, "OnPointerDown",
                                 [&](IPointerDownHandler& handler) { handler.OnPointerDown(event); });
}

void UiModule::EndPress(glm::vec2 position) {
    const Press press = *_press;
    _press.reset();
    const PointerEvent event{position, position - press.LastPosition, press.PressPosition};
    Deliver<IPointerUpHandler>(press.Target.Get(), false, "OnPointerUp",
                               [&](IPointerUpHandler& handler) { handler.OnPointerUp(event); });
    scene::Object* clicked = press.ClickTarget.Get();
    if (clicked && FindHandlerObject<IPointerClickHandler>(Raycast(position)) == clicked) {
        Deliver<IPointerClickHandler>(clicked, true, "OnPointerClick",
                                      [&](IPointerClickHandler& handler) { handler.OnPointerClick(event); });
    }
}

} // namespace engine::ui
