// The language table reader and its line splitter on arbitrary bytes (see RunLocalizationInput).
#include "fuzz/support/FuzzAssets.h"
#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzAssets assets;
    static const fuzz::OneLineLog oneLine;
    static fuzz::FuzzEngine& engines = *new fuzz::FuzzEngine(assets.Root());
    fuzz::RunLocalizationInput(engines.Next(), assets.Root(), {reinterpret_cast<const char*>(data), size});
    return 0;
}
