#include "app/pages/servicepage.h"

#include "app/mainform.h"
#include "link/receiver.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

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

TServicePage::TServicePage(TMainForm& form) : TPage(form, Numer, QStringLiteral("SerwisMainTabSheet"))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SerwisPanel"));
    outer->addWidget(panel);
    auto* col = new QVBoxLayout(panel);

    SerwisPageControl = new QTabWidget(panel);
    SerwisPageControl->setObjectName(QStringLiteral("SerwisPageControl"));
    col->addWidget(SerwisPageControl, 1);

    SerwisStatusBar = new QStatusBar(panel);
    SerwisStatusBar->setObjectName(QStringLiteral("SerwisStatusBar"));
    SerwisStatusBar->setSizeGripEnabled(false);
    col->addWidget(SerwisStatusBar);

    budujZakladkePolaczenie();
    budujZakladkeWersja();
}

QString TServicePage::TekstWersji5(std::int32_t wersja)
{
    if (wersja == 0)
        return QStringLiteral("0");
    const QString c = QString::number(wersja);
    return c.mid(0, 1) + QLatin1Char('.') + c.mid(1, 2) + QLatin1Char('.') + c.mid(3, 2);
}

QString TServicePage::TekstWersji4(std::int32_t wersja)
{
    if (wersja == 0)
        return QStringLiteral("0");
    const QString c = QString::number(wersja);
    return c.mid(0, 1) + QLatin1Char('.') + c.mid(1, 1) + QLatin1Char('.') + c.mid(2, 2);
}

void TServicePage::budujZakladkeWersja()
{
    SerwisWersjaTabSheet = new QWidget(SerwisPageControl);
    SerwisWersjaTabSheet->setObjectName(QStringLiteral("SerwisWersjaTabSheet"));
    SerwisPageControl->addTab(SerwisWersjaTabSheet, QStringLiteral("Wersja"));
    auto* form = new QFormLayout(SerwisWersjaTabSheet);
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

void TServicePage::budujZakladkePolaczenie()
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
    SerwisPolaczenieUSBRadioButton = radio(tab, "SerwisPolaczenieUSBRadioButton", QStringLiteral("&USB"));
    SerwisPolaczenieRSRadioButton = radio(tab, "SerwisPolaczenieRSRadioButton", QStringLiteral("Bluetooth"));
    SerwisPolaczenieSymulatorRadioButton =
        radio(tab, "SerwisPolaczenieSymulatorRadioButton", QStringLiteral("&Symulator"));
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
    SerwisPolaczenieProgressBar->setRange(0, 100);
    SerwisPolaczenieProgressBar->setValue(0);
    polecenia->addWidget(SerwisPolaczenieProgressBar);
    polecenia->addStretch(1);
    grid->addLayout(polecenia, 0, 1);

    // The head's greeting and the start-up report.
    SerwisPolaczenieListBox = new QListWidget(tab);
    SerwisPolaczenieListBox->setObjectName(QStringLiteral("SerwisPolaczenieListBox"));
    grid->addWidget(SerwisPolaczenieListBox, 0, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 2);

    // Nothing is connected when the window is built.
    SerwisPolaczenieRozlaczButton->setEnabled(false);

    connect(SerwisPolaczeniePolaczButton, &QPushButton::clicked, this,
            &TServicePage::SerwisPolaczeniePolaczButtonClick);
    connect(SerwisPolaczenieRozlaczButton, &QPushButton::clicked, this,
            &TServicePage::SerwisPolaczenieRozlaczButtonClick);
    connect(SerwisPolaczenieResetButton, &QPushButton::clicked, this,
            &TServicePage::SerwisPolaczenieResetButtonClick);
    connect(SerwisPolaczenieLoadButton, &QPushButton::clicked, this, &TServicePage::SerwisPolaczenieLoadButtonClick);
    connect(SerwisPolaczenieSzukajButton, &QPushButton::clicked, this,
            &TServicePage::SerwisPolaczenieSzukajButtonClick);
    connect(SerwisUSBResetButton, &QPushButton::clicked, this, &TServicePage::SerwisUSBResetButtonClick);
    for (QRadioButton* r :
         {SerwisPolaczenieUSBRadioButton, SerwisPolaczenieRSRadioButton, SerwisPolaczenieSymulatorRadioButton})
        connect(r, &QRadioButton::clicked, this, &TServicePage::SerwisPolaczenieUSBRadioButtonClick);

    // The model follows the operator's choice in the device list.
    connect(SerwisPolaczenieUrzadzeniaListBox, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* item = SerwisPolaczenieUrzadzeniaListBox->currentItem();
        m_urzadzenia.wybrany =
            item && item->isSelected() ? SerwisPolaczenieUrzadzeniaListBox->row(item) : -1;
    });
}

// ---------------------------------------------------------------- handlers

void TServicePage::SerwisPolaczeniePolaczButtonClick()
{
    zyl::SerwisPolaczeniePolaczButtonClick();
}

void TServicePage::SerwisPolaczenieRozlaczButtonClick()
{
    zyl::SerwisPolaczenieRozlaczButtonClick();
}

