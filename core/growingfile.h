#pragma once
// A recording that goes into its file as it comes, where core/savefile.h
// writes a file whole or not at all: the file chosen is created, or emptied
// when it was there; every write is handed to the system at once, so the
// file shows the recording while it runs and keeps every line written when
// the program ends abnormally; the close syncs it to the disk.
//
// One owner at a time: the caller serialises the calls.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

class QFile;

namespace zyl {

class TGrowingFile {
public:
    TGrowingFile();
    // Closes without syncing.
    ~TGrowingFile();
    TGrowingFile(const TGrowingFile&) = delete;
    TGrowingFile& operator=(const TGrowingFile&) = delete;

    // Creates or empties `path`; false with reason() when it cannot be made
    // (a file that was there then stays as it was).
    bool open(const QString& path);
    bool isOpen() const;
    QString fileName() const;
    // All of `bytes` to the system; false with reason() when some did not go.
    bool write(const QByteArray& bytes);
    // Syncs to the disk first when `sync`, then closes; false with reason()
    // when the sync failed. True when not open.
    bool close(bool sync = true);
    // The system's reason for the last failure.
    const QString& reason() const { return m_reason; }

private:
    std::unique_ptr<QFile> m_file;
    QString m_reason;
};

} // namespace zyl
