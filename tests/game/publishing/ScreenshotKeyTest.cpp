// The screenshot key: the file name it writes, what a press does headless, and (under a display;
// render.gl_under_xvfb runs the GlRender* tests) that the drawn frame lands in the working folder.

#include "game/publishing/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/ImageFile.h"
#include "tests/engine/render/RenderTestContext.h"
#include "tests/fixtures/platform/TestWindow.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ScreenshotKey, TheFileIsNamedAfterTheGameTimeInTheWorkingFolder) {
    EXPECT_EQ(Screenshot::PathFor(0.0), "./Screenshot-0.png");
    EXPECT_EQ(Screenshot::PathFor(12.5), "./Screenshot-12.5.png");
    EXPECT_EQ(Screenshot::PathFor(3.1), "./Screenshot-3.1.png");
}

// The clock of the new engine starts at zero. The first tick, the one with W and the one with T
// take it to 1.5 s, which gives the name in the log. W shows that other keys do nothing, and the
// tick after the release shows that one press is handled once.
TEST(ScreenshotKey, HeadlessAPressOfTheKeyIsLoggedOnceAndWritesNothing) {
    test_support::EngineFixture assets;
    engine::Engine& engine = assets.Engine();
    engine::scene::Object& object = assets.Scenes().CreateObject("Dev");
    object.AddComponent<Screenshot>();
    engine.Tick(0.5f);
    engine::LogCapture log;
    engine::input::Input::KeyPressed("W");
    engine.Tick(0.5f);
    engine::input::Input::KeyReleased("W");
    EXPECT_TRUE(log.Lines().empty());

    engine::input::Input::KeyPressed("T");
    engine.Tick(0.5f);
    engine::input::Input::KeyReleased("T");
    engine.Tick(0.5f);
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{
                  "Screenshot ./Screenshot-1.5.png not taken: nothing is drawn without a window"});
    EXPECT_FALSE(std::filesystem::exists("Screenshot-1.5.png"));

    // Gone with its object: the key does nothing more, and the frame loop holds nothing of it.
    assets.Scenes().Destroy(object);
    engine.Tick(0.5f);
    engine::input::Input::KeyPressed("T");
    engine.Tick(0.5f);
    engine::input::Input::KeyReleased("T");
    engine.Tick(0.5f);
    EXPECT_EQ(log.Lines().size(), 1u);
}

class GlRenderScreenshotKey : public RenderTestContext {
protected:
    void SetUp() override {
        // A skip inside the helper returns from the helper only, so the missing window has to be
        // tested for here.
        platform_test::OpenWindowOrSkip(_window);
        if (!_window) {
            return;
        }
        _renderer = std::make_unique<engine::render::GlRenderer>(_window->IsGles());
        ASSERT_TRUE(_renderer->Initialize());
        Render().SetBackend(_renderer.get());
        _folder = Root() / "shots";
        std::filesystem::create_directories(_folder);
        // The key writes to "./", so the test moves the working folder into its own. _before is
        // set just ahead of the move and, while empty, tells TearDown that there is nothing to
        // restore.
        _before = std::filesystem::current_path();
        std::filesystem::current_path(_folder);
    }
    void TearDown() override {
        if (!_before.empty()) {
            std::filesystem::current_path(_before);
        }
        // The order matters: the render module lets go of the renderer before it is destroyed, and
        // the renderer goes before the window whose GL context it draws with. This also runs after
        // a skip, when both pointers are null.
        Render().SetBackend(nullptr);
        _renderer.reset();
        _window.reset();
    }

    std::unique_ptr<engine::platform::Window> _window;
    std::unique_ptr<engine::render::GlRenderer> _renderer;
    std::filesystem::path _folder;
    std::filesystem::path _before;
};

TEST_F(GlRenderScreenshotKey, ThePressSavesTheDrawnFrameAtTheWindowsSize) {
    engine::scene::Object& camera = MakeCamera();
    auto* lens = camera.GetComponent<engine::render::Camera>();
    // A plain red background without the gradient makes the colour at the centre known in advance.
    lens->SkyGradient = false;
    lens->ClearColor = {1.0f, 0.0f, 0.0f, 1.0f};
    Scenes().CreateObject("Dev").AddComponent<Screenshot>();
    Tick(2, 0.5f);
    engine::input::Input::KeyPressed("T");
    Tick(1, 0.5f);
    engine::input::Input::KeyReleased("T");

    // Two ticks and the one with the press make 1.5 s. The file must be complete when that tick
    // returns, as no further frame is run.
    const std::string file = (_folder / "Screenshot-1.5.png").string();
    std::string error;
    auto image = engine::ui::LoadImageFile(file, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Width, _window->DrawableWidth());
    EXPECT_EQ(image->Height, _window->DrawableHeight());
    // Rows follow one another with 4 bytes to a pixel. At 640 x 480 the centre is (240 * 640 +
    // 320) * 4 = 615680. The cast makes the product a size_t, so a large image cannot overflow an
    // int.
    const auto* centre =
        &image->Pixels[(static_cast<size_t>(image->Height / 2) * image->Width + image->Width / 2) * 4];
    EXPECT_GT(centre[0], 200) << "the camera's red clear colour";
    EXPECT_LT(centre[1], 40);
}

} // namespace
