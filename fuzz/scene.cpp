// The scene, template and data-asset loader on arbitrary bytes (see RunSceneInput). An input that
// leaves objects kept alive across scene loads gets the next input a fresh engine.
#include "fuzz/support/FuzzAssets.h"
#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzAssets assets;
    static const fuzz::OneLineLog oneLine;
    static fuzz::FuzzEngine& engines = *new fuzz::FuzzEngine(assets.Root());
    if (!fuzz::RunSceneInput(engines.Next(), assets.Root(), {reinterpret_cast<const char*>(data), size})) {
        engines.Renew();
    }
    return 0;
}
