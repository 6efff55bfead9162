/*
 * Carries OSC between the network and the dispatch, driven by a socket notifier in the event loop.
 * configure opens or closes the server and swaps the feedback destination; _read then drains
 * datagrams, and liblo calls back into _onMessage, which checks the sender, decodes, dispatches
 * and counts the outcome. Outgoing values come from the Feedback member, which calls _sendFeedback
 * when an address's turn comes. A message raises received and one outcome or refusal counter,
 * while malformed is counted apart.
 */
#include "osc/osc_server.h"

#include "services/clock.h"

#include <QSocketNotifier>
#include <lo/lo.h>
#include <lo/lo_throw.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace osc {

namespace {

// A UDP socket bound to address:port, or -1 with the reason in error.
int boundSocket(const QHostAddress &address, quint16 port, QString *error, quint16 *boundPort)
{
    sockaddr_storage place{};
    socklen_t size = 0;
    int family = AF_INET;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        family = AF_INET6;
        auto *v6 = reinterpret_cast<sockaddr_in6 *>(&place);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, &bytes, sizeof bytes);
        size = sizeof(sockaddr_in6);
    } else {
        auto *v4 = reinterpret_cast<sockaddr_in *>(&place);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        // toIPv4Address gives host byte order and needs htonl, while the IPv6 bytes above are
        // already in network order.
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        size = sizeof(sockaddr_in);
    }
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&place), size) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const int buffer = OscServer::kReceiveBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    // Port 0 lets the kernel choose one, so the real port is read back from the socket.
    sockaddr_storage bound{};
    socklen_t boundSize = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &boundSize) == 0)
        *boundPort = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in *>(&bound)->sin_port);
    return fd;
}

// liblo's arguments lie in the packet at four-byte steps: read by copying, never through
// the union's eight-byte members.
template <typename T>
T readAt(const void *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Copies one liblo argument into an Argument. Tags without a case here, such as 'T' and 'F', keep
// only their type, and value is not read for them.
Argument argumentOf(char type, const void *value)
{
    Argument argument;
    argument.type = type;
    switch (type) {
    case LO_INT32:
        argument.integer = readAt<int32_t>(value);
        break;
    case LO_INT64:
        argument.integer = readAt<int64_t>(value);
        break;
    case LO_FLOAT:
        argument.real = readAt<float>(value);
        break;
    case LO_DOUBLE:
        argument.real = readAt<double>(value);
        break;
    case LO_STRING:
    case LO_SYMBOL:
        argument.text = QString::fromUtf8(static_cast<const char *>(value));
        break;
    default:
        break;
    }
    return argument;
}

} // namespace

// Plain functions for liblo to call: message finds its OscServer through the user pointer given to
// lo_server_add_method, error through the error context set in _open.
struct LibloCallbacks {
    static int message(const char *path, const char *types, lo_arg **argv, int argc, lo_message message, void *user)
    {
        return static_cast<OscServer *>(user)->_onMessage(path, types, reinterpret_cast<void *const *>(argv), argc,
                                                          message);
    }
    // liblo names no server here; the context is the server it is reading for.
    static void error(int number, const char *text, const char *where)
    {
        Q_UNUSED(number);
        Q_UNUSED(text);
        Q_UNUSED(where);
        if (auto *self = static_cast<OscServer *>(lo_error_get_context()))
            ++self->_counters.malformed;
    }
};

OscServer::OscServer(QObject *parent) : OscServer(Clock::monotonic(), parent) {}

OscServer::OscServer(Clock &clock, QObject *parent)
    : QObject(parent), _clock(clock), _feedback(clock, [this](const Message &message) { _sendFeedback(message); })
{
}

OscServer::~OscServer()
{
    _close();
    if (_destination)
        lo_address_free(lo_address(_destination));
}

void OscServer::configure(const OscSettings &wanted)
{
    // The last term retries a bind that failed earlier, even when the settings are the same.
    const bool rebind = wanted.enabled != _settings.enabled || wanted.listenAddress != _settings.listenAddress
                        || wanted.listenPort != _settings.listenPort || (wanted.enabled && !isListening());
    const bool wantsDestination = wanted.enabled && wanted.hasFeedback();
    // Compares with _destination itself, so an address liblo failed to create is tried again on
    // the next call.
    const bool redirect = wantsDestination != (_destination != nullptr) || wanted.feedbackHost != _settings.feedbackHost
                          || wanted.feedbackPort != _settings.feedbackPort;
    // _open reads _settings, so they are stored before it runs. Clearing _lastSender drops a
    // verdict reached under the old list of allowed senders.
    _settings = wanted;
    _lastSender.clear();
    if (rebind) {
        _close();
        _bindError.clear();
        if (wanted.enabled)
            _open();
        emit stateChanged();
    }
    if (redirect) {
        if (_destination)
            lo_address_free(lo_address(_destination));
        _destination = nullptr;
        if (wantsDestination) {
            const QByteArray host = wanted.feedbackHost.toUtf8();
            const QByteArray port = QByteArray::number(wanted.feedbackPort);
            _destination = lo_address_new(host.constData(), port.constData());
        }
        // Feedback marks a value as sent even when _sendFeedback had no destination or the old
        // one; without this, unchanged values would not reach the new one.
        _feedback.forgetSent();
        if (_destination)
            emit feedbackDestinationChanged();
    }
}

