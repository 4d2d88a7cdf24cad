#pragma once
// Drives the spreadsheet bridge (zyl_calc_bridge.py, a Python helper over
// LibreOffice's UNO) as a child process that talks JSON lines. Nothing here
// waits on the office from the main thread: requests are written to the
// pipe and the replies come back through the event loop; only tests and
// benchmarks use the bounded waits. A failure (no start, an error reply,
// the helper gone) is reported once through failed(); after it the bridge
// takes no more rows until the next start.

#include "platform/spreadsheet/spreadsheetrows.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <optional>

class QTimer;

namespace zyl {

struct TSpreadsheetOpen {
    QString sheetName;
    QString accept;         // office accept string; empty: the helper's per-user one
    bool headless = true;   // start the office without windows (and end it on stop)
    int timeoutMs = 60000;  // for the office to come up and open the sheet
    // The profile folder of an office the helper starts; empty: a temporary
    // one that goes with the office.
    QString profile;
};

class TSpreadsheetBridge : public QObject {
    Q_OBJECT
public:
    enum class TState { Idle, Opening, Ready, Failed, Stopping };
    enum class TFailure { Start, Write };

    explicit TSpreadsheetBridge(QObject* parent = nullptr);
    ~TSpreadsheetBridge() override;

    // The interpreter and the helper script; tests put a fake in. Defaults:
    // /usr/bin/python3 and BridgeScript().
    void setProgram(const QString& program, const QStringList& arguments);

    // The helper: $ZYL_CALC_BRIDGE, else beside the program, else in
    // ../share/zylsoftware, else in the source tree; empty when none exists.
    static QString BridgeScript();
    // The office and python3-uno are installed (files only: cheap).
    static bool CalcInstalled();
    // The office's start program: $ZYL_SOFFICE, else soffice on the PATH,
    // else the Debian place; empty when none exists.
    static QString OfficeProgram();
    // The installed office can show a window: it has a window-system plugin
    // beside it. The office installed without its windows (Debian's -nogui
    // packages) has none and only runs headless.
    static bool OfficeShowsWindows();

    // Starts the helper and asks it to open the sheet. False when the helper
    // itself cannot be started; a later failure comes through failed().
    // A running export is stopped first.
    bool start(const TSpreadsheetOpen& open);
    // Queues the cells; false when no export is under way (idle or failed).
    bool writeCells(const QList<TSpreadsheetCell>& cells);
    // Ends the export: the helper closes the sheet and ends the office it
    // started when `terminate`; it is killed if it does not end in time.
    void stop(bool terminate);

    TState state() const { return m_state; }
    // The last open was given up because the sheet did not come in time.
    bool openTimedOut() const { return m_openTimedOut; }
    int openTimeoutMs() const { return m_openTimeoutMs; }
    // The helper started an office for this export (its announcement came).
    bool startedOffice() const { return m_officePid > 0; }
    // An export given up while its sheet was opening: the office started for
    // it is still being ended (by the helper, else by this bridge).
    bool endingOffice() const;
    bool exporting() const { return m_state == TState::Opening || m_state == TState::Ready; }
    QString lastError() const { return m_error; }
    int pendingReplies() const { return int(m_pending.size()); }

    // Bounded waits for tests and benchmarks.
    bool waitReady(int ms);
    bool waitIdle(int ms);  // every reply in (false on failure or time-out)
    // The cells of `row`, from `col`, `count` of them (1-based): a double, a
    // QString, or an invalid QVariant for an empty cell.
    std::optional<QVariantList> readCells(int row, int col, int count, int ms);

Q_SIGNALS:
    void opened();
    void failed(zyl::TSpreadsheetBridge::TFailure kind, const QString& error);

private:
    enum class TRequest { Open, Cells, Read, Close };
    bool send(TRequest kind, const QByteArray& line);
    void drain();
    void onFinished();
    void fail(TFailure kind, const QString& error);
    // Closes the helper's input; kills it when it has not ended after
    // `graceMs`, and then also the office it started for this export when
    // `endOffice` (the export was given up while opening).
    void endProcess(int graceMs, bool endOffice = false);
    // Ends the office the helper announced, when it still runs (the same
    // process: its start time is checked), with its process group.
    void killStartedOffice();
    template <class Done> bool waitFor(int ms, Done done);

    QString m_program;
    QStringList m_arguments;
    QProcess* m_proc = nullptr;
    QTimer* m_openTimer = nullptr;
    TState m_state = TState::Idle;
    QString m_error;
    QList<TRequest> m_pending;
    bool m_headless = true;
    bool m_openTimedOut = false;
    int m_openTimeoutMs = 0;
    qint64 m_officePid = 0;     // the office the helper started, 0: none
    qint64 m_officeStart = 0;   // its start time (clock ticks since boot)
    bool m_readDone = false;
    std::optional<QVariantList> m_read;
};

} // namespace zyl
