#pragma once

namespace engine::render {

/// The size of the drawing surface in pixels (drawable pixels on high-DPI screens). The window
/// sets it on start and on every resize; headless it stays at the portrait default.
class Screen {
public:
    static constexpr int DefaultWidth = 540;
    static constexpr int DefaultHeight = 960;

    static int Width() { return State().Width; }
    static int Height() { return State().Height; }
    static float Aspect() { return static_cast<float>(Width()) / static_cast<float>(Height()); }
    /// Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height) {
        State().Width = width > 0 ? width : 1;
        State().Height = height > 0 ? height : 1;
    }
    static void Reset() { SetSize(DefaultWidth, DefaultHeight); }

private:
    struct Size {
        int Width = DefaultWidth;
        int Height = DefaultHeight;
    };
    static Size& State() {
        static Size size;
        return size;
    }
};

} // namespace engine::render
