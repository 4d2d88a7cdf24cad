/*
 * Sends the operator's choices for the head's external connector as frames and shows what the head
 * reports. The pin choices live in pinOptions(), shared by the combo boxes, the picture and the
 * write pass: slot 0 of wybrane_opcje is the chosen option, slot 1 marks a choice not yet saved in
 * the head. Reading asks the head for the options and refills the boxes; a choice in a box sets
 * the mark, and writing sends the marked pins and clears the mark of those acknowledged. The read
 * and write routines run the event loop while they wait, so replies and other events are handled
 * in the middle of them.
 */
#include "app/config/connectortab.h"

#include "ui/controls/widgetutil.h"

#include "app/config/configwindow.h"
#include "app/config/headtabrules.h"
#include "core/enums.h"
#include "link/headio.h"
#include "link/headstate.h"
#include "link/status.h"
#include "ui/controls/realspinedit.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace zyl {

namespace {

// Combo k serves connector pin k + 2.
const char* const kPinComboBoxes[PinCount] = {
    "ExternalConnectorPin1ComboBox", "ExternalConnectorPin2ComboBox", "ExternalConnectorPin3ComboBox",
    "ExternalConnectorPin4ComboBox", "ExternalConnectorPin5ComboBox", "ExternalConnectorPin6ComboBox",
    "ExternalConnectorPin7ComboBox", "ExternalConnectorPin8ComboBox", "ExternalConnectorPin9ComboBox",
    "ExternalConnectorPin10ComboBox"};

constexpr int kPictureWidth = 300;
// Must hold the whole column: contact 16 lies at y = 16 + 16 * 15 = 256, and the shell, starting
// at 4 and 268 high, ends at 272.
constexpr int kPictureHeight = 280;
constexpr int kLabelX = 74;

// Row of connector pin n (1..16) in the picture.
int pinY(int n) { return 16 + 16 * (n - 1); }

// The colour of a pin whose choice is saved: green up to pin 7, blue above. Red must stay out of
// it, because the combo boxes use red for a choice the head has not taken.
QColor pinColour(int n) { return n <= 7 ? QColor(0, 128, 0) : QColor(Qt::blue); }

// Sets both text roles, because it depends on the widget style which of them a combo box draws its
// current item with.
void setFontColour(QComboBox* c, const QColor& colour)
{
    QPalette p = c->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::ButtonText, colour);
    c->setPalette(p);
}

} // namespace

