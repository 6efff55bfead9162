#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>

// A throw-away HOME, so the preference file a test writes never is a real user's: set when
// made (with the standard paths in Qt's test mode unless asked not to, for a test whose
// child process must find the same folders), and the previous HOME put back when it goes,
// unless a newer one has taken its place since.
class ThrowAwayHome {
public:
    explicit ThrowAwayHome(bool standardPathsTestMode = true) : _saved(qgetenv("HOME"))
    {
        if (standardPathsTestMode)
            QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", _dir.path().toUtf8());
    }
    ~ThrowAwayHome()
    {
        if (qgetenv("HOME") == _dir.path().toUtf8())
            qputenv("HOME", _saved);
    }
    ThrowAwayHome(const ThrowAwayHome &) = delete;
    ThrowAwayHome &operator=(const ThrowAwayHome &) = delete;

    bool isValid() const { return _dir.isValid(); }
    QString path() const { return _dir.path(); }
    QString filePath(const QString &name) const { return _dir.filePath(name); }

private:
    QByteArray _saved;
    QTemporaryDir _dir;
};
