#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts the bytes the module sends into 9-byte replies. TCP keeps no write boundaries: one
// reply may come in several reads and one read may hold several replies. Bytes before a
// 0x7E start byte are skipped (noise, or the rest of a reply whose start was lost), so the
// stream finds its way back to the reply boundaries on its own.
class ReplyStream {
public:
    static constexpr int kReplySize = 9;
    static constexpr char kStartByte = char(0x7E);

    // Appends a chunk and returns every reply it completed, in order.
    QList<QByteArray> feed(QByteArrayView chunk);
    // Forgets a partly received reply (a new connection starts clean).
    void reset() { _partial.clear(); }
    // Bytes of a reply started but not yet complete (0 to 8).
    int pendingBytes() const { return int(_partial.size()); }

private:
    QByteArray _partial;
};
