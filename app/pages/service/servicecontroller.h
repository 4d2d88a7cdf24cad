#pragma once
// The logic of the service page (page 12): entering and leaving the service
// mode, the head's service commands, the frame tools and recordings, and
// what the head link's displays put on the page.
//
// The controller keeps the values of the page's controls (edits, boxes,
// sliders, labels, lists) in arrays keyed by app/pages/service/serviceids.h; the
// view reports what the operator typed or clicked and shows what the
// controller emits. Frames go out through the window's frame sender; every
// pause between two frames is a deferred step, never a blocking wait.
//
// Split over three files: servicecontroller.cpp (shell and head commands),
// servicecontroller_tools.cpp (frame sender, converter, terminal, chart,
// sniffer, recordings), servicecontroller_displays.cpp (the displays).

#include "app/filedispatch.h"
#include "app/page.h"
#include "app/pages/service/serviceids.h"
#include "link/decoder_adcdsp.h"
#include "link/logfile.h"
#include "link/servicestream.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

class QTimer;

namespace zyl {

class TMainForm;

// Everything the service page reaches outside the main window; an empty
// member gets the program's own routine, a test puts a recorder in.
struct TServicePageHooks {
    // Queues one frame to the head; empty: the window's frame sender.
    std::function<bool(int cel, int rozkaz, int dane_h, int dane_l)> sendFrame;
    // Runs `step` after `ms` milliseconds on the main thread without
    // blocking it; empty: a single-shot timer.
    std::function<void(int ms, std::function<void()> step)> defer;
    // The save dialog of a recording; empty path: cancelled.
    std::function<QString(const TFileRequest&)> chooseSavePath;
    // Hands a folder to the desktop's file manager.
    std::function<bool(const QString& folder)> openFolder;
    // The settings file read and written now.
    std::function<bool()> readSettings;
    std::function<bool()> writeSettings;
    // The program's exit with its usual questions.
    std::function<void()> exitProgram;
    // Starts the page the service mode was entered from.
    std::function<void(TPage::Id page)> startPage;
    // The weather station thread.
    std::function<bool()> meteoOn;
    std::function<bool()> meteoOff;
    // The USB library's version number.
    std::function<int()> usbLibraryVersion;
    // Where the sniffer files and the circle recording go; empty: a folder
    // "service" under the program's data folder.
    QString serviceFolder;
    // The program folder the page names and "data dir" opens; empty:
    // Katalog_Glowny.
    QString programFolder;
};

// What the signal thread reads of the settings tab: kept in atomics because
// it reads them on its own thread.
struct TServiceSignalFlags {
    std::atomic<bool> ignoreLevel{false};          // SerwisUstawieniaIgnorujPoziomCheckBox
    std::atomic<bool> firstBeamBreak{false};       // SerwisPierwszePrzerwanieWiazkiCheckBox
    std::atomic<bool> ignoreExcessiveSpeed{false}; // SerwisUstawieniaIgnorujZaDuzaPredkoscCheckBox
};
TServiceSignalFlags& serviceSignalFlags();

// What the receiver reads of the terminal boxes (reader thread).
struct TServiceTerminalFlags {
    std::atomic<bool> showData{false};   // SerwisTerminalWyswietlajDaneCheckBox
    std::atomic<bool> storeData{false};  // terminal recording on
    std::atomic<bool> showFrames{false}; // SerwisShowDataCheckBox (the sender tab's list)
};
TServiceTerminalFlags& serviceTerminalFlags();

// Which service tab is on screen, for the detector decoders (reader thread).
// All false while the page is not on screen.
struct TServiceViewFlags {
    std::atomic<bool> xyTab{false};             // SerwisXYTabSheet
    std::atomic<bool> calibration3DTab{false};  // ServiceCalibration3DTabSheet
    std::atomic<bool> xyzTab{false};            // SerwisXYZTabSheet
    std::atomic<bool> opticsTab{false};         // SerwisOptykaTabSheet
    std::atomic<bool> newXYChartRecording{false};  // CheckBox2 of the new XY tab
};
TServiceViewFlags& serviceViewFlags();

// The sniffer's two files: the sender and the reader threads write into
// them through the sinks the shell installs.
TServiceStream& sniffSentStream();
TServiceStream& sniffReceivedStream();
// The signal-circle points of the "ZYL" tab (daneZkolka.txt).
TServiceStream& signalCircleStream();

// The page number Back returns to for the page the service mode was entered
// from: pages with a start routine of their own come back, every other page
// (menus, analyses, the service page itself) goes to the menu page.
TPage::Id ServiceReturnPage(int fromPage);

class TServiceController : public QObject {
    Q_OBJECT
public:
    explicit TServiceController(TMainForm& form, TServicePageHooks hooks = {}, QObject* parent = nullptr);
    ~TServiceController() override;

