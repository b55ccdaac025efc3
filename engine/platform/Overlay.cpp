/*
 * Draws ImGui over the game: an edge glow for haptic pulses, panels that stand in for something
 * the phone would show, and a developer window with timings, colliders and an editable object
 * tree. HandleEvent feeds input to ImGui and tells the caller whether to keep it from the game.
 * Draw then records the frame time, decides what is showing, and builds and renders at most one
 * ImGui frame. The glow and the panels can appear while the developer window is hidden. The
 * watched pipeline is one pointer shared by the whole process, while glow and frame history live
 * in State.
 */
#include "engine/platform/Overlay.h"

#include "engine/ecs/Systems.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/OverlayPanels.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace engine::platform {
namespace {

// Returns a reference to the pointer, so the setter can assign through it and the readers see the
// same variable. The systems are not owned.
const ecs::Systems*& Watched() {
    static const ecs::Systems* systems = nullptr;
    return systems;
}

// Shows one reflected field. One to four floats with both a getter and a setter become drag boxes;
// anything else is read-only text made from its JSON.
void FieldRow(scene::Component& component, const scene::FieldInfo& field) {
    // The field's address is the ID, so equal names in a base and a derived type do not share
    // widget state.
    ImGui::PushID(&field);
    if (field.FloatCount > 0 && field.FloatCount <= 4 && field.GetFloats && field.SetFloats) {
        std::array<float, 4> values{};
        field.GetFloats(component, values.data());
        bool changed = false;
        switch (field.FloatCount) {
        case 1:
            changed = ImGui::DragFloat(field.Name.c_str(), values.data(), 0.01f);
            break;
        case 2:
            changed = ImGui::DragFloat2(field.Name.c_str(), values.data(), 0.01f);
            break;
        case 3:
            changed = ImGui::DragFloat3(field.Name.c_str(), values.data(), 0.01f);
            break;
        default:
            changed = ImGui::DragFloat4(field.Name.c_str(), values.data(), 0.01f);
            break;
        }
        // The setter runs only on an edit, so merely looking at a component never writes to it.
        if (changed) {
            field.SetFloats(component, values.data());
        }
    } else {
        std::string text;
        // Writing a field or dumping its JSON may throw. Catching it here keeps the PopID below
        // paired with its PushID and shows the error in place of the value.
        try {
            text = field.Write ? field.Write(component).dump() : "?";
        } catch (const std::exception& e) {
            text = std::string("<") + e.what() + ">";
        }
        // Caps a row at 160 characters: a text of 500 becomes its first 157 plus three dots.
        if (text.size() > 160) {
            text = text.substr(0, 157) + "...";
        }
        ImGui::TextWrapped("%s: %s", field.Name.c_str(), text.c_str());
    }
    ImGui::PopID();
}

// One tree node per component, keyed by its address so that two components of the same type open
// and close separately.
void ComponentNode(scene::Component& component) {
    const std::string title =
        std::string(component.TypeName()) + (component.IsEnabled() ? "" : " (disabled)");
    if (!ImGui::TreeNodeEx(&component, ImGuiTreeNodeFlags_None, "%s", title.c_str())) {
        return;
    }
    // Base types first, as a scene file would list the fields.
    std::vector<const scene::TypeInfo*> chain;
    for (const scene::TypeInfo* type = component.GetTypeInfo(); type; type = type->Base) {
        chain.push_back(type);
    }
    // The chain was gathered from the derived type towards its bases, so walking it backwards puts
    // the bases first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const scene::FieldInfo& field : (*it)->Fields) {
            FieldRow(component, field);
        }
    }
    if (chain.empty() ||
        std::all_of(chain.begin(), chain.end(), [](const scene::TypeInfo* t) { return t->Fields.empty(); })) {
        ImGui::TextDisabled("no reflected fields");
    }
    // TreePop belongs only to a node that was open; the early return above must therefore skip it.
    ImGui::TreePop();
}

