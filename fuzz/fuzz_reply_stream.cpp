// The module's byte stream: any bytes, cut into reads of any sizes. The input is a series
// of [length][bytes…] records, one record per read.
#include "fuzz_support.h"
#include "services/protocol.h"
#include "services/reply_stream.h"

#include <cstddef>
#include <cstdint>

namespace {

// What must come out of a stream, written the plain way: from each 0x7E met outside a
// reply, the nine bytes that follow it; what is left after the last whole one is pending.
QList<QByteArray> expectedReplies(const QByteArray &whole, qsizetype &pending)
{
    QList<QByteArray> replies;
    pending = 0;
    for (qsizetype at = 0;;) {
        const qsizetype start = whole.indexOf(ReplyStream::kStartByte, at);
        if (start < 0)
            break;
        if (whole.size() - start < ReplyStream::kReplySize) {
            pending = whole.size() - start;
            break;
        }
        replies << whole.mid(start, ReplyStream::kReplySize);
        at = start + ReplyStream::kReplySize;
    }
    return replies;
}

// A reply the module could send, built from the input, comes out whole and says what was
// put in, wherever it is cut and whatever noise (without a start byte) comes before it.
void checkKnownReplies(fuzz::Bytes &in)
{
    const int temperature = in.byte();
    const int battery = in.byte();
    const int address = in.in(0, 0xFFFF);
    const QByteArray tempBattery = Protocol::buildFrame(Protocol::kReplyTempBattery, {temperature, battery});
    const QByteArray addressReply = Protocol::buildFrame(Protocol::kReplyAddress, {address >> 8, address & 0xFF});
    QByteArray stream(in.in(0, 20), char(0x55));
    stream += tempBattery + addressReply;
    const qsizetype cut = in.in(0, int(stream.size()));

    ReplyStream replyStream;
    QList<QByteArray> replies = replyStream.feed(QByteArrayView(stream).first(cut));
    replies << replyStream.feed(QByteArrayView(stream).sliced(cut));
    FUZZ_CHECK(replies == (QList<QByteArray>{tempBattery, addressReply}));
    FUZZ_CHECK(replyStream.pendingBytes() == 0);

    const auto first = Protocol::decodeReply(replies.at(0));
    FUZZ_CHECK(first && first->code == Protocol::kReplyTempBattery);
    FUZZ_CHECK(first->temperature == (temperature == 0xFF ? std::nullopt : std::optional<int>(temperature)));
    FUZZ_CHECK(first->battery == (battery == 0xFF ? std::nullopt : std::optional<int>(battery)));
    FUZZ_CHECK(!first->address);
    const auto second = Protocol::decodeReply(replies.at(1));
    FUZZ_CHECK(second && second->code == Protocol::kReplyAddress);
    FUZZ_CHECK(second->address == address);
    FUZZ_CHECK(!second->temperature && !second->battery);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownReplies(in);

    QList<QByteArray> reads;
    QByteArray whole;
    for (size_t at = 0; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        reads << QByteArray(reinterpret_cast<const char *>(data + at + 1), qsizetype(length));
        whole += reads.last();
        at += 1 + length;
    }

    ReplyStream byReads;
    QList<QByteArray> replies;
    for (const QByteArray &read : reads)
        replies << byReads.feed(read);

    qsizetype pending = 0;
    FUZZ_CHECK(replies == expectedReplies(whole, pending));
    FUZZ_CHECK(byReads.pendingBytes() == pending);

    // However the bytes are cut up, the same replies come out: compare with the whole
    // stream in one read and byte by byte.
    ReplyStream inOne;
    FUZZ_CHECK(inOne.feed(whole) == replies);
    ReplyStream byBytes;
    QList<QByteArray> oneByOne;
    for (char byte : std::as_const(whole))
        oneByOne << byBytes.feed(QByteArrayView(&byte, 1));
    FUZZ_CHECK(oneByOne == replies);
    FUZZ_CHECK(byReads.pendingBytes() == inOne.pendingBytes() && inOne.pendingBytes() == byBytes.pendingBytes());
    FUZZ_CHECK(byReads.pendingBytes() >= 0 && byReads.pendingBytes() < ReplyStream::kReplySize);

    for (const QByteArray &reply : std::as_const(replies)) {
        const auto decoded = Protocol::decodeReply(reply);
        FUZZ_CHECK(decoded.has_value());
        FUZZ_CHECK(decoded->code == quint8(reply.at(2)));
        if (decoded->temperature)
            FUZZ_CHECK(*decoded->temperature >= 0 && *decoded->temperature < 0xFF);
        if (decoded->battery)
            FUZZ_CHECK(*decoded->battery >= 0 && *decoded->battery < 0xFF);
        if (decoded->address)
            FUZZ_CHECK(*decoded->address >= 0 && *decoded->address <= 0xFFFF);
    }
    return 0;
}