bool OscServer::_open()
{
    const int fd = boundSocket(_settings.listenAddress, _settings.listenPort, &_bindError, &_boundPort);
    if (fd < 0)
        return false;
    // liblo binds every address of the machine whatever it is asked, so its socket is
    // replaced by one bound where the user chose; liblo reads that one as its own.
    lo_server server = lo_server_new_with_proto(nullptr, LO_UDP, &LibloCallbacks::error);
    if (!server) {
        ::close(fd);
        _bindError = QStringLiteral("liblo could not start a server");
        return false;
    }
    const int own = lo_server_get_socket_fd(server);
    // Puts the bound socket under the descriptor number liblo already holds; own then keeps the
    // socket open, so fd can be closed.
    if (own < 0 || ::dup2(fd, own) < 0) {
        _bindError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        lo_server_free(server);
        return false;
    }
    ::close(fd);
    lo_server_set_error_context(server, this);
    // A bundle's messages run at once, in order, whatever time it names.
    lo_server_enable_queue(server, 0, 1);
    // One method for every address: patterns are matched by the dispatch, part by part.
    lo_server_add_method(server, nullptr, nullptr, &LibloCallbacks::message, this);
    _server = server;
    _notifier = std::make_unique<QSocketNotifier>(own, QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &OscServer::_read);
    return true;
}

void OscServer::_close()
{
    // The notifier goes first, as lo_server_free closes the descriptor it watches.
    _notifier.reset();
    if (_server)
        lo_server_free(lo_server(_server));
    _server = nullptr;
    _boundPort = 0;
}

void OscServer::_read()
{
    const Counters before = _counters;
    // Datagrams left after the loop keep the socket readable, so the notifier fires again in a
    // later turn.
    for (int i = 0; i < kBatch && _server; ++i)
        if (lo_server_recv_noblock(lo_server(_server), 0) <= 0)
            break;
    // Counters holds only qint64 fields, so there is no padding and comparing bytes compares
    // values.
    if (std::memcmp(&before, &_counters, sizeof before) != 0)
        emit countersChanged();
}

// Checks the message's source against the allowed senders. An empty list admits everyone; with a
// list, a message without a source host is refused. The verdict for the last host is kept, so a
// run of messages from one sender parses its address once.
bool OscServer::_senderAllowed(void *message)
{
    if (_settings.allowedSenders.isEmpty())
        return true;
    const lo_address source = lo_message_get_source(lo_message(message));
    const char *host = source ? lo_address_get_hostname(source) : nullptr;
    if (!host)
        return false;
    if (_lastSender != host) {
        _lastSender = host;
        _lastSenderAllowed = _settings.allows(QHostAddress(QString::fromLatin1(host)));
    }
    return _lastSenderAllowed;
}

// Runs once per message, so a bundle of three adds three to received. It emits nothing itself:
// _read compares the counters after the batch and signals then. Returning 0 tells liblo the
// message is handled.
int OscServer::_onMessage(const char *path, const char *types, void *const *argv, int argc, void *message)
{
    OscServer *self = this;
    ++_counters.received;
    if (!_senderAllowed(message)) {
        ++_counters.refusedSenders;
        return 0;
    }
    Message decoded;
    decoded.address = QString::fromUtf8(path);
    decoded.arguments.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i)
        decoded.arguments.push_back(argumentOf(types[i], argv[i]));
    self->_count(self->_dispatch.dispatch(decoded));
    return 0;
}

// Goes straight to the dispatch without the check of allowed senders, and signals the counters
// itself since _read is not involved.
Outcome OscServer::take(const Message &message)
{
    ++_counters.received;
    const Outcome outcome = _dispatch.dispatch(message);
    _count(outcome);
    emit countersChanged();
    return outcome;
}

void OscServer::_count(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Applied:
        ++_counters.applied;
        break;
    case Outcome::UnknownAddress:
        ++_counters.unknownAddress;
        break;
    case Outcome::WrongType:
        ++_counters.wrongType;
        break;
    case Outcome::OutOfRange:
        ++_counters.outOfRange;
        break;
    case Outcome::NotApplicable:
        ++_counters.notApplicable;
        break;
    }
}

// Builds a liblo message, sends it and frees it. Without a destination the value is dropped here,
// though Feedback has already counted it in sentCount.
void OscServer::_sendFeedback(const Message &message)
{
    if (!_destination)
        return;
    lo_message out = lo_message_new();
    for (const Argument &argument : message.arguments) {
        // Argument's own factories make 'i', 'f', 's', 'T' and 'F'; text takes the default case.
        switch (argument.type) {
        case 'i':
            lo_message_add_int32(out, int32_t(argument.integer));
            break;
        case 'f':
            lo_message_add_float(out, float(argument.real));
            break;
        case 'T':
            lo_message_add_true(out);
            break;
        case 'F':
            lo_message_add_false(out);
            break;
        default:
            lo_message_add_string(out, argument.text.toUtf8().constData());
            break;
        }
    }
    const QByteArray path = message.address.toUtf8();
    if (lo_send_message(lo_address(_destination), path.constData(), out) >= 0)
        ++_feedbackSent;
    lo_message_free(out);
}

} // namespace osc
