// The configuration window's pages that talk to the head directly:
// Parameters, External connector, Meteo and Info. Frames are recorded at the
// window's send hook (and, byte for byte, through a send table); the head's
// acknowledgements are scripted.

#include "app/config/configwindow.h"
#include "app/config/connectortab.h"
#include "app/config/headtabrules.h"
#include "app/config/meteotab.h"
#include "app/config/parameterstab.h"
#include "app/config/versiontab.h"
#include "app/mainform.h"
#include "app/pages/linear/linearpage.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/service/servicepage.h"
#include "app/pages/service/serviceview.h"
#include "core/global.h"
#include "core/language.h"
#include "core/material.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "link/clock.h"
#include "link/headstate.h"
#include "link/meteothread.h"
#include "link/sendtable.h"
#include "link/status.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/shipped_language.h"
#include "tests/support/waits.h"
#include "tests/support/widgetlookup.h"
#include "ui/controls/realspinedit.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace zyl;
using zyl::testsupport::child;

namespace {

using Frame = std::tuple<int, int, int, int>;
using S = TSendTable::TFrameState;

// Compared whole, so an expected list that starts with it also fixes its place before the value
// frame. In framesByteForByte the state word comes out as the bytes 0x00, 0x05.
const Frame kProgramming{TargetADC, 100, int(_Programowanie), 0};

// One window over a quiet main window, with every frame recorded.
struct TFixture {
    // The main window is declared before the configuration window, which is built on it. Members
    // are destroyed in reverse order, so `window` goes first, while the form, the services, the
    // clock and the record its hooks point at still exist.
    TMainForm form{testsupport::quietHooks()};
    testsupport::TRecordingCaptureServices services;
    TFakeClock clock;
    std::vector<Frame> frames;
    // Called for every frame before it is recorded (a scripted head).
    std::function<void(const Frame&)> head;
    // What the send hook answers.
    bool queued = true;
    // Empty until open() is called; show() dereferences it without a check, so open() has to come
    // first.
    std::unique_ptr<TMainConfigForm> window;

    // Makes sure that the three pages the tests read or write exist. ReplacePage hands back the
    // page it took out, and the caller deletes it.
    TFixture()
    {
        if (!form.pageOf<TMenuPage>())
            delete form.ReplacePage(new TMenuPage(form));
        if (!form.pageOf<TServicePage>())
            delete form.ReplacePage(new TServicePage(form));
        if (!form.pageOf<TLinearPage>())
            delete form.ReplacePage(new TLinearPage(form));
    }

    // Values the window reads while it is being built, such as settings and head state, must be
    // set before this call. Opening also sends frames, so tests that compare a whole record clear
    // it first.
    TMainConfigForm& open()
    {
        TConfigHooks h;
        // The lambda keeps the fixture's address, so the fixture must stay where it is while the
        // window lives. `head` and `queued` are read at each call, which lets a test change them
        // after open().
        h.sendFrame = [this](int c, int r, int dh, int dl) {
            const Frame f{c, r, dh, dl};
            // The record grows before the script runs, so a script that looks at `frames` finds
            // the current frame as the last entry.
            frames.push_back(f);
            if (head)
                head(f);
            // False tells the sender that the frame was not taken, although it is in the record
            // all the same.
            return queued;
        };
        h.services = &services;
        h.clock = &clock;
        window = std::make_unique<TMainConfigForm>(form, h);
        return *window;
    }

    // Shows the window on one of the Advanced pages; what the page shown
    // first sent is dropped from the record.
    void show(TAdvancedPage p)
    {
        window->show();
        // Clearing between the two calls leaves just the frames of the page change itself, which
        // connectorShowRequestsAndDisplays compares as an exact list.
        frames.clear();
        window->SetActivePage(p);
    }

    // The frames of one command, in order.
    std::vector<Frame> of(int cel, int rozkaz) const
    {
        std::vector<Frame> r;
        for (const Frame& f : frames)
            if (std::get<0>(f) == cel && std::get<1>(f) == rozkaz)
                r.push_back(f);
        return r;
    }
    int count(int cel, int rozkaz) const { return int(of(cel, rozkaz).size()); }
};

// These values belong to the process, not to a window, so what one test changes would reach the
// next. ProgramSettings() is not reset here: a test that depends on a setting has to store it
// first.
void resetHeadValues()
{
    pinOptions().Clear();
    headState().WyswietlWersjaSystemu_Value = 0;
    headState().superSpeedAvailable = false;
    superSpeedEnabled = false;
    headState().MidLevel = 1.0;
    headState().OutputStd = 1.0;
    headState().OutputStdAQB = 1000;
    headState().OutputStdHysteresis = 10;
    // Both wavelengths start equal, which gives a refraction coefficient of exactly 1.
    headState().Lambda = 632.9912526;
    headState().Lambda2 = 632.9912526;
    Temperatura_Odniesienia = 20.0;
}

// Fills the option lists the way the head's option frames do: pins 0..9,
// three options each, option (k % 3) selected; `bez` gets none.
void headAnswersOptions(int bez = -1)
{
    for (int k = 0; k < PinCount; ++k) {
        if (k == bez)
            continue;
        for (int n = 0; n < 3; ++n)
            DodajOpcjeDoPinu(k, n, k % 3, QStringLiteral("P%1 option %2").arg(k + 2).arg(n));
    }
}

QColor textColour(const QComboBox& c)
{
    return c.palette().color(QPalette::Text);
}

// Widget names count from 1 while k counts from 0, and the connector pin is k + 2. So k = 3 finds
// ExternalConnectorPin4ComboBox, which stands for pin 5.
QComboBox& pinCombo(QWidget& w, int k)
{
    return child<QComboBox>(w, QStringLiteral("ExternalConnectorPin%1ComboBox").arg(k + 1));
}

// The 8 bytes as the send table writes them.
std::vector<std::vector<std::uint8_t>> writtenThroughTable(const std::vector<Frame>& frames)
{
    TSendTable table;
    TFakeClock clock;
    std::vector<std::vector<std::uint8_t>> out;
    for (const Frame& f : frames) {
        // Each frame starts with an empty table, so nothing left from the frame before can appear
        // in this one's pass. The same frame may also occur twice in a record, as kProgramming
        // does.
        table.Clear();
        if (!table.TryQueue(std::get<0>(f), std::get<1>(f), std::get<2>(f), std::get<3>(f)))
            return {};
        table.ServicePass(clock, [&out](const std::uint8_t* d, int n) {
            out.emplace_back(d, d + n);
            return true;
        });
    }
    return out;
}

} // namespace