    TMainForm& form() const { return m_form; }
    TServicePageHooks& hooks() { return m_hooks; }

    // ------------------------------------------------ the model
    double value(TServiceEdit e) const { return m_values[std::size_t(e)]; }
    bool isChecked(TServiceCheck c) const { return m_checks[std::size_t(c)]; }
    int position(TServiceSlider s) const { return m_sliders[std::size_t(s)].pos; }
    int minimum(TServiceSlider s) const { return m_sliders[std::size_t(s)].min; }
    int maximum(TServiceSlider s) const { return m_sliders[std::size_t(s)].max; }
    QString text(TServiceLabel l) const { return m_labels[std::size_t(l)]; }
    bool isLabelShown(TServiceLabel l) const { return m_labelShown[std::size_t(l)]; }
    QStringList lines(TServiceList l) const { return m_lists[std::size_t(l)]; }
    QString decText() const { return m_dec; }
    QString hexText() const { return m_hex; }
    QString circleCaption() const { return m_circleCaption; }
    TServiceTab tab() const { return m_tab; }
    bool pageShown() const { return m_pageShown; }
    // The five series of the service chart, oldest point first.
    const std::array<QList<std::int64_t>, 5>& chartSeries() const { return m_chart; }

    bool beamStrengthTimerActive() const;
    bool stabilisationLogTimerActive() const;
    TLogFile& stabilisationLog() { return m_stabilisationLog; }
    QString serviceFolder() const;
    // Katalog_Glowny (the program folder), named by the "Program:" label.
    QString programFolder() const;
    // Whether a file can be created in the service folder (made when missing).
    bool serviceFolderWritable() const;

    // Text of a laser state (SerwisADCStanComboBox), empty outside 0..5.
    static QString LaserStateText(int stan);

    // ------------------------------------------------ what the operator does
    // A number typed or stepped (AQBSignalSpinEdit sends at every change).
    void editChanged(TServiceEdit e, double v);
    // Enter in an edit: in the frame sender's three edits it sends.
    void editEntered(TServiceEdit e);
    void checkClicked(TServiceCheck c, bool on);
    void sliderMoved(TServiceSlider s, int pos);
    void command(TServiceCommand c);
    // The reads the head answers through one of the displays below; the
    // status bar says when one is asked, answered or left unanswered.
    enum class TAnswer { PID, ZYLBeam, Statistics, Phase, Count };
    // How long the head has to answer a read.
    static constexpr int kAnswerMs = 1500;
    bool awaitsAnswer(TAnswer a) const { return m_answerPending[std::size_t(a)] > 0; }
    void stateChosen(int index);
    // The converter: leaving the edit or Enter.
    void SerwisDecEditExit(const QString& tekst);
    void SerwisHexEditExit(const QString& tekst);

    // ------------------------------------------------ shell (8.102)
    void WejdzTrybSerwisowy();  // what the window does, kept here for the page's own use
    void SerwisWrocButtonClick();
    void SerwisKoniecButtonClick();
    void SerwisOdczytajUstawieniaRejestrButtonClick();
    void SerwisZapiszUstawieniaRejestrButtonClick();
    void OpenConfigFolderButtonClick();
    void OpenDataFolderButtonClick();
    // The page and the tab on screen.
    void pageShownChanged(bool shown);
    void tabShown(TServiceTab tab);
    // After the settings were read: the boxes and bars they hold.
    void SettingsToControls();
    // Before they are written: what the page holds into the store.
    void ControlsToSettings();

    // ------------------------------------------------ head commands (8.103)
    void ZmianaStanuLasera(int stan, std::function<void()> potem = {});
    void SerwisADCRejestrWpiszButtonClick();
    void SerwisADCEpromWpiszButtonClick();
    void SerwisADCRejestrEpromCzytajButtonClick();
    void SerwisADCParametryStabilizacjiButtonClick();
    void SerwisADCGrzanieWstepneButtonClick();
    void SerwisADCUstawStanButtonClick();
    void SerwisZapisParametryPIDButtonClick();
    void SerwisADCPBSCoeffReadButtonClick();
    void SerwisADCPBSCoeffWriteButtonClick();
    void SerwisZYLOdczytFazaButtonClick();
    void SerwisZYLZapisFazaButtonClick();
    void AQBSignalSpinEditChange();
    void SerwisZYLOdswiezTrackBarChange();
    void SerwisWersjaSNSystemZapiszButtonClick();
    void SerwisWersjaSNADCZapiszButtonClick();
    void SerwisWersjaReadButtonClick();
    void SerwisUstawieniaIgnorujPoziomCheckBoxClick();
    // "dynamic 3d": ticked, a straightness point takes no stop time, no 3D
    // averaging and no statistics.
    void CheckBox1Click(bool on);
    void SerwisBeamStrengthTimerTimer();
    void SerwisUstawieniaWskaznikMaxScrollBarChange();
    void SerwisUstawieniaWskaznikMinScrollBarChange();
    // The head reported its indicator range: both bars follow it.
    void UstawienieWskaznikowSygnaluPomiarowegoSerwis();
    void SerwisMeteoUsrednianieScrollBarChange();

