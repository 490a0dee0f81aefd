// libFuzzer entry for the ini property (fuzz/fuzz_properties.h).
#include "fuzz_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavrel::fuzz::checkIniWrite(data, size);
    return 0;
}