TExternalConnectorTab::TExternalConnectorTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("ExternalConnectorTabSheet"), QStringLiteral("External connector"))
{
    auto* analog = new QGridLayout;
    ExternalConnectorMidVoltageRealSpinEdit =
        MakeRealEdit(body(), QStringLiteral("ExternalConnectorMidVoltageRealSpinEdit"), 0, 3.3, 0.1, 1);
    ExternalConnectorOutputStdRealSpinEdit =
        MakeRealEdit(body(), QStringLiteral("ExternalConnectorOutputStdRealSpinEdit"), 1, 5000, 0.1, 1);
    ExternalConnectorOutputStdHysteresisRealSpinEdit =
        MakeRealEdit(body(), QStringLiteral("ExternalConnectorOutputStdHysteresisRealSpinEdit"), 0, 100, 1, 0);
    auto* midSet = NewButton(body(), "ExternalConnectorMidVoltageButton", QStringLiteral("Ustaw"));
    auto* stdSet = NewButton(body(), "ExternalConnectorOutputStdButton", QStringLiteral("Ustaw"));
    auto* hystSet = NewButton(body(), "ExternalConnectorOutputStdHysteresisButton", QStringLiteral("Ustaw"));
    analog->addWidget(NewLabel(body(), "ExternalConnectorMidVoltageLabel", QStringLiteral("Mid voltage [V]")), 0, 0);
    analog->addWidget(ExternalConnectorMidVoltageRealSpinEdit, 0, 1);
    analog->addWidget(midSet, 0, 2);
    analog->addWidget(NewLabel(body(), "ExternalConnectorOutputStdLabel", QStringLiteral("Output standard [nm]")), 1, 0);
    analog->addWidget(ExternalConnectorOutputStdRealSpinEdit, 1, 1);
    analog->addWidget(stdSet, 1, 2);
    analog->addWidget(
        NewLabel(body(), "ExternalConnectorOutputStdHysteresisLabel", QStringLiteral("Output hysteresis [nm]")), 2, 0);
    analog->addWidget(ExternalConnectorOutputStdHysteresisRealSpinEdit, 2, 1);
    analog->addWidget(hystSet, 2, 2);
    analog->setColumnStretch(3, 1);
    bodyLayout()->addLayout(analog);
    connect(midSet, &QPushButton::clicked, this, [this] { MidVoltageSetButtonClick(); });
    connect(stdSet, &QPushButton::clicked, this, [this] { OutputStdSetButtonClick(); });
    connect(hystSet, &QPushButton::clicked, this, [this] { OutputStdHysteresisSetButtonClick(); });

    auto* pins = new QGroupBox(QStringLiteral("Pins"), body());
    pins->setObjectName(QStringLiteral("ExternalConnectorPinsGroupBox"));
    auto* row = new QHBoxLayout(pins);
    auto* grid = new QGridLayout;
    for (int k = 0; k < PinCount; ++k) {
        auto* pin = new QLabel(QStringLiteral("Pin %1").arg(k + 2), pins);
        // Object names count from 1 while the caption gives the connector pin: for k = 0 the label
        // reads "Pin 2" and is named ExternalConnectorPin1Label.
        pin->setObjectName(QStringLiteral("ExternalConnectorPin%1Label").arg(k + 1));
        grid->addWidget(pin, k, 0);
        auto* c = new QComboBox(pins);
        c->setObjectName(QString::fromLatin1(kPinComboBoxes[k]));
        c->setMinimumWidth(160);
        grid->addWidget(c, k, 1);
        m_pins[std::size_t(k)] = c;
        // This signal also fires when code changes the index, not just the operator. Routines that
        // refill a box must therefore block its signals, or the refill would be recorded as a new
        // choice.
        connect(c, &QComboBox::currentIndexChanged, this, [this, k] { ExternalConnectorPinComboBoxChange(k); });
    }
    auto* read = NewButton(pins, "ExternalConnectorReadButton", QStringLiteral("Wczytaj"));
    auto* write = NewButton(pins, "ExternalConnectorWriteButton", QStringLiteral("Zapisz"));
    grid->addWidget(read, PinCount, 0);
    grid->addWidget(write, PinCount, 1);
    row->addLayout(grid);
    ExternalConnectorImage = new QLabel(pins);
    ExternalConnectorImage->setObjectName(QStringLiteral("ExternalConnectorImage"));
    ExternalConnectorImage->setFixedSize(kPictureWidth, kPictureHeight);
    row->addWidget(ExternalConnectorImage, 0, Qt::AlignTop);
    row->addStretch(1);
    bodyLayout()->addWidget(pins);
    connect(read, &QPushButton::clicked, this, [this] { ExternalConnectorReadButtonClick(); });
    connect(write, &QPushButton::clicked, this, [this] { ExternalConnectorWriteButtonClick(); });

    // Gives the image its first picture, so that the connector and its fixed signals show before
    // the pins have been read.
    DrawExternalConnectorPin();
}

// Only asks for the analogue and output values; the edits change later, when the Show routines
// run. The pin options are not asked for here but by the read button.
void TExternalConnectorTab::Shown()
{
    window().WysylanieRamka(TargetSYS, 163, 0, 0);
    window().WysylanieRamka(TargetSYS, 241, 0, 0);
    window().WysylanieRamka(TargetADC, 66, 0, 0);
}

void TExternalConnectorTab::ShowMidlevel()
{
    ExternalConnectorMidVoltageRealSpinEdit->SetValue(headState().MidLevel.load());
}

