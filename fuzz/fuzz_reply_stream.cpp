// The module's byte stream: any bytes, cut into reads of any sizes. The input is a series
// of [length][bytes…] records, one record per read.
#include "fuzz_support.h"
#include "services/protocol.h"
#include "services/reply_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
    FUZZ_CHECK(qsizetype(replies.size()) * ReplyStream::kReplySize + byReads.pendingBytes() <= whole.size());

    for (const QByteArray &reply : std::as_const(replies)) {
        FUZZ_CHECK(reply.size() == ReplyStream::kReplySize);
        FUZZ_CHECK(reply.at(0) == ReplyStream::kStartByte);
        FUZZ_CHECK(whole.contains(reply));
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
