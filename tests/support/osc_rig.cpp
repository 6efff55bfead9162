/*
 * Builds the shell with an OSC server on loopback and exchanges real datagrams with it. Either
 * start() or startOnRig() fills the members first; send() and sendRaw() then write to the server's
 * port and wait until its counters rise. oscDatagram() and oscBundle() make the bytes, while
 * OscListener is the receiving end that decodes feedback. The rig owns the server and the input
 * and hands the shell plain pointers to them.
 */
#include "osc_rig.h"

#include "live_input/live_input.h"
#include "osc/osc_dispatch.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/app_shell.h"

#include <QTest>
#include <QUdpSocket>
#include <QtEndian>
#include <cstring>
#include <lo/lo.h>

namespace {

// The caller owns the result and frees it with lo_message_free(). The type decides the OSC
// argument: a qint64 of 5 is not an Int and so falls to the default, going out as the string "5".
lo_message loMessage(const QVariantList &arguments)
{
    lo_message message = lo_message_new();
    for (const QVariant &argument : arguments) {
        switch (argument.typeId()) {
        case QMetaType::Int:
            lo_message_add_int32(message, argument.toInt());
            break;
        case QMetaType::Double:
            lo_message_add_float(message, float(argument.toDouble()));
            break;
        case QMetaType::Bool:
            if (argument.toBool())
                lo_message_add_true(message);
            else
                lo_message_add_false(message);
            break;
        default:
            lo_message_add_string(message, argument.toString().toUtf8().constData());
            break;
        }
    }
    return message;
}

} // namespace

// The pages' sends under way end first, so that none is cut off in a pause; then the server
// and the input go, which the shell holds only weakly.
OscRig::~OscRig()
{
    // Without a shell, as after a failed start, there is no send to wait for.
    if (!harness || !harness->shell)
        return;
    AppShell &shell = *harness->shell;
    const bool ended = QTest::qWaitFor([&] {
        return !shell.customPage()->state().isSending() && !shell.channelsPage()->state().isSendingAll()
               && !shell.modePage()->state().pendingModeId();
    });
    // The members go all the same, in reverse order of declaration: rigAddresses before the
    // server, input and rig it was built on, and the harness before the modules.
    if (!ended)
        qWarning("OscRig: a page's send was still under way when the rig went");
}

namespace {

// A server listening on 127.0.0.1, a port of its own; null when it did not bind.
std::unique_ptr<osc::OscServer> listeningServer(Clock *clock)
{
    auto server = clock ? std::make_unique<osc::OscServer>(*clock) : std::make_unique<osc::OscServer>();
    osc::OscSettings settings;
    settings.enabled = true;
    // Port 0 leaves the choice of a free port to the system, so rigs running side by side do not
    // collide; port() tells which one it became.
    settings.listenPort = 0;
    server->configure(settings);
    if (!server->isListening() || !server->boundPort())
        return nullptr;
    return server;
}

} // namespace

bool OscRig::start(Clock *clock, bool liveInput)
{
    harness = makeShellHarness();
    if (!harness)
        return false;
    server = listeningServer(clock);
    if (!server)
        return false;
    if (liveInput) {
        input = std::make_unique<live_input::LiveInput>(*harness->controller);
        harness->shell->setLiveInput(input.get());
    }
    harness->shell->setOsc(server.get());
    return true;
}

bool OscRig::startOnRig(int count, const QList<model::Group> &groups, Clock *clock, bool liveInput)
{
    modules = std::make_unique<ModulesRig>();
    if (!modules->link(count, clock))
        return false;
    // An answer that is not empty means the group was refused, and the start fails.
    for (const model::Group &group : groups)
        if (!modules->rig->setGroup(group).isEmpty())
            return false;
    ShellHarnessOptions options;
    // The shell works on the rig's own controller, so what its pages send goes to the fake
    // modules.
    options.controller = &modules->controller();
    harness = makeShellHarness(options);
    if (!harness)
        return false;
    server = listeningServer(clock);
    if (!server)
        return false;
    // Without liveInput, input stays null and that null pointer is what RigAddresses receives
    // below.
    if (liveInput) {
        input = std::make_unique<live_input::LiveInput>(modules->controller());
        harness->shell->setLiveInput(input.get());
    }
    // As the application: the rig's addresses first, then the shell's.
    rigAddresses = std::make_unique<osc::RigAddresses>(*modules->rig, *server, input.get());
    harness->shell->setOsc(server.get());
    return true;
}

