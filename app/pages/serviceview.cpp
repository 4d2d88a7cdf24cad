/*
 * Builds the service panel, a notebook with a connection tab and a version tab above a status bar,
 * and gives access to its widgets through plain show and read methods. The operator's actions
 * leave as signals and the view does no link work itself. The widgets hold the state: checkedLink,
 * status and version read back what the radios, the status bar and the labels currently show.
 * Changes made through the show methods do not come back as operator signals, because the device
 * list is blocked while it is refilled and the radios report only real clicks.
 */
#include "app/pages/serviceview.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

// The parent owns the button, so nothing here deletes it. The object name lets the widget be found
// by name, for example with findChild or a style sheet, so changing it can break such lookups.
QPushButton* przycisk(QWidget* rodzic, const char* nazwa, const QString& napis)
{
    auto* b = new QPushButton(napis, rodzic);
    b->setObjectName(QLatin1String(nazwa));
    return b;
}

QRadioButton* radio(QWidget* rodzic, const char* nazwa, const QString& napis)
{
    auto* r = new QRadioButton(napis, rodzic);
    r->setObjectName(QLatin1String(nazwa));
    return r;
}

} // namespace

TServiceView::TServiceView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SerwisPanel"));
    auto* col = new QVBoxLayout(this);

    SerwisPageControl = new QTabWidget(this);
    SerwisPageControl->setObjectName(QStringLiteral("SerwisPageControl"));
    col->addWidget(SerwisPageControl, 1);

    SerwisStatusBar = new QStatusBar(this);
    SerwisStatusBar->setObjectName(QStringLiteral("SerwisStatusBar"));
    SerwisStatusBar->setSizeGripEnabled(false);
    col->addWidget(SerwisStatusBar);

    // Both builders add their page to SerwisPageControl, so it must exist by now. Their order sets
    // the tab order: the connection tab gets index 0 and is the one shown first.
    buildConnectionTab();
    buildVersionTab();
}

void TServiceView::buildVersionTab()
{
    SerwisWersjaTabSheet = new QWidget(SerwisPageControl);
    SerwisWersjaTabSheet->setObjectName(QStringLiteral("SerwisWersjaTabSheet"));
    SerwisPageControl->addTab(SerwisWersjaTabSheet, QStringLiteral("Wersja"));
    auto* form = new QFormLayout(SerwisWersjaTabSheet);
    // Adds one row and returns its value label, which shows a dash until showVersion fills it. The
    // caption's object name is derived from the value's, so SerwisWersjaAVRValueLabel is paired
    // with SerwisWersjaAVRValueLabelCaption.
    auto pole = [&](const char* nazwa, const QString& opis) {
        auto* l = new QLabel(QStringLiteral("-"), SerwisWersjaTabSheet);
        l->setObjectName(QLatin1String(nazwa));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* o = new QLabel(opis, SerwisWersjaTabSheet);
        o->setObjectName(QLatin1String(nazwa) + QStringLiteral("Caption"));
        form->addRow(o, l);
        return l;
    };
    SerwisWersjaSNSystemRealSpinEdit = pole("SerwisWersjaSNSystemRealSpinEdit", QStringLiteral("Numer seryjny systemu"));
    SerwisWersjaSystemValueLabel = pole("SerwisWersjaSystemValueLabel", QStringLiteral("Procesor główny"));
    SerwisWersjaBoardValueLabel = pole("SerwisWersjaBoardValueLabel", QStringLiteral("Płyta"));
    SerwisWersjaSNADCRealSpinEdit = pole("SerwisWersjaSNADCRealSpinEdit", QStringLiteral("Numer seryjny ADC"));
    SerwisWersjaADCValueLabel = pole("SerwisWersjaADCValueLabel", QStringLiteral("Logika"));
    SerwisWersjaAVRValueLabel = pole("SerwisWersjaAVRValueLabel", QStringLiteral("AVR"));
    SerwisWersjaDSPValueLabel = pole("SerwisWersjaDSPValueLabel", QStringLiteral("Moduł 3D"));
    SerwisWersjaSkyvaneValueLabel = pole("SerwisWersjaSkyvaneValueLabel", QStringLiteral("Moduł bezprzewodowy"));
}

