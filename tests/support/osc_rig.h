#pragma once

#include "live_input/live_input.h"
#include "model/rig.h"
#include "modules_rig.h"
#include "osc/osc_message.h"
#include "osc/osc_server.h"
#include "osc/rig_addresses.h"
#include "shell_harness.h"
#include "throwaway_home.h"

#include <QByteArray>
#include <QHash>
#include <QUdpSocket>
#include <QVariantList>
#include <memory>

class Clock;

// The whole shell on a loopback module, with OSC listening on 127.0.0.1 (a port of its
// own) and reaching the shell's pages; messages come from liblo, as from a control surface.
struct OscRig {
    // Presets and slots the pages store stay with the rig.
    ThrowAwayHome home;
    // The modules and rig of startOnRig; the shell goes before them.
    std::unique_ptr<ModulesRig> modules;
    std::unique_ptr<ShellHarness> harness;
    std::unique_ptr<live_input::LiveInput> input;
    std::unique_ptr<osc::OscServer> server;
    std::unique_ptr<osc::RigAddresses> rigAddresses;

    ~OscRig();

    // With a clock, feedback is paced on it. With liveInput, the shell also has a live input
    // (off until configured). False when the shell or the port did not come up.
    bool start(Clock *clock = nullptr, bool liveInput = false);
    // The shell on a rig of count connected loopback modules ("F1", "F2", …; target All)
    // with these groups, and the rig in the OSC tree as the application has it: each
    // fixture and group under /tindra/fixture/NAME, the target under /tindra/target. With
    // liveInput, the shell and the rig's addresses also have a live input (off until
    // configured).
    bool startOnRig(int count, const QList<model::Group> &groups = {}, Clock *clock = nullptr,
                    bool liveInput = false);
    AppShell &shell() const { return *harness->shell; }
    quint16 port() const { return server->boundPort(); }

    // Sends one message (arguments by type: int → 'i', double → 'f', QString → 's',
    // bool → 'T'/'F') with liblo and waits until the server has read it.
    bool send(const QByteArray &path, const QVariantList &arguments = {});
    // Sends a datagram as it is and waits until the server has read it (malformed or not).
    bool sendRaw(const QByteArray &datagram);
    // Messages and malformed packets the server has read so far.
    qint64 taken() const;
};

// The datagram liblo makes of a message.
QByteArray oscDatagram(const QByteArray &path, const QVariantList &arguments);
// A bundle (time tag "immediately") holding the datagrams in order.
QByteArray oscBundle(const QList<QByteArray> &elements);

// A feedback destination on 127.0.0.1, a port of its own, as a control surface listens:
// the newest values by address ("i" arguments as numbers, "s" as text, joined by blanks)
// and how many messages came.
struct OscListener {
    QUdpSocket socket;
    QHash<QString, QString> seen;
    int count = 0;

    // False when the port did not bind.
    bool listen();
    quint16 port() const { return socket.localPort(); }
};
