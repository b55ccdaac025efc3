#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine::platform {

/// The app's SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is what the
/// platform offers), loaded through libepoxy. It turns SDL events into engine input: the left
/// mouse button or the first finger is the primary pointer, in drawable pixels with the origin at
/// the bottom left; keys go by SDL's names ("W", "T", "Escape", "F1", "F12"). Screen (render) is
/// kept at the drawable size.
class Window {
public:
    struct Options {
        std::string Title = "Gravity Gun";
        int Width = 540; // in screen points
        int Height = 960;
        bool Resizable = true;
        bool HighDpi = true;
        bool VSync = true;
    };

    /// What else the last PollEvents saw.
    struct Events {
        bool Quit = false;        // the window was closed (or the app told to quit)
        bool FocusLost = false;   // lost the keyboard focus or went to the background
        bool FocusGained = false; // the other way round
        bool Resized = false;
    };

    /// Opens the window and makes its context current. Returns null and sets `error` when SDL has
    /// no video (no display), no window or no usable GL context.
    static std::unique_ptr<Window> Open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending event. `observer` sees each raw event first (the overlay) and
    /// returns true to keep pointer and key events from the game.
    Events PollEvents(const std::function<bool(const SDL_Event&)>& observer = {});
    void Swap();

    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    bool IsGles() const { return _gles; }
    SDL_Window* Handle() const { return _window; }
    void* GlContext() const { return _context; }
    /// "OpenGL 4.5 (Core Profile) Mesa ..." and the renderer's name.
    const std::string& Description() const { return _description; }

    /// The user's data folder for this app (created if missing), ending in a separator; empty when
    /// SDL cannot tell. On Linux $XDG_DATA_HOME/GravityGun/ (else ~/.local/share/GravityGun/).
    static std::string UserDataFolder();
    /// The player's preferences file, prefs.sqlite in UserDataFolder(). Builds before this one kept
    /// it one folder deeper (GravityGun/GravityGun/): a save found only there is moved here first,
    /// with its journal files, and the emptied folder goes. When it cannot be moved, the old file is
    /// returned and used where it is; a save here already wins and the old one is left alone.
    /// Empty when there is no data folder.
    static std::string PreferencesFile();

private:
    Window() = default;
    void UpdateSize();
    void HandlePointer(const SDL_Event& event);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _gles = false;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    int _windowWidth = 0;
    int _windowHeight = 0;
    long long _finger = -1; // the touch that is the primary pointer, -1 when none
    std::string _description;
};

} // namespace engine::platform
