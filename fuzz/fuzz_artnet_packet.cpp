// Any datagram on the Art-Net port: refused, a poll, or an ArtDmx within the standard's
// ranges. A poll's reply is always a whole ArtPollReply.
#include "fuzz_support.h"
#include "live_input/artnet_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto message = live_input::parseArtNet(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!message)
        return 0;
    FUZZ_CHECK(size >= 14);
    if (const auto *dmx = std::get_if<live_input::ArtDmx>(&*message)) {
        FUZZ_CHECK(dmx->portAddress >= 0 && dmx->portAddress <= live_input::kArtNetMaxPortAddress);
        // Net's top bit is no part of a port address: such a packet is refused, never folded.
        FUZZ_CHECK((data[15] & 0x80) == 0);
        FUZZ_CHECK(dmx->portAddress == ((data[15] << 8) | data[14]));
        FUZZ_CHECK(dmx->levels.size() >= 2 && dmx->levels.size() <= 512 && dmx->levels.size() % 2 == 0);
        FUZZ_CHECK(18 + size_t(dmx->levels.size()) <= size);
        const live_input::DmxPacket packet = live_input::artNetPacket(*dmx, QStringLiteral("127.0.0.1"));
        FUZZ_CHECK(packet.universe == dmx->portAddress && packet.levels == dmx->levels);
        FUZZ_CHECK(packet.sequence.has_value() == (dmx->sequence != 0));
        return 0;
    }
    live_input::ArtNodeInfo node;
    node.portAddress = int(size * 977) & 0xFFFF;
    node.shortName = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 40)));
    const QByteArray reply = live_input::buildArtPollReply(node);
    FUZZ_CHECK(reply.size() == 239);
    FUZZ_CHECK(reply.at(26 + 17) == '\0');
    return 0;
}
