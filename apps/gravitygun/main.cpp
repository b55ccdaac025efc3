// gravitygun: the game in a window. The mouse is the finger; F1 toggles the developer overlay and
// F12 saves a screenshot. `gravitygun --help` lists the options (apps/gravitygun/CommandLine.cpp).
// When a scene does not load, at start or later, the window shows why until it is closed and the
// app exits with 1.

#include "apps/gravitygun-sim/EndState.h"
#include "apps/gravitygun-sim/Recorder.h"
#include "apps/gravitygun-sim/Steps.h"
#include "apps/gravitygun/CommandLine.h"
#include "apps/gravitygun/LoadFailurePanel.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/ecs/Systems.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Overlay.h"
#include "engine/platform/Window.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/UiModule.h"
#include "game/autoplay/AutoPilot.h"
#include "game/core/Game.h"
#include "game/publishing/SDKInterfaceDesktop.h"
#include "game/ui/localization/Localization.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The local time fills 15 characters of the buffer. The name has no folder, so the file lands in
// the working directory.
std::string ScreenshotName() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::string("gravitygun-") + stamp + ".png";
}

// Reads back what has just been drawn, so it has to run after the frame's drawing and before Swap,
// when the back buffer's contents stop being defined. The size is the drawable's, in pixels, which
// can differ from the window's size.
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

// Scenario frames count from 1; a step happens before its frame, and before the app reads its own
// keys so that a scripted F1 or F12 works too.
void PlayScriptedSteps(engine::Engine& engine, const app::CommandLine& options, long long frame,
                       sim::Recorder* recorder) {
    if (!options.Script) {
        return;
    }
    for (const sim::Scenario::Entry& step : options.Script->Steps) {
        std::string problem;
        // `frame` is the loop's counter from 0, so a step marked frame 1 plays in the pass where
        // it is 0. Steps sharing a frame are applied in list order.
        if (step.Frame != frame + 1) {
            continue;
        }
        // Recorded before it is tried, so a step that cannot be applied is in the recording as
        // well.
        if (recorder) {
            recorder->AddStep(step.Body);
        }
        // A step that fails is reported and the run goes on; the exit code is not touched.
        if (!sim::ApplyStep(engine, step.Body, problem)) {
            std::cerr << "gravitygun: scenario step " << step.Pointer << " (frame " << step.Frame
                      << "): " << problem << "\n";
        }
    }
}

// A replay takes the game's input from its file alone: the window is only heard when it closes.
bool QuitAsked() {
    // Empties the whole queue even once a quit was seen. The other events are dropped here and
    // reach neither the overlay nor the game.
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        quit = quit || event.type == SDL_QUIT ||
               (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
    }
    return quit;
}

// The game stands still behind the error panel, and so does its sound.
void StopEverySound(const engine::scene::SceneManager& scenes) {
    for (engine::audio::AudioSource* source : scenes.FindObjectsOfType<engine::audio::AudioSource>(true)) {
        source->Stop();
    }
}

