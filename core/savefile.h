#pragma once
// The one way a file is written: whole or not at all.
//
// The bytes go to a temporary file beside the target; it is flushed and
// synced to the disk, and only then put in the target's place. A disk that
// is full or read-only, a folder that cannot be written, a write that fails
// part way: the routine says so, with the system's reason, and the file that
// was there keeps its old content. (A QSaveFile alone is not enough: with a
// write that fails only when its buffer is flushed, commit() reports success
// and leaves an empty file in the target's place.)
//
// A failure is also recorded for the route that asked for the save (see
// TSaveReason), so that the message it shows gives the reason without every
// writer handing it back.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QSaveFile;

namespace zyl {

struct TSaveResult {
    bool ok = false;
    // The system's reason for the failure ("No space left on device",
    // "Permission denied", ...); empty on success.
    QString reason;

    explicit operator bool() const { return ok; }
};

// Runs `write` on the temporary file and puts it in place of `path`.
// `write` returns false (or throws) to give up; the target is then left as
// it was. Exceptions are logged and reported as a failure.
TSaveResult SaveFileWhole(const QString& path, const std::function<bool(QIODevice&)>& write);
TSaveResult SaveFileWhole(const QString& path, const QByteArray& bytes);

// One file of a set saved together (SaveFilesWhole).
struct TSavePart {
    QString path;
    std::function<bool(QIODevice&)> write;
};

// Saves files that belong together (an index and the files it names). Every
// file is written to its temporary, flushed and synced before any replaces
// its target, so a failure there leaves all the targets as they were. Then
// they are put in place in the order given: a replacement that fails stops
// there, and the files after it keep what they had. The result gives the
// system's reason. A set that names one file twice (by any spelling of its
// path) is refused before anything is written: one part would silently
// replace the other.
TSaveResult SaveFilesWhole(const std::vector<TSavePart>& parts);

// The same in steps, for a writer that keeps its file open (a recording)
// or a save of several files where none may replace its target before all
// are written:
//   TWholeFile a(pathA), b(pathB);
//   a.open() && write(a.device()) && b.open() && ... && a.ready() && b.ready()
//   then a.commit() and b.commit().
// A file not committed is discarded when the object ends.
class TWholeFile {
public:
    explicit TWholeFile(const QString& path);
    ~TWholeFile();
    TWholeFile(const TWholeFile&) = delete;
    TWholeFile& operator=(const TWholeFile&) = delete;

    bool open();
    QIODevice& device();
    // Writes all of `bytes`; false (with the reason) when any did not go,
    // and the file is then given up.
    bool write(const QByteArray& bytes);
    // Hands what is buffered to the system (no sync), so a full disk shows
    // now rather than at the end; false (with the reason) gives the file up.
    bool flush();
    // Flushes and syncs what was written; false (with the reason) when any
    // of it did not reach the disk. Only then may commit() follow.
    bool ready();
    // Puts the file in the target's place.
    bool commit();
    // Gives up: the target stays as it was.
    void discard(const QString& reason);

    const TSaveResult& result() const { return m_result; }

private:
    bool fail(const QString& reason);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    TSaveResult m_result;
    bool m_ready = false;
};

// The reason a save, print or export failed, held by the route that asked
// for it (a menu item, a button, a dialog's save): the route makes one
// before it starts, and every failure in the calls it makes is recorded in
// it, the innermost one when routes nest. The reason ends with its route.
// Outside any route nothing is kept, so no message can give another route's
// reason. A save run from an event loop the route waits in (a dialog it
// opened, a preview) is another route's: it does not reach this one.
class TSaveReason {
public:
    TSaveReason();
    ~TSaveReason();
    TSaveReason(const TSaveReason&) = delete;
    TSaveReason& operator=(const TSaveReason&) = delete;

    const QString& reason() const { return m_reason; }
    int loopLevel() const { return m_loopLevel; }
    // `message` followed, on a second line, by the reason when there is
    // one. The reason is taken: a later message does not repeat it.
    QString with(const QString& message);

private:
    friend void NoteSaveFailure(const QString& reason);
    friend void NoteSaveSuccess();
    TSaveReason* m_outer = nullptr;
    int m_loopLevel = 0;
    QString m_reason;
};

// The reason the innermost route on this thread holds; empty outside any.
QString LastSaveError();
// Records a failure that happened before a save could start (a folder that
// cannot be made, ...) for the route, so the message it shows gives it.
void NoteSaveFailure(const QString& reason);
// A save that succeeded: the route's earlier reason no longer holds.
void NoteSaveSuccess();

// A writer that will not write `path` (its content is nothing its reader
// would take): logs it, records `reason` for the route and refuses.
// Nothing is written; a file that was there stays.
bool RefuseSave(const QString& path, const QString& reason);

// TSaveReason::with of the innermost route; `message` as it is outside any.
QString WithSaveReason(const QString& message);
// `message` followed, on a second line, by `reason` when there is one: for
// the caller that holds the save's result itself.
QString WithSaveReason(const QString& message, const QString& reason);

} // namespace zyl
