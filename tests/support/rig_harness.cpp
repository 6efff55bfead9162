/*
 * Builds a rig of loopback modules for a test and, on request, a shell window over it.
 * makeRigHarness() starts a FakeModule for each fixture that is present, saves the rig, opens it
 * and waits for both ends of the links; makeRigShellHarness() takes that result and adds the
 * window. Each returns null as soon as a step fails, and the unique_ptr then tears down what was
 * built. One index stands for the same fixture in the modules, the rig and the links.
 */
#include "rig_harness.h"

#include "model/rig_store.h"
#include "services/localization.h"
#include "shell_harness.h"
#include "test_link.h"

#include <QTest>

QList<QByteArray> RigHarness::drain(int index)
{
    // The probe sits on this one link, while the settled check asks the rig's own controller,
    // since that is where test frames may still be held.
    PassThroughController probe(rig->link(index));
    return test_link::drain(module(index), probe, {}, [this] { return !rig->controller().isHoldingFrames(); });
}

std::unique_ptr<RigHarness> makeRigHarness(const QList<RigHarness::Fixture> &fixtures, const QList<model::Group> &groups,
                                           const model::Target &target, bool answer)
{
    auto h = std::make_unique<RigHarness>();
    model::Rig rig;
    for (const RigHarness::Fixture &fixture : fixtures) {
        std::unique_ptr<FakeModule> module;
        // A fixture that is away keeps this port, so connecting to it is refused; one that is
        // present overwrites it after listen().
        quint16 port = test_link::closedPort();
        if (!fixture.away) {
            module = std::make_unique<FakeModule>();
            module->answerQueries = answer;
            module->temperature = fixture.temperature;
            module->battery = fixture.battery;
            module->address = fixture.address;
            if (!module->listen())
                return nullptr;
            port = module->port();
        }
        rig.fixtures << model::Fixture{fixture.name, Endpoint{test_link::kLoopback, port}, fixture.address};
        // A null goes in for an absent fixture too: with the second of three away, the third
        // module still has index 2.
        h->modules.push_back(std::move(module));
    }
    rig.groups = groups;
    if (!model::rigProblem(rig).isEmpty())
        return nullptr;
    // Stored as the user's rig, so what a test changes is read back as a next start would.
    model::rig_store::save(rig);
    h->rig = std::make_unique<FixtureRig>(rig, target, FixtureRig::Storage::Stored);
    h->rig->connectAll();
    // connectAll() has started the links together; this loop waits for them in turn, each with its
    // own kLinkTimeoutMs.
    for (int i = 0; i < int(h->modules.size()); ++i) {
        if (!h->modules[size_t(i)])
            continue;
        FixtureLink &link = h->rig->link(i);
        FakeModule &module = *h->modules[size_t(i)];
        if (!QTest::qWaitFor([&] { return link.isConnected() && module.hasConnection(); }, test_link::kLinkTimeoutMs))
            return nullptr;
    }
    return h;
}

std::unique_ptr<RigHarness> makeRigShellHarness(const QList<RigHarness::Fixture> &fixtures,
                                                const QList<model::Group> &groups, const model::Target &target,
                                                bool answer, const QString &language)
{
    auto h = makeRigHarness(fixtures, groups, target, answer);
    if (!h)
        return nullptr;
    h->root = std::make_unique<QWidget>();
    AppLocalizations::setScope(h->root.get(), language);
    h->shell = new AppShell(h->rig->controller(), LocaleMode::Auto, [](LocaleMode) {}, h->root.get());
    h->shell->setRig(h->rig.get());
    h->root->resize(kShellWindowSize);
    h->shell->setGeometry(QRect(QPoint(), kShellWindowSize));
    h->root->show();
    if (!QTest::qWaitForWindowExposed(h->root.get()))
        return nullptr;
    h->root->activateWindow();
    if (!QTest::qWaitForWindowActive(h->root.get()))
        return nullptr;
    return h;
}
