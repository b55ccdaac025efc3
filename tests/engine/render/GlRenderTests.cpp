// Renders small scenes through OpenGL and checks the pixels. These need a display: under CTest
// they run inside xvfb-run (render.gl_under_xvfb, which sets GG_REQUIRE_DISPLAY so that a missing
// display fails instead of skipping); elsewhere without a display they skip.

#include "tests/engine/render/RenderTestContext.h"

#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"
#include "tests/fixtures/platform/TestWindow.h"

#include <SDL.h>

using namespace engine::render;

namespace {

// Each test gets a real window and a GlRenderer plugged into the render module as its backend,
// runs frames through the inherited Tick and reads the framebuffer back. The tests that push SDL
// events use the same window but draw no frame.
class GlRenderTest : public RenderTestContext {
protected:
    void SetUp() override {
        platform_test::OpenWindowOrSkip(_window);
        // A skip or fatal failure raised inside a helper returns only from that helper, so SetUp
        // has to leave by itself before it dereferences an empty window pointer.
        if (!_window) {
            return;
        }
        _renderer = std::make_unique<GlRenderer>(_window->IsGles());
        ASSERT_TRUE(_renderer->Initialize()) << (Log.Lines().empty() ? "" : Log.Lines().back());
        Render().SetBackend(_renderer.get());
    }
    // GoogleTest calls this even after a skipped SetUp, when both pointers are still empty and the
    // resets do nothing. The module lets go of the backend first so that it holds no dangling
    // pointer, and the renderer is destroyed while its window still exists.
    void TearDown() override {
        Render().SetBackend(nullptr);
        _renderer.reset();
        _window.reset();
    }

    /// The pixel at (x, y) from the top left of the last frame.
    glm::ivec3 Pixel(const Image2D& image, int x, int y) const {
        // Four bytes per pixel, row after row: in an image 100 wide, pixel (3, 2) starts at (2 *
        // 100 + 3) * 4 = 812. There is no bounds check, so x and y must lie inside the image.
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)) * 4;
        return {image.Pixels[at], image.Pixels[at + 1], image.Pixels[at + 2]};
    }
    static void ExpectNear(glm::ivec3 actual, glm::ivec3 wanted, const char* what, int tolerance = 12) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(actual[i], wanted[i], tolerance)
                << what << ": got (" << actual.r << ", " << actual.g << ", " << actual.b << ")";
        }
    }
    // The size is the drawable's, in pixels, which on a high-density display is larger than the
    // window's own size.
    Image2D Frame() {
        Tick();
        return Screenshot::ReadFramebuffer(_window->DrawableWidth(), _window->DrawableHeight());
    }

    std::unique_ptr<engine::platform::Window> _window;
    std::unique_ptr<GlRenderer> _renderer;
};

} // namespace

