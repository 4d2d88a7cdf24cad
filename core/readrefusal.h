#pragma once
// Why a data file was refused, for the message the operator reads.
//
// A reader that refuses a file records the reason it logs, for the calling
// thread; the page's message then gives it on a line of its own, after the
// file's name, as a failed save gives the system's reason (core/savefile.h).
// Readers that hand back only true or false need not carry the reason up.
//
// A read starts with BeginFileRead (no reason yet). The first reason
// recorded after it is kept: an outer reader that gives up because a part
// failed does not replace the more precise reason of that part.

#include <QtCore/QString>

#include <exception>

namespace zyl {

struct TReadRefusal {
    QString path;    // the file refused; empty until a reader that knows it records it
    QString reason;  // empty: no refusal recorded
};

// A read starts on this thread: nothing is recorded.
void BeginFileRead();

// Records why `path` was refused, unless this read has a reason already; a
// path given fills the one a part's reader left empty. Returns false, for
// `return RefuseFileRead(path, "...");`.
bool RefuseFileRead(const QString& path, const QString& reason);
bool RefuseFileRead(const QString& path, const std::exception& e);

// The refusal recorded for this thread's read; taken: the next message
// does not repeat it.
TReadRefusal TakeReadRefusal();
// Puts a refusal taken earlier back (a reader that tried a second layout
// keeps the reason of the first).
void PutReadRefusal(const TReadRefusal& refusal);

// The refusal as the line the message shows: "path: reason", or the reason
// alone when no path is known; empty without a refusal.
QString ReadRefusalLine(const TReadRefusal& refusal);

// `message` followed, on a line of its own, by the refusal of this thread's
// read when there is one. The refusal is taken.
QString WithReadReason(const QString& message);

} // namespace zyl
