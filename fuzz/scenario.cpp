// The scenario file reader on arbitrary bytes (see RunScenarioInput).
#include "fuzz/support/FuzzAssets.h"
#include "fuzz/support/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzAssets assets;
    static const fuzz::OneLineLog oneLine;
    fuzz::RunScenarioInput(assets.Root(), {reinterpret_cast<const char*>(data), size});
    return 0;
}
