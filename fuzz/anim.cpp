// The animator controller and clip loader on arbitrary bytes (see RunAnimInput).
#include "fuzz/support/FuzzAssets.h"
#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzAssets assets;
    static const fuzz::OneLineLog oneLine;
    static fuzz::FuzzEngine& engines = *new fuzz::FuzzEngine(assets.Root());
    engine::Engine& engine = engines.Next();
    fuzz::RunAnimInput(engine, assets.Root(), {reinterpret_cast<const char*>(data), size}, engines.RunsSoFar());
    return 0;
}