void TServiceView::buildConnectionTab()
{
    SerwisPolaczenieTabSheet = new QWidget(SerwisPageControl);
    SerwisPolaczenieTabSheet->setObjectName(QStringLiteral("SerwisPolaczenieTabSheet"));
    SerwisPageControl->addTab(SerwisPolaczenieTabSheet, QStringLiteral("Połączenie"));
    QWidget* tab = SerwisPolaczenieTabSheet;
    auto* grid = new QGridLayout(tab);

    // Devices and the link choice.
    auto* urzadzenia = new QVBoxLayout;
    SerwisPolaczenieUrzadzeniaListBox = new QListWidget(tab);
    SerwisPolaczenieUrzadzeniaListBox->setObjectName(QStringLiteral("SerwisPolaczenieUrzadzeniaListBox"));
    urzadzenia->addWidget(SerwisPolaczenieUrzadzeniaListBox, 1);
    // The three radios exclude one another because they share the parent tab; giving one a
    // different parent would let two be checked at once.
    SerwisPolaczenieUSBRadioButton = radio(tab, "SerwisPolaczenieUSBRadioButton", QStringLiteral("&USB"));
    SerwisPolaczenieRSRadioButton = radio(tab, "SerwisPolaczenieRSRadioButton", QStringLiteral("Bluetooth"));
    SerwisPolaczenieSymulatorRadioButton =
        radio(tab, "SerwisPolaczenieSymulatorRadioButton", QStringLiteral("&Symulator"));
    // One radio is checked from the start, and it matches the value checkedLink falls back to.
    SerwisPolaczenieUSBRadioButton->setChecked(true);
    auto* radia = new QHBoxLayout;
    radia->addWidget(SerwisPolaczenieUSBRadioButton);
    radia->addWidget(SerwisPolaczenieRSRadioButton);
    radia->addWidget(SerwisPolaczenieSymulatorRadioButton);
    urzadzenia->addLayout(radia);
    SerwisPolaczenieSzukajButton = przycisk(tab, "SerwisPolaczenieSzukajButton", QStringLiteral("&Szukaj..."));
    urzadzenia->addWidget(SerwisPolaczenieSzukajButton);
    grid->addLayout(urzadzenia, 0, 0);

    // Link commands.
    auto* polecenia = new QVBoxLayout;
    SerwisPolaczeniePolaczButton = przycisk(tab, "SerwisPolaczeniePolaczButton", QStringLiteral("Połącz"));
    SerwisPolaczenieRozlaczButton = przycisk(tab, "SerwisPolaczenieRozlaczButton", QStringLiteral("Rozłącz"));
    SerwisPolaczenieResetButton = przycisk(tab, "SerwisPolaczenieResetButton", QStringLiteral("Reset Sprzętowy"));
    SerwisPolaczenieLoadButton = przycisk(tab, "SerwisPolaczenieLoadButton", QStringLiteral("Załaduj program"));
    SerwisUSBResetButton = przycisk(tab, "SerwisUSBResetButton", QStringLiteral("USBReset"));
    for (QPushButton* b : {SerwisPolaczeniePolaczButton, SerwisPolaczenieRozlaczButton, SerwisPolaczenieResetButton,
                           SerwisPolaczenieLoadButton, SerwisUSBResetButton})
        polecenia->addWidget(b);
    SerwisPolaczenieProgressBar = new QProgressBar(tab);
    SerwisPolaczenieProgressBar->setObjectName(QStringLiteral("SerwisPolaczenieProgressBar"));
    // showProgress clamps to these same limits, so the two must be changed together.
    SerwisPolaczenieProgressBar->setRange(0, 100);
    SerwisPolaczenieProgressBar->setValue(0);
    polecenia->addWidget(SerwisPolaczenieProgressBar);
    polecenia->addStretch(1);
    grid->addLayout(polecenia, 0, 1);

    // The head's greeting and the start-up report.
    SerwisPolaczenieListBox = new QListWidget(tab);
    SerwisPolaczenieListBox->setObjectName(QStringLiteral("SerwisPolaczenieListBox"));
    grid->addWidget(SerwisPolaczenieListBox, 0, 2);
    // Spare width is shared 1 to 2 between the device list and the log, while the command column
    // in the middle has no stretch of its own.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 2);

    // Nothing is connected when the window is built.
    SerwisPolaczenieRozlaczButton->setEnabled(false);

    // These connect signal to signal: the view adds no logic, and the checked flag that clicked
    // carries is dropped.
    connect(SerwisPolaczeniePolaczButton, &QPushButton::clicked, this, &TServiceView::connectClicked);
    connect(SerwisPolaczenieRozlaczButton, &QPushButton::clicked, this, &TServiceView::disconnectClicked);
    connect(SerwisPolaczenieResetButton, &QPushButton::clicked, this, &TServiceView::resetClicked);
    connect(SerwisPolaczenieLoadButton, &QPushButton::clicked, this, &TServiceView::loadClicked);
    connect(SerwisPolaczenieSzukajButton, &QPushButton::clicked, this, &TServiceView::searchClicked);
    connect(SerwisUSBResetButton, &QPushButton::clicked, this, &TServiceView::usbResetClicked);
    // The clicked signal comes once for each choice by the operator and not from setChecked. With
    // toggled, one change would report twice, for the radio going off and the one going on, and
    // checkLink would trigger it too.
    for (QRadioButton* r :
         {SerwisPolaczenieUSBRadioButton, SerwisPolaczenieRSRadioButton, SerwisPolaczenieSymulatorRadioButton})
        connect(r, &QRadioButton::clicked, this, &TServiceView::linkClicked);

    connect(SerwisPolaczenieUrzadzeniaListBox, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* item = SerwisPolaczenieUrzadzeniaListBox->currentItem();
        // An item can stay current after it has been deselected, so being current is not enough;
        // without the isSelected test a row would still be reported then. No current item also
        // gives -1.
        Q_EMIT deviceSelected(item && item->isSelected() ? SerwisPolaczenieUrzadzeniaListBox->row(item) : -1);
    });
}

