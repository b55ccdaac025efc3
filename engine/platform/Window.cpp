/*
 * Opens the window and GL context, turns SDL events into engine input, and finds where the
 * player's data lives. Open hands out a Window only once its context is current and its sizes are
 * known; after that, the caller runs PollEvents and Swap. PollEvents shows an event to the
 * observer, then sends pointer events through HandlePointer, which uses the sizes UpdateSize last
 * stored. PreferencesFile builds on UserDataFolder and needs no window.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <filesystem>

namespace engine::platform {
namespace {

// SDL keeps these attributes as global state that the next context creation reads, so each attempt
// sets the profile and both version numbers again. On failure `context` is null and the window can
// be reused for another attempt.
bool MakeContext(SDL_Window* window, bool gles, SDL_GLContext& context) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
}

} // namespace

std::unique_ptr<Window> Window::Open(const Options& options, std::string& error) {
    // Touch stays touch and the mouse stays the mouse; we map both to the pointer ourselves.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // Buffer attributes have to be set before SDL_CreateWindow, because the window's pixel format
    // is chosen there.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
    flags |= options.Resizable ? SDL_WINDOW_RESIZABLE : 0;
    flags |= options.HighDpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<Window> window(new Window());
    window->_window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.Width, options.Height, flags);
    if (!window->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = nullptr;
    // Desktop GL 3.3 core is tried first, and ES 3.0 only when that fails; _gles records which one
    // was obtained.
    if (MakeContext(window->_window, false, context)) {
        window->_gles = false;
    } else if (MakeContext(window->_window, true, context)) {
        window->_gles = true;
    } else {
        // The error is read before returning, since dropping `window` runs its destructor, which
        // makes further SDL calls.
        error = std::string("no OpenGL 3.3 core or OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    window->_context = context;
    // The swap interval and the glGetString calls below act on the current context, so this has to
    // come first.
    SDL_GL_MakeCurrent(window->_window, context);
    SDL_GL_SetSwapInterval(options.VSync ? 1 : 0);
    window->_description = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
                           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
                           " (video: " + SDL_GetCurrentVideoDriver() + ")";
    // No resize event is needed for the first frame: the sizes and render::Screen are filled in
    // here.
    window->UpdateSize();
    return window;
}

// The context goes before the window it was made for. Both checks allow for an Open that stopped
// halfway.
Window::~Window() {
    if (_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The two sizes differ on high-DPI displays: a 540x960 window at scale 2 has a 1080x1920 drawable.
// HandlePointer needs both to convert mouse positions.
void Window::UpdateSize() {
    SDL_GL_GetDrawableSize(_window, &_drawableWidth, &_drawableHeight);
    SDL_GetWindowSize(_window, &_windowWidth, &_windowHeight);
    render::Screen::SetSize(_drawableWidth, _drawableHeight);
}

// Converts to drawable pixels and flips y to a bottom-left origin. With a 540x960 window and a
// 1080x1920 drawable, the mouse at (100, 200) becomes (200, 1920 - 400) = (200, 1520), and a
// finger at (0.25, 0.25) becomes (270, 1440).
void Window::HandlePointer(const SDL_Event& event) {
    // Mouse positions come in window points, fingers in 0..1 of the window, both from the top.
    const float sx =
        _windowWidth > 0 ? static_cast<float>(_drawableWidth) / static_cast<float>(_windowWidth) : 1.0f;
    const float sy =
        _windowHeight > 0 ? static_cast<float>(_drawableHeight) / static_cast<float>(_windowHeight) : 1.0f;
    auto fromMouse = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * sx,
                         static_cast<float>(_drawableHeight) - static_cast<float>(y) * sy);
    };
    auto fromFinger = [&](float x, float y) {
        return glm::vec2(x * static_cast<float>(_drawableWidth),
                         (1.0f - y) * static_cast<float>(_drawableHeight));
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            input::Input::PointerPressed(fromMouse(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // Only a press the game saw can end: one the overlay took never reached it.
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID &&
            input::Input::GetPointer()) {
            input::Input::PointerReleased(fromMouse(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        // While a finger is the pointer, mouse motion is ignored so that it cannot pull the
        // pointer away.
        if (event.motion.which != SDL_TOUCH_MOUSEID && _finger < 0) {
            input::Input::PointerMoved(fromMouse(event.motion.x, event.motion.y));
        }
        break;
    case SDL_FINGERDOWN:
        // The first finger down holds the pointer until it lifts; further fingers are ignored
        // meanwhile.
        if (_finger < 0) {
            _finger = static_cast<long long>(event.tfinger.fingerId);
            input::Input::PointerPressed(fromFinger(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERMOTION:
        // A finger whose press the overlay took was never stored in _finger, so its motion and
        // release do not match here.
        if (static_cast<long long>(event.tfinger.fingerId) == _finger) {
            input::Input::PointerMoved(fromFinger(event.tfinger.x, event.tfinger.y));
        }
        break;
    case SDL_FINGERUP:
        if (static_cast<long long>(event.tfinger.fingerId) == _finger) {
            _finger = -1;
            input::Input::PointerReleased(fromFinger(event.tfinger.x, event.tfinger.y));
        }
        break;
    default:
        break;
    }
}

Window::Events Window::PollEvents(const std::function<bool(const SDL_Event&)>& observer) {
    Events events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The observer runs for every event, but its answer only holds back key presses, pointer
        // presses and motion. Quit, window and release events are handled regardless.
        const bool taken = observer && observer(event);
        switch (event.type) {
        case SDL_QUIT:
            events.Quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                events.FocusLost = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                events.FocusGained = true;
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Done at once, so that pointer events later in the same poll are scaled with the
                // new size.
                UpdateSize();
                events.Resized = true;
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                events.Quit = true;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            events.FocusLost = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            events.FocusGained = true;
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped: a held key gives the game one press.
            if (!taken && !event.key.repeat) {
                input::Input::KeyPressed(SDL_GetKeyName(event.key.keysym.sym));
            }
            break;
        case SDL_KEYUP:
            // Releases always go through, or a key pressed before the overlay took focus sticks.
            input::Input::KeyReleased(SDL_GetKeyName(event.key.keysym.sym));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            if (!taken) {
                HandlePointer(event);
            }
            break;
        case SDL_MOUSEBUTTONUP:
        case SDL_FINGERUP:
            // Passed on even when taken, so a drag that ends over a panel still releases;
            // HandlePointer drops releases without a matching press.
            HandlePointer(event);
            break;
        default:
            break;
        }
    }
    // Both in one poll (alt-tab and back): the last word is the current focus.
    if (events.FocusLost && events.FocusGained) {
        const bool focused = (SDL_GetWindowFlags(_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
        // Exactly one of the two flags stays set.
        events.FocusLost = !focused;
        events.FocusGained = focused;
    }
    return events;
}

void Window::Swap() {
    SDL_GL_SwapWindow(_window);
}

std::string Window::UserDataFolder() {
    // No organisation folder: with one, SDL nests the app's folder in one of the same name.
    char* path = SDL_GetPrefPath("", "GravityGun");
    if (!path) {
        return {};
    }
    // SDL allocated the path, so it is copied before being freed with SDL_free.
    std::string folder = path;
    SDL_free(path);
    return folder;
}

// Call this before opening the database, as it may rename the files.
std::string Window::PreferencesFile() {
    const std::string folder = UserDataFolder();
    if (folder.empty()) {
        return {};
    }
    namespace fs = std::filesystem;
    const fs::path file = fs::path(folder) / "prefs.sqlite";
    const fs::path oldFolder = fs::path(folder) / "GravityGun";
    const fs::path oldFile = oldFolder / "prefs.sqlite";
    std::error_code error;
    // Also the way out on a first run, when neither file exists: the returned path then names a
    // file yet to be created. The error_code overloads keep a failed lookup from throwing.
    if (fs::exists(file, error) || !fs::is_regular_file(oldFile, error)) {
        return file.string();
    }
    // The journal files go first: a database without its hot journal would read as an older state.
    for (const char* suffix : {"-wal", "-shm", "-journal", ""}) {
        // The empty suffix, last in the list, is the database itself.
        const fs::path from = oldFile.string() + suffix;
        if (!fs::exists(from, error)) {
            continue;
        }
        fs::rename(from, file.string() + suffix, error);
        if (error) {
            Log::Write("Preferences: " + from.string() + " cannot be moved to " + folder + " (" +
                       error.message() + "); the save is used where it is");
            // Whatever did move goes back beside its database.
            for (const char* moved : {"-wal", "-shm", "-journal"}) {
                // Only suffixes before the failed one can have moved: a failure at "-journal" puts
                // back "-wal" and "-shm".
                if (std::string(moved) == suffix) {
                    break;
                }
                std::error_code ignored;
                // Journal files that never existed fail to rename here, which is harmless.
                fs::rename(file.string() + moved, oldFile.string() + moved, ignored);
            }
            return oldFile.string();
        }
    }
    fs::remove(oldFolder, error); // only when nothing else is left in it
    Log::Write("Preferences: moved the save from " + oldFile.string() + " to " + file.string());
    return file.string();
}

} // namespace engine::platform