TEST_F(GlRenderTest, SceneParticlesAndTheTwoDListLandWhereTheyShould) {
    engine::scene::Object& cameraObject = MakeCamera("Camera", "MainCamera", {0, 0, -10});
    Camera& camera = *cameraObject.GetComponent<Camera>();
    // A flat sky makes the corner pixel equal to ClearColor, whatever its height in the image.
    camera.SkyGradient = false;
    camera.ClearColor = {0, 0, 1, 1};
    MeshRenderer& box = MakeRenderer("Red", PrimitiveType::Box);
    box.GetTransform().LocalScale = {3, 3, 1};
    // Unlit, because the scene has no light and the middle pixel must come out as the plain red
    // set below.
    box.GetMaterial().Unlit = true;
    box.SetColor({1, 0, 0, 1});
    ParticleSystem& puff = Scenes().CreateObject("Puff").AddComponent<ParticleSystem>();
    puff.GetTransform().LocalPosition = {0, 4.5f, 0};
    puff.Shape = ParticleShape::Point;
    puff.StartSpeed = {0, 0};
    puff.StartSize = {2, 2};
    puff.StartColor = puff.StartColor2 = {1, 1, 0, 1};
    puff.Look = ParticleLook::Square;
    puff.EmissionRate = 0;
    // With the rate at 0 this burst is the only source: one particle at time 0, kept at its
    // birthplace by the point shape and zero speed.
    puff.Bursts = {{0, 1}};
    puff.StartLifetime = {10, 10};
    DrawList2D& ui = Render().UiDrawList();
    const glm::vec4 green(0, 1, 0, 1);
    ui.Vertices = {{{10, 10}, {0, 0}, green},
                   {{70, 10}, {0, 0}, green},
                   {{70, 70}, {0, 0}, green},
                   {{10, 70}, {0, 0}, green}};
    ui.Indices = {0, 1, 2, 0, 2, 3};
    ui.Batches = {{nullptr, 0, 6, glm::vec4(0)}};

    const Image2D image = Frame();
    // The checks below use screen coordinates as pixel indices, which holds only if the image is
    // as wide as the screen the camera projects to.
    ASSERT_EQ(image.Width, Screen::Width());
    const int w = image.Width, h = image.Height;
    ExpectNear(Pixel(image, w / 2, h / 2), {255, 0, 0}, "the unlit box in the middle");
    ExpectNear(Pixel(image, w - 5, 5), {0, 0, 255}, "the clear colour in a corner");
    // The 2D quad sits 10..70 px from the bottom left; images count rows from the top.
    ExpectNear(Pixel(image, 40, h - 40), {0, 255, 0}, "the 2D quad");
    // The particle is a 2 m square 4.5 m above the centre, 10 m away.
    const glm::vec3 at = camera.WorldToScreenPoint({0, 4.5f, 0});
    ExpectNear(Pixel(image, static_cast<int>(at.x), h - static_cast<int>(at.y)), {255, 255, 0},
               "the particle");
    // Sky, the box batch, the particles and the 2D batch; no light, so no shadow pass.
    EXPECT_EQ(Render().Stats().DrawCalls, 4);
    EXPECT_EQ(Render().Stats().PlannedDrawCalls, 4) << "the null renderer counts what the GPU issued";
    EXPECT_TRUE(Render().Stats().Gpu);
}

TEST_F(GlRenderTest, LitFacesAreBrighterTowardsTheLightAndShadowsDarkenTheGround) {
    MakeCamera("Camera", "MainCamera", {0, 6, -8}).GetTransform().SetEulerAngles({35, 0, 0});
    engine::scene::Object& sun = Scenes().CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({90, 0, 0}); // straight down
    Light& light = sun.AddComponent<Light>();
    light.ShadowStrength = 1.0f;
    MeshRenderer& ground = MakeRenderer("Ground", PrimitiveType::Plane);
    ground.SetColor({0.8f, 0.8f, 0.8f, 1});
    // Around y = 2 the slab spans 1.9 to 2.1 in height and -1 to 1 in x and z, so light from
    // straight above shadows the same square on the ground.
    MeshRenderer& box = MakeRenderer("Box", PrimitiveType::Box, {0, 2, 0});
    box.GetTransform().LocalScale = {2, 0.2f, 2}; // a slab hovering over the origin
    box.SetColor({0.8f, 0.8f, 0.8f, 1});

    const Image2D image = Frame();
    Camera& camera = *Camera::Main();
    // Sums the channels, 0 to 765, so the margin of 120 below means about 40 steps in each. Rows
    // are flipped because screen y grows upwards.
    auto brightness = [&](glm::vec3 world) {
        const glm::vec3 p = camera.WorldToScreenPoint(world);
        const glm::ivec3 c = Pixel(image, static_cast<int>(p.x), image.Height - static_cast<int>(p.y));
        return c.r + c.g + c.b;
    };
    // The camera sees this spot under the slab's near edge: its line of sight is at y = 0.6 where
    // z = -1, well below the underside at 1.9.
    const int shadowed = brightness({0, 0, -0.2f});
    const int lit = brightness({3.5f, 0, -0.2f});
    EXPECT_GT(lit, shadowed + 120) << "the ground under the slab is in its shadow";
    EXPECT_GT(brightness({0, 2.1f, 0}), shadowed + 120) << "the slab's top faces the sun";
}