    // ------------------------------------------------ frame tools (8.104)
    void SerwisRamkaWyslijButtonClick();
    void SerwisTerminalWyczyscButtonClick();
    void SerwisTerminalZapisDaneCheckBoxClick(bool on);
    void ZapisDaneTerminal(const QString& linia);
    void SerwisWykresTimerTimer();
    void SerwisWykresZapisWykresCheckBoxClick(bool on);
    void ZapisDaneWykres();
    void SerwisSnifferTabSheetShow();
    void SerwisMonitorujCheckBoxClick(bool on);
    void SerwisZapiszSniffCheckBoxClick(bool on);
    // Opens or closes the two sniffer files as SniffMonitor says; false when
    // they could not be created (monitoring is then off).
    bool SniffZarzadzajPlikami();
    void SaveLogStabilizationAnd3DCheckBoxClick(bool on);
    void SaveLogStabilizationAnd3DTimerTimer();
    void DaneZKolkaButtonClick();
    // Writes what the recordings buffered (the streams' timer).
    void FlushRecordings();

    // ------------------------------------------------ displays (8.105)
    void WyswietlRamkaTerminal(const QString& tekst);
    void WyswietlDaneTerminal(const QString& tekst);
    void ShowCRCError(std::int32_t licznik);
    // A counter and a level line of the signal thread.
    void WyswietlLicznik(std::int64_t licznik);
    void WyswietlPoziom(std::int32_t poziom, std::int32_t flaga);
    void WyswietlWersjaSystemu(std::int32_t v);
    void WyswietlSkyvaneSystemNumber(std::int32_t v);
    void WyswietlWersjaADC(std::int32_t v);
    void WyswietlWersjaAVR(std::int32_t v);
    void WyswietlWersjaBoard(std::int32_t v);
    void WyswietlWersjaDSP(std::int32_t v);
    void WyswietlNumerSystemu(std::uint32_t nr);
    void WyswietlNumerADC(std::uint32_t nr);
    void WyswietlCzasPracySystemu(std::int32_t minuty);
    void WyswietlLiczbaUruchomienSystemu(std::int32_t ile);
    void WyswietlStanLaser(const TLaserStateValues& v);
    void WyswietlUstawieniaADC(const TAdcSettingsValues& v);
    void WyswietlUstawieniaADCTemperatura(const TAdcTemperatureSettingsValues& v);
    void WyswietlUstawieniaZYLWiazka(int offset1, int offset2, int ampl1, int ampl2);
    void WyswietlUstawieniaPID(int p, int d);
    void WyswietlFazaZYL(std::int32_t faza);
    void WyswietlXY_Serwis(const TXYServiceValues& v);
    void WyswietlXYZ_Serwis(const TXYZServiceValues& glowica, const TXYZServiceValues& optyka);
    void WyswietlUstawieniaXYZ(int g0min, int g0max, int g1min, int g1max, int g2min, int g2max);
    void WyswietlUstawieniaXY(double wspX, double wspY, int offsetX, int offsetY);
    void WyswietlLambda(double lambda, double lambda2);
    void SetServiceBeamStrength(const QString& value, const QString& zero, const QString& min,
                                const QString& max);
    void SetServiceADCPBSCoeff(double v);
    void SetSerwisTemporaryLabel(const QString& tekst);
    void WyswietlMeteoIndicator(bool widoczny);
    // A read-out text handed over whole (the version displays of the link).
    void showLabelText(TServiceLabel l, const QString& tekst) { setText(l, tekst); }

