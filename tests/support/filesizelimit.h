#pragma once
// A disk that fills part way through a save: while the object lives, no file
// of this process grows beyond `bytes`. A write that crosses the limit is
// taken up to it, and the next one fails with "File too large" (the signal
// the system would send instead is ignored meanwhile).
//
//   {
//       TFileSizeLimit limit(size / 2);
//       EXPECT_FALSE(save(path));
//   }   // writes work again

#include <QtCore/QString>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

namespace zyl::testsupport {

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        if (!m_set)
            return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // Whether the limit holds (the test cannot go on without it).
    bool active() const { return m_set; }

    // What the system says when a write goes past the limit.
    static QString reason() { return qt_error_string(EFBIG); }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = SIG_ERR;
    bool m_set = false;
};

} // namespace zyl::testsupport
