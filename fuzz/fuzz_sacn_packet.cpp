// Any datagram on the sACN port. Whatever the bytes, the reader either refuses them or
// gives a packet within E1.31's ranges, and the receiver's view agrees with it.
#include "fuzz_support.h"
#include "live_input/sacn_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const char *>(data);
    const auto parsed = live_input::parseSacnData(bytes, qsizetype(size));
    const auto packet = live_input::sacnPacket(bytes, qsizetype(size), QStringLiteral("127.0.0.1"));
    if (!parsed) {
        FUZZ_CHECK(!packet);
        return 0;
    }
    FUZZ_CHECK(size >= 126 && size <= 126 + 512);
    FUZZ_CHECK(parsed->cid.size() == 16);
    FUZZ_CHECK(parsed->priority >= 0 && parsed->priority <= live_input::kSacnMaxPriority);
    FUZZ_CHECK(parsed->universe >= live_input::kSacnMinUniverse && parsed->universe <= live_input::kSacnMaxUniverse);
    FUZZ_CHECK(qsizetype(size) == 126 + parsed->levels.size());
    FUZZ_CHECK(parsed->sourceName.size() <= 64);
    if (parsed->terminated) {
        FUZZ_CHECK(packet && packet->terminated && packet->levels.isEmpty());
    } else if (parsed->preview || parsed->startCode != 0) {
        FUZZ_CHECK(!packet);
    } else {
        FUZZ_CHECK(packet && !packet->terminated && packet->levels == parsed->levels);
        FUZZ_CHECK(packet->universe == parsed->universe && packet->priority == parsed->priority);
    }
    return 0;
}
