// The service page's frame tools: the frame sender, the converter, the
// terminal and chart recordings, the sniffer's files, the stabilisation log
// and the signal-circle recording.

#include "app/pages/service/servicecontroller.h"

#include "app/log.h"
#include "app/mainform.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "link/decoder_adcdsp.h"
#include "link/headstate.h"
#include "link/sendtable.h"

#include <QtCore/QDir>
#include <QtCore/QTime>
#include <QtCore/QTimer>

#include <cmath>

namespace zyl {

namespace {

// `reason`: the file's own, as its stream or log gives it.
void bladZapisu(const QString& reason)
{
    // Reasons are passed in as text, so a caller can save one before closing its file and show it
    // afterwards.
    ShowSaveError(reason);
}

// The reason of the first of two files that failed.
QString firstReason(const QString& a, const QString& b)
{
    // An empty `a` hands over to `b`. When both hold text `a` wins, so the user sees one reason
    // while the log line carries both.
    return a.isEmpty() ? b : a;
}

} // namespace

// ---------------------------------------------------------------- sender and converter

void TServiceController::SerwisRamkaWyslijButtonClick()
{
    // SYS is the fallback: it is used when neither the ADC nor the DSP button is ticked, so the
    // SYS button itself need not be asked.
    int cel = TargetSYS;
    if (isChecked(TServiceCheck::SerwisRamkaADCRadioButton))
        cel = TargetADC;
    else if (isChecked(TServiceCheck::SerwisRamkaDSPRadioButton))
        cel = TargetDSP;
    // No range check is made here. The edit list gives the command 0 to 255 and both data words 0
    // to 65535, and that list is the place to change the limits.
    send(cel, r(TServiceEdit::SerwisRamkaKomendaRealSpinEdit), r(TServiceEdit::SerwisRamkaDane1RealSpinEdit),
         r(TServiceEdit::SerwisRamkaDane2RealSpinEdit));
}

// Only the low byte is shown in hex: "300" is 0x12C, masked to 0x2C, so the hex side shows "2C". A
// negative number works the same way, "-1" giving "FF". The typed text goes back unchanged, even
// when it is not a number.
void TServiceController::SerwisDecEditExit(const QString& tekst)
{
    bool ok = false;
    const qlonglong v = tekst.trimmed().toLongLong(&ok, 10);
    m_dec = tekst;
    // Two digits with a leading zero, so 5 becomes "05". Text that does not parse, or overflows 64
    // bits, gives a single "0" instead.
    m_hex = ok ? QStringLiteral("%1").arg(quint8(v & 0xFF), 2, 16, QLatin1Char('0')).toUpper()
               : QStringLiteral("0");
    Q_EMIT converterShown(m_dec, m_hex);
}

// The hex text is read as 32 bits in two's complement: "7FFFFFFF" gives 2147483647 and "FFFFFFFF"
// gives -1. "100000000" is one past the limit and gives "0", as does text that is not hex.
void TServiceController::SerwisHexEditExit(const QString& tekst)
{
    bool ok = false;
    const quint64 v = tekst.trimmed().toULongLong(&ok, 16);
    m_hex = tekst;
    // A 32-bit number: a longer text is not one.
    m_dec = ok && v <= 0xFFFFFFFFull ? QString::number(qint32(quint32(v))) : QStringLiteral("0");
    Q_EMIT converterShown(m_dec, m_hex);
}

// ---------------------------------------------------------------- terminal

void TServiceController::SerwisTerminalWyczyscButtonClick()
{
    clearList(TServiceList::SerwisTerminalListBox);
    clearList(TServiceList::SerwisTerminalLicznikListBox);
    clearList(TServiceList::SerwisTerminalPoziomListBox);
}

// Asks for a path and opens the stream. Cancelling and a failed open both untick the box and
// return false, but only the failure shows a message. The click handlers here ignore the result
// and look at the stream's isOpen() instead.
bool TServiceController::startRecording(TServiceStream& stream, TServiceCheck box, const QString& nazwa)
{
    TFileRequest z;
    // Both parts are joined before QtFilters() gets them. With the default texts the result is
    // "Text file (*.txt)|*.txt|All files (*.*)|*.*".
    z.FilterList = QtFilters(FormatText(L("FileText", QStringLiteral("Text file (*.%s)|*.%s")),
                                        {QStringLiteral("txt"), QStringLiteral("txt")})
                             + L("FileAll", QStringLiteral("|All files (*.*)|*.*")));
    // The dialog opens in the folder the page shows, which may not exist yet.
    QDir().mkpath(serviceFolder());
    z.StartFolder = serviceFolder();
    z.Nazwa = nazwa;
    z.FileExtension = QStringLiteral("txt");
    z.ConfirmOverwrite = true;
    const QString path = m_hooks.chooseSavePath(z);
    if (path.isEmpty()) {
        setCheck(box, false);
        return false;
    }
    if (!stream.open(path)) {
        qCWarning(zylAppFiles) << "service recording" << path << stream.lastError();
        setCheck(box, false);
        bladZapisu(stream.lastError());
        return false;
    }
    return true;
}

// A failed close is treated like a failed write, because lines still waiting to be written can
// fail here. The box click also comes here when no file is open, so close() must accept that.
void TServiceController::endRecording(TServiceStream& stream, TServiceCheck box)
{
    // The rest of the lines, and the file synced to the disk.
    if (!stream.close())
        recordingFailed(stream, box);
}

// The common end for a recording whose flush or close failed: the stream is closed, the box
// unticked and the reason shown. The message reads lastError() after the close, so the stream must
// keep its reason across closing.
void TServiceController::recordingFailed(TServiceStream& stream, TServiceCheck box)
{
    qCWarning(zylAppFiles) << "service recording" << stream.fileName() << stream.lastError();
    stream.close();
    setCheck(box, false);
    // Only the terminal has this extra flag. Left true, it would go on announcing a recording that
    // has no file.
    if (box == TServiceCheck::SerwisTerminalZapisDaneCheckBox)
        serviceTerminalFlags().storeData = false;
    // The stream's own reason: this may run from a timer, outside any route.
    ShowSaveError(stream.lastError());
}

void TServiceController::SerwisTerminalZapisDaneCheckBoxClick(bool on)
{
    // Stored before startRecording(), which unticks the box on a cancel or failure. Stored
    // afterwards, `on` would overwrite that and leave the box ticked without a file.
    m_checks[std::size_t(TServiceCheck::SerwisTerminalZapisDaneCheckBox)] = on;
    if (on) {
        // A tick while the file is already open keeps that file and asks for no new name.
        if (!m_terminalRecording.isOpen())
            startRecording(m_terminalRecording, TServiceCheck::SerwisTerminalZapisDaneCheckBox,
                           QStringLiteral("Terminal"));
    } else {
        endRecording(m_terminalRecording, TServiceCheck::SerwisTerminalZapisDaneCheckBox);
    }
    // Taken from the stream and not from `on`: after a cancelled dialog `on` is true but no file
    // is open, so the flag becomes false.
    serviceTerminalFlags().storeData = m_terminalRecording.isOpen();
}

void TServiceController::ZapisDaneTerminal(const QString& linia)
{
    if (!m_terminalRecording.isOpen())
        return;
    // A literal backslash and n ends every recorded reply before the line break.
    m_terminalRecording.append(linia + QStringLiteral("\\n"));
}

// ---------------------------------------------------------------- chart

void TServiceController::SerwisWykresTimerTimer()
{
    // The display box gates everything below, so unticking it pauses the recording as well as the
    // requests.
    if (!(m_pageShown || activePageMeasurementIndex.load() == TPage::Service)
        || !isChecked(TServiceCheck::SerwisWykresWyswietlajWykresCheckBox))
        return;
    // Counts timer ticks, not seconds. With the smallest interval, 2, the first tick only counts,
    // and the second sends the request and starts again from 0.
    ++ADC_Wykres_Czas;
    if (ADC_Wykres_Czas >= r(TServiceEdit::SerwisWykresOdstepRealSpinEdit)) {
        send(TargetADC, 1, 0, 0);
        ADC_Wykres_Czas = 0;
    }
    // One row is written per tick, not per reply. Rows between two requests carry whatever m_laser
    // and m_xy hold at that moment.
    ZapisDaneWykres();
}

void TServiceController::SerwisWykresZapisWykresCheckBoxClick(bool on)
{
    m_checks[std::size_t(TServiceCheck::SerwisWykresZapisWykresCheckBox)] = on;
    if (on) {
        // Unlike the terminal there is no flag to set afterwards; ZapisDaneWykres() asks the
        // stream itself.
        if (!m_chartRecording.isOpen())
            startRecording(m_chartRecording, TServiceCheck::SerwisWykresZapisWykresCheckBox, QStringLiteral("Wykres"));
    } else {
        endRecording(m_chartRecording, TServiceCheck::SerwisWykresZapisWykresCheckBox);
    }
}

void TServiceController::ZapisDaneWykres()
{
    if (!m_chartRecording.isOpen())
        return;
    // Each arg() fills the lowest numbered place left, so the order of the calls is the order of
    // the columns: time, five laser values, four XY values. Qt reads "%10" as place ten, not as
    // place one followed by a zero.
    const TLaserStateValues& l = m_laser;
    m_chartRecording.append(QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9;%10")
                                .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")))
                                .arg(l.Blad_Temperatura_Obudowy)
                                .arg(l.Blad_Stabilizacji)
                                .arg(l.Temperatura_Obudowa)
                                .arg(l.Temperatura_Laser)
                                .arg(l.Sygnal_Referencyjny)
                                .arg(m_xy.X)
                                .arg(m_xy.Y)
                                .arg(m_xy.delta_X)
                                .arg(m_xy.delta_Y));
}

// ---------------------------------------------------------------- sniffer

void TServiceController::filtersToGlobals()
{
    using C = TServiceCheck;
    // Copies the boxes as they stand at the call, in one direction only: nothing here sets a box
    // from a global.
    SniffAutoStart = isChecked(C::SerwisMonitorAutoStartCheckBox);
    SniffFiltrWyslane = isChecked(C::SerwisFiltrWyslaneCheckBox);
    SniffFiltrOdebrane = isChecked(C::SerwisFiltrOdebraneCheckBox);
    SniffFiltrADC = isChecked(C::SerwisFiltrADCCheckBox);
    SniffFiltrDSP = isChecked(C::SerwisFiltrDSPCheckBox);
    SniffFiltrSYS = isChecked(C::SerwisFiltrSYSCheckBox);
    SniffFiltrCRC = isChecked(C::SerwisFiltrCRCCheckBox);
    SniffFiltrDane = isChecked(C::SerwisFiltrDaneCheckBox);
    SniffFiltrRamkaPowitalna = isChecked(C::SerwisFiltrRamkaPowitalnaCheckBox);
}

void TServiceController::SerwisSnifferTabSheetShow()
{
    filtersToGlobals();
    // Monitoring itself stays as it is: the files follow only its box.
    SniffZapis = isChecked(TServiceCheck::SerwisZapiszSniffCheckBox);
}

void TServiceController::SerwisMonitorujCheckBoxClick(bool on)
{
    m_checks[std::size_t(TServiceCheck::SerwisMonitorujCheckBox)] = on;
    filtersToGlobals();
    // The box counts as well as the flag: it starts ticked, while the flag is copied from it only
    // when the tab is shown or the box is clicked.
    if (on && (SniffZapis.load() || isChecked(TServiceCheck::SerwisZapiszSniffCheckBox))) {
        // Monitoring starts once its files are there.
        SniffMonitor = true;
        // SniffMonitor had to be set first, because this call opens files only when the flag is
        // true and would close them otherwise. On failure it has already cleared the flag and
        // shown the reason.
        if (!SniffZarzadzajPlikami())
            setCheck(TServiceCheck::SerwisMonitorujCheckBox, false);
        return;
    }
    // The flag changes before the call below, which reads it to decide between opening and
    // closing. Monitoring without files needs only the flag.
    SniffMonitor = on;
    if (!on)
        SniffZarzadzajPlikami();
}

void TServiceController::SerwisZapiszSniffCheckBoxClick(bool on)
{
    // Checked only when ticking, so the box can still be unticked when the folder has become
    // unwritable. A refusal clears the box and the flag together.
    if (on && !serviceFolderWritable()) {
        ShowError(L("ErrServiceFolderNotWritable",
                    QStringLiteral("The service folder cannot be written: %s"))
                      .replace(QStringLiteral("%s"), serviceFolder()));
        setCheck(TServiceCheck::SerwisZapiszSniffCheckBox, false);
        SniffZapis = false;
        return;
    }
    m_checks[std::size_t(TServiceCheck::SerwisZapiszSniffCheckBox)] = on;
    SniffZapis = on;
    // Unticking closes nothing here. Files that are already open are closed by
    // SniffZarzadzajPlikami() once SniffMonitor is false.
    if (on && SniffMonitor.load())
        SniffZarzadzajPlikami();
}

// Brings the two files in line with SniffMonitor: open when it is true, closed when it is false.
// The result is false only when opening failed; a failed close is reported to the user but still
// returns true. Repeated calls with both files open change nothing.
bool TServiceController::SniffZarzadzajPlikami()
{
    if (!SniffMonitor.load()) {
        // Both files are closed, each on its own.
        const bool sent = sniffSentStream().close();
        // Kept as a separate statement: joined to the first close with &&, it would be skipped
        // whenever the first one failed.
        const bool received = sniffReceivedStream().close();
        if (!sent || !received) {
            qCWarning(zylAppFiles) << "sniffer files in" << serviceFolder() << sniffSentStream().lastError()
                                   << sniffReceivedStream().lastError();
            bladZapisu(firstReason(sniffSentStream().lastError(), sniffReceivedStream().lastError()));
        }
        return true;
    }
    if (sniffSentStream().isOpen() && sniffReceivedStream().isOpen())
        return true;
    const QDir folder(serviceFolder());
    // The steps stop at the first failure: without the folder no file is tried, and without
    // LaserTx.xor the other is not opened.
    const bool ok = QDir().mkpath(folder.path())
                    && sniffSentStream().open(folder.filePath(QStringLiteral("LaserTx.xor")))
                    && sniffReceivedStream().open(folder.filePath(QStringLiteral("LaserRx.xor")));
    if (!ok) {
        qCWarning(zylAppFiles) << "sniffer files in" << folder.path() << sniffSentStream().lastError()
                               << sniffReceivedStream().lastError();
        // Undoes a half-finished start. If LaserRx.xor fails, LaserTx.xor is already open, so both
        // are closed and monitoring is switched off.
        SniffMonitor = false;
        sniffSentStream().close();
        sniffReceivedStream().close();
        setCheck(TServiceCheck::SerwisMonitorujCheckBox, false);
        bladZapisu(firstReason(sniffSentStream().lastError(), sniffReceivedStream().lastError()));
    }
    return ok;
}

// ---------------------------------------------------------------- stabilisation and 3D log

void TServiceController::SaveLogStabilizationAnd3DCheckBoxClick(bool on)
{
    m_checks[std::size_t(TServiceCheck::SaveLogStabilizationAnd3DCheckBox)] = on;
    if (!on) {
        m_stabilisationLog.SaveLog(false);
        SaveLogStabilizationAnd3DTimer->stop();
        return;
    }
    TFileRequest z;
    z.FilterList = {QLatin1String(TLogFile::kDialogFilter)};
    QDir().mkpath(serviceFolder());
    z.StartFolder = serviceFolder();
    z.Nazwa = QLatin1String(TLogFile::kSuggestedName);
    const QString path = m_hooks.chooseSavePath(z);
    if (path.isEmpty()) {
        // Cancelled: no log and no timer.
        m_stabilisationLog.SaveLog(false);
        setCheck(TServiceCheck::SaveLogStabilizationAnd3DCheckBox, false);
        SaveLogStabilizationAnd3DTimer->stop();
        return;
    }
    // The header is tried only after the file has opened. Its eleven names match, in order, the
    // eleven cells that the timer method joins; a column added in one place must be added in the
    // other.
    if (!m_stabilisationLog.SaveLogTo(path)
        || !m_stabilisationLog.SaveLineToFile(
            QStringLiteral("X1;Y1;X2;Y2;X sl;Y sl;err case;err stab;temp case;temp laser;ref"))) {
        qCWarning(zylAppFiles) << "stabilisation log" << path << m_stabilisationLog.LastError();
        // Copied before SaveLog(false), so the message does not depend on what ending the log does
        // to LastError().
        const QString reason = m_stabilisationLog.LastError();
        m_stabilisationLog.SaveLog(false);
        setCheck(TServiceCheck::SaveLogStabilizationAnd3DCheckBox, false);
        SaveLogStabilizationAnd3DTimer->stop();
        bladZapisu(reason);
        return;
    }
    // Started last, once the header is written, so no data row can come before it.
    SaveLogStabilizationAnd3DTimer->start();
}

void TServiceController::SaveLogStabilizationAnd3DTimerTimer()
{
    if (!m_stabilisationLog.IsLogging())
        return;
    const THeadState& h = headState();
    // Each coefficient is loaded once per row, so both points of a row are scaled alike even if
    // the calibration changes meanwhile.
    const double kx = h.XY_Kalibracja_X.load();
    const double ky = h.XY_Kalibracja_Y.load();
    const double x = XY_X.load(), y = XY_Y.load();
    const double dx = XY_Delta_X.load(), dy = XY_Delta_Y.load();
    // A detector without its coefficients gives 0, not a division by zero.
    auto dziel = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
    // The newest point of a chart series, or 0 while that series is still empty; last() must not
    // be called on an empty list.
    auto ostatni = [this](int k) { return m_chart[std::size_t(k)].isEmpty() ? 0.0 : double(m_chart[std::size_t(k)].last()); };
    // A log to be read in a spreadsheet: the program's decimal separator.
    auto f2 = [](double v) { return formatFixed(v, 2); };
    // The second point is the first plus its delta, scaled by the same coefficient. With x = 100,
    // dx = 20 and kx = 10 the X cells are 10 and 12, each with two decimals. Semicolons part the
    // cells, so a decimal comma does not split one.
    const QString linia = QStringList{f2(dziel(x, kx)), f2(dziel(y, ky)), f2(dziel(x + dx, kx)),
                                      f2(dziel(y + dy, ky)), QString::number(XY_Moc_X.load()),
                                      QString::number(XY_Moc_Y.load()), f2(ostatni(0)), f2(ostatni(1)),
                                      f2(ostatni(2)), f2(ostatni(3)), f2(ostatni(4))}
                              .join(QLatin1Char(';'));
    if (!m_stabilisationLog.SaveLineToFile(linia)) {
        qCWarning(zylAppFiles) << "stabilisation log" << m_stabilisationLog.LastError();
        // Stopped before the message is shown; a running timer would try again and report the same
        // failure at later ticks.
        SaveLogStabilizationAnd3DTimer->stop();
        setCheck(TServiceCheck::SaveLogStabilizationAnd3DCheckBox, false);
        bladZapisu(m_stabilisationLog.LastError());
    }
}

// ---------------------------------------------------------------- circle recording

void TServiceController::DaneZKolkaButtonClick()
{
    // One button starts and stops, and Nagrywaj alone decides which. It is cleared before the
    // close, so code that checks it sees no recording while the stream is closing.
    if (Nagrywaj.load()) {
        Nagrywaj = false;
        const bool saved = signalCircleStream().close();
        // The caption names what the next click will do, so stopping brings back the "switch on"
        // text.
        m_circleCaption = WyswietlString(QStringLiteral("InfoKolkoWlacz"), QStringLiteral("Wlacz"));
        Q_EMIT circleCaptionShown(m_circleCaption);
        if (!saved) {
            qCWarning(zylAppFiles) << "circle recording" << signalCircleStream().lastError();
            bladZapisu(signalCircleStream().lastError());
        }
        return;
    }
    const QDir folder(serviceFolder());
    // The name is fixed and no dialog is shown. On failure the flag stays false and the caption is
    // left alone, so the next click tries to start again.
    if (!QDir().mkpath(folder.path()) || !signalCircleStream().open(folder.filePath(QStringLiteral("daneZkolka.txt")))) {
        qCWarning(zylAppFiles) << "circle recording" << signalCircleStream().lastError();
        bladZapisu(signalCircleStream().lastError());
        return;
    }
    // Set only after the stream is open, so the flag does not announce a recording before there is
    // a file for it.
    Nagrywaj = true;
    m_circleCaption = WyswietlString(QStringLiteral("InfoKolkoWylacz"), QStringLiteral("Wylacz"));
    Q_EMIT circleCaptionShown(m_circleCaption);
}

// Pushes the lines of each open recording to its file and handles each failure separately, so one
// bad file does not keep the later ones from being flushed.
void TServiceController::FlushRecordings()
{
    if (m_terminalRecording.isOpen() && !m_terminalRecording.flush())
        recordingFailed(m_terminalRecording, TServiceCheck::SerwisTerminalZapisDaneCheckBox);
    if (m_chartRecording.isOpen() && !m_chartRecording.flush())
        recordingFailed(m_chartRecording, TServiceCheck::SerwisWykresZapisWykresCheckBox);
    for (TServiceStream* s : {&sniffSentStream(), &sniffReceivedStream()}) {
        // A failed sniffer file ends only itself; the other goes on.
        if (s->isOpen() && !s->flush()) {
            qCWarning(zylAppFiles) << "sniffer file" << s->fileName() << s->lastError();
            bladZapisu(s->lastError());
        }
    }
    if (signalCircleStream().isOpen() && !signalCircleStream().flush()) {
        qCWarning(zylAppFiles) << "circle recording" << signalCircleStream().lastError();
        // The flag and caption go back to the stopped state, so the next click on the button
        // starts a recording instead of ending one.
        Nagrywaj = false;
        m_circleCaption = WyswietlString(QStringLiteral("InfoKolkoWlacz"), QStringLiteral("Wlacz"));
        Q_EMIT circleCaptionShown(m_circleCaption);
        bladZapisu(signalCircleStream().lastError());
    }
}

} // namespace zyl