// Shows an object, its transform and components, then recurses into its children. A closed node
// returns early, so only opened branches cost anything.
void ObjectNode(scene::Object& object) {
    const bool active = object.ActiveInHierarchy();
    // The grey is pushed for this label alone and popped right after it; the same flag guards both
    // calls to keep the style stack balanced.
    if (!active) {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    }
    // The address is the ID, as many objects may share a name.
    const bool open = ImGui::TreeNodeEx(&object, ImGuiTreeNodeFlags_OpenOnArrow, "%s%s", object.Name.c_str(),
                                        object.Tag == "Untagged" ? "" : ("  [" + object.Tag + "]").c_str());
    if (!active) {
        ImGui::PopStyleColor();
    }
    if (!open) {
        return;
    }
    scene::Transform& t = object.GetTransform();
    ImGui::PushID("transform");
    // Edits the vector in place through its first float, relying on x, y and z lying side by side.
    ImGui::DragFloat3("Position", &t.LocalPosition.x, 0.05f);
    // The angles are derived afresh from the quaternion each frame and written back only after a
    // drag, so an untouched rotation does not drift through repeated conversion.
    glm::vec3 euler = scene::QuatToEulerDegrees(t.LocalRotation);
    if (ImGui::DragFloat3("Rotation", &euler.x, 0.5f)) {
        t.LocalRotation = scene::EulerDegreesToQuat(euler);
    }
    ImGui::DragFloat3("Scale", &t.LocalScale.x, 0.01f);
    ImGui::PopID();
    for (const auto& component : object.Components()) {
        // Components that are no longer alive may still be in the list and are passed over.
        if (component->IsAlive()) {
            ComponentNode(*component);
        }
    }
    for (scene::Transform* child : t.Children()) {
        ObjectNode(child->GetObject());
    }
    ImGui::TreePop();
}

// How long the glow of a run of pulses shows, from the run's first pulse.
constexpr double GlowSeconds = 0.35;

/// A thin glow along the window's edges, stronger for stronger presets, fading from `start`: it
/// tells of a pulse without covering what the player looks at.
void DrawPulseGlow(HapticsType type, double start, double now) {
    const HapticsPreset& preset = Haptics::Preset(type);
    // Falls from 1 at the start to 0 after GlowSeconds; halfway, at 0.175 s, it is 0.5.
    const double left = 1.0 - (now - start) / GlowSeconds;
    const float strength = std::clamp(std::max(preset.LowMotor, preset.HighMotor), 0.0f, 1.0f);
    // The stronger motor sets the peak, from 0.2 for strength 0 to 0.6 for strength 1. A
    // full-strength pulse is thus at 0.3 halfway through its fade, before ImGui applies the
    // style's own alpha.
    const float alpha = std::clamp(static_cast<float>(left), 0.0f, 1.0f) * (0.2f + 0.4f * strength);
    const ImGuiViewport* view = ImGui::GetMainViewport();
    const ImVec2 low = view->Pos;
    const ImVec2 high(view->Pos.x + view->Size.x, view->Pos.y + view->Size.y);
    // The band is 3% of the shorter side, about 32 units for a side of 1080.
    const float width = std::min(view->Size.x, view->Size.y) * 0.03f;
    const ImU32 glow = ImGui::GetColorU32(ImVec4(1.0f, 0.85f, 0.45f, alpha));
    // The same hue at zero alpha, so each band fades out towards the middle of the window without
    // shifting colour.
    const ImU32 none = ImGui::GetColorU32(ImVec4(1.0f, 0.85f, 0.45f, 0.0f));
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    // Corners: upper left, upper right, lower right, lower left.
    draw->AddRectFilledMultiColor(low, ImVec2(high.x, low.y + width), glow, glow, none, none);
    draw->AddRectFilledMultiColor(ImVec2(low.x, high.y - width), high, none, none, glow, glow);
    draw->AddRectFilledMultiColor(low, ImVec2(low.x + width, high.y), glow, none, none, glow);
    draw->AddRectFilledMultiColor(ImVec2(high.x - width, low.y), high, none, glow, glow, none);
}