// Opens the window, runs the frame loop and returns the exit code. The window, renderer and
// overlay are made outside the inner block and the engine inside it, so the engine is destroyed
// while the things it draws with still exist.
int Run(const app::CommandLine& options) {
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
    // Seeded before the engine is made and the scene loaded, so random numbers drawn during either
    // already come from this seed.
    if (options.Seed) {
        engine::Random::Seed(*options.Seed);
    } else if (!options.Record.empty()) {
        engine::Random::Seed(1); // what an unseeded run starts from, said in the recording
    }
    // The exit code. Failures raise it to 1 and nothing sets it back after the loop.
    int result = 0;
    bool shotTaken = false;
    bool stopped = false;
    {
        engine::Engine engine(options.Assets);
        auto* render = engine.GetModule<engine::render::RenderModule>();
        render->SetBackend(&renderer);
        engine::ui::UiModule* ui = engine.GetModule<engine::ui::UiModule>();
        if (ui) {
            // The UI is laid out in drawable pixels, and its draw list is lent to the render
            // module until the loop is over.
            ui->SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
            render->AttachDrawList(ui->DrawList());
        }
        engine::scene::SceneManager& scenes = engine.Scenes();
        // Switched before the first scene loads, so that the scene starts in this language.
        if (!options.Language.empty()) {
            Localization::LoadAndChangeLanguage(options.Language);
        }
        const sim::Recording* replay = options.Replay ? &*options.Replay : nullptr;
        if (replay) {
            // Replaces the window's size set just above: a recorded pointer position makes sense
            // on the screen size it was recorded with.
            sim::SetScreenSize(engine, replay->ScreenWidth, replay->ScreenHeight);
        }
        std::unique_ptr<sim::Recorder> recorder;
        if (!options.Record.empty()) {
            sim::Recording start;
            start.Scene = options.Scene;
            // Must agree with the seed of 1 used above when none was given, or a replay would
            // start from different random numbers.
            start.Seed = options.Seed.value_or(1);
            start.FrameTime = options.FrameTime;
            start.ScreenWidth = window->DrawableWidth();
            start.ScreenHeight = window->DrawableHeight();
            start.Language = options.Language;
            start.Sdk = sim::Recorder::SdkSettings(options.Sdk);
            recorder = sim::Recorder::Open(options.Record, start, error);
            if (!recorder) {
                std::cerr << "gravitygun: " << error << "\n";
                return 1;
            }
        }
        // Differs from `frame`, which also counts the passes spent showing the error panel.
        int ticks = 0; // frames the game ran, as recordings count them
        // A scene that does not load, now or at the end of any frame, stops the game and puts
        // its error on the screen.
        scenes.LoadSceneNow(options.Scene);
        std::optional<AutoPilot> pilot;
        if (options.Autoplay) {
            // Falls back to the same seed of 1 as a recording does.
            pilot.emplace(options.Seed.value_or(1), true);
        }
        using Clock = std::chrono::steady_clock;
        // Taken after the scene load, so the load time does not count as part of the first frame.
        Clock::time_point last = Clock::now();
        // Shown by the overlay on the first pass, before a frame has been measured.
        float lastFrameSeconds = 1.0f / 60.0f;
        bool paused = false;
        // Counts from 0: --frames 3 makes the passes 0, 1 and 2. A negative limit never ends the
        // loop.
        for (long long frame = 0; options.Frames < 0 || frame < options.Frames; ++frame) {
            // Compares ticks rather than passes. If a scene fails to load during a replay, ticks
            // stands still and the panel stays up until the window is closed or --frames runs out.
            if (replay && ticks >= replay->FrameCount) {
                break;
            }
            engine::platform::Window::Events events;
            if (replay) {
                events.Quit = QuitAsked();
            } else {
                events = window->PollEvents([&](const SDL_Event& event) { return overlay.HandleEvent(event); });
            }
            if (events.Quit) {
                break;
            }
            if (events.Resized && ui) {
                // Recorded as well, because the screen size affects how later input lands on the
                // UI.
                ui->SetScreenSize(window->DrawableWidth(), window->DrawableHeight());
                if (recorder) {
                    recorder->Add({{"screen", {window->DrawableWidth(), window->DrawableHeight()}}});
                }
            }
            // `paused` remembers what the engine was last told, so a repeated loss or gain of
            // focus neither calls it again nor adds a second event to the recording.
            if (events.FocusLost && !paused) {
                engine.SetPaused(true);
                paused = true;
                if (recorder) {
                    recorder->Add({{"pause", true}});
                }
            } else if (events.FocusGained && paused) {
                engine.SetPaused(false);
                paused = false;
                if (recorder) {
                    recorder->Add({{"pause", false}});
                }
            }
            const Clock::time_point now = Clock::now();
            // Measured even when the steps are fixed, because the overlay shows real frame times.
            // After a stall of 2 s in real-time play the game advances by 0.25 s while the overlay
            // is given 2 s.
            const float real = std::chrono::duration<float>(now - last).count();
            last = now;
            bool f12 = false;
            if (!scenes.LoadFailure().empty()) {
                // Read before EndFrame, which closes the frame this key press belongs to.
                f12 = engine::input::Input::GetKeyDown("F12");
                // Without engine ticks nothing else ends the input's frame.
                engine::input::Input::EndFrame();
                if (recorder) {
                    // No tick took place, so what was gathered in this pass must not become a
                    // recorded frame.
                    recorder->DropFrame();
                }
            } else {
                // Scripted steps, recorded events and the autopilot all come before Tick, so the
                // game sees their input in this same frame.
                PlayScriptedSteps(engine, options, frame, recorder.get());
                float recordedDelta = 0.0f;
                if (replay) {
                    // Recorded frames count from 1 while ticks counts finished ones: before the
                    // first tick it is 0 and frame 1 is looked up. A frame with no entry of its
                    // own has no events and takes the recording's common frame time.
                    const sim::Recording::Frame* recorded = replay->Find(ticks + 1);
                    recordedDelta = recorded ? recorded->Seconds : replay->FrameTime;
                    for (size_t i = 0; recorded && i < recorded->Events.size(); ++i) {
                        std::string problem;
                        // An event that cannot be applied is reported and skipped; any effect on
                        // the outcome shows in the end state comparison.
                        if (!sim::ApplyRecordedEvent(engine, recorded->Events[i], problem)) {
                            std::cerr << "gravitygun: " << replay->File << ": frame " << ticks + 1 << ", event " << i
                                      << ": " << problem << "\n";
                        }
                    }
                }
                if (pilot) {
                    pilot->Think(engine);
                    for (const AutoPlayReport& level : pilot->TakeFinished()) {
                        std::printf("gravitygun: autopilot won %s in %.1f s: coins %d, shots %d, deaths %d\n",
                                    level.Level.c_str(), level.TimeToWin, level.Coins, level.Shots,
                                    level.Deaths);
                    }
                }
                if (engine::input::Input::GetKeyDown("F1")) {
                    overlay.Toggle();
                }
                // Read before Tick, which ends the input's frame. The picture itself is taken
                // after drawing.
                f12 = engine::input::Input::GetKeyDown("F12");
                // A stall (a dragged window, a breakpoint) must not arrive as one giant step.
                const float delta = replay ? recordedDelta
                                     : options.FrameTime > 0.0f ? options.FrameTime
                                                                : std::min(real, 0.25f);
                // Looked up again each frame instead of being kept, since a scene load can replace
                // the object.
                Game* game = scenes.FindObjectOfType<Game>();
                if (game && game->GetSystems()) {
                    // Set after F1 was handled, so opening the overlay starts the timing in the
                    // same frame.
                    game->GetSystems()->SetProfiling(options.Profile || overlay.IsVisible());
                }
                engine::platform::Overlay::WatchPipeline(game ? game->GetSystems() : nullptr);
                engine.Tick(delta);
                ++ticks;
                if (recorder) {
                    // Stores the step the game was really given, so a real-time session can be
                    // replayed with the same uneven frame times.
                    recorder->EndFrame(delta);
                }
            }
            // Asked again because the tick may itself have loaded a scene and failed. The panel
            // then appears in this very frame, and the sounds are stopped once, not on each pass.
            if (scenes.LoadFailure().empty()) {
                overlay.Draw(engine, lastFrameSeconds);
            } else {
                if (!stopped) {
                    StopEverySound(scenes);
                    stopped = true;
                }
                app::LoadFailurePanel::Draw(*window, scenes.LoadFailure());
            }
            lastFrameSeconds = real;

            // Waits until the overlay or panel is drawn, so the picture includes it, and comes
            // before Swap.
            if (f12) {
                SaveScreenshot(*window, ScreenshotName());
            }
            // This count starts at 0 while scenario frames start at 1, so --screenshot-at 0 shows
            // the result of scenario frame 1. Without the option the value is -1, which `frame`
            // never equals.
            if (frame == options.ScreenshotAt) {
                result = SaveScreenshot(*window, options.Out) ? 0 : 1;
                shotTaken = true;
                window->Swap();
                break;
            }
            window->Swap();
        }
        // The overlay outlives the engine, so it must let go of the game's systems before they are
        // destroyed.
        engine::platform::Overlay::WatchPipeline(nullptr);
        if (recorder || replay) {
            // Read while the engine is still alive, since it describes the state the game ended
            // in.
            const sim::EndState end = sim::EndState::Of(engine);
            if (recorder) {
                if (recorder->Finish(end, error)) {
                    std::cout << "gravitygun: recorded " << options.Record << ": " << ticks << " frames, ended with "
                              << end.Describe() << "\n";
                } else {
                    std::cerr << "gravitygun: " << error << "\n";
                    result = 1;
                }
            } else if (ticks < replay->FrameCount) {
                // Closed, or stopped by --frames or --screenshot-at: there is no end to compare.
                std::cout << "gravitygun: the replay of " << replay->File << " stopped at frame " << ticks << " of "
                          << replay->FrameCount << ", before its end, so its end state was not compared\n";
            } else if (end.HashText() != replay->Hash) {
                std::cerr << "gravitygun: the replay of " << replay->File << " ended with " << end.Describe()
                          << "; the recorded run ended with hash " << replay->Hash << ", coins " << replay->Coins
                          << ", level " << replay->Level << "\n";
                result = 1;
            } else {
                std::cout << "gravitygun: replayed " << replay->File << ": " << ticks
                          << " frames, ended as recorded (" << end.Describe() << ")\n";
            }
        }
        // Undoes the attachments made at the start, while both modules still exist. The backend is
        // a local of this function and goes after the engine.
        if (ui) {
            render->DetachDrawList(ui->DrawList());
        }
        render->SetBackend(nullptr);
    }
    // A scene that failed to load makes the run fail even when the screenshot was saved.
    if (stopped) {
        result = 1;
    }
    // With --frames 3 and --screenshot-at 3 the loop ends after frame 2, so the picture is never
    // taken and the run fails.
    if (options.ScreenshotAt >= 0 && !shotTaken) {
        std::cerr << "gravitygun: quit before frame " << options.ScreenshotAt
                  << ", no screenshot was taken\n";
        result = 1;
    }
    return result;
}

} // namespace