void TExternalConnectorTab::ShowOutputStd()
{
    ExternalConnectorOutputStdRealSpinEdit->SetValue(headState().OutputStd.load());
}

void TExternalConnectorTab::ShowOutputStdHysteresis()
{
    ExternalConnectorOutputStdHysteresisRealSpinEdit->SetValue(headState().OutputStdHysteresis.load());
}

// The edits show what the head reports, which may lie outside what may be
// written back: the Set buttons send the value brought into range.

void TExternalConnectorTab::MidVoltageSetButtonClick()
{
    window().ZmianaStanuLasera(_Programowanie);
    // Unlike the two handlers below, this one stores nothing in headState(): ShowMidlevel goes on
    // showing the value held in MidLevel, not the one just sent.
    window().WysylanieRamka(TargetADC, 67,
                            headtabs::MidVoltageWord(EditValue(ExternalConnectorMidVoltageRealSpinEdit)),
                            0);
}

void TExternalConnectorTab::OutputStdSetButtonClick()
{
    // The word is stored first and the frame is filled from the stored copy. It goes into
    // OutputStdAQB, not into the OutputStd that ShowOutputStd displays, so sending does not alter
    // the value shown as the head's.
    headState().OutputStdAQB.store(headtabs::OutputStdWord(EditValue(ExternalConnectorOutputStdRealSpinEdit)));
    window().ZmianaStanuLasera(_Programowanie);
    window().WysylanieRamka(TargetSYS, 162, headState().OutputStdAQB.load(), 0);
}

void TExternalConnectorTab::OutputStdHysteresisSetButtonClick()
{
    // Here the sent value goes into the same field that ShowOutputStdHysteresis reads, so that
    // routine shows it even before the head has answered.
    headState().OutputStdHysteresis.store(
        headtabs::Truncated(EditValue(ExternalConnectorOutputStdHysteresisRealSpinEdit)));
    window().ZmianaStanuLasera(_Programowanie);
    window().WysylanieRamka(TargetSYS, 240, headState().OutputStdHysteresis.load(), 0);
}

void TExternalConnectorTab::ExternalConnectorReadButtonClick()
{
    window().WysylanieRamka(TargetSYS, 163, 0, 0);
    window().WysylanieRamka(TargetSYS, 241, 0, 0);
    // The head answers 189 with one frame per option of every pin; the lists
    // fill while the event loop runs. The last pin's list ends the wait.
    for (int pass = 0; pass < kReadPasses; ++pass) {
        for (QComboBox* c : m_pins) {
            // Clearing a filled box moves its index to -1. With signals on,
            // ExternalConnectorPinComboBoxChange would store that -1 as the pin's choice and mark
            // it as changed.
            const QSignalBlocker b(c);
            c->clear();
        }
        // The request is repeated on each pass, so a lost one costs a pass and not the whole read.
        // The waits add up to at most 22 * 200 ms = 4.4 s.
        window().WysylanieRamka(TargetSYS, 189, 0, 0);
        window().ProcessMessages();
        window().Czekaj(kReadPassMs);
        if (pinOptions().istnieje(PinCount - 1))
            break;
    }
    // Runs after a timeout too: the boxes then take whatever options have arrived, and a pin
    // without options gets an empty list.
    AddExternalConnectorPin();
    DrawExternalConnectorPin();
}

void TExternalConnectorTab::AddExternalConnectorPin()
{
    for (int k = 0; k < PinCount; ++k) {
        QComboBox* c = m_pins[std::size_t(k)];
        const QSignalBlocker b(c);
        c->clear();
        c->addItems(pinOptions().pin_opcje(k));
        // A stored choice outside the list leaves the box blank. With three options, 0 to 2 are
        // selected as they are, while 3 or -1 gives index -1.
        const int wybrany = pinOptions().wybrane_opcje(k)[0];
        c->setCurrentIndex(wybrany >= 0 && wybrany < c->count() ? wybrany : -1);
    }
}