void TServicePage::SerwisPolaczenieResetButtonClick()
{
    zyl::SerwisPolaczenieResetButtonClick();
}

void TServicePage::SerwisPolaczenieLoadButtonClick()
{
    LadowanieProgramuClick();
}

void TServicePage::SerwisPolaczenieSzukajButtonClick()
{
    // The search waits for the Bluetooth stack with events running: it works
    // on a copy so a click in the list meanwhile cannot disturb it.
    TListaUrzadzen lista = m_urzadzenia;
    zyl::SerwisPolaczenieSzukajButtonClick(lista);
    UstawUrzadzenia(lista);
}

void TServicePage::SerwisUSBResetButtonClick()
{
    zyl::SerwisUSBResetButtonClick();
}

void TServicePage::SerwisPolaczenieUSBRadioButtonClick()
{
    zyl::SerwisPolaczenieUSBRadioButtonClick();
}

// ---------------------------------------------------------------- displays

void TServicePage::UstawUrzadzenia(const TListaUrzadzen& lista)
{
    const TListaUrzadzen kopia = lista;  // `lista` may be the model itself
    QListWidget* w = SerwisPolaczenieUrzadzeniaListBox;
    {
        const QSignalBlocker blokada(w);
        w->clear();
        w->addItems(kopia.pozycje);
        if (kopia.wybrany >= 0 && kopia.wybrany < w->count())
            w->setCurrentRow(kopia.wybrany);
        else
            w->setCurrentRow(-1);
    }
    m_urzadzenia = kopia;
    if (m_urzadzenia.wybrany >= m_urzadzenia.pozycje.size())
        m_urzadzenia.wybrany = -1;
}

TWybraneUrzadzenie TServicePage::WybraneUrzadzenie() const
{
    TWybraneUrzadzenie w;
    if (m_urzadzenia.wybrany >= 0 && m_urzadzenia.wybrany < m_urzadzenia.pozycje.size()) {
        w.indeks = m_urzadzenia.wybrany;
        w.tekst = m_urzadzenia.pozycje[w.indeks];
    }
    return w;
}

TRadioLacza TServicePage::ZaznaczoneRadio() const
{
    if (SerwisPolaczenieSymulatorRadioButton->isChecked())
        return TRadioLacza::Symulator;
    if (SerwisPolaczenieRSRadioButton->isChecked())
        return TRadioLacza::Bluetooth;
    return TRadioLacza::USB;
}

void TServicePage::ZaznaczRadio(TRadioLacza r)
{
    switch (r) {
    case TRadioLacza::USB: SerwisPolaczenieUSBRadioButton->setChecked(true); break;
    case TRadioLacza::Bluetooth: SerwisPolaczenieRSRadioButton->setChecked(true); break;
    case TRadioLacza::Symulator: SerwisPolaczenieSymulatorRadioButton->setChecked(true); break;
    }
}

void TServicePage::WybierzLacze(TTyp_Polaczenie typ)
{
    ZaznaczRadio(typ == _polacz_bt ? TRadioLacza::Bluetooth : TRadioLacza::USB);
    SerwisPolaczenieUSBRadioButtonClick();
}

void TServicePage::PokazPolaczony(TRadioLacza r)
{
    SerwisPolaczeniePolaczButton->setEnabled(false);
    SerwisPolaczenieRozlaczButton->setEnabled(true);
    // The simulator's radio goes off too: choosing it on an open USB link
    // would turn the link's reads over to the simulator.
    SerwisPolaczenieUSBRadioButton->setEnabled(false);
    SerwisPolaczenieRSRadioButton->setEnabled(false);
    SerwisPolaczenieSymulatorRadioButton->setEnabled(false);
    SerwisPolaczenieSzukajButton->setEnabled(false);
    ZaznaczRadio(r);
}

void TServicePage::PokazRozlaczony()
{
    SerwisPolaczenieRozlaczButton->setEnabled(false);
    SerwisPolaczeniePolaczButton->setEnabled(true);
    SerwisPolaczenieUSBRadioButton->setEnabled(true);
    SerwisPolaczenieRSRadioButton->setEnabled(true);
    SerwisPolaczenieSymulatorRadioButton->setEnabled(true);
}

void TServicePage::WlaczSzukaj(bool wlacz)
{
    SerwisPolaczenieSzukajButton->setEnabled(wlacz);
}

void TServicePage::UstawStatus(const QString& tekst)
{
    SerwisStatusBar->showMessage(tekst);
}

QString TServicePage::Status() const
{
    return SerwisStatusBar->currentMessage();
}

void TServicePage::WyswietlPolaczenieTerminal()
{
    const QStringList linie = WyswietlPolaczenieTerminalSL.Lines();
    QListWidget* w = SerwisPolaczenieListBox;
    w->clear();
    w->addItems(linie);
    if (!linie.isEmpty())
        w->setCurrentRow(int(linie.size()) - 1);
}

void TServicePage::WyswietlaniePostep(int pozycja)
{
    SerwisPolaczenieProgressBar->setValue(std::clamp(pozycja, 0, 100));
}

} // namespace zyl