// Exits with 2 for bad arguments, 1 for a run that failed and 0 otherwise. Preferences, audio and
// SDK settings are put in place before Run, because the game can read them as soon as its first
// scene loads.
int main(int argc, char** argv) {
    app::CommandLine options;
    if (const std::string problem = app::CommandLine::Parse({argv + 1, argv + argc}, options);
        !problem.empty()) {
        std::cerr << "gravitygun: " << problem << "; see gravitygun --help\n";
        return 2;
    }
    // Comes before the preferences are opened, so asking for help touches no save file.
    if (options.Help) {
        std::cout << app::CommandLine::Usage();
        return 0;
    }
    // A file that cannot be used leaves the game on unsaved preferences; the store says why.
    // Scripted and screenshot runs play on preferences in memory unless --prefs names a file: a
    // script's coins must not land in the player's save.
    if (options.Replay) {
        // A replay plays on the saved values the recording started from, in memory.
        for (const auto& [key, value] : options.Replay->Prefs.items()) {
            // The stored JSON type picks the setter: text goes in as a string, everything else is
            // read as an int.
            value.is_string() ? engine::prefs::Prefs::SetString(key, value.get<std::string>())
                              : engine::prefs::Prefs::SetInt(key, value.get<int>());
        }
    } else if (!options.Prefs.empty()) {
        // A named file wins over the in-memory rule for scripted, screenshot and autopilot runs,
        // so their changes go to that file.
        engine::prefs::Prefs::Open(options.Prefs);
    } else if (!options.Script && options.ScreenshotAt < 0 && !options.Autoplay) {
        if (const std::string file = engine::platform::Window::PreferencesFile(); !file.empty()) {
            engine::prefs::Prefs::Open(file);
        } else {
            std::cerr << "gravitygun: no user data folder (" << SDL_GetError()
                      << "); the preferences are not saved\n";
        }
    }
    // The window is the one place that plays through the sound card; tests and the simulator mix
    // into the null device.
    engine::audio::AudioModule::SetDeviceWanted(true);
    // Configured gives a reference to shared settings, so this has to happen before Run starts the
    // game.
    SDKInterfaceDesktop::Configured() = options.Sdk;
    const int result = Run(options);
    engine::platform::Haptics::UseControllers(false);
    // Closed after Run has returned, when the engine is gone and can no longer change a
    // preference. SDL goes last, after the window has been destroyed.
    engine::prefs::Prefs::Close();
    SDL_Quit();
    return result;
}