void TExternalConnectorTab::ExternalConnectorPinComboBoxChange(int k)
{
    if (k < 0 || k >= PinCount)
        return;
    QComboBox* c = m_pins[std::size_t(k)];
    // The last argument sets the changed mark, which makes the next write pick this pin up.
    // Nothing is sent to the head here.
    pinOptions().setSelected(k, c->currentIndex(), 1);
    setFontColour(c, Qt::red);
    // On other links the picture keeps its old labels until DrawExternalConnectorPin runs again,
    // for instance after a read.
    if (Typ_Polaczenie.load() == _polacz_usb)
        DrawExternalConnectorPin();
}

TSendTable::TFrameState TExternalConnectorTab::frameState(int cel, int rozkaz) const
{
    return m_frameState ? m_frameState(cel, rozkaz) : StanRamki(cel, rozkaz);
}

// Polls the state of each command until none is pending or the time is up. The result runs
// parallel to rozkazy: only a frame found Gone counts as acknowledged, while any other end, or one
// still pending at the limit, gives false. An empty list returns at once.
std::vector<bool> TExternalConnectorTab::waitForAcknowledgements(const std::vector<int>& rozkazy) const
{
    using S = TSendTable::TFrameState;
    std::vector<bool> rozstrzygniete(rozkazy.size(), false);
    std::vector<bool> potwierdzone(rozkazy.size(), false);
    // The limit counts the pauses asked for, 20 ms a round, and not the clock; time spent handling
    // events comes on top.
    for (int czekano = 0;; czekano += kAckPollMs) {
        bool oczekuje = false;
        for (std::size_t i = 0; i < rozkazy.size(); ++i) {
            // The first state other than Pending settles a command for good, so a later frame with
            // the same command cannot change its result.
            if (rozstrzygniete[i])
                continue;
            const S s = frameState(TargetSYS, rozkazy[i]);
            if (s == S::Pending) {
                oczekuje = true;
                continue;
            }
            rozstrzygniete[i] = true;
            potwierdzone[i] = s == S::Gone;
        }
        // The limit is tested after the states have been read, so an answer that came during the
        // last pause still counts.
        if (!oczekuje || czekano >= kAckWaitMs)
            break;
        window().ProcessMessages();
        window().Czekaj(kAckPollMs);
    }
    return potwierdzone;
}

void TExternalConnectorTab::ExternalConnectorWriteButtonClick()
{
    const int wersja = headState().WyswietlWersjaSystemu_Value.load();
    // The pins to write are listed before the first frame goes out, because the waits below let
    // the operator use the boxes. A pin first changed during a wait is not in the list and keeps
    // its mark for the next write.
    std::vector<int> zmienione;
    for (int k = 0; k < PinCount; ++k)
        if (pinOptions().wybrane_opcje(k)[1] != 0)
            zmienione.push_back(k);

    std::vector<int> wyslane;
    std::vector<int> rozkazy;
    auto wyslij = [&](int k) {
        const int rozkaz = headtabs::PinWriteCommand(wersja, k);
        // A frame that is not accepted for sending enters neither list, so its pin keeps the mark
        // and stays red. The two lists must grow together: entry i of the acknowledgements belongs
        // to entry i of wyslane.
        if (!window().WysylanieRamka(TargetSYS, rozkaz, k, pinOptions().wybrane_opcje(k)[0]))
            return;
        wyslane.push_back(k);
        rozkazy.push_back(rozkaz);
    };
    auto zapisane = [&](const std::vector<bool>& potwierdzone) {
        for (std::size_t i = 0; i < wyslane.size(); ++i)
            if (potwierdzone[i])
                pinOptions().setSelected(wyslane[i], pinOptions().wybrane_opcje(wyslane[i])[0], 0);
        // Emptied after each wait, so that the one-pin-at-a-time branch does not wait for earlier
        // pins again.
        wyslane.clear();
        rozkazy.clear();
    };

    if (wersja >= headtabs::PinCommandsPerPinVersion) {
        // Each pin has its own command: all go out together.
        for (int k : zmienione)
            wyslij(k);
        zapisane(waitForAcknowledgements(rozkazy));
    } else {
        // One command for every pin: the send table keeps only the newest
        // frame of it, so each pin waits for the head's answer to the last.
        for (int k : zmienione) {
            // The lists hold at most this one pin. With ten changed pins and a silent head the
            // full wait runs ten times; a frame that was not accepted leaves the lists empty and
            // costs no wait.
            wyslij(k);
            zapisane(waitForAcknowledgements(rozkazy));
        }
    }

    // A pin the head did not take stays red and is written again next time.
    for (int k = 0; k < PinCount; ++k)
        colourPin(k, pinOptions().wybrane_opcje(k)[1] == 0);
}

