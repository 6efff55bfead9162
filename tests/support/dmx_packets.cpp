/*
 * Lays out sACN and Art-Net packets byte by byte in zero-filled buffers, so a field that is not
 * written stays zero. Both formats are built at fixed offsets, with the levels at the end and the
 * length fields worked out from their number.
 */
#include "dmx_packets.h"

#include <cstring>

namespace dmx_packets {

namespace {

// High byte first: 0x1234 is stored as 0x12, 0x34. The buffer must already reach to at + 1.
void put16(QByteArray &out, int at, int value)
{
    out[at] = char((value >> 8) & 0xFF);
    out[at + 1] = char(value & 0xFF);
}

void put32(QByteArray &out, int at, quint32 value)
{
    put16(out, at, int(value >> 16));
    put16(out, at + 2, int(value & 0xFFFF));
}

} // namespace

QByteArray sacn(const QByteArray &levels, const SacnOptions &options)
{
    const int size = 126 + int(levels.size());
    QByteArray out(size, '\0');
    put16(out, 0, 0x0010);
    std::memcpy(out.data() + 4, "ASC-E1.17\0\0\0", 12);
    // The low 12 bits hold the length from this field to the packet's end, the top four the flags.
    // With 512 levels the size is 638, so 622 remain and 0x726E is written; the fields at 38 and
    // 115 work likewise.
    put16(out, 16, 0x7000 | (size - 16));
    put32(out, 18, 0x00000004);
    // Copies 16 bytes whatever the array's size, so cid must hold at least that many.
    std::memcpy(out.data() + 22, options.cid.constData(), 16);
    put16(out, 38, 0x7000 | (size - 38));
    put32(out, 40, 0x00000002);
    // Cut to 63 bytes, which leaves the last of the field's 64 as a terminating zero.
    std::memcpy(out.data() + 44, options.sourceName.constData(), size_t(std::min<qsizetype>(options.sourceName.size(), 63)));
    out[108] = char(options.priority);
    out[111] = char(options.sequence);
    out[112] = char((options.preview ? 0x80 : 0) | (options.terminated ? 0x40 : 0));
    put16(out, 113, options.universe);
    put16(out, 115, 0x7000 | (size - 115));
    out[117] = char(0x02);
    out[118] = char(0xA1);
    put16(out, 119, 0);
    put16(out, 121, 1);
    // The start code counts as a value: 512 levels give 513.
    put16(out, 123, int(levels.size()) + 1);
    out[125] = char(options.startCode);
    std::memcpy(out.data() + 126, levels.constData(), size_t(levels.size()));
    return out;
}

QByteArray artDmx(const QByteArray &levels, int portAddress, std::uint8_t sequence)
{
    QByteArray data = levels;
    if (data.size() % 2)
        data.append('\0');
    QByteArray out(18, '\0');
    std::memcpy(out.data(), "Art-Net\0", 8);
    out[8] = 0x00;
    out[9] = 0x50;
    out[11] = 14;
    out[12] = char(sequence);
    // Low byte first here, unlike the length below: 0x0123 goes out as 0x23, 0x01.
    out[14] = char(portAddress & 0xFF);
    out[15] = char((portAddress >> 8) & 0x7F);
    put16(out, 16, int(data.size()));
    return out + data;
}

QByteArray artPoll()
{
    QByteArray out(14, '\0');
    std::memcpy(out.data(), "Art-Net\0", 8);
    out[8] = 0x00;
    out[9] = 0x20;
    out[11] = 14;
    return out;
}

QByteArray at(int address, std::initializer_list<int> values, int count)
{
    QByteArray out(count, '\0');
    int index = address - 1;
    for (int value : values) {
        // Values past either end are dropped: three values at address 511 set the last two slots
        // only.
        if (index >= 0 && index < count)
            out[index] = char(value);
        ++index;
    }
    return out;
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

QList<QByteArray> Sender::takeReceived()
{
    QList<QByteArray> out;
    while (_socket.hasPendingDatagrams()) {
        QByteArray datagram(int(_socket.pendingDatagramSize()), '\0');
        datagram.resize(_socket.readDatagram(datagram.data(), datagram.size()));
        out << datagram;
    }
    return out;
}

} // namespace dmx_packets
