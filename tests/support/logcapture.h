#pragma once
// Records what reaches the Qt message handler while it lives, for tests that
// check a failure was logged. One at a time; not for use across threads that
// outlive it.

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <mutex>

namespace zyl::test {

class TLogCapture {
public:
    TLogCapture() { m_previous = qInstallMessageHandler(&TLogCapture::handler); instance() = this; }
    ~TLogCapture()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    // "<category>: <message>" for each warning or worse.
    QStringList warnings() const
    {
        std::lock_guard lk(m_mx);
        return m_lines;
    }

private:
    static TLogCapture*& instance()
    {
        static TLogCapture* p = nullptr;
        return p;
    }
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
    {
        TLogCapture* self = instance();
        if (!self || type == QtDebugMsg || type == QtInfoMsg)
            return;
        std::lock_guard lk(self->m_mx);
        self->m_lines << QString::fromLatin1(ctx.category ? ctx.category : "default")
                             + QStringLiteral(": ") + msg;
    }

    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mx;
    QStringList m_lines;
};

} // namespace zyl::test