/// The stand-ins' panels, later ones on top. Returns the id of a panel whose close button was
/// pressed this frame; the press is handled after the frame is built, as it may hide panels.
std::optional<int> DrawPanels() {
    using Shape = OverlayPanel::Shape;
    const ImGuiViewport* view = ImGui::GetMainViewport();
    const ImVec2 origin = view->Pos, screen = view->Size;
    // Laid out for a phone 360 units wide, scaled to the window.
    const float unit = std::max(1.0f, screen.x / 360.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    std::optional<int> closed;
    for (const OverlayPanel& panel : OverlayPanels::Shown()) {
        // The defaults are the full-screen form: whole window, nearly black, opaque. The other
        // forms override all three values.
        ImVec2 size = screen, place = origin;
        ImVec4 colour(0.08f, 0.08f, 0.10f, 1.0f);
        switch (panel.Form) {
        case Shape::Strip:
            size = ImVec2(screen.x, 56.0f * unit);
            place = ImVec2(origin.x, origin.y + screen.y - size.y);
            colour = ImVec4(0.13f, 0.22f, 0.42f, 0.96f);
            break;
        case Shape::Card:
            size = ImVec2(screen.x * 0.82f, screen.y * 0.46f);
            place = ImVec2(origin.x + (screen.x - size.x) * 0.5f, origin.y + (screen.y - size.y) * 0.5f);
            colour = ImVec4(0.95f, 0.93f, 0.88f, 1.0f);
            break;
        case Shape::LargeCard:
            size = ImVec2(screen.x * 0.92f, screen.y * 0.36f);
            place = ImVec2(origin.x + (screen.x - size.x) * 0.5f, origin.y + screen.y * 0.56f);
            colour = ImVec4(0.93f, 0.95f, 0.98f, 1.0f);
            break;
        case Shape::FullScreen:
            break;
        }
        // Window names start with ## and carry the panel's id, so each panel keeps its own ImGui
        // window.
        const std::string id = std::to_string(panel.Id);
        if (panel.Form == Shape::Card) {
            // The dimmed screen behind the card takes the presses that miss it.
            ImGui::SetNextWindowPos(origin);
            ImGui::SetNextWindowSize(screen);
            ImGui::SetNextWindowBgAlpha(0.6f);
            ImGui::Begin(("##dim" + id).c_str(), nullptr, flags);
            ImGui::End();
        }
        // Red alone tells the pale cards (0.95 and 0.93) from the dark strip and full screen (0.13
        // and 0.08), and so picks dark or white text.
        const bool light = colour.x > 0.5f;
        ImGui::PushStyleColor(ImGuiCol_WindowBg, colour);
        ImGui::PushStyleColor(ImGuiCol_Text, light ? ImVec4(0.1f, 0.1f, 0.12f, 1.0f) : ImVec4(1, 1, 1, 1));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, panel.Form == Shape::Card ? 10.0f * unit : 0.0f);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, 1.0f); // an advertisement covers what is behind it
        ImGui::SetNextWindowPos(place);
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(("##panel" + id).c_str(), nullptr, flags);
        const float scale = unit * (panel.Form == Shape::Strip ? 1.1f : 1.6f);
        ImGui::SetWindowFontScale(scale);
        // Centres by the width at the current font scale, so the scale must be set before the
        // call. Text wider than the panel starts at the left edge instead of at a negative
        // position.
        auto centred = [&](const std::string& text, float y) {
            const float width = ImGui::CalcTextSize(text.c_str()).x;
            ImGui::SetCursorPos(ImVec2(std::max(0.0f, (size.x - width) * 0.5f), y));
            ImGui::TextUnformatted(text.c_str());
        };
        // Measured at the title's scale, before the smaller text is set; the offsets of the text
        // and progress bar below are multiples of it.
        const float line = ImGui::GetTextLineHeightWithSpacing();
        // The strip centres a block of two lines in its height; the other forms begin 38% of the
        // way down.
        const float top = panel.Form == Shape::Strip ? (size.y - 2.0f * line) * 0.5f : size.y * 0.38f;
        centred(panel.Title, top);
        if (!panel.Text.empty()) {
            ImGui::SetWindowFontScale(scale * 0.75f);
            centred(panel.Text, top + line * 1.2f);
        }
        // A negative progress means no bar; zero still draws an empty one.
        if (panel.Progress >= 0.0f) {
            ImGui::SetCursorPos(ImVec2(size.x * 0.15f, top + line * 2.6f));
            ImGui::PushStyleColor(ImGuiCol_PlotHistogram, ImVec4(0.95f, 0.65f, 0.2f, 1.0f));
            ImGui::ProgressBar(std::clamp(panel.Progress, 0.0f, 1.0f), ImVec2(size.x * 0.7f, 8.0f * unit), "");
            ImGui::PopStyleColor();
        }
        if (!panel.CloseLabel.empty()) {
            // The label is measured after this scale is set, so the button fits the text as it
            // will be drawn.
            ImGui::SetWindowFontScale(unit * 1.2f);
            const ImVec2 button(ImGui::CalcTextSize(panel.CloseLabel.c_str()).x + 24.0f * unit, 30.0f * unit);
            ImGui::SetCursorPos(ImVec2(size.x - button.x - 10.0f * unit, 10.0f * unit));
            if (ImGui::Button(panel.CloseLabel.c_str(), button)) {
                closed = panel.Id;
            }
        }
        ImGui::End();
        // The counts match the two style variables and two colours pushed for this panel; a new
        // push above needs its count raised here.
        ImGui::PopStyleVar(2);
        ImGui::PopStyleColor(2);
    }
    return closed;
}

} // namespace

