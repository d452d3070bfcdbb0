#include "ConnectRadioLink.h"

#include "ProgramHooks.h"

namespace orv {

void ConnectRadioLink() {
    // The radio link window and the S-unit options are not part of this build yet: their menu
    // items stay disabled until they register here.
}

}  // namespace orv
