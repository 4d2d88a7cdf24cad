#pragma once
// A home folder with a long path for one scope: what the program shows of
// its folders (logs, data) is then as long as on a machine whose home folder
// lies deep, whatever the home folder of the machine running the tests.

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

namespace zyl::testsupport {

class TLongHome {
public:
    TLongHome()
    {
        m_path = m_base.path() + QStringLiteral("/a-home-folder-deep-down/whose-path-runs-past-sixty-characters");
        QDir().mkpath(m_path);
        for (const char* n : kNames) {
            m_had << qEnvironmentVariableIsSet(n);
            m_old << qgetenv(n);
        }
        qputenv("HOME", QFile::encodeName(m_path));
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~TLongHome()
    {
        for (int i = 0; i < 3; ++i) {
            if (m_had[i])
                qputenv(kNames[i], m_old[i]);
            else
                qunsetenv(kNames[i]);
        }
    }
    TLongHome(const TLongHome&) = delete;
    TLongHome& operator=(const TLongHome&) = delete;

    QString path() const { return m_path; }

private:
    static constexpr const char* kNames[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    QTemporaryDir m_base;
    QString m_path;
    QList<bool> m_had;
    QList<QByteArray> m_old;
};

} // namespace zyl::testsupport
