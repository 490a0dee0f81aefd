// libFuzzer entry for the date property (fuzz/fuzz_properties.h).
#include "fuzz_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavrel::fuzz::checkDateText(data, size);
    return 0;
}
