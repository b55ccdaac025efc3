// gravitygun: the game in a window. The mouse is the finger; F1 toggles the developer overlay and
// F12 saves a screenshot.
//   gravitygun [--scene NAME] [--assets DIR] [--prefs FILE] [--frames N]
//              [--screenshot-at FRAME --out FILE.png] [--frame-time SECONDS] [--seed N] [--overlay]
//              [--scenario FILE]
// --scenario plays a scenario file's steps (docs/scenarios.md) in the window, at its frame time and
// seed and on its scene unless those are given; its preferences and expectations are not used.

#include "apps/gravitygun-sim/Scenario.h"
#include "apps/gravitygun-sim/Steps.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Overlay.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/LoadError.h"
#include "engine/ui/UiModule.h"
#include "game/core/Game.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

namespace {

struct Options {
    std::string Scene = "Boot";
    bool SceneGiven = false;
    std::filesystem::path Assets = "assets";
    std::string Prefs;
    long long Frames = -1;
    long long ScreenshotAt = -1;
    std::string Out;
    float FrameTime = 0.0f; // 0: real time
    std::optional<unsigned> Seed;
    bool ShowOverlay = false;
    std::string ScenarioFile;
    std::optional<sim::Scenario> Script;
};

int Usage(const std::string& problem) {
    std::cerr
        << "gravitygun: " << problem << "\n"
        << "usage: gravitygun [--scene NAME] [--assets DIR] [--prefs FILE] [--frames N]\n"
        << "                  [--screenshot-at FRAME --out FILE.png] [--frame-time SECONDS] [--seed N]\n"
        << "                  [--overlay] [--scenario FILE]\n";
    return 2;
}

bool ParseNumber(const std::string& text, long long& out) {
    try {
        size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size() && out >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

/// Empty when the arguments are fine, else what is wrong with them.
std::string Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--overlay") {
            options.ShowOverlay = true;
            continue;
        }
        if (i + 1 >= argc) {
            return "'" + arg + "' is unknown or lacks its value";
        }
        const std::string value = argv[++i];
        long long number = 0;
        if (arg == "--scene") {
            options.Scene = value;
            options.SceneGiven = true;
        } else if (arg == "--scenario") {
            options.ScenarioFile = value;
        } else if (arg == "--assets") {
            options.Assets = value;
        } else if (arg == "--prefs") {
            options.Prefs = value;
        } else if (arg == "--out") {
            options.Out = value;
        } else if (arg == "--frames" || arg == "--screenshot-at" || arg == "--seed") {
            if (!ParseNumber(value, number)) {
                return arg + " takes a whole number of 0 or more, got '" + value + "'";
            }
            if (arg == "--frames") {
                options.Frames = number;
            } else if (arg == "--screenshot-at") {
                options.ScreenshotAt = number;
            } else {
                options.Seed = static_cast<unsigned>(number);
            }
        } else if (arg == "--frame-time") {
            try {
                options.FrameTime = std::stof(value);
            } catch (const std::exception&) {
                options.FrameTime = -1.0f;
            }
            if (!(options.FrameTime > 0.0f && options.FrameTime <= 1.0f)) {
                return "--frame-time takes seconds between 0 and 1, got '" + value + "'";
            }
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    if ((options.ScreenshotAt >= 0) != !options.Out.empty()) {
        return "--screenshot-at and --out go together";
    }
    if (!options.ScenarioFile.empty()) {
        try {
            options.Script = sim::Scenario::Load(options.ScenarioFile);
        } catch (const engine::scene::LoadError& e) {
            return std::string("the scenario does not load: ") + e.what();
        }
        const sim::Scenario& script = *options.Script;
        if (!script.SceneFile.empty()) {
            return "--scenario plays scenarios on a scene of the build list, not on a scene file";
        }
        if (!options.SceneGiven) {
            options.Scene = script.Scene;
        }
        if (options.FrameTime == 0.0f) {
            options.FrameTime = script.FrameTime;
        }
        if (!options.Seed) {
            options.Seed = script.Seed;
        }
    }
    return {};
}

std::string ScreenshotName() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::string("gravitygun-") + stamp + ".png";
}

bool SaveScreenshot(const engine::platform::Window& window, const std::string& path) {
    const engine::render::Image2D image =
        engine::render::Screenshot::ReadFramebuffer(window.DrawableWidth(), window.DrawableHeight());
    std::string error;
    if (!engine::render::Screenshot::WritePng(image, path, error)) {
        std::cerr << "gravitygun: " << error << "\n";
        return false;
    }
    std::cout << "gravitygun: wrote " << path << " (" << image.Width << "x" << image.Height << ")\n";
    return true;
}

int Run(const Options& options) {
    std::string error;
    auto window = engine::platform::Window::Open({}, error);
    if (!window) {
        std::cerr << "gravitygun: " << error << "\n";
        return 1;
    }
    engine::render::GlRenderer renderer(window->IsGles());
    if (!renderer.Initialize()) {
        std::cerr << "gravitygun: the renderer did not start (see the log above)\n";
        return 1;
    }
    engine::platform::Haptics::UseControllers(true);
    engine::platform::Overlay overlay(*window);
    overlay.SetVisible(options.ShowOverlay);
    engine::input::Input::Reset();
    if (options.Seed) {
        engine::Random::Seed(*options.Seed);
    }
    int result = 0;
    bool shotTaken = false;
    {
        engine::Engine engine(options.Assets);
        auto* render = engine.GetModule<engine::render::RenderModule>();
        render->SetBackend(&renderer);
        engine::ui::UiModule* ui = engine.GetModule<engine::ui::UiModule>();
        if (ui) {
            ui->SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
            render->AttachDrawList(ui->DrawList());
        }
        if (!engine.Scenes().LoadSceneNow(options.Scene)) {
            std::cerr << "gravitygun: the scene '" << options.Scene << "' did not load (see the log above)\n";
            render->SetBackend(nullptr);
            return 1;
        }
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        float lastFrameSeconds = 1.0f / 60.0f;
        bool paused = false;
        for (long long frame = 0; options.Frames < 0 || frame < options.Frames; ++frame) {
            const engine::platform::Window::Events events =
                window->PollEvents([&](const SDL_Event& event) { return overlay.HandleEvent(event); });
            if (events.Quit) {
                break;
            }
            if (events.Resized && ui) {
                ui->SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
            }
            if (events.FocusLost && !paused) {
                engine.SetPaused(true);
                paused = true;
            } else if (events.FocusGained && paused) {
                engine.SetPaused(false);
                paused = false;
            }
            if (options.Script) {
                // Scenario frames count from 1; a step happens before its frame,
                // and before the app reads its own keys so that a scripted F1 or F12 works too.
                for (const sim::Scenario::Entry& step : options.Script->Steps) {
                    std::string problem;
                    if (step.Frame == frame + 1 && !sim::ApplyStep(engine, step.Body, problem)) {
                        std::cerr << "gravitygun: scenario step " << step.Pointer << " (frame " << step.Frame
                                  << "): " << problem << "\n";
                    }
                }
            }
            if (engine::input::Input::GetKeyDown("F1")) {
                overlay.Toggle();
            }
            const Clock::time_point now = Clock::now();
            const float real = std::chrono::duration<float>(now - last).count();
            last = now;
            // A stall (a dragged window, a breakpoint) must not arrive as one giant step.
            const float delta = options.FrameTime > 0.0f ? options.FrameTime : std::min(real, 0.25f);
            const bool f12 = engine::input::Input::GetKeyDown("F12");

            Game* game = engine.Scenes().FindObjectOfType<Game>();
            engine::platform::Overlay::WatchPipeline(game ? game->GetSystems() : nullptr);
            engine.Tick(delta);
            overlay.Draw(engine, lastFrameSeconds);
            lastFrameSeconds = real;

            if (f12) {
                SaveScreenshot(*window, ScreenshotName());
            }
            if (frame == options.ScreenshotAt) {
                result = SaveScreenshot(*window, options.Out) ? 0 : 1;
                shotTaken = true;
                window->Swap();
                break;
            }
            window->Swap();
        }
        engine::platform::Overlay::WatchPipeline(nullptr);
        if (ui) {
            render->DetachDrawList(ui->DrawList());
        }
        render->SetBackend(nullptr);
    }
    if (options.ScreenshotAt >= 0 && !shotTaken) {
        std::cerr << "gravitygun: quit before frame " << options.ScreenshotAt
                  << ", no screenshot was taken\n";
        result = 1;
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::string problem = Parse(argc, argv, options); !problem.empty()) {
        return Usage(problem);
    }
    const std::string prefs =
        options.Prefs.empty() ? engine::platform::Window::UserDataFolder() + "prefs.sqlite" : options.Prefs;
    if (!engine::prefs::Prefs::Open(prefs)) {
        std::cerr << "gravitygun: the preferences at " << prefs
                  << " did not open; playing with unsaved ones\n";
    }
    // The window is the one place that plays through the sound card; tests and the simulator mix
    // into the null device.
    engine::audio::AudioModule::SetDeviceWanted(true);
    const int result = Run(options);
    engine::platform::Haptics::UseControllers(false);
    engine::prefs::Prefs::Close();
    SDL_Quit();
    return result;
}