void TServiceView::showDevices(const QStringList& lines, int selected)
{
    QListWidget* w = SerwisPolaczenieUrzadzeniaListBox;
    // Selecting a row below would otherwise emit deviceSelected as if the operator had chosen it.
    // Only the list widget's own signals are blocked, so its display still follows the new items.
    // The blocker lifts on return.
    const QSignalBlocker blokada(w);
    w->clear();
    w->addItems(lines);
    // A row outside the new list means no selection: with 3 lines, 2 is kept, while 3 or -1 clears
    // it.
    w->setCurrentRow(selected >= 0 && selected < w->count() ? selected : -1);
}

// USB is the answer whenever neither of the other two is checked, so its own radio is not asked.
TLinkRadio TServiceView::checkedLink() const
{
    if (SerwisPolaczenieSymulatorRadioButton->isChecked())
        return TLinkRadio::Symulator;
    if (SerwisPolaczenieRSRadioButton->isChecked())
        return TLinkRadio::Bluetooth;
    return TLinkRadio::USB;
}

// Checking one radio unchecks the others through their exclusivity. No linkClicked follows, so a
// caller that needs the link handler to run must call it itself, as TServicePage::ChooseLink does.
void TServiceView::checkLink(TLinkRadio r)
{
    switch (r) {
    case TLinkRadio::USB: SerwisPolaczenieUSBRadioButton->setChecked(true); break;
    case TLinkRadio::Bluetooth: SerwisPolaczenieRSRadioButton->setChecked(true); break;
    case TLinkRadio::Symulator: SerwisPolaczenieSymulatorRadioButton->setChecked(true); break;
    }
}

