// The receiver of the native SDK's results on arbitrary bytes (see RunReceiverInput).
#include "fuzz/support/FuzzAssets.h"
#include "fuzz/support/FuzzEngine.h"
#include "fuzz/support/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzAssets assets;
    static const fuzz::OneLineLog oneLine;
    static fuzz::FuzzEngine& engines = *new fuzz::FuzzEngine(assets.Root());
    fuzz::RunReceiverInput(engines.Next(), {reinterpret_cast<const char*>(data), size});
    return 0;
}
