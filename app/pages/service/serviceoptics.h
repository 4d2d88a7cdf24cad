#pragma once
// The detector and optics controls of the service page: the data switches
// and 3D rate of "XY" and "XYZ", the detector maintenance of "new XY"
// (channel offset and scale, conditioning, profiles, flash lock, the DSP
// EEPROM image) and the optics units of "Optyka" (address, registration,
// calibration).
//
// The controller keeps its controls' values by objectName, runs the
// handlers and tells the view what changed; the view
// (app/pages/service/serviceopticsview.h) builds the controls into the page's tabs.
// One frame goes out through the service page's sender; sequences of frames
// go through the acknowledged transfer runner on its own thread, so the
// main thread never waits. The head link's displays reach it through the
// service wiring.

#include "app/filedispatch.h"
#include "link/acksender.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace zyl {

class TEeprom2D;
class TServiceController;

struct TServiceOpticsHooks {
    // Open and save dialogs; empty: Qt's over the main window.
    std::shared_ptr<IFileDialogs> dialogs;
    // A warning with OK and Cancel; true on OK. Empty: a message box.
    std::function<bool(const QString& caption, const QString& text)> confirm;
    // A message to the operator. Empty: a message box.
    std::function<void(const QString& text)> message;
    // The EEPROM image; empty: the program's (Eeprom2D()).
    std::shared_ptr<TEeprom2D> eeprom;
    // The optics sequences' way to the head and their clock; empty: the
    // program's sender and the system clock.
    TAckLink link;
    std::shared_ptr<IClock> clock;
    TAckOptions options;
    // Today, for the proposed EEPROM file name.
    std::function<QDate()> today;
};

// The optics unit number typed on "Optyka": the link reads it on its own
// thread to pick the replies meant for that unit.
std::atomic<int>& serviceOpticsUnitNumber();

class TServiceOpticsController : public QObject {
    Q_OBJECT
public:
    // Code words the detector and the optics firmware expect.
    static constexpr int kUnlockCode = 0xA55A;
    static constexpr int kOpticsTestOn = 0x7E57;
    static constexpr int kOpticsTestOff = 0x0000;
    static constexpr int kOpticsTestKey = 0x5AA5;
    static constexpr int kEepromPollMs = 200;

    TServiceOpticsController(TServiceController& service, TServiceOpticsHooks hooks = {},
                             QObject* parent = nullptr);
    ~TServiceOpticsController() override;

    // ------------------------------------------------ the model
    // An edit's text as typed or shown, a label's text.
    QString text(const QString& name) const { return m_texts.value(name); }
    bool isChecked(const QString& name) const { return m_checks.value(name, false); }
    bool isEnabled(const QString& name) const { return !m_disabled.contains(name); }
    int axis() const { return m_axis; }  // SerwisNewXYAxisRadioGroup, 0..3
    const std::array<std::vector<QPointF>, 4>& profiles() const { return m_profiles; }
    bool chartTimerActive() const;
    int chartTimerInterval() const;
    bool eepromTimerActive() const;
    bool opticsTransferRunning() const;
    // A Get of "Optyka" still waits for the head's answer.
    bool awaitsOpticsAnswer() const { return m_czeka != TOpticsRead::None && !m_czekaPoCzasie; }

    // Byte-reversed single precision: (dane_h, dane_l) of `v`.
    static std::pair<int, int> ReversedSingle(double v);
    // Gain and offset words of one optics axis from the operator's pair;
    // none when the pair gives no 16-bit gain or offset.
    static std::optional<std::pair<int, int>> OpticsAxisWords(int low, int high);
    // The profiles as the chart file's lines.
    static QStringList ProfileLines(const std::array<std::vector<QPointF>, 4>& series);

    // Emits every value, check and disabled control (a view just connected).
    void showAll();

    // ------------------------------------------------ what the operator does
    void textEdited(const QString& name, const QString& text);
    void checkClicked(const QString& name, bool on);
    void axisChosen(int index);
    // A button by its objectName.
    void clicked(const QString& name);