void TExternalConnectorTab::colourPin(int k, bool saved)
{
    // Takes the combo index but colours by connector pin: k = 5 is pin 7 and green, k = 6 is pin 8
    // and blue.
    setFontColour(m_pins[std::size_t(k)], saved ? pinColour(k + 2) : QColor(Qt::red));
}

QString TExternalConnectorTab::pinLabel(int n) const
{
    return n >= 1 && n <= 16 ? m_labels[std::size_t(n)] : QString();
}

void TExternalConnectorTab::DrawExternalConnectorPin()
{
    // Every label is rebuilt from pinOptions(). Combos fill entries 2 to 11 and the fixed signals
    // 13 to 16, so pins 1 and 12 stay without text.
    for (auto& l : m_labels)
        l.clear();
    for (int k = 0; k < PinCount; ++k) {
        const QStringList opcje = pinOptions().pin_opcje(k);
        const int wybrany = pinOptions().wybrane_opcje(k)[0];
        if (pinOptions().istnieje(k) && wybrany >= 0 && wybrany < opcje.size())
            m_labels[std::size_t(k + 2)] = opcje[wybrany];
    }
    m_labels[13] = QStringLiteral("sin A");
    m_labels[14] = QStringLiteral("/sin A");
    m_labels[15] = QStringLiteral("sin B");
    m_labels[16] = QStringLiteral("/sin B");

    QPixmap obraz(kPictureWidth, kPictureHeight);
    obraz.fill(Qt::white);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    // The connector: a keyed shell with one column of 16 contacts.
    const QRectF shell(10, 4, 44, pinY(16) + 12);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(shell, 8, 8);
    p.setBrush(Qt::white);
    // The key straddles the shell's left edge: it runs from x = 6 to 12 where the shell begins at
    // 10, half-way down.
    p.drawRect(QRectF(shell.left() - 4, shell.center().y() - 10, 6, 20));
    QFont numbers(QStringLiteral("Arial"));
    numbers.setPointSize(6);
    QFont labels(QStringLiteral("Arial"));
    labels.setPointSize(7);
    for (int n = 1; n <= 16; ++n) {
        const int y = pinY(n);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(200, 160, 40));
        p.drawEllipse(QPointF(24, y), 4, 4);
        p.setFont(numbers);
        p.drawText(QRectF(30, y - 6, 22, 12), Qt::AlignLeft | Qt::AlignVCenter, QString::number(n));
        const QString& tekst = m_labels[std::size_t(n)];
        // A pin without text still has its contact and number, but no leader line.
        if (tekst.isEmpty())
            continue;
        // Fixed signals are black, which sets them apart from the configurable pins. The picture
        // does not show whether a choice has been saved; only the boxes turn red.
        const QColor kolor = n >= 13 ? QColor(Qt::black) : pinColour(n);
        p.setPen(QPen(kolor, 1, Qt::DotLine));
        p.drawLine(QPointF(54, y), QPointF(kLabelX - 3, y));
        p.setPen(kolor);
        p.setFont(labels);
        p.drawText(QRectF(kLabelX, y - 7, kPictureWidth - kLabelX - 2, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   tekst);
    }
    // The painter has to finish before the pixmap it paints on is handed to the label.
    p.end();
    ExternalConnectorImage->setPixmap(obraz);
}

} // namespace zyl
