/*
 * Reassembles fixed-size replies from chunks of any length, carrying an unfinished one in _partial
 * between feed calls.
 */
#include "services/reply_stream.h"

#include <algorithm>

QList<QByteArray> ReplyStream::feed(QByteArrayView chunk)
{
    QList<QByteArray> replies;
    qsizetype i = 0;
    const qsizetype size = chunk.size();
    while (i < size) {
        if (_partial.isEmpty()) {
            const qsizetype start = chunk.indexOf(kStartByte, i);
            if (start < 0)
                break;
            i = start;
        }
        // Whole replies straight out of the chunk, without copying them into _partial.
        if (_partial.isEmpty() && size - i >= kReplySize) {
            replies << chunk.sliced(i, kReplySize).toByteArray();
            i += kReplySize;
            continue;
        }
        // Takes what the reply still lacks or what the chunk has left, whichever is less. With 5
        // bytes pending and 6 arriving, 4 complete the reply and the other 2 are searched for a
        // start byte.
        const qsizetype take = std::min<qsizetype>(kReplySize - _partial.size(), size - i);
        _partial.append(chunk.sliced(i, take));
        i += take;
        if (_partial.size() == kReplySize) {
            replies << _partial;
            _partial.clear();
        }
    }
    return replies;
}