    // "XY" and "XYZ"
    void SerwisXYAutoOnButtonClick();
    void SerwisXYAutoOffButtonClick();
    void SerwisXY3DReadFreqButtonClick();
    void SerwisXY3DWriteFreqButtonClick();
    void RangeFinderModeCheckBoxClick();
    // Ticked: 3D measurements without the interferometer (absolute).
    void Absolute3DCheckBoxClick();
    // "new XY"
    void SerwisXYAutoCommunicationOnOffCheckBoxClick();
    void SerwisNewXYAutoConditioningOnOffCheckBoxClick();
    void SerwisNewXYGetChartButtonClick();
    void SerwisNewXYAutoGetChartDataCheckBoxClick();
    // CheckBox2: ticked, the calibrated XY points are drawn on the chart,
    // whose axes follow them (its series start empty); cleared, the chart
    // holds the profiles' fixed range.
    void CheckBox2Click();
    void SerwisXYNew3DGetChartTimerTimer();
    void SerwisNewXYSaveChartButtonClick();
    void SerwisNewXYOffsetReadButtonClick();
    void SerwisNewXYOffsetWriteButtonClick();
    void SerwisNewXYOffsetResetButtonClick();
    void SerwisNewXYScaleReadButtonClick();
    void SerwisNewXYScaleWriteButtonClick();
    void SerwisNewXYScaleResetButtonClick();
    void SerwisNewXYFlip3DReadButtonClick();
    void SerwisNewXYFlip3DWriteButtonClick();
    void SerwisNewXYLockButtonClick();
    void SerwisNewXYUnlockButtonClick();
    void SerwisNewXYCheckLockButtonClick();
    void ReadEeprom2DButtonClick();
    void WriteEeprom2DButtonClick();
    void CancelEeprom2DButtonClick();
    // The EEPROM's progress while a read or write runs.
    void Eeprom2DTimerTimer();
    // "Optyka"
    void SerwisXYZOptykaPobierzAdresButtonClick();
    void SerwisXYZOptykaKalibracjaZarejestrowaneButtonClick();
    void SerwisXYZOptykaUstawAdresButtonClick();
    void SerwisXYZOptykaRejestrujAdresButtonClick();
    void SerwisXYZOptykaResetAdresButtonClick();
    void SerwisXYZOptykaKalibracjaPobierzButtonClick();
    void SerwisXYZOptykaKalibracjaUstawButtonClick();
    void SerwisXYZOptykaKalibracjaTestButtonClick();
    void CancelOptykaButtonClick();

    // ------------------------------------------------ what the head link shows
    void SetServiceXY3DFreq(int v);
    void SetServiceXY3DFiltrationCoeff(int v);
    void SetServiceNewXYFlip3D(bool on);
    void SetSerwisNewXYCheckLockLabel(const QString& t);
    void SetSerwisNewXYProcessorInfoLabel(const QString& t);
    void SetSerwisNewXYDataLabel(const QString& t);
    void AddServiceNewXYPoint(int series, double x, double y);
    void AddServiceNewXYCalibratedPoint(double x1, double y1, double x2, double y2);
    void RepaintSerwisNewXYChart();
    void SetServiceNewXYOffset(double v);
    void SetServiceNewXYScale(double v);
    // The optics edits the link fills (by objectName), then the conversion.
    void PutText(const QString& name, const QString& text);
    void ObliczOptykaData();

Q_SIGNALS:
    void textShown(const QString& name, const QString& text);
    void checkShown(const QString& name, bool on);
    void enabledShown(const QString& name, bool on);
    void axisShown(int index);
    // The four profile series changed (points added or cleared).
    void profilesChanged();
    // CheckBox2: automatic axes, or the profiles' 0..255 by 0..4096.
    void newXYChartAxesShown(bool automatic);
    void progressShown(const QString& name, int value, int maximum);

private:
    int channelCommand(int first) const;
    void writeChannelValue(const QString& key, int first);
    bool send(int cel, int rozkaz, int dane_h, int dane_l);
    void setText(const QString& name, const QString& text);
    void setCheck(const QString& name, bool on);
    void setEnabled(const QString& name, bool on);
    void profilesTouched();
    std::optional<int> number(const QString& name, int base = 10) const;
    int unitNumber(bool* ok) const;
    // An optics sequence through the runner; `button` is disabled meanwhile.
    bool runOptics(std::vector<TAckFrame> frames, const QString& button);
    void opticsFinished(const TTransferResult& r, const QString& button);
    void addressFrame(int rozkaz, int pauseMs, const QString& button);
    // A Get of "Optyka": the request, then the status line says whether the
    // unit's answer came within the service page's answer time.
    enum class TOpticsRead { None, Address, Calibration };
    void askOptics(TOpticsRead co, int rozkaz, int nr);
    void eepromBusy(bool busy);
    void showMessage(const QString& text);
    TEeprom2D* eeprom() const;
    IFileDialogs& dialogs();

    TServiceController& m_service;
    TServiceOpticsHooks m_hooks;

    QHash<QString, QString> m_texts;
    QHash<QString, bool> m_checks;
    QHash<QString, bool> m_disabled;
    int m_axis = 0;
    bool m_opticsTest = false;
    std::array<std::vector<QPointF>, 4> m_profiles;
    bool m_repaintPending = false;

    // The optics calibration as read (gains, raw offsets, type, coefficient),
    // the pairs shown from it and which axes the operator has edited since.
    struct TRawOptics {
        std::array<int, 3> g{}, o{};
        std::array<QString, 6> shown;
        bool valid = false;
    };
    TRawOptics m_raw;
    TOpticsRead m_czeka = TOpticsRead::None;
    int m_czekaNr = 0;  // the request waited for
    bool m_czekaPoCzasie = false;  // its time ran out; a late answer still counts

    QTimer* SerwisXYNew3DGetChartTimer = nullptr;  // asks for the chart data while ticked
    QTimer* m_eepromTimer = nullptr;  // the EEPROM's progress
    std::shared_ptr<IFileDialogs> m_ownDialogs;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<TAckTransfer> m_optics;  // last: its thread ends first
};

} // namespace zyl