// Kept between frames. FrameMs is a ring of the last 120 frame times, and FrameIndex is the slot
// written next.
struct Overlay::State {
    ImGuiContext* Context = nullptr;
    std::array<float, 120> FrameMs{};
    size_t FrameIndex = 0;
    float SmoothedMs = 16.7f;
    // The held gun asks for a pulse every frame: such a run of back-to-back pulses of one preset
    // glows once, from its first pulse, instead of glowing for as long as the finger is down.
    HapticsType GlowType = HapticsType::None;
    // Far in the past, so no glow shows before the first pulse and that pulse cannot count as
    // continuing a run.
    double GlowStart = -1e9;
    double LastPulseStart = -1e9;
};

// The backends attach to the current ImGui context, so it is created first. Both also need the
// window's GL context, and the window must outlive the overlay, which keeps a reference to it.
Overlay::Overlay(Window& window) : _window(window), _state(std::make_unique<State>()) {
    IMGUI_CHECKVERSION();
    _state->Context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to wherever the game was started
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.94f;
    ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GlContext());
    // The GLSL version line has to suit the kind of GL context the window made.
    ImGui_ImplOpenGL3_Init(window.IsGles() ? "#version 300 es" : "#version 330 core");
}

// The backends keep their data in the ImGui context and so are shut down before it is destroyed.
Overlay::~Overlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(_state->Context);
}

// Stores the pointer as it is. Whoever owns the systems must pass null, or another pipeline,
// before destroying them, because Draw reads their timings.
void Overlay::WatchPipeline(const ecs::Systems* systems) {
    Watched() = systems;
}
const ecs::Systems* Overlay::WatchedPipeline() {
    return Watched();
}

// Returns true when the overlay takes the event and the game should not see it.
bool Overlay::HandleEvent(const SDL_Event& event) {
    // ImGui gets the event even while nothing is shown, so its mouse and key state is current when
    // something opens.
    ImGui_ImplSDL2_ProcessEvent(&event);
    const bool panels = !OverlayPanels::Shown().empty();
    if (!_visible && !panels) {
        return false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
        // A card or a video over the game takes every press, as it would on the phone.
        return io.WantCaptureMouse || (panels && OverlayPanels::Modal());
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        // Panels alone take no typing, so keys still reach the game beneath them.
        if (!_visible) {
            return false;
        }
        // F1 always reaches the app so the overlay can be closed from anywhere.
        return io.WantCaptureKeyboard && !(event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1);
    // Releases of buttons, fingers and keys end here, so a press that began in the game also gets
    // its end.
    default:
        return false;
    }
}

