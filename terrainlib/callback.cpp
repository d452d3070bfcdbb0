// The progress hook export: the program registers its progress function here.
#include "OrvPrimitives.h"

namespace orv::lib {
OrvProgressHook& ProgressHookSlot() {
    static OrvProgressHook hook = nullptr;
    return hook;
}
}  // namespace orv::lib

extern "C" ORV_EXPORT int32_t callback(OrvProgressHook fn) {
    orv::lib::ProgressHookSlot() = fn;
    return OrvInterfaceVersion;
}