// Malformed packets count too, so sendRaw() can wait for a datagram the server rejects.
qint64 OscRig::taken() const { return server->counters().received + server->counters().malformed; }

bool OscRig::send(const QByteArray &path, const QVariantList &arguments)
{
    return sendRaw(oscDatagram(path, arguments));
}

bool OscRig::sendRaw(const QByteArray &datagram)
{
    // Taken before the write, so the new datagram cannot already be in the number. With 3 read
    // before, the wait ends at 4, or fails after 5 seconds.
    const qint64 before = taken();
    QUdpSocket socket;
    if (socket.writeDatagram(datagram, QHostAddress::LocalHost, port()) != datagram.size())
        return false;
    return QTest::qWaitFor([&] { return taken() > before; }, 5000);
}

QByteArray oscDatagram(const QByteArray &path, const QVariantList &arguments)
{
    lo_message message = loMessage(arguments);
    size_t size = 0;
    // Given no buffer, liblo allocates one with malloc. The QByteArray copies it, so it is freed
    // here apart from the message.
    void *data = lo_message_serialise(message, path.constData(), nullptr, &size);
    QByteArray out(static_cast<const char *>(data), qsizetype(size));
    free(data);
    lo_message_free(message);
    return out;
}

QByteArray oscBundle(const QList<QByteArray> &elements)
{
    // The length is given because the NUL after "#bundle" belongs to the header, and a plain C
    // string would end before it.
    QByteArray out("#bundle\0", 8);
    // Time tag 1: "immediately".
    out.append(QByteArray("\0\0\0\0\0\0\0\1", 8));
    for (const QByteArray &element : elements) {
        char size[4];
        // Each element follows its length as four big-endian bytes. One element of 20 bytes makes
        // a bundle of 8 + 8 + 4 + 20 = 40 bytes; an empty list leaves the 16-byte header.
        qToBigEndian<quint32>(quint32(element.size()), size);
        out.append(size, 4);
        out.append(element);
    }
    return out;
}

bool OscListener::listen()
{
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return false;
    QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
        // Reads until none is left, since QUdpSocket does not emit readyRead again while an
        // earlier datagram waits unread.
        while (socket.hasPendingDatagrams()) {
            QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(datagram.data(), datagram.size());
            int result = 0;
            lo_message message = lo_message_deserialise(datagram.data(), size_t(datagram.size()), &result);
            // What liblo cannot decode changes neither seen nor count.
            if (!message)
                continue;
            const char *types = lo_message_get_types(message);
            lo_arg **argv = lo_message_get_argv(message);
            QStringList values;
            // The arguments lie at four-byte steps: copied out, not read through the union.
            for (int i = 0; i < lo_message_get_argc(message); ++i) {
                const char *at = reinterpret_cast<const char *>(argv[i]);
                qint32 integer = 0;
                // Copying four bytes is also within bounds for a string, which OSC pads to a
                // multiple of four. liblo has already put the integer into host byte order.
                std::memcpy(&integer, at, sizeof integer);
                values << (types[i] == 'i' ? QString::number(integer) : QString::fromUtf8(at));
            }
            // A datagram starts with its address, ended by a NUL, so its data reads as a C string.
            // Arguments 3 and "x" are kept as "3 x", replacing the address's earlier value.
            seen.insert(QString::fromUtf8(datagram.constData()), values.join(QLatin1Char(' ')));
            ++count;
            lo_message_free(message);
        }
    });
    return true;
}
