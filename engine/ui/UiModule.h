#pragma once

#include "engine/platform/EngineModule.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectSpace.h"
#include "engine/ui/UiElementKind.h"
#include "engine/ui/UiResources.h"
#include "engine/ui/UiStats.h"

#include <glm/vec2.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}
namespace engine::scene {
class Component;
class Object;
class TypeInfo;
} // namespace engine::scene

namespace engine::ui {

class Canvas;
class Graphic;

/// The UI of one engine: lays out every active canvas, routes the pointer to UI elements, and
/// builds the 2D draw list the renderer draws after the scene.
///
/// Each frame, in OnInput (after the input module), it routes the primary pointer (laying the
/// canvases out first when a press begins or ends) from engine::input::Input (which stays untouched for game code): pointer-down
/// goes to the topmost raycast target under the pointer (see the I...Handler interfaces), drag
/// every later frame while held, pointer-up to the element that took the down, click when the
/// pointer is released over that same element. Elements inside a CanvasGroup that is not
/// Interactable when the pointer goes down take no part in that press (they still cover what lies
/// beneath). In OnRender (headless too) it lays out again and rebuilds DrawList(): canvases by
/// SortOrder, within one the hierarchy in order (parents, then their children in order), inactive
/// objects and disabled graphics skipped. Texture coordinates put (0, 0) at the top-left of an
/// Image2D (its first row).
///
/// Fields of UI components are plain members that game code, tweens and animations write
/// directly, so nothing tells the module what changed: each pass places the rects again (as cheap
/// as comparing their inputs) and compares the result with the layout it keeps, and the draw
/// list is rebuilt only when that layout or a graphic's inputs changed (Graphic::DrawInputsChanged),
/// and then only the changed graphics make their triangles again.
class UiModule : public EngineModule {
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    explicit UiModule(Engine& engine);
    ~UiModule() override;

    /// The current engine's UI module, or nullptr without a running engine.
    static UiModule* Current();
    /// The current UI module's screen size, or the default one without a running engine.
    static glm::vec2 CurrentScreenSize();

    /// The window (or the simulator) tells the UI its size in pixels; sizes below 1 are refused
    /// with a log line and the old size stays.
    void SetScreenSize(int width, int height);
    glm::vec2 ScreenSize() const { return _screen; }

    /// The triangles of the last OnRender (or Rebuild); valid until the next one.
    const render::DrawList2D& DrawList() const { return _drawList; }
    /// Lays out now and brings the draw list up to date (rebuilt only when something changed).
    void Rebuild();

    /// The object of the topmost raycast target under a screen point in the latest layout
    /// (this frame's input or render pass), or nullptr.
    scene::Object* Raycast(glm::vec2 screen) const;
    /// Whether the pointer is over a raycast target of the UI now.
    bool IsPointerOverUi() const;

    UiResources& Resources() { return *_resources; }
    const UiStats& Stats() const { return _stats; }

    /// Graphics count the vertices they have room for while they exist (Graphic::ReserveQuads),
    /// so that the draw list has room for every graphic of the level showing at once.
    void TakeRoom(size_t vertices, size_t graphics) {
        _roomVertices += vertices;
        _roomGraphics += graphics;
    }
    void ReleaseRoom(size_t vertices, size_t graphics) {
        _roomVertices -= std::min(vertices, _roomVertices);
        _roomGraphics -= std::min(graphics, _roomGraphics);
    }

    /// RectTransforms count themselves while they exist, for the same reason.
    void CountRect(bool made) {
        _roomRects = made ? _roomRects + 1 : _roomRects - std::min<size_t>(1, _roomRects);
    }

    /// Canvases announce themselves while enabled; returns the canvas's enable serial.
    uint64_t Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    void OnInput() override;
    void OnRender() override;

private:
    struct Node {
        scene::Ref<scene::Object> Owner;
        RectSpace Space;
        float Alpha = 1.0f;
        bool BlocksRaycasts = true;
    };
    struct DrawnGraphic {
        size_t Node = 0;
        scene::Ref<Graphic> Target;
    };
    // The handles compare by what they point at now; a stale one never equals a live one.
    static bool SameNodes(const std::vector<Node>& a, const std::vector<Node>& b);
    static bool SameGraphics(const std::vector<DrawnGraphic>& a, const std::vector<DrawnGraphic>& b);
    struct Press {
        scene::Ref<scene::Object> Target; // took the down; gets the up
        scene::Ref<scene::Object> DragTarget;
        scene::Ref<scene::Object> ClickTarget;
        glm::vec2 PressPosition{0.0f};
        glm::vec2 LastPosition{0.0f};
    };

    void Layout();
    /// `parent` is the parent's space, or the canvas root space when `root`.
    void Visit(scene::Object& object, const RectSpace& parent, bool root, float alpha, bool blocks);
    UiElementKind KindOf(const scene::Component& component);
    bool HasCanvasAbove(const scene::Object& object);
    /// The place in draw order of the first graphic whose inputs changed; the count when none did.
    size_t FirstChangedGraphic() const;
    /// Makes the triangles of every graphic (`all`) or of those whose inputs changed (none
    /// before `firstChanged`), then joins them into the draw list.
    void Draw(bool all, size_t firstChanged = 0);
    void RoutePointer();
    void BeginPress(glm::vec2 position);
    void EndPress(glm::vec2 position);

    std::unique_ptr<UiResources> _resources;
    glm::vec2 _screen{DefaultWidth, DefaultHeight};
    render::DrawList2D _drawList;
    std::vector<std::pair<scene::Ref<Canvas>, uint64_t>> _canvases;
    uint64_t _nextSerial = 1;
    std::vector<Node> _nodes;
    std::vector<DrawnGraphic> _graphics; // draw order
    // The pass being laid out, swapped with the kept layout when it differs; both keep capacity.
    std::vector<Node> _nextNodes;
    std::vector<DrawnGraphic> _nextGraphics;
    bool _drawListStale = true; // the layout changed: every graphic is drawn again
    size_t _roomVertices = 0;   // what the graphics that exist have room for
    size_t _roomGraphics = 0;   // and how many they are: one batch each
    size_t _roomRects = 0;      // the RectTransforms that exist
    std::vector<std::pair<const scene::TypeInfo*, UiElementKind>> _kinds;
    UiStats _stats;
    std::optional<Press> _press;
    bool _reportedAtlasFull = false;
};

} // namespace engine::ui