void TServiceView::showConnected(TLinkRadio r)
{
    SerwisPolaczeniePolaczButton->setEnabled(false);
    SerwisPolaczenieRozlaczButton->setEnabled(true);
    // The simulator's radio goes off too: choosing it on an open USB link
    // would turn the link's reads over to the simulator.
    SerwisPolaczenieUSBRadioButton->setEnabled(false);
    SerwisPolaczenieRSRadioButton->setEnabled(false);
    SerwisPolaczenieSymulatorRadioButton->setEnabled(false);
    SerwisPolaczenieSzukajButton->setEnabled(false);
    // This works although the radios have just been disabled: disabling stops the operator's
    // clicks, not setChecked.
    checkLink(r);
}

// Undoes the locks of showConnected except the one on the search button, which is left as it is;
// setSearchEnabled controls that separately. The checked radio also stays unchanged.
void TServiceView::showDisconnected()
{
    SerwisPolaczenieRozlaczButton->setEnabled(false);
    SerwisPolaczeniePolaczButton->setEnabled(true);
    SerwisPolaczenieUSBRadioButton->setEnabled(true);
    SerwisPolaczenieRSRadioButton->setEnabled(true);
    SerwisPolaczenieSymulatorRadioButton->setEnabled(true);
}

void TServiceView::setSearchEnabled(bool enabled)
{
    SerwisPolaczenieSzukajButton->setEnabled(enabled);
}

// Replaces the whole log, so callers pass all lines and not just the new ones. Making the last
// line current, row 4 of 5 lines, brings the newest into sight; an empty log has no row to select.
void TServiceView::showConnectionLog(const QStringList& lines)
{
    QListWidget* w = SerwisPolaczenieListBox;
    w->clear();
    w->addItems(lines);
    if (!lines.isEmpty())
        w->setCurrentRow(int(lines.size()) - 1);
}

void TServiceView::showProgress(int position)
{
    // QProgressBar ignores a value outside its range and would keep the old position. Clamped, 130
    // shows a full bar and -5 an empty one.
    SerwisPolaczenieProgressBar->setValue(std::clamp(position, 0, 100));
}

void TServiceView::showStatus(const QString& text)
{
    // Given without a timeout, the message does not expire by itself, which lets status read it
    // back later.
    SerwisStatusBar->showMessage(text);
}

QString TServiceView::status() const
{
    return SerwisStatusBar->currentMessage();
}

// Single mapping from field to label, used for both writing and reading. A new field needs a case
// here; until then it yields null, which showVersion ignores and version turns into an empty
// string.
QLabel* TServiceView::versionLabel(TServiceVersionField field) const
{
    switch (field) {
    case TServiceVersionField::SystemSerial: return SerwisWersjaSNSystemRealSpinEdit;
    case TServiceVersionField::AdcSerial: return SerwisWersjaSNADCRealSpinEdit;
    case TServiceVersionField::System: return SerwisWersjaSystemValueLabel;
    case TServiceVersionField::Adc: return SerwisWersjaADCValueLabel;
    case TServiceVersionField::Avr: return SerwisWersjaAVRValueLabel;
    case TServiceVersionField::Dsp: return SerwisWersjaDSPValueLabel;
    case TServiceVersionField::Board: return SerwisWersjaBoardValueLabel;
    case TServiceVersionField::Wireless: return SerwisWersjaSkyvaneValueLabel;
    }
    return nullptr;
}

void TServiceView::showVersion(TServiceVersionField field, const QString& text)
{
    if (QLabel* l = versionLabel(field))
        l->setText(text);
}

// A field that was never filled returns the dash set in buildVersionTab, not an empty string.
QString TServiceView::version(TServiceVersionField field) const
{
    const QLabel* l = versionLabel(field);
    return l ? l->text() : QString();
}

} // namespace zyl
