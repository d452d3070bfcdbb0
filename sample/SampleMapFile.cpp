// Kept apart from the networks file's bytes: both codecs name their file marker alike.
#include "MapFileCodec.h"
#include "SampleProject.h"

namespace orv {

QByteArray SampleMapFileBytes(const SampleMap& map) {
    return EncodeMapFile(map.grid, map.record, map.corners);
}

}  // namespace orv
