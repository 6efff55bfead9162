/*
 * Runs a set of loopback TCP listeners from one thread and records the 9-byte frames they receive,
 * with a time for each. listen() fills the peer list and then starts _run(), which polls a wake
 * pipe beside one descriptor per peer, accepts connections and passes readable ones to
 * _readQueued(). Finished frames go into the peer's list under _mutex, and take() moves them out
 * for the test's thread. The connection descriptor is atomic because connected() reads it without
 * the lock. The destructor joins the thread before it closes the descriptors the thread uses.
 */
#include "wire_peers.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>

// Uses the realtime clock, the same base as the kernel's receive stamps, so the two can be
// compared: 2 s and 5 ns give 2'000'000'005.
qint64 WirePeers::nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

WirePeers::~WirePeers()
{
    // The flag is set before the wake byte, so the woken thread sees it and leaves; without the
    // byte it could sit in poll() for up to 200 ms.
    _stop = true;
    if (_wakeFds[1] >= 0)
        (void)::write(_wakeFds[1], "x", 1);
    if (_thread.joinable())
        _thread.join();
    for (Peer &peer : _peers) {
        if (peer.listenFd >= 0)
            ::close(peer.listenFd);
        if (peer.connFd >= 0)
            ::close(peer.connFd);
    }
    for (int fd : _wakeFds)
        if (fd >= 0)
            ::close(fd);
}

bool WirePeers::listen(int count)
{
    if (::pipe2(_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    // Peer's move constructor carries neither partial nor frames, which loses nothing here because
    // both are still empty.
    _peers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Peer peer;
        peer.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        // The port stays 0, so the kernel picks a free one and getsockname() reads it back.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (peer.listenFd < 0 || ::bind(peer.listenFd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(peer.listenFd, 4) != 0
            || ::getsockname(peer.listenFd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        peer.port = ntohs(address.sin_port);
        _peers.push_back(std::move(peer));
    }
    _thread = std::thread([this] { _run(); });
    return true;
}

std::vector<WirePeers::Frame> WirePeers::take(int index)
{
    std::lock_guard lock(_mutex);
    // Leaves an empty list behind, so the next take() returns only later frames; index must lie in
    // 0 to count() - 1.
    return std::exchange(_peers[size_t(index)].frames, {});
}

void WirePeers::_readQueued(Peer &peer)
{
    // Every frame queued, each read on its own (at most the rest of the current frame), so
    // each gets the stamp of its own bytes.
    for (;;) {
        char buffer[9];
        // Asks for the missing bytes only: with 4 held, at most 5 are read, so one read can't span
        // two frames.
        iovec chunk{buffer, size_t(9 - peer.partial.size())};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &chunk;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(peer.connFd, &message, MSG_DONTWAIT);
        if (n < 0 && errno == EAGAIN)
            return;
        // Zero means the other side closed. Setting connFd to -1 makes _run() poll the listening
        // socket again, so a new connection can take the place.
        if (n <= 0) {
            ::close(peer.connFd);
            peer.connFd = -1;
            return;
        }
        // The current time stands in when a read brings no kernel stamp. A frame that comes in
        // pieces gets the time of its last piece.
        qint64 ns = nowNs();
        for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                timespec stamp{};
                std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                ns = qint64(stamp.tv_sec) * 1'000'000'000 + stamp.tv_nsec;
            }
        peer.partial.append(buffer, int(n));
        if (peer.partial.size() < 9)
            continue;
        const QByteArray frame = peer.partial;
        peer.partial.clear();
        {
            std::lock_guard lock(_mutex);
            peer.frames.push_back({ns, frame});
        }
        // Telemetry answered as a module does: address 1, 25 °C, 80 %.
        if (quint8(frame[2]) == 0x09 && (quint8(frame[3]) == 0x02 || quint8(frame[3]) == 0x01)) {
            const QByteArray reply = quint8(frame[3]) == 0x02 ? QByteArray::fromHex("7eff120001ffffffef")
                                                               : QByteArray::fromHex("7eff111950ffffffef");
            (void)::send(peer.connFd, reply.constData(), size_t(reply.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
    }
}

void WirePeers::_run()
{
    // Slot 0 is the wake pipe and slot i + 1 belongs to peer i; the list is rebuilt each round
    // because a peer's descriptor changes on connect and close.
    std::vector<pollfd> fds;
    while (!_stop) {
        fds.clear();
        fds.push_back({_wakeFds[0], POLLIN, 0});
        for (Peer &peer : _peers)
            fds.push_back({peer.connFd >= 0 ? peer.connFd.load() : peer.listenFd, POLLIN, 0});
        if (::poll(fds.data(), nfds_t(fds.size()), 200) <= 0)
            continue;
        // Frames keep the kernel's stamps however late they are read: reading in batches a
        // millisecond apart keeps this thread from waking at every frame of every peer and
        // taking the cores from the program under test.
        if (!(fds[0].revents & POLLIN)) {
            const timespec pause{0, 1'000'000};
            ::nanosleep(&pause, nullptr);
            ::poll(fds.data(), nfds_t(fds.size()), 0);
        }
        for (size_t i = 0; i < _peers.size(); ++i) {
            if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Peer &peer = _peers[i];
            if (peer.connFd < 0) {
                const int fd = ::accept4(peer.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                // Stamping is requested before connFd is stored, so once connected() is true the
                // option has been applied for.
                const int on = 1;
                ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
                peer.connFd = fd;
                continue;
            }
            _readQueued(peer);
        }
    }
}
