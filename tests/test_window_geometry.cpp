/*
 * Checks that a window's size survives from one window to the next through an INI file, and that
 * damaged stored bytes lead back to the default size on a visible screen. The slots share that one
 * file in a temporary directory. Qt Test runs them in the order of declaration, and the first-run
 * test has to come first, while nothing is stored yet.
 */
#include "main/window_geometry.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestWindowGeometry : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    QString iniPath() const { return _dir.filePath(QStringLiteral("host.ini")); }
    // Each call opens a new QSettings on the same file and hands its ownership to the caller.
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
        // This window is never shown: its size has to be restored by the time the constructor
        // below returns.
        QWidget again;
        auto *geometry = new WindowGeometry(&again, settings());
        QVERIFY(geometry->restored());
        QCOMPARE(again.size(), QSize(500, 700));
    }

    void damagedStoredValueFallsBackToTheDefault_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("not a geometry") << QByteArray("not a geometry");
        // A saved geometry cut short: the rectangles read as empty.
        QTest::newRow("cut short") << QByteArray::fromHex("01d9d0cb00030000000013880000119300001388000000138800000fa0"
                                                          "0000150300001193000000150300001193");
        // Damaged so that the window would be placed far off to the left and then rejected.
        QTest::newRow("far off") << QByteArray::fromHex("01d9d0cb00030000000000280000001e00001e000001a30000021100000000fd0a"
                                                        "0000032000000028000000fd00000003200000002800");
    }

    void damagedStoredValueFallsBackToTheDefault()
    {
        QFETCH(QByteArray, stored);
        // The temporary QSettings is destroyed at the end of this statement, which writes the
        // value out before the next one reads it. Each row overwrites the value of the row before.
        settings()->setValue(QLatin1String(WindowGeometry::kKey), stored);
        QWidget window;
        auto *geometry = new WindowGeometry(&window, settings());
        QVERIFY(!geometry->restored());
        QCOMPARE(window.size(), WindowGeometry::kDefaultSize);
        // The right size does not prove a visible place; screenAt returns null when no screen
        // contains the window's centre.
        QVERIFY2(QGuiApplication::screenAt(window.geometry().center()), "the window opens out of sight");
    }
};

QTEST_MAIN(TestWindowGeometry)
#include "test_window_geometry.moc"