// Call once per frame: each call adds a sample to the frame history, even when nothing is drawn.
void Overlay::Draw(Engine& engine, float frameSeconds) {
    State& s = *_state;
    const float ms = frameSeconds * 1000.0f;
    s.FrameMs[s.FrameIndex] = ms;
    s.FrameIndex = (s.FrameIndex + 1) % s.FrameMs.size();
    // Moves 5% of the way to the new sample: from 16.7, a frame of 36.7 ms gives 17.7.
    s.SmoothedMs += (ms - s.SmoothedMs) * 0.05f;
    // Without a controller to rumble, a haptic pulse shows as a brief, faint glow along the
    // window's edges, overlay open or not; its name is written only inside the open overlay.
    const std::optional<HapticsPulse> pulse = Haptics::LastPulse();
    const double now = engine.GetClock().RealTime();
    const bool showPulse = pulse && Haptics::IsPulseVisible(now);
    // A changed start time marks a new pulse; the same pulse is seen again on later frames and
    // must not restart anything.
    if (pulse && pulse->Start != s.LastPulseStart) {
        // The gap is measured from the previous pulse, not from the run's first. Pulses of 0.05 s
        // arriving every 0.016 s stay one run however long they continue, and GlowStart stays at
        // the first.
        const bool sameRun =
            pulse->Type == s.GlowType && pulse->Start - s.LastPulseStart <= static_cast<double>(pulse->Seconds);
        if (!sameRun) {
            s.GlowType = pulse->Type;
            s.GlowStart = pulse->Start;
        }
        s.LastPulseStart = pulse->Start;
    }
    const bool showGlow = now - s.GlowStart < GlowSeconds;
    const bool showPanels = !OverlayPanels::Shown().empty();
    // Leaves before NewFrame, since a frame once begun must also be ended; every path below does
    // so with Render.
    if (!_visible && !showGlow && !showPanels) {
        return;
    }
    // The backends go first because they supply the display size and elapsed time that
    // ImGui::NewFrame reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (showGlow) {
        DrawPulseGlow(s.GlowType, s.GlowStart, now);
    }
    const std::optional<int> closed = showPanels ? DrawPanels() : std::nullopt;
    if (!_visible) {
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (closed) {
            OverlayPanels::Close(*closed);
        }
        return;
    }

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // FirstUseEver places the window once and then leaves it where the developer drags it. With no
    // ini file, each launch starts from this place again.
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + 8, viewport->WorkPos.y + 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(std::min(420.0f, viewport->WorkSize.x - 16), viewport->WorkSize.y * 0.6f),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer (F1)")) {
        ImGui::Text("%.2f ms/frame (%.0f fps)", s.SmoothedMs,
                    s.SmoothedMs > 0 ? 1000.0f / s.SmoothedMs : 0.0f);
        // FrameIndex is the oldest sample, so starting there plots the ring from oldest to newest.
        // The scale is fixed at 0 to 50 ms.
        ImGui::PlotLines("##frames", s.FrameMs.data(), static_cast<int>(s.FrameMs.size()),
                         static_cast<int>(s.FrameIndex), nullptr, 0.0f, 50.0f, ImVec2(-1, 40));
        // The engine may have no render module, in which case these rows are left out.
        if (auto* render = engine.GetModule<render::RenderModule>()) {
            const render::RenderStats& r = render->Stats();
            ImGui::Text("draw calls %d   batches %d   instances %d", r.DrawCalls, r.Batches, r.Instances);
            ImGui::Text("particles %d   ui batches %d", r.Particles, r.UiBatches);
            ImGui::Text("frame build %.3f ms   submit %.3f ms", static_cast<double>(r.BuildNs) / 1e6,
                        static_cast<double>(r.SubmitNs) / 1e6);
        }
        ImGui::TextDisabled("%s", _window.Description().c_str());
        if (showPulse) {
            const std::string_view name = HapticsTypeName(pulse->Type);
            // A string_view need not end in a null, so its length is passed along. The pulse is
            // known to exist, as showPulse requires it.
            ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.3f, 1.0f), "vibration: %.*s", static_cast<int>(name.size()),
                               name.data());
        } else {
            ImGui::TextDisabled("vibration: -");
        }

        if (ImGui::CollapsingHeader("Pipeline", ImGuiTreeNodeFlags_DefaultOpen)) {
            const ecs::Systems* systems = Watched();
            if (!systems) {
                ImGui::TextDisabled("no pipeline is watched");
            } else if (ImGui::BeginTable("timings", 3,
                                         ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY |
                                             ImGuiTableFlags_SizingStretchProp,
                                         ImVec2(0, 220))) {
                // Keeps the heading row in view while the 220-high table scrolls.
                ImGui::TableSetupScrollFreeze(0, 1);
                ImGui::TableSetupColumn("system");
                ImGui::TableSetupColumn("last us");
                ImGui::TableSetupColumn("avg us");
                ImGui::TableHeadersRow();
                // Summed in nanoseconds and divided by 1000 only for display, so the total is not
                // built from rounded rows.
                int64_t last = 0, average = 0;
                for (const ecs::SystemTiming& timing : systems->Timings()) {
                    ImGui::TableNextRow();
                    ImGui::TableNextColumn();
                    ImGui::TextUnformatted(timing.Name.c_str());
                    ImGui::TableNextColumn();
                    ImGui::Text("%.1f", static_cast<double>(timing.LastNs) / 1e3);
                    ImGui::TableNextColumn();
                    ImGui::Text("%.1f", static_cast<double>(timing.AverageNs()) / 1e3);
                    last += timing.LastNs;
                    average += timing.AverageNs();
                }
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted("total");
                ImGui::TableNextColumn();
                ImGui::Text("%.1f", static_cast<double>(last) / 1e3);
                ImGui::TableNextColumn();
                ImGui::Text("%.1f", static_cast<double>(average) / 1e3);
                ImGui::EndTable();
            }
        }
        // Reached only while the developer window is unfolded, so folding that window hides the
        // colliders as well.
        DrawColliders(engine);
        if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
            for (scene::Object* root : engine.Scenes().RootObjects()) {
                ObjectNode(*root);
            }
        }
    }
    // ImGui wants End after every Begin, even one that returned false, so it stands outside the
    // block.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (closed) {
        OverlayPanels::Close(*closed);
    }
}

} // namespace engine::platform

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

