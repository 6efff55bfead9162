#include "frame_assembler.h"

#include "services/protocol.h"

#include <algorithm>

namespace {

constexpr char kStart0 = char(0x7E);
constexpr char kStart1 = char(0xFF);

bool isEndByte(char c)
{
    return quint8(c) == Protocol::kEnd || quint8(c) == Protocol::kAddressEnd;
}

// Collects one skipped run, keeping only its first bytes.
struct SkipRun {
    QByteArray bytes;
    qint64 count = 0;

    void add(QByteArrayView skipped)
    {
        const qsizetype room = FrameAssembler::kMaxReportedSkip - bytes.size();
        if (room > 0)
            bytes.append(skipped.first(std::min(room, skipped.size())));
        count += skipped.size();
    }

    void flushInto(QList<FrameAssembler::Piece> &pieces)
    {
        if (count == 0)
            return;
        pieces.append({FrameAssembler::Piece::Kind::Unparsed, bytes, count});
        bytes.clear();
        count = 0;
    }
};

} // namespace

QList<FrameAssembler::Piece> FrameAssembler::feed(QByteArrayView data)
{
    QList<Piece> pieces;
    if (data.isEmpty())
        return pieces;

    QByteArray owned;
    QByteArrayView buf = data;
    if (!_pending.isEmpty()) {
        owned = _pending + data.toByteArray();
        buf = owned;
    }

    SkipRun skip;
    qsizetype i = 0;
    const qsizetype n = buf.size();
    while (i < n) {
        // The next place where a frame could start: 7E FF, or a 7E as the very last byte.
        qsizetype start = i;
        while (start < n && !(buf[start] == kStart0 && (start + 1 == n || buf[start + 1] == kStart1)))
            ++start;
        skip.add(buf.sliced(i, start - i));
        if (start == n) {
            i = n;
            break;
        }
        if (n - start < Protocol::kFrameSize) {
            i = start;
            break;
        }
        if (isEndByte(buf[start + Protocol::kFrameSize - 1])) {
            skip.flushInto(pieces);
            pieces.append({Piece::Kind::Frame, buf.sliced(start, Protocol::kFrameSize).toByteArray(),
                           Protocol::kFrameSize});
            i = start + Protocol::kFrameSize;
        } else {
            // A start pattern without an end byte nine bytes on: a cut frame. Resynchronise
            // on the next start pattern.
            skip.add(buf.sliced(start, 1));
            i = start + 1;
        }
    }
    skip.flushInto(pieces);
    _pending = buf.sliced(i).toByteArray();
    return pieces;
}

QList<FrameAssembler::Piece> FrameAssembler::finish()
{
    QList<Piece> pieces;
    if (!_pending.isEmpty())
        pieces.append({Piece::Kind::Unparsed, _pending, _pending.size()});
    _pending.clear();
    return pieces;
}
