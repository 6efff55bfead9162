#include "main/window_geometry.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestWindowGeometry : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString iniPath() const { return _dir.filePath(QStringLiteral("host.ini")); }
    std::unique_ptr<QSettings> settings() const
    {
        return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    }

private slots:
    void firstRunOpensAtTheDefaultSizeThenRemembersTheLastOne()
    {
        {
            QWidget window;
            auto *geometry = new WindowGeometry(&window, settings());
            QVERIFY(!geometry->restored());
            QCOMPARE(window.size(), WindowGeometry::kDefaultSize);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(500, 700);
            window.close(); // closing stores the place
        }
        QWidget again;
        auto *geometry = new WindowGeometry(&again, settings());
        QVERIFY(geometry->restored());
        QCOMPARE(again.size(), QSize(500, 700));
    }

    void damagedStoredValueFallsBackToTheDefault()
    {
        settings()->setValue(QLatin1String(WindowGeometry::kKey), QByteArray("not a geometry"));
        QWidget window;
        auto *geometry = new WindowGeometry(&window, settings());
        QVERIFY(!geometry->restored());
        QCOMPARE(window.size(), WindowGeometry::kDefaultSize);
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
