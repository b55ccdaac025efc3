/*
 * Connects the audio sources of one engine to a mixer and decides who drives that mixer.
 * Construction tries for a real device, which then pulls samples on its own thread; without one,
 * OnTween moves the mixer on by hand. Sources register themselves, and OnTween passes on their
 * settings each time it runs. The clip map holds the shared pointers behind the raw ones LoadClip
 * returns.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClipCache.h"
#include "engine/audio/AudioLoadError.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine::audio {

namespace {

bool& Wanted() {
    static bool wanted = false;
    return wanted;
}

bool NullForced() {
    const char* value = std::getenv("GG_AUDIO");
    return value && std::string_view(value) == "null";
}

} // namespace

void AudioModule::SetDeviceWanted(bool wanted) {
    Wanted() = wanted;
}
bool AudioModule::DeviceWanted() {
    return Wanted();
}

// Null means either that no device was wanted or that opening failed; only the failure is logged.
std::unique_ptr<AudioDevice> AudioModule::OpenWantedDevice() {
    if (!Wanted() || NullForced()) {
        return nullptr;
    }
    std::string error;
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(DefaultSampleRate, error);
    if (!device) {
        Log::Write("Audio: " + error + "; playing on the null device");
    }
    return device;
}

// The device is opened before the mixer is built because the mixer takes its rate from it. Start
// waits for the body, when the mixer the callback will use exists.
AudioModule::AudioModule(Engine& engine)
    : _engine(engine), _device(OpenWantedDevice()),
      _mixer(_device ? _device->SampleRate() : DefaultSampleRate) {
    if (_device) {
        _device->Start(_mixer);
    }
}

AudioModule::~AudioModule() {
    _device.reset(); // the device thread stops before the mixer and the clips go
    // Sources may outlive the module, so each drops its pointers here and its later Release does
    // nothing.
    for (AudioSource* source : _sources) {
        source->DetachModule();
    }
}

const AudioClip* AudioModule::LoadClip(std::string_view requested) {
    if (const auto it = _clips.find(requested); it != _clips.end()) {
        return it->second.get();
    }
    std::shared_ptr<const AudioClip> clip;
    // Normalising first exposes hidden climbs: "a/../../b.wav" becomes "../b.wav" and is refused,
    // while "a/../b.wav" becomes "b.wav" and passes.
    const std::filesystem::path normal = std::filesystem::path(requested).lexically_normal();
    if (requested.empty() || normal.is_absolute() || normal.begin() == normal.end() ||
        *normal.begin() == "..") {
        Log::Write("Audio: the clip path '" + std::string(requested) +
                   "' is not a path inside the assets folder");
    } else {
        try {
            clip = AudioClipCache::Shared().Load(_engine.Assets().Root() / normal, SampleRate());
        } catch (const AudioLoadError& e) {
            Log::Write(std::string("Audio: ") + e.what());
        } catch (const std::bad_alloc&) {
            Log::Write("Audio: " + (_engine.Assets().Root() / normal).string() + ": too large to load");
        }
    }
    const AudioClip* loaded = clip.get();
    // A null clip is stored as well, which is what keeps a bad path from being tried and logged
    // again.
    _clips.emplace(std::string(requested), std::move(clip));
    return loaded;
}

void AudioModule::Register(AudioSource& source) {
    if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end()) {
        _sources.push_back(&source);
    }
}

void AudioModule::Unregister(AudioSource& source) {
    std::erase(_sources, &source);
}

void AudioModule::OnTween(float /*delta*/) {
    const Guard guard(*this);
    for (AudioSource* source : _sources) {
        if (source->Voice().IsValid()) {
            _mixer.Configure(source->Voice(), source->Settings());
        }
    }
    if (!_device) {
        // Sound runs in real time: a frozen game clock does not stop it.
        _owedFrames += static_cast<double>(_engine.GetClock().UnscaledDeltaTime()) * _mixer.SampleRate();
        // Only whole frames can be skipped. At 44100 Hz a 0.016 s tick owes 705.6 frames: 705 are
        // advanced and 0.6 is carried, so the next tick owes 706.2.
        const double whole = std::floor(_owedFrames);
        _owedFrames -= whole;
        // The cap keeps the cast within int after a very long frame.
        _mixer.Advance(static_cast<int>(std::min(whole, 1e9)));
    }
}

} // namespace engine::audio