TEST_F(GlRenderTest, WindowEventsFeedThePointerInDrawablePixelsFromTheBottomLeftAndKeysByName) {
    // The display's own pointer enters the new window with a motion or two: let those pass first.
    for (int i = 0; i < 5; ++i) {
        _window->PollEvents();
        SDL_Delay(20);
    }
    // Input is static state, so whatever the display's own events left there must go before the
    // pushed ones are judged.
    engine::input::Input::Reset();
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    // SDL marks mouse events made from touches with SDL_TOUCH_MOUSEID; 0 reads as a real mouse.
    event.button.which = 0;
    event.button.x = 30;
    event.button.y = 100;
    SDL_PushEvent(&event);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F12;
    SDL_PushEvent(&key);
    // SDL copies an event when it is pushed, so the same struct can be changed and sent again.
    key.key.keysym.sym = SDLK_w;
    SDL_PushEvent(&key);
    _window->PollEvents();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(_window->Handle(), &windowWidth, &windowHeight);
    // Mouse events come in window units. With a window 600 high and a drawable 1200 high the scale
    // is 2, and y = 100 becomes 1200 - 200 = 1000 from the bottom.
    const float scale = static_cast<float>(_window->DrawableHeight()) / static_cast<float>(windowHeight);
    EXPECT_TRUE(engine::input::Input::GetPointerDown());
    EXPECT_NEAR(engine::input::Input::PointerPosition().x, 30.0f * scale, 1e-3f);
    EXPECT_NEAR(engine::input::Input::PointerPosition().y,
                static_cast<float>(_window->DrawableHeight()) - 100.0f * scale, 1e-3f);
    EXPECT_TRUE(engine::input::Input::GetKeyDown("F12"));
    EXPECT_TRUE(engine::input::Input::GetKeyDown("W"));

    // An overlay that takes the events keeps them from the game, but a release always arrives.
    event.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&event);
    // Ends the frame that saw the press, so the release is judged on its own.
    engine::input::Input::EndFrame();
    _window->PollEvents([](const SDL_Event&) { return true; });
    EXPECT_TRUE(engine::input::Input::GetPointerUp());
    engine::input::Input::EndFrame();
    event.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&event);
    _window->PollEvents([](const SDL_Event&) { return true; });
    EXPECT_FALSE(engine::input::Input::GetPointerDown());
    engine::input::Input::Reset();
}

TEST_F(GlRenderTest, TheFirstFingerIsThePointerAndFocusAndCloseReachTheApp) {
    for (int i = 0; i < 5; ++i) {
        _window->PollEvents();
        SDL_Delay(20);
    }
    engine::input::Input::Reset();
    const glm::vec2 size(static_cast<float>(_window->DrawableWidth()),
                         static_cast<float>(_window->DrawableHeight()));
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        SDL_PushEvent(&event);
    };
    auto expectAt = [&](float x, float y, const char* what) {
        // Only y is flipped: 0.75 down the window is a quarter of its height up from the bottom.
        EXPECT_NEAR(engine::input::Input::PointerPosition().x, x * size.x, 1e-2f) << what;
        EXPECT_NEAR(engine::input::Input::PointerPosition().y, (1.0f - y) * size.y, 1e-2f) << what;
    };

    // Fingers come in 0..1 of the window from the top left; a second finger is not the pointer.
    finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    // Queued behind the first finger in the same poll, so the pointer has to stay with finger 7 by
    // its id and not follow the latest event.
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f);
    finger(SDL_FINGERMOTION, 8, 0.8f, 0.2f);
    _window->PollEvents();
    EXPECT_TRUE(engine::input::Input::GetPointerDown());
    expectAt(0.25f, 0.75f, "the first finger down");
    engine::input::Input::EndFrame();

    finger(SDL_FINGERUP, 8, 0.8f, 0.2f);
    finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    _window->PollEvents();
    EXPECT_TRUE(engine::input::Input::GetPointer()) << "lifting the second finger ends nothing";
    EXPECT_FALSE(engine::input::Input::GetPointerUp());
    expectAt(0.5f, 0.5f, "the first finger moved");
    engine::input::Input::EndFrame();

    finger(SDL_FINGERUP, 7, 0.5f, 0.4f);
    _window->PollEvents();
    EXPECT_TRUE(engine::input::Input::GetPointerUp());
    EXPECT_FALSE(engine::input::Input::GetPointer());
    engine::input::Input::EndFrame();

    auto windowEvent = [](Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        SDL_PushEvent(&event);
    };
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The flags describe one poll: the next one must report the gain without the old loss.
    engine::platform::Window::Events events = _window->PollEvents();
    EXPECT_TRUE(events.FocusLost);
    EXPECT_FALSE(events.FocusGained);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    events = _window->PollEvents();
    EXPECT_TRUE(events.FocusGained);
    EXPECT_FALSE(events.FocusLost);
    EXPECT_FALSE(events.Quit);
    windowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(_window->PollEvents().Quit);
    engine::input::Input::Reset();
}
