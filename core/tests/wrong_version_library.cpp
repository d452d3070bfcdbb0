// A stand-in for the terrain library that answers another interface version, for the start-up check.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t callback(int32_t (*)(int32_t)) {
    return 14;
}
