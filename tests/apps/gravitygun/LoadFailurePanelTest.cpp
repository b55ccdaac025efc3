// Draws the window's load failure panel and reads the pixels back. Needs a display: under CTest it
// runs on a virtual display (window.panel_under_xvfb, which sets GG_REQUIRE_DISPLAY so that a missing
// display fails instead of skipping); elsewhere without a display it skips.

#include "apps/gravitygun/LoadFailurePanel.h"

#include "engine/platform/Overlay.h"
#include "engine/platform/Window.h"
#include "engine/render/Screenshot.h"
#include "tests/fixtures/platform/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using engine::render::Image2D;

class LoadFailurePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_test::OpenWindowOrSkip(_window);
        if (!_window) {
            return;
        }
        _overlay = std::make_unique<engine::platform::Overlay>(*_window);
    }
    void TearDown() override {
        _overlay.reset();
        _window.reset();
    }

    Image2D Draw(const std::string& failure) {
        app::LoadFailurePanel::Draw(*_window, failure);
        return engine::render::Screenshot::ReadFramebuffer(_window->DrawableWidth(),
                                                           _window->DrawableHeight());
    }

    // The first and last rows (from the top) holding a pixel of that colour; -1 when none does.
    static std::pair<int, int> Rows(const Image2D& image, const std::function<bool(int, int, int)>& colour) {
        std::pair<int, int> rows{-1, -1};
        for (int y = 0; y < image.Height; ++y) {
            for (int x = 0; x < image.Width; ++x) {
                const size_t at =
                    (static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)) * 4;
                if (colour(image.Pixels[at], image.Pixels[at + 1], image.Pixels[at + 2])) {
                    rows.first = rows.first < 0 ? y : rows.first;
                    rows.second = y;
                    break;
                }
            }
        }
        return rows;
    }
    static bool Title(int r, int g, int b) { return r > 200 && g > 100 && g < 200 && b < 120; }
    static bool Error(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
    // The footer's grey is a little blue; the white error text's soft edges are not.
    static bool Footer(int r, int g, int b) { return r > 130 && r < 190 && g == r && b - r >= 10 && b < 200; }

    std::unique_ptr<engine::platform::Window> _window;
    std::unique_ptr<engine::platform::Overlay> _overlay;
};

TEST_F(LoadFailurePanelTest, ShowsTheTitleTheErrorAndTheWayOutInThatOrderOverAClearedScreen) {
    const Image2D image = Draw("scenes/Level.json: /objects/3: a component type 'Nope' is unknown");
    ASSERT_GT(image.Height, 0);
    const auto title = Rows(image, Title);
    const auto error = Rows(image, Error);
    const auto footer = Rows(image, Footer);
    ASSERT_GE(title.first, 0) << "no title";
    ASSERT_GE(error.first, 0) << "no error text";
    ASSERT_GE(footer.first, 0) << "no way out";
    EXPECT_LT(title.second, error.first);
    EXPECT_LT(error.second, footer.first);
    // Everything else is the panel's plain background, the game's last frame cleared away.
    const size_t corner = (static_cast<size_t>(image.Height - 16) * static_cast<size_t>(image.Width) +
                           static_cast<size_t>(image.Width - 16)) *
                          4;
    EXPECT_LT(image.Pixels[corner], 40);
    EXPECT_LT(image.Pixels[corner + 2], 45);
}

TEST_F(LoadFailurePanelTest, AnErrorTallerThanTheWindowScrollsAndTheWayOutStaysInSight) {
    std::string failure;
    for (int i = 0; i < 200; ++i) {
        failure +=
            "scenes/Level.json: /objects/" + std::to_string(i) + ": a component type 'Nope' is unknown\n";
    }
    const Image2D image = Draw(failure);
    const auto error = Rows(image, Error);
    const auto footer = Rows(image, Footer);
    ASSERT_GE(error.first, 0);
    ASSERT_GE(footer.first, 0) << "the way out was pushed off the window";
    EXPECT_LT(error.second, footer.first);
    EXPECT_LT(footer.second, image.Height);
}

} // namespace