// The slots share process-wide head values, pin options, messenger and decimal separator. init()
// and cleanup() put these back around each test, and the window tests build their own TFixture, so
// no test relies on the one before it.
class TestConfigHeadTabs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's test mode moves the standard writable locations to separate test folders, so the
        // user's own settings stay untouched. It is switched on before anything else runs.
        QStandardPaths::setTestModeEnabled(true);
        // Later checks look for English text, for example "one or two digits" in the address
        // message, so the run stops here if the language cannot be loaded.
        QVERIFY(testsupport::useShippedEnglish());
    }
    void init()
    {
        resetHeadValues();
        // The Info test switches to a comma and does not switch back. Without this line, texts
        // such as "632.8" would depend on the order of the tests.
        setDecimalSeparator(u'.');
    }
    void cleanup()
    {
        // Qt Test calls cleanup() even when a check has ended a test early, so a messenger that
        // lived on that test's stack does not stay registered for the next one.
        setMessenger(nullptr);
        pinOptions().Clear();
    }

    // ------------------------------------------------ the rules

    void frameWords_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("word");
        QTest::newRow("20.00 °C") << "temperature" << 20.00 << 2000;
        QTest::newRow("23.46 °C") << "temperature" << 23.46 << 2346;
        QTest::newRow("0.01 °C") << "temperature" << 0.01 << 1;
        QTest::newRow("40 °C") << "temperature" << 40.0 << 4000;
        // The voltage rows fit a scale of about 1219.4 per volt with the fraction dropped: 0.1 V
        // gives roughly 121.9 and is sent as 121, not 122.
        QTest::newRow("1.5 V") << "mid" << 1.5 << 1829;
        QTest::newRow("3.3 V") << "mid" << 3.3 << 4024;
        QTest::newRow("0.1 V") << "mid" << 0.1 << 121;
        QTest::newRow("0 V") << "mid" << 0.0 << 0;
        QTest::newRow("1 nm") << "std" << 1.0 << 10;
        QTest::newRow("4.1 nm") << "std" << 4.1 << 41;
        QTest::newRow("632.8 nm") << "std" << 632.8 << 6328;
        // 50000 is too large for a signed 16-bit number but fits an unsigned one, so this row
        // guards the width of the conversion.
        QTest::newRow("5000 nm") << "std" << 5000.0 << 50000;
    }
    void frameWords()
    {
        QFETCH(QString, rule);
        QFETCH(double, value);
        QFETCH(int, word);
        if (rule == QLatin1String("temperature"))
            QCOMPARE(headtabs::ReferenceTemperatureWord(value), word);
        else if (rule == QLatin1String("mid"))
            QCOMPARE(headtabs::MidVoltageWord(value), word);
        else
            QCOMPARE(headtabs::OutputStdWord(value), word);
    }

    // Up to version 10802 every pin shares command 190. From 10803 on a pin has its own command,
    // 225 + k, so k = 3 gives 228 and k = 9 gives 234. The write tests below depend on this
    // difference.
    void pinCommands()
    {
        struct Case {
            int wersja, k, rozkaz;
        };
        // The cases stand on both sides of the limit, at both ends of the pin range, and at
        // version 0, the value resetHeadValues() sets, which counts as an old head.
        for (const Case c : {Case{10802, 3, 190}, Case{10803, 3, 228}, Case{0, 9, 190}, Case{10803, 0, 225},
                             Case{10803, 9, 234}, Case{20000, 5, 230}})
            QCOMPARE(headtabs::PinWriteCommand(c.wersja, c.k), c.rozkaz);
        QCOMPARE(headtabs::SuperSpeedWord(true), 17);
        QCOMPARE(headtabs::SuperSpeedWord(false), 12);
    }

    // A part is one or two hexadecimal digits in either case and nothing else. A single digit is
    // the low half of the byte, so "A" and "0A" both give 0x0A.
    void addressParts()
    {
        // Starts outside the byte range, so a parser that returned true without storing a value
        // would fail at the first comparison.
        int v = -1;
        const std::map<QString, int> dobre{{"0A", 0x0A}, {"1b", 0x1B}, {"FF", 0xFF}, {"00", 0}, {"a9", 0xA9},
                                           {"A", 0x0A}, {"f", 0x0F}, {"0", 0}, {"7", 7}};
        for (const auto& [tekst, wartosc] : dobre) {
            QVERIFY2(headtabs::ParseAddressPart(tekst, &v), qPrintable(tekst));
            QCOMPARE(v, wartosc);
        }
        // Signs, blanks and prefixes are listed because a general number parser may accept some of
        // them, whereas here they must be refused. "123" is refused for its length although its
        // digits are valid.
        for (const QString& zle : {QString(), QStringLiteral("G"), QStringLiteral("0G"), QStringLiteral(" A"),
                                   QStringLiteral("+1"), QStringLiteral("123"), QStringLiteral("-1"),
                                   QStringLiteral("x1"), QStringLiteral(" ")})
            QVERIFY2(!headtabs::ParseAddressPart(zle, &v), qPrintable(zle));
        // The four bytes are packed in pairs, high byte first: type 2 and 0x0A make 0x020A, 0x1B
        // and 0xFF make 0x1BFF. The second case fills the address bytes to show that none spills
        // into its neighbour.
        QCOMPARE(headtabs::SensorRegistrationWords(2, 0x0A, 0x1B, 0xFF), std::make_pair(0x020A, 0x1BFF));
        QCOMPARE(headtabs::SensorRegistrationWords(4, 0xFF, 0xFF, 0xFF), std::make_pair(0x04FF, 0xFFFF));
    }

    // The result is the first wavelength divided by the second. A second wavelength of 0 gives 0
    // instead of a division by zero, and the Info page shows that as 0.00000000.
    void refractionCoefficient()
    {
        QCOMPARE(headtabs::RefractionCoefficient(632.9912526, 0.0), 0.0);
        QCOMPARE(headtabs::RefractionCoefficient(632.0, 632.0), 1.0);
        QVERIFY(qFuzzyCompare(headtabs::RefractionCoefficient(633.0, 632.8), 633.0 / 632.8));
    }

    // ------------------------------------------------ Parameters

    void applyWritesParametersEvenWhenNeverShown()
    {
        TFixture t;
        ProgramSettings().Wsp_Optyki_Katowej = 45.5;
        ProgramSettings().Wsp_Wollaston = 80;
        ProgramSettings().Blad_Wzorca = -1.5;
        Temperatura_Odniesienia = 23.46;
        headState().superSpeedAvailable = true;
        superSpeedEnabled = true;
        TMainConfigForm& w = t.open();
        QVERIFY(child<QCheckBox>(w, "SuperSpeedEnabledCheckBox").isEnabled());
        QVERIFY(child<QCheckBox>(w, "SuperSpeedEnabledCheckBox").isChecked());
        // Just one edit is changed. The other settings must survive Apply with their loaded
        // values, which shows that Apply does not put defaults in for untouched edits.
        child<TRealSpinEdit>(w, "WollastonCoeffRealSpinEdit").SetValue(95.25);
        t.frames.clear();

        w.ApplyButtonClick();

        // Each search starts where the previous one ended, so the order is checked too:
        // programming state first, then the temperature, 23.46 as 2346, then the speed mode, 17
        // for on. Frames from other pages may lie between them.
        const auto prog = std::find(t.frames.begin(), t.frames.end(), kProgramming);
        QVERIFY(prog != t.frames.end());
        const auto temp = std::find(prog, t.frames.end(), Frame{TargetADC, 48, 2346, 0});
        QVERIFY(temp != t.frames.end());
        QVERIFY(std::find(temp, t.frames.end(), Frame{TargetDSP, 60, 17, 0}) != t.frames.end());
        QCOMPARE(ProgramSettings().Wsp_Optyki_Katowej, 45.5);
        QCOMPARE(ProgramSettings().Wsp_Wollaston, 95.25);
        QCOMPARE(ProgramSettings().Blad_Wzorca, -1.5);
        // The main window keeps its own copy of this coefficient, so Apply has to update it as
        // well as the stored settings.
        QCOMPARE(t.form.Wsp_Wollaston, 95.25);
        QCOMPARE(Temperatura_Odniesienia.load(), 23.46);
        QVERIFY(superSpeedEnabled.load());
    }

    // Follows one value set through its three stages: the default button changes the edits, Apply
    // sends and stores them, and a later report from the head changes what the page offers.
    void defaultButtonAndSpeedModeOff()
    {
        TFixture t;
        ProgramSettings().Wsp_Optyki_Katowej = 45.5;
        headState().superSpeedAvailable = false;
        superSpeedEnabled = true;  // in use but no longer offered: off
        TMainConfigForm& w = t.open();
        QVERIFY(!child<QCheckBox>(w, "SuperSpeedEnabledCheckBox").isEnabled());
        QVERIFY(!child<QCheckBox>(w, "SuperSpeedEnabledCheckBox").isChecked());
        child<QPushButton>(w, "ParametersDefaultButton").click();
        QCOMPARE(child<TRealSpinEdit>(w, "AngularOpticCoeffRealSpinEdit").Value(), 30.0);
        QCOMPARE(child<TRealSpinEdit>(w, "WollastonCoeffRealSpinEdit").Value(), 91.0);
        QCOMPARE(child<TRealSpinEdit>(w, "EtalonRealSpinEdit").Value(), 0.0);
        QCOMPARE(child<TRealSpinEdit>(w, "ReferenceTemperatureRealSpinEdit").Value(), 20.0);
        QCOMPARE(ProgramSettings().Wsp_Optyki_Katowej, 45.5);  // only on Apply
        t.frames.clear();
        // Calls the page's own Apply, not the window's. The programming frame it sends as well is
        // left out by the filter in of().
        w.parametersTab().Apply();
        QCOMPARE(t.of(TargetADC, 48), (std::vector<Frame>{{TargetADC, 48, 2000, 0}}));
        QCOMPARE(t.of(TargetDSP, 60), (std::vector<Frame>{{TargetDSP, 60, 12, 0}}));
        // Apply also writes the check box back to the shared flag. The flag was true when the
        // window opened, so an unavailable mode does not stay switched on.
        QVERIFY(!superSpeedEnabled.load());
        QCOMPARE(ProgramSettings().Wsp_Optyki_Katowej, 30.0);

        // The decoder's display follows the head's later report.
        headState().superSpeedAvailable = true;
        // Availability and use are separate: the box becomes enabled because the head now offers
        // the mode, but stays unchecked because Apply has set the flag to false.
        w.ShowSuperSpeedMode();
        QVERIFY(child<QCheckBox>(w, "SuperSpeedEnabledCheckBox").isEnabled());
        QVERIFY(!child<QCheckBox>(w, "SuperSpeedEnabledCheckBox").isChecked());
    }

    // ------------------------------------------------ External connector

    void connectorShowRequestsAndDisplays()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        t.show(TAdvancedPage::ExternalConnector);
        // The exact list shows that displaying the page asks for three values and does not send
        // the pin request 189, which is left to the Read button.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 163, 0, 0}, {TargetSYS, 241, 0, 0}, {TargetADC, 66, 0, 0}}));

        // The page does not watch the head state. New values appear when the matching Show method
        // is called, so whatever stores a value must also call that method.
        headState().MidLevel = 2.4;
        headState().OutputStd = 632.8;
        headState().OutputStdHysteresis = 25;
        w.ShowMidlevel();
        w.ShowOutputStd();
        w.ShowOutputStdHysteresis();
        QCOMPARE(child<TRealSpinEdit>(w, "ExternalConnectorMidVoltageRealSpinEdit").text(), QStringLiteral("2.4"));
        QCOMPARE(child<TRealSpinEdit>(w, "ExternalConnectorOutputStdRealSpinEdit").text(), QStringLiteral("632.8"));
        QCOMPARE(child<TRealSpinEdit>(w, "ExternalConnectorOutputStdHysteresisRealSpinEdit").text(),
                 QStringLiteral("25"));
    }

    // Each button sends exactly two frames, the programming state and then its value. The head
    // must be in that state before the value arrives, so their order matters.
    void connectorSetButtons()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        struct Case {
            const char* edit;
            const char* button;
            double value;
            Frame frame;
        };
        // Each row drives one edit and its button. The three scales differ: 1.5 V becomes 1829,
        // 12.3 becomes 123 in tenths, and the hysteresis 7 is sent as it is.
        for (const Case& c : {Case{"ExternalConnectorMidVoltageRealSpinEdit", "ExternalConnectorMidVoltageButton", 1.5,
                                   {TargetADC, 67, 1829, 0}},
                              Case{"ExternalConnectorMidVoltageRealSpinEdit", "ExternalConnectorMidVoltageButton", 3.3,
                                   {TargetADC, 67, 4024, 0}},
                              Case{"ExternalConnectorOutputStdRealSpinEdit", "ExternalConnectorOutputStdButton", 12.3,
                                   {TargetSYS, 162, 123, 0}},
                              Case{"ExternalConnectorOutputStdHysteresisRealSpinEdit",
                                   "ExternalConnectorOutputStdHysteresisButton", 7, {TargetSYS, 240, 7, 0}}}) {
            t.frames.clear();
            child<TRealSpinEdit>(w, c.edit).SetValue(c.value);
            child<QPushButton>(w, c.button).click();
            QCOMPARE(t.frames, (std::vector<Frame>{kProgramming, c.frame}));
        }
        // A set button also updates the local copy, in the units of the frame: 12.3 is kept as 123
        // in OutputStdAQB. The starting values were 1000 and 10, so both checks prove a change.
        QCOMPARE(headState().OutputStdAQB.load(), 123);
        QCOMPARE(headState().OutputStdHysteresis.load(), 7);

        // A value the head reported outside the edit's range goes back inside it.
        headState().MidLevel = 13.9;
        w.ShowMidlevel();
        t.frames.clear();
        child<QPushButton>(w, "ExternalConnectorMidVoltageButton").click();
        QCOMPARE(t.frames, (std::vector<Frame>{kProgramming, {TargetADC, 67, 4024, 0}}));
    }

    // Reading repeats the request and a 200 ms pause until the last pin, index 9, has options.
    // Only that pin decides: index 4 stays empty here and does not prolong the wait.
    void readingPinsWaitsForTheLastPinOnce()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        // The head answers the third request only; pin 6 (index 4) has no options.
        int zapytania = 0;
        // The script counts the requests and fills the lists at exactly the third one. Later
        // requests get no answer, which the second read at the end of the test relies on.
        t.head = [&](const Frame& f) {
            if (f == Frame{TargetSYS, 189, 0, 0} && ++zapytania == 3)
                headAnswersOptions(4);
        };
        t.services.sleeps.clear();
        child<QPushButton>(w, "ExternalConnectorReadButton").click();
        QCOMPARE(t.count(TargetSYS, 189), 3);
        // The pause follows each request, including the one that was answered, because the lists
        // are examined after the pause.
        QCOMPARE(t.services.sleeps, (std::vector<int>{200, 200, 200}));
        QVERIFY(t.count(TargetSYS, 163) == 1 && t.count(TargetSYS, 241) == 1);
        for (int k = 0; k < PinCount; ++k) {
            QComboBox& c = pinCombo(w, k);
            // A pin without options must end up with an empty box, no selection and an empty
            // label, with nothing carried over from a neighbour.
            if (k == 4) {
                QCOMPARE(c.count(), 0);
                QCOMPARE(c.currentIndex(), -1);
                QCOMPARE(w.externalConnectorTab().pinLabel(6), QString());
                continue;
            }
            QCOMPARE(c.count(), 3);
            QCOMPARE(c.currentIndex(), k % 3);
            QCOMPARE(w.externalConnectorTab().pinLabel(k + 2), QStringLiteral("P%1 option %2").arg(k + 2).arg(k % 3));
        }
        // Pins 1 and 12 have no option list and no text, and pins 13 to 16 carry fixed signal
        // names. The head's options cover pins 2 to 11.
        QCOMPARE(w.externalConnectorTab().pinLabel(1), QString());
        QCOMPARE(w.externalConnectorTab().pinLabel(12), QString());
        QCOMPARE(w.externalConnectorTab().pinLabel(13), QStringLiteral("sin A"));
        QCOMPARE(w.externalConnectorTab().pinLabel(14), QStringLiteral("/sin A"));
        QCOMPARE(w.externalConnectorTab().pinLabel(15), QStringLiteral("sin B"));
        QCOMPARE(w.externalConnectorTab().pinLabel(16), QStringLiteral("/sin B"));
        QVERIFY(!child<QLabel>(w, "ExternalConnectorImage").pixmap().isNull());

        // The lists of the first read remain: one request, even unanswered.
        t.frames.clear();
        child<QPushButton>(w, "ExternalConnectorReadButton").click();
        // The last pin already has options from the first read, so the condition holds after the
        // first pass and the loop ends there.
        QCOMPARE(t.count(TargetSYS, 189), 1);
        QCOMPARE(pinCombo(w, 9).count(), 3);
    }

    // The loop has a fixed limit: 22 requests of 200 ms each, 4.4 seconds in all. The pins that
    // did arrive are still displayed when it gives up.
    void readingPinsGivesUpAfter22Passes()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        headAnswersOptions(9);  // every pin but the last
        t.services.sleeps.clear();
        w.externalConnectorTab().ExternalConnectorReadButtonClick();
        QCOMPARE(t.count(TargetSYS, 189), 22);
        QCOMPARE(t.services.sleeps, std::vector<int>(22, 200));
        QCOMPARE(pinCombo(w, 0).count(), 3);
        QCOMPARE(pinCombo(w, 9).count(), 0);
    }

    // The two versions lie on either side of the limit. Index 3 is written with the shared command
    // 190 on the older head and with 225 + 3 = 228 on the newer one.
    void changedPinIsMarkedAndWrittenByVersion_data()
    {
        QTest::addColumn<int>("wersja");
        QTest::addColumn<int>("rozkaz");
        QTest::newRow("10802") << 10802 << 190;
        QTest::newRow("10803") << 10803 << 228;
    }
    void changedPinIsMarkedAndWrittenByVersion()
    {
        QFETCH(int, wersja);
        QFETCH(int, rozkaz);
        TFixture t;
        TMainConfigForm& w = t.open();
        headAnswersOptions();
        // Fills the boxes from the option lists. It has to run before a box is changed, since an
        // empty box has no index 2 to select.
        w.externalConnectorTab().AddExternalConnectorPin();
        // S::Gone stands for an acknowledged frame, so the write succeeds at the first look and
        // needs no scripted head.
        w.externalConnectorTab().setFrameState([](int, int) { return S::Gone; });
        headState().WyswietlWersjaSystemu_Value = wersja;

        pinCombo(w, 3).setCurrentIndex(2);  // pin 5
        // The pair holds the chosen option and a flag for "not yet saved". Index 3 started at
        // option 0, so choosing 2 gives {2, 1}, and a successful write turns it into {2, 0}.
        QCOMPARE(pinOptions().wybrane_opcje(3), (std::array<std::int32_t, 2>{2, 1}));
        QCOMPARE(textColour(pinCombo(w, 3)), QColor(Qt::red));
        t.frames.clear();
        child<QPushButton>(w, "ExternalConnectorWriteButton").click();
        // The frame carries the pin index in the first data word and the option in the second.
        // Pins whose flag is 0 are not sent.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, rozkaz, 3, 2}}));
        QCOMPARE(pinOptions().wybrane_opcje(3), (std::array<std::int32_t, 2>{2, 0}));
        QCOMPARE(textColour(pinCombo(w, 3)), QColor(0, 128, 0));
        // Index 8 was not changed. Its blue sets it apart from red for a change still to save and
        // green for the one just written.
        QCOMPARE(textColour(pinCombo(w, 8)), QColor(Qt::blue));
    }

    // A frame's state is looked up by target and command alone. As old heads use 190 for every
    // pin, two pins under way together could not be told apart, so each must settle before the
    // next is sent.
    void oldHeadsTakeOnePinAtATime()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        headAnswersOptions();
        w.externalConnectorTab().AddExternalConnectorPin();
        headState().WyswietlWersjaSystemu_Value = 10802;
        // The head: each pin's frame stays pending for two looks; pin 3 (index
        // 1) is then acknowledged, pin 5 (index 3) dropped, pin 9 (index 7)
        // acknowledged.
        std::vector<QString> log;
        int looks = 0;
        int ostatni = -1;
        const std::map<int, S> koniec{{1, S::Gone}, {3, S::Dropped}, {7, S::Gone}};
        t.head = [&](const Frame& f) {
            ostatni = std::get<2>(f);
            looks = 0;
            log.push_back(QStringLiteral("send %1").arg(ostatni));
        };
        // Looks one and two report Pending and the third gives the result from `koniec`. The count
        // starts again with each sent frame. Every settled look is logged, so the exact log also
        // shows that the page stops asking once a pin has settled.
        w.externalConnectorTab().setFrameState([&](int cel, int rozkaz) {
            if (cel != TargetSYS || rozkaz != 190)
                return S::Gone;
            const S s = ++looks <= 2 ? S::Pending : koniec.at(ostatni);
            if (s != S::Pending)
                log.push_back(QStringLiteral("settled %1").arg(ostatni));
            return s;
        });
        for (int k : {1, 3, 7})
            pinCombo(w, k).setCurrentIndex(k % 3 == 2 ? 0 : 2);
        t.frames.clear();

        w.externalConnectorTab().ExternalConnectorWriteButtonClick();

        QCOMPARE(log, (std::vector<QString>{"send 1", "settled 1", "send 3", "settled 3", "send 7", "settled 7"}));
        QCOMPARE(t.count(TargetSYS, 190), 3);
        QCOMPARE(pinOptions().wybrane_opcje(1)[1], 0);
        QCOMPARE(pinOptions().wybrane_opcje(3)[1], 1);  // not taken: still to save
        QCOMPARE(pinOptions().wybrane_opcje(7)[1], 0);
        QCOMPARE(textColour(pinCombo(w, 1)), QColor(0, 128, 0));
        QCOMPARE(textColour(pinCombo(w, 3)), QColor(Qt::red));
        QCOMPARE(textColour(pinCombo(w, 7)), QColor(Qt::blue));

        // A head that never answers: the wait is bounded and the pin unsaved.
        // The next write sends only what is still unsaved.
        w.externalConnectorTab().setFrameState([](int, int) { return S::Pending; });
        t.frames.clear();
        t.services.sleeps.clear();
        t.head = {};
        w.externalConnectorTab().ExternalConnectorWriteButtonClick();
        // Index 3 was dropped in the first write and kept its flag, so it is the one pin sent
        // again. The other two were cleared and stay out.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 190, 3, pinOptions().wybrane_opcje(3)[0]}}));
        // Adds up the pauses instead of counting them, so the length of a single step may change
        // as long as the whole wait comes to kAckWaitMs.
        int czekano = 0;
        for (int ms : t.services.sleeps)
            czekano += ms;
        QCOMPARE(czekano, TExternalConnectorTab::kAckWaitMs);
        QCOMPARE(pinOptions().wybrane_opcje(3)[1], 1);
        QCOMPARE(textColour(pinCombo(w, 3)), QColor(Qt::red));

        // A frame that could not be queued is not saved either, and is not waited for.
        w.externalConnectorTab().setFrameState([](int, int) { return S::Gone; });
        t.queued = false;
        t.services.sleeps.clear();
        w.externalConnectorTab().ExternalConnectorWriteButtonClick();
        QVERIFY(t.services.sleeps.empty());
        QCOMPARE(pinOptions().wybrane_opcje(3)[1], 1);
    }

    // Separate commands let several pins be under way together without confusion, so the page
    // sends them all first and then waits for each one's own result.
    void newHeadsSendEveryPinBeforeWaiting()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        headAnswersOptions();
        w.externalConnectorTab().AddExternalConnectorPin();
        headState().WyswietlWersjaSystemu_Value = 10803;
        int wyslane = 0;
        t.head = [&](const Frame&) { ++wyslane; };
        std::vector<int> widzianePrzy;
        // Each look notes how many frames had been sent by then. The first entry must be 2: both
        // pins were out before the page first asked about either.
        w.externalConnectorTab().setFrameState([&](int, int rozkaz) {
            widzianePrzy.push_back(wyslane);
            // Command 225 belongs to index 0, so that pin is reported as dropped and stays
            // unsaved, while index 9 with command 234 is saved. One failure must not affect the
            // other pin.
            return rozkaz == 225 ? S::Dropped : S::Gone;
        });
        pinCombo(w, 0).setCurrentIndex(1);
        pinCombo(w, 9).setCurrentIndex(1);
        t.frames.clear();
        w.externalConnectorTab().ExternalConnectorWriteButtonClick();
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 225, 0, 1}, {TargetSYS, 234, 9, 1}}));
        QVERIFY(!widzianePrzy.empty());
        QCOMPARE(widzianePrzy.front(), 2);
        QCOMPARE(pinOptions().wybrane_opcje(0)[1], 1);
        QCOMPARE(pinOptions().wybrane_opcje(9)[1], 0);
    }

    // ------------------------------------------------ Meteo

    void registeringASensor()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        child<QLineEdit>(w, "MeteoSensorAdressPart1Edit").setText(QStringLiteral("0A"));
        child<QLineEdit>(w, "MeteoSensorAdressPart2Edit").setText(QStringLiteral("1b"));
        child<QLineEdit>(w, "MeteoSensorAdressPart3Edit").setText(QStringLiteral("FF"));
        child<QComboBox>(w, "MeteoSensorTypeComboBox").setCurrentText(QStringLiteral("T2"));
        t.frames.clear();
        t.services.sleeps.clear();
        child<QPushButton>(w, "MeteoRegisterButton").click();
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 125, 0x020A, 0x1BFF}}));
        QCOMPARE(t.services.sleeps, std::vector<int>{100});
        QCOMPARE(child<QLabel>(w, "lSkyvaneStatus").text(), QStringLiteral("OK"));

        // Each part is a byte: one digit is as good as two.
        child<QLineEdit>(w, "MeteoSensorAdressPart1Edit").setText(QStringLiteral("A"));
        child<QLineEdit>(w, "MeteoSensorAdressPart3Edit").setText(QStringLiteral("f"));
        t.frames.clear();
        child<QPushButton>(w, "MeteoRegisterButton").click();
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 125, 0x020A, 0x1B0F}}));
    }

    // Each bad text is tried in each of the three parts while the other two hold a valid "12",
    // nine cases in all. This shows that every part is checked, not just the first.
    void badAddressSendsNothingAndSaysWhy()
    {
        TFixture t;
        TScriptedMessenger msg;
        setMessenger(&msg);
        TMainConfigForm& w = t.open();
        for (const QString& zla : {QString(), QStringLiteral("G"), QStringLiteral("G1")}) {
            for (int czesc = 1; czesc <= 3; ++czesc) {
                // The text is set by program, not typed, so RegisterButtonClick has to refuse it
                // by itself without help from the key filter of the edits.
                for (int i = 1; i <= 3; ++i)
                    child<QLineEdit>(w, QStringLiteral("MeteoSensorAdressPart%1Edit").arg(i))
                        .setText(i == czesc ? zla : QStringLiteral("12"));
                t.frames.clear();
                msg.asked.clear();
                QVERIFY(!w.meteoTab().RegisterButtonClick());
                QVERIFY(t.frames.empty());
                // One message for one refused click. The record is cleared in each round, so a
                // message from an earlier case cannot satisfy this check.
                QCOMPARE(msg.asked.size(), 1);
                QCOMPARE(msg.asked[0].text, WyswietlString(QStringLiteral("MeteoAdresBlad")));
                QVERIFY(msg.asked[0].text.contains(QStringLiteral("one or two digits")));
                QVERIFY(child<QLabel>(w, "lSkyvaneStatus").text().isEmpty());
            }
        }
    }

    void addressEditsTakeHexDigitsOnly()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        // The page is shown first because a hidden edit cannot take the keyboard focus.
        t.show(TAdvancedPage::Meteo);
        QLineEdit& e = child<QLineEdit>(w, "MeteoSensorAdressPart2Edit");
        e.setFocus();
        // Typed one by one: g, the minus, the blank and z are refused, 1 and F are taken, and 7 is
        // refused because the part already holds two characters. That leaves "1F". Backspace must
        // still get through the filter.
        QTest::keyClicks(&e, QStringLiteral("g-1 zF7"));
        QCOMPARE(e.text(), QStringLiteral("1F"));
        QTest::keyClick(&e, Qt::Key_Backspace);
        QCOMPARE(e.text(), QStringLiteral("1"));
    }

    // Both buttons send one frame, pause for 500 ms and then show the confirmation. They differ on
    // the Linear page: switching on leaves the wireless readings alone, reconnecting replaces them
    // with "--".
    void wirelessModuleButtons()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        auto* liniowa = t.form.pageOf<TLinearPage>();
        QVERIFY(liniowa);
        TWeatherDisplay stare;
        const QStringList nazwy{"LinioweWiTemperaturaPowietrzaValueLabel", "LinioweWiTemperatura0ValueLabel",
                                "LinioweWiTemperatura1ValueLabel", "LinioweWiTemperatura2ValueLabel",
                                "LinioweWiTemperatura3ValueLabel"};
        for (const QString& n : nazwy)
            stare.WeatherLabels.push_back({n, QStringLiteral("21.50")});
        // Puts real readings into the labels first, so that both results can be told apart from
        // labels that were simply never filled.
        liniowa->WyswietlMeteoRzeczywiste(stare);
        const QString potwierdzenie = WyswietlString(QStringLiteral("SkyvanePotwierdzenie"));
        QVERIFY(!potwierdzenie.isEmpty());

        t.frames.clear();
        t.services.sleeps.clear();
        child<QPushButton>(w, "SkyvaneOnButton").click();
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 121, 0, 0}}));
        QCOMPARE(t.services.sleeps, std::vector<int>{500});
        QCOMPARE(child<QLineEdit>(w, "SkyvaneStatusEdit").text(), potwierdzenie);
        for (const QString& n : nazwy)
            QCOMPARE(child<QLabel>(*liniowa, n).text(), QStringLiteral("21.50"));

        // The status is emptied while the module works.
        QString wTrakcie;
        // The script runs inside the send call, so it sees the status field as it is while the
        // command goes out. The old confirmation must be gone by then, otherwise it would look
        // like the answer to the new command.
        t.head = [&](const Frame&) { wTrakcie = child<QLineEdit>(w, "SkyvaneStatusEdit").text(); };
        t.frames.clear();
        t.services.sleeps.clear();
        child<QPushButton>(w, "SkyvaneReconnectButton").click();
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetSYS, 127, 0, 0}}));
        QCOMPARE(t.services.sleeps, std::vector<int>{500});
        QVERIFY(wTrakcie.isEmpty());
        QCOMPARE(child<QLineEdit>(w, "SkyvaneStatusEdit").text(), potwierdzenie);
        for (const QString& n : nazwy)
            QCOMPARE(child<QLabel>(*liniowa, n).text(), QStringLiteral("--"));
    }

    // ------------------------------------------------ Info

    void infoRequestsVersionsAndCopiesTheReadOuts()
    {
        TFixture t;
        auto* menu = t.form.pageOf<TMenuPage>();
        auto* serwis = t.form.pageOf<TServicePage>();
        QVERIFY(menu && serwis);
        menu->PokazNumerSystemu(QStringLiteral("3735928542"));
        serwis->PokazWersje(TServiceVersionField::System, QStringLiteral("1.08.03"));
        serwis->PokazWersje(TServiceVersionField::Adc, QStringLiteral("2.1.05"));
        serwis->PokazWersje(TServiceVersionField::Wireless, QStringLiteral("1.00.07"));
        serwis->PokazWersje(TServiceVersionField::Avr, QStringLiteral("3.0.01"));
        serwis->PokazWersje(TServiceVersionField::Board, QStringLiteral("4"));
        serwis->PokazWersje(TServiceVersionField::Dsp, QStringLiteral("99"));

        TMainConfigForm& w = t.open();
        // Opening the window is enough to send these requests, without showing the Info page.
        // Their order is left free, since each is searched for from the start.
        for (const Frame& f : std::vector<Frame>{{TargetSYS, 56, 0, 0}, {TargetSYS, 83, 0, 0}, {TargetADC, 44, 0, 0},
                                                 {TargetADC, 46, 0, 0}, {TargetDSP, 3, 0, 0}, {TargetSYS, 79, 0, 0}})
            QVERIFY(std::find(t.frames.begin(), t.frames.end(), f) != t.frames.end());

        // The coefficient is 632.9912526 / 632.8161, shown with eight decimals as 1.00027678. The
        // wavelengths themselves are rounded to six, so 632.9912526 appears as 632.991253.
        headState().Lambda = 632.9912526;
        headState().Lambda2 = 632.8161;
        t.show(TAdvancedPage::Info);
        const std::map<const char*, QString> labels{
            {"VersionSoftwareValueLabel", "2022.10.1"}, {"VersionSerialNumberValueLabel", "3735928542"},
            {"VersionSystemValueLabel", "1.08.03"},     {"VersionLogicValueLabel", "2.1.05"},
            {"VersionWirelessValueLabel", "1.00.07"},   {"Version3DValueLabel", "3.0.01"},
            {"VersionBoardValueLabel", "4"},            {"VersionWavelengthVaccumValueLabel", "632.991253"},
            {"VersionWavelengthAirValueLabel", "632.816100"}, {"VersionRefractionCoeffValueLabel", "1.00027678"}};
        for (const auto& [nazwa, tekst] : labels)
            QCOMPARE(child<QLabel>(w, nazwa).text(), tekst);

        // The head's wavelength reply refreshes the page; no air wavelength: 0.
        headState().Lambda2 = 0.0;
        w.WyswietlLambda();
        QCOMPARE(child<QLabel>(w, "VersionWavelengthAirValueLabel").text(), QStringLiteral("0.000000"));
        QCOMPARE(child<QLabel>(w, "VersionRefractionCoeffValueLabel").text(), QStringLiteral("0.00000000"));
        // The separator is read when the text is made, so the next refresh uses the comma. Both
        // wavelengths are equal now, which makes the quotient exactly 1.
        setDecimalSeparator(u',');
        headState().Lambda2 = 632.9912526;
        w.WyswietlLambda();
        QCOMPARE(child<QLabel>(w, "VersionRefractionCoeffValueLabel").text(), QStringLiteral("1,00000000"));
    }

    // The timer belongs to the displayed page: it starts when Info is shown and stops when another
    // page takes over, so no refraction requests go out while the page is hidden.
    void refractionTimerRunsWhileShown()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        auto& timer = child<QTimer>(w, "RefractionTimer");
        QVERIFY(!timer.isActive());
        t.show(TAdvancedPage::Info);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 1000);
        t.frames.clear();
        child<QPushButton>(w, "RefractionRefreshButton").click();
        // A click is handled at once without returning to the event loop, so the timer cannot add
        // a request of its own before this comparison.
        QCOMPARE(t.frames, (std::vector<Frame>{{TargetADC, 15, 0, 0}}));
        // This waits for a real timer tick through the event loop; the first request came from the
        // button. The test is "at least 2" because further ticks may arrive before the count is
        // examined.
        QTRY_VERIFY_WITH_TIMEOUT(t.count(TargetADC, 15) >= 2, kTestWaitMs);
        w.SetActivePage(TAdvancedPage::Meteo);
        QVERIFY(!timer.isActive());
    }

    // ------------------------------------------------ bytes on the line

    void framesByteForByte()
    {
        TFixture t;
        TMainConfigForm& w = t.open();
        Temperatura_Odniesienia = 20.0;
        // Loads the edits again from the current values, so the temperature set just above reaches
        // the page although the window is already open.
        w.parametersTab().Prepare();
        child<TRealSpinEdit>(w, "ExternalConnectorMidVoltageRealSpinEdit").SetValue(1.5);
        child<QLineEdit>(w, "MeteoSensorAdressPart1Edit").setText(QStringLiteral("0A"));
        child<QLineEdit>(w, "MeteoSensorAdressPart2Edit").setText(QStringLiteral("1b"));
        child<QLineEdit>(w, "MeteoSensorAdressPart3Edit").setText(QStringLiteral("FF"));
        child<QComboBox>(w, "MeteoSensorTypeComboBox").setCurrentIndex(2);
        t.frames.clear();
        w.parametersTab().Apply();
        child<QPushButton>(w, "ExternalConnectorMidVoltageButton").click();
        child<QPushButton>(w, "MeteoRegisterButton").click();
        child<QPushButton>(w, "RefractionRefreshButton").click();

        const std::vector<std::vector<std::uint8_t>> naLinii = writtenThroughTable(t.frames);
        // Catches a frame the table refused: the helper then returns an empty list, while the
        // record holds seven frames.
        QCOMPARE(naLinii.size(), t.frames.size());
        // The second byte tells the target apart: 173 for ADC, 213 for DSP and 176 for SYS. The
        // command follows, then the two data words with the high byte first, so 2000 becomes 0x07,
        // 0xD0 and 1829 becomes 0x07, 0x25.
        const std::vector<std::vector<std::uint8_t>> oczekiwane{
            {0xAA, 173, 100, 0x00, 0x05, 0x00, 0x00},  // programming state
            {0xAA, 173, 48, 0x07, 0xD0, 0x00, 0x00},   // 2000
            {0xAA, 213, 60, 0x00, 0x0C, 0x00, 0x00},   // speed mode off
            {0xAA, 173, 100, 0x00, 0x05, 0x00, 0x00},
            {0xAA, 173, 67, 0x07, 0x25, 0x00, 0x00},   // 1829
            {0xAA, 176, 125, 0x02, 0x0A, 0x1B, 0xFF},
            {0xAA, 173, 15, 0x00, 0x00, 0x00, 0x00},
        };
        QCOMPARE(naLinii.size(), oczekiwane.size());
        for (std::size_t i = 0; i < naLinii.size(); ++i) {
            QCOMPARE(naLinii[i].size(), std::size_t(8));
            // Compares the first seven bytes only. The eighth is the checksum, tested next by its
            // property: the CRC over the whole frame, checksum included, comes to 0.
            QCOMPARE(std::vector<std::uint8_t>(naLinii[i].begin(), naLinii[i].begin() + 7), oczekiwane[i]);
            QCOMPARE(LiczCrc(std::span<const std::uint8_t>(naLinii[i].data(), 8)), std::uint8_t(0));
        }
    }
};

// Creates the application object and runs the slots. The test class is declared in this source
// file, so its generated moc code has to be included here, after the class.
QTEST_MAIN(TestConfigHeadTabs)
#include "test_configheadtabs.moc"