#include <glm/gtc/constants.hpp>

namespace engine::platform {

// Projects the physics debug shapes through the main camera and draws them as 2D lines, coloured
// by body state.
void Overlay::DrawColliders(Engine&) {
    // Colliders stay drawn while the header is folded.
    if (ImGui::CollapsingHeader("Physics")) {
        ImGui::Checkbox("draw colliders", &_colliders);
    }
    render::Camera* camera = render::Camera::Main();
    if (!_colliders || !camera) {
        return;
    }
    const ImGuiIO& io = ImGui::GetIO();
    const float height = static_cast<float>(_window.DrawableHeight());
    // The background list lies beneath the ImGui windows, so the lines do not cover the panels.
    ImDrawList* draw = ImGui::GetBackgroundDrawList();
    const float nearPlane = camera->Near;
    auto line = [&](const glm::vec3& a, const glm::vec3& b, ImU32 colour) {
        const glm::vec3 pa = camera->WorldToScreenPoint(a);
        const glm::vec3 pb = camera->WorldToScreenPoint(b);
        // A segment with either end at or before the near plane is dropped whole, not clipped, as
        // a point behind the camera would project to a misleading place.
        if (pa.z <= nearPlane || pb.z <= nearPlane) {
            return;
        }
        // Turns drawable pixels with y upwards into ImGui units with y downwards. With a height of
        // 1600 and a scale of 2, y = 400 becomes 600.
        const ImVec2 scale = io.DisplayFramebufferScale;
        draw->AddLine(ImVec2(pa.x / scale.x, (height - pa.y) / scale.y),
                      ImVec2(pb.x / scale.x, (height - pb.y) / scale.y), colour, 1.0f);
    };
    // Draws an arc from u towards v; these must be perpendicular unit vectors for it to be round.
    // The default angles give a full circle.
    auto circle = [&](const glm::vec3& centre, const glm::vec3& u, const glm::vec3& v, float radius,
                      ImU32 colour, float from = 0.0f, float to = glm::two_pi<float>()) {
        // Twenty chords for any arc, 18 degrees each on a full circle. The segment costs
        // subtracted below depend on this number.
        const int steps = 20;
        glm::vec3 last = centre + (u * std::cos(from) + v * std::sin(from)) * radius;
        for (int i = 1; i <= steps; ++i) {
            const float a = from + (to - from) * static_cast<float>(i) / steps;
            const glm::vec3 next = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
            line(last, next, colour);
            last = next;
        }
    };
    int segmentsLeft = 40000; // a huge level must not stall the overlay
    for (const physics::DebugShape& shape : physics::Physics::DebugShapes()) {
        // The first match wins, so a static trigger gets the trigger colour, and a sleeping body
        // shows as such only if it is neither static nor kinematic.
        const ImU32 colour = shape.IsTrigger     ? IM_COL32(80, 220, 255, 200)
                             : shape.IsStatic    ? IM_COL32(190, 190, 190, 160)
                             : shape.IsKinematic ? IM_COL32(255, 210, 60, 200)
                             : shape.IsSleeping  ? IM_COL32(90, 150, 90, 200)
                                                 : IM_COL32(90, 255, 120, 220);
        const glm::vec3 x = shape.Rotation * glm::vec3(1, 0, 0);
        const glm::vec3 y = shape.Rotation * glm::vec3(0, 1, 0);
        const glm::vec3 z = shape.Rotation * glm::vec3(0, 0, 1);
        switch (shape.Type) {
        case physics::DebugShape::Kind::Box: {
            const glm::vec3 h = shape.HalfExtents;
            // Bits 0, 1 and 2 of the index choose the positive side along x, y and z: corner 5 is
            // +x, -y, +z.
            auto corner = [&](int i) {
                return shape.Position + x * (i & 1 ? h.x : -h.x) + y * (i & 2 ? h.y : -h.y) +
                       z * (i & 4 ? h.z : -h.z);
            };
            for (int i = 0; i < 8; ++i) {
                for (int bit : {1, 2, 4}) {
                    // Corners one bit apart share an edge. Drawing only from the end whose bit is
                    // clear gives each of the 12 edges once: corner 0 starts three, corner 5 just
                    // the one to 7.
                    if (!(i & bit)) {
                        line(corner(i), corner(i | bit), colour);
                    }
                }
            }
            segmentsLeft -= 12;
            break;
        }
        case physics::DebugShape::Kind::Sphere:
            circle(shape.Position, x, y, shape.Radius, colour);
            circle(shape.Position, y, z, shape.Radius, colour);
            circle(shape.Position, z, x, shape.Radius, colour);
            segmentsLeft -= 60;
            break;
        case physics::DebugShape::Kind::Capsule: {
            const glm::vec3 axis = shape.Axis == 0 ? x : shape.Axis == 2 ? z : y;
            // Any local axis other than the capsule's own will do for u; the cross product then
            // completes the perpendicular pair.
            const glm::vec3 u = shape.Axis == 0 ? y : x;
            const glm::vec3 v = glm::cross(axis, u);
            // Height includes both round ends: height 2 and radius 0.5 put the cap centres 0.5
            // either side of the middle. A height below twice the radius gives 0, which draws a
            // sphere.
            const float half = std::max(0.0f, shape.Height * 0.5f - shape.Radius);
            const glm::vec3 top = shape.Position + axis * half, bottom = shape.Position - axis * half;
            circle(top, u, v, shape.Radius, colour);
            circle(bottom, u, v, shape.Radius, colour);
            for (const glm::vec3& side : {u, -u, v, -v}) {
                line(top + side * shape.Radius, bottom + side * shape.Radius, colour);
            }
            // Half circles from u over the axis to -u form the domes; the bottom pair uses the
            // negated axis to bulge the other way.
            circle(top, u, axis, shape.Radius, colour, 0.0f, glm::pi<float>());
            circle(top, v, axis, shape.Radius, colour, 0.0f, glm::pi<float>());
            circle(bottom, u, -axis, shape.Radius, colour, 0.0f, glm::pi<float>());
            circle(bottom, v, -axis, shape.Radius, colour, 0.0f, glm::pi<float>());
            // Two rings of 20, four side lines and four half circles of 20.
            segmentsLeft -= 124;
            break;
        }
        case physics::DebugShape::Kind::Mesh:
            // The budget is checked per triangle, so one large mesh cannot overrun it by more than
            // two segments. A trailing group of fewer than three points is ignored.
            for (size_t i = 0; i + 2 < shape.Triangles.size() && segmentsLeft > 0;
                 i += 3, segmentsLeft -= 3) {
                line(shape.Triangles[i], shape.Triangles[i + 1], colour);
                line(shape.Triangles[i + 1], shape.Triangles[i + 2], colour);
                line(shape.Triangles[i + 2], shape.Triangles[i], colour);
            }
            break;
        }
        // This break leaves the shape loop, whereas those inside the switch only end a case. The
        // remaining shapes go undrawn this frame.
        if (segmentsLeft <= 0) {
            break;
        }
    }
}

} // namespace engine::platform