    // Version texts: five digits d1 d2 d3 d4 d5 as "d1.d2d3.d4d5", four as
    // "d1.d2.d3d4"; 0 is "0"; a shorter number is padded with zeros in
    // front, digits beyond the pattern are not shown.
    static QString VersionText5(std::int32_t wersja);
    static QString VersionText4(std::int32_t wersja);
    // The low 16 bits read as a signed number.
    static int U2WordDecode(int v);
    // The optics calibration as the head stores it (gains g1..g3, raw
    // offsets o1..o3) as the operator's pairs low1, high1, low2, high2,
    // low3, high3; none when a gain is 0 (the unit has none set).
    static std::optional<std::array<int, 6>> ObliczOptykaData(const std::array<int, 3>& g,
                                                                const std::array<int, 3>& o);
    // A 12-bit optics reading shown signed (2048 and up less 4095).
    static int OpticsReading(int v);
    // The low 16 bits as four hexadecimal digits.
    static QString Hex4(int v);
    // A read-out number with the program's decimal separator: `decimals`
    // decimals, the exponent form beyond `precision` integer digits.
    static QString Fixed(double v, int decimals, int precision = 18);

Q_SIGNALS:
    void valueShown(TServiceEdit e, double v);
    void checkShown(TServiceCheck c, bool on);
    void sliderShown(TServiceSlider s, int pos, int min, int max);
    void labelText(TServiceLabel l, const QString& text);
    void labelVisible(TServiceLabel l, bool on);
    void lineAdded(TServiceList l, const QString& text);
    void firstLineRemoved(TServiceList l);
    void listCleared(TServiceList l);
    void converterShown(const QString& dec, const QString& hex);
    void stateShown(int index);
    void circleCaptionShown(const QString& text);
    // The chart's five series after a new point (and the trim).
    void chartChanged();
    // A line for the page's status bar.
    void statusShown(const QString& text);

private:
    // Hands the folder to the file manager; a refusal is told to the operator.
    void openFolderOrSay(const QString& folder);
    bool send(int cel, int rozkaz, int dane_h, int dane_l);
    // Sends a read (target 176, command `rozkaz`) and waits kAnswerMs for
    // its display; `answered` ends the wait.
    void askFor(TAnswer a, int rozkaz);
    void answered(TAnswer a);
    // State 5, then `then` after the pause the head needs.
    void programming(std::function<void()> then);
    void defer(int ms, std::function<void()> step);
    void setValue(TServiceEdit e, double v);
    void setCheck(TServiceCheck c, bool on);
    void setSlider(TServiceSlider s, int pos, int min, int max);
    void setText(TServiceLabel l, const QString& text);
    void setLabelShown(TServiceLabel l, bool on);
    void addLine(TServiceList l, const QString& text, int cap);
    void clearList(TServiceList l);
    void updateBeamTimer();
    void showProgramFolder();
    // The tab flags the decoders and the weather thread read.
    void publishTab();
    void filtersToGlobals();
    // A recording box: the dialog, the file, the flag; false when off.
    bool startRecording(TServiceStream& stream, TServiceCheck box, const QString& request);
    void endRecording(TServiceStream& stream, TServiceCheck box);
    void recordingFailed(TServiceStream& stream, TServiceCheck box);
    int r(TServiceEdit e) const;
    int t(TServiceEdit e) const;

    TMainForm& m_form;
    TServicePageHooks m_hooks;

    std::array<double, kServiceEditCount> m_values{};
    std::array<bool, kServiceCheckCount> m_checks{};
    struct Slider {
        int pos = 0, min = 0, max = 0;
    };
    std::array<Slider, kServiceSliderCount> m_sliders{};
    std::array<QString, kServiceLabelCount> m_labels{};
    std::array<bool, kServiceLabelCount> m_labelShown{};
    std::array<QStringList, kServiceListCount> m_lists{};
    int m_state = -1;
    // Per read: the number of the request still waiting; its negative once
    // its time ran out (a late answer still says it came); 0: none.
    std::array<int, std::size_t(TAnswer::Count)> m_answerPending{};
    int m_answerSerial = 0;
    QString m_dec = QStringLiteral("0");
    QString m_hex = QStringLiteral("0");
    QString m_circleCaption;
    TServiceTab m_tab = TServiceTab::Other;
    bool m_pageShown = false;

    std::array<QList<std::int64_t>, 5> m_chart;
    TLaserStateValues m_laser;
    TXYServiceValues m_xy;
    std::int32_t ADC_Wykres_Czas = 0;

    TServiceStream m_terminalRecording;
    TServiceStream m_chartRecording;
    TLogFile m_stabilisationLog;

    QTimer* SerwisBeamStrengthTimer = nullptr;         // 500 ms, while the settings tab shows
    QTimer* SerwisWykresTimer = nullptr;               // 100 ms, always on
    QTimer* SaveLogStabilizationAnd3DTimer = nullptr;  // 40 ms, one log line a tick
    QTimer* m_flushTimer = nullptr;   // the recordings' buffers to disk
};

} // namespace zyl
