#include "app/pages/service/serviceview.h"

#include "platform/chart/chart.h"
#include "ui/controls/elidedlabel.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

// ---------------------------------------------------------------- register

namespace {

struct TEditSpec {
    const char* name;
    double lo, hi, start;
    int decimals;
};
constexpr TEditSpec kEdits[] = {
#define ZYL_SERVICE_EDIT_SPEC(name, lo, hi, start, dec) {#name, lo, hi, start, dec},
    ZYL_SERVICE_EDITS(ZYL_SERVICE_EDIT_SPEC)
#undef ZYL_SERVICE_EDIT_SPEC
};

struct TCheckSpec {
    const char* name;
    bool start;
};
constexpr TCheckSpec kChecks[] = {
#define ZYL_SERVICE_CHECK_SPEC(name, start) {#name, start},
    ZYL_SERVICE_CHECKS(ZYL_SERVICE_CHECK_SPEC)
#undef ZYL_SERVICE_CHECK_SPEC
};

struct TSliderSpec {
    const char* name;
    int lo, hi, start;
};
constexpr TSliderSpec kSliders[] = {
#define ZYL_SERVICE_SLIDER_SPEC(name, lo, hi, start) {#name, lo, hi, start},
    ZYL_SERVICE_SLIDERS(ZYL_SERVICE_SLIDER_SPEC)
#undef ZYL_SERVICE_SLIDER_SPEC
};

#define ZYL_SERVICE_NAME(name) #name,
constexpr const char* kCommands[] = {ZYL_SERVICE_COMMANDS(ZYL_SERVICE_NAME)};
constexpr const char* kLabels[] = {ZYL_SERVICE_LABELS(ZYL_SERVICE_NAME)};
constexpr const char* kLists[] = {ZYL_SERVICE_LISTS(ZYL_SERVICE_NAME)};
#undef ZYL_SERVICE_NAME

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

TRealSpinEdit* TServiceWidgets::edit(QWidget* parent, TServiceEdit e)
{
    const TEditSpec& s = kEdits[std::size_t(e)];
    auto* w = new TRealSpinEdit(parent);
    w->setObjectName(QLatin1String(s.name));
    w->SetPrecision(s.decimals);
    w->SetMinValue(s.lo);
    w->SetMaxValue(s.hi);
    w->SetIncrement(s.decimals > 0 ? std::pow(10.0, -s.decimals) : 1.0);
    w->SetMinus(s.lo < 0);
    w->SetValue(s.start);
    edits[std::size_t(e)] = w;
    return w;
}

QAbstractButton* TServiceWidgets::check(QWidget* parent, TServiceCheck c, const QString& caption)
{
    const TCheckSpec& s = kChecks[std::size_t(c)];
    const QLatin1String nazwa(s.name);
    QAbstractButton* b = nazwa.endsWith(QLatin1String("RadioButton"))
                             ? static_cast<QAbstractButton*>(new QRadioButton(caption, parent))
                             : static_cast<QAbstractButton*>(new QCheckBox(caption, parent));
    b->setObjectName(nazwa);
    b->setChecked(s.start);
    checks[std::size_t(c)] = b;
    return b;
}

QAbstractSlider* TServiceWidgets::slider(QWidget* parent, TServiceSlider sl, Qt::Orientation o)
{
    const TSliderSpec& s = kSliders[std::size_t(sl)];
    const QLatin1String nazwa(s.name);
    QAbstractSlider* w = nazwa.endsWith(QLatin1String("TrackBar"))
                             ? static_cast<QAbstractSlider*>(new QSlider(o, parent))
                             : static_cast<QAbstractSlider*>(new QScrollBar(o, parent));
    w->setObjectName(nazwa);
    w->setRange(s.lo, s.hi);
    w->setValue(s.start);
    sliders[std::size_t(sl)] = w;
    return w;
}

QPushButton* TServiceWidgets::command(QWidget* parent, TServiceCommand c, const QString& caption)
{
    auto* b = przycisk(parent, kCommands[std::size_t(c)], caption);
    commands[std::size_t(c)] = b;
    return b;
}

QLabel* TServiceWidgets::label(QWidget* parent, TServiceLabel l, const QString& text)
{
    auto* w = new QLabel(text, parent);
    w->setObjectName(QLatin1String(kLabels[std::size_t(l)]));
    w->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labels[std::size_t(l)] = w;
    return w;
}

QListWidget* TServiceWidgets::list(QWidget* parent, TServiceList l)
{
    auto* w = new QListWidget(parent);
    w->setObjectName(QLatin1String(kLists[std::size_t(l)]));
    w->setUniformItemSizes(true);
    lists[std::size_t(l)] = w;
    return w;
}

QWidget* serviceTab(QTabWidget* notebook, const char* name, const QString& caption)
{
    auto* t = new QWidget(notebook);
    t->setObjectName(QLatin1String(name));
    notebook->addTab(t, caption);
    // On a low screen the tab scrolls: a layout given less than its minimum
    // squeezes edits and buttons to a few unreadable pixels.
    auto* col = new QVBoxLayout(t);
    col->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(t);
    scroll->setObjectName(QLatin1String(name) + QStringLiteral("ScrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->viewport()->setAutoFillBackground(false);
    auto* contents = new QWidget(scroll);
    contents->setObjectName(QLatin1String(name) + QStringLiteral("Contents"));
    contents->setAutoFillBackground(false);
    scroll->setWidget(contents);
    col->addWidget(scroll);
    return contents;
}

QLabel* serviceCaption(QWidget* parent, const QString& controlName, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(controlName + QStringLiteral("Caption"));
    return l;
}

// ---------------------------------------------------------------- view

TServiceView::TServiceView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SerwisPanel"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 2);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("SerwisGornyPanel"));
    col->addWidget(top);
    buildPanel(top);

    auto* podzial = new QSplitter(Qt::Vertical, this);
    podzial->setObjectName(QStringLiteral("SerwisSplitter"));
    col->addWidget(podzial, 1);

    SerwisPageControl = new QTabWidget(podzial);
    SerwisPageControl->setObjectName(QStringLiteral("SerwisPageControl"));
    SerwisPageControl->setUsesScrollButtons(true);
    podzial->addWidget(SerwisPageControl);

    auto* dol = new QSplitter(Qt::Horizontal, podzial);
    podzial->addWidget(dol);
    SerwisTerminalPageControl = new QTabWidget(dol);
    SerwisTerminalPageControl->setObjectName(QStringLiteral("SerwisTerminalPageControl"));
    Serwis2PageControl = new QTabWidget(dol);
    Serwis2PageControl->setObjectName(QStringLiteral("Serwis2PageControl"));
    dol->addWidget(SerwisTerminalPageControl);
    dol->addWidget(Serwis2PageControl);
    podzial->setStretchFactor(0, 3);
    podzial->setStretchFactor(1, 2);

    SerwisStatusBar = new QStatusBar(this);
    SerwisStatusBar->setObjectName(QStringLiteral("SerwisStatusBar"));
    SerwisStatusBar->setSizeGripEnabled(false);
    col->addWidget(SerwisStatusBar);

    // The main notebook in the order of its tabs.
    BuildServiceMeteoTab(m_w, SerwisPageControl);
    BuildServiceOpticsTabs(m_w, SerwisPageControl);
    BuildServiceADCTab(m_w, SerwisPageControl);
    buildConnectionTab();
    BuildServiceSettingsTab(m_w, SerwisPageControl);
    BuildServiceVersionTab(m_w, SerwisPageControl);
    BuildServiceZYLTab(m_w, SerwisPageControl);
    BuildServiceSnifferTab(m_w, SerwisPageControl);
    BuildServiceZYLRFTab(m_w, SerwisPageControl);
    BuildServiceAccessoryTabs(m_w, SerwisPageControl);
    BuildServiceTerminalTabs(m_w, SerwisTerminalPageControl);
    BuildServiceSendTabs(m_w, Serwis2PageControl);

    connectWidgets();
}

void TServiceView::buildPanel(QWidget* top)
{
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    // A folder's path, as long as the home folder makes it: shortened in the
    // middle, so it never narrows the fields and buttons beside it.
    auto* folder = new TElidedLabel(QStringLiteral("Program:"), Qt::ElideMiddle, top);
    folder->setObjectName(QLatin1String(kLabels[std::size_t(TServiceLabel::SerwisNazwaKatalogLabel)]));
    m_w.labels[std::size_t(TServiceLabel::SerwisNazwaKatalogLabel)] = folder;
    row->addWidget(folder, 1);
    row->addWidget(new QLabel(QStringLiteral("DEC"), top));
    // A 32-bit number both ways: the hexadecimal side reads and shows hex.
    SerwisDecEdit = new TOldRealSpinEdit(top);
    SerwisDecEdit->setObjectName(QStringLiteral("SerwisDecEdit"));
    SerwisDecEdit->SetWholeNumbers(true);
    SerwisDecEdit->SetMinValue(-2147483648.0);
    SerwisDecEdit->SetMaxValue(2147483647.0);
    SerwisDecEdit->SetValue(0);
    SerwisDecEdit->setMaximumWidth(110);
    row->addWidget(SerwisDecEdit);
    row->addWidget(new QLabel(QStringLiteral("HEX"), top));
    SerwisHexEdit = new TOldRealSpinEdit(top);
    SerwisHexEdit->setObjectName(QStringLiteral("SerwisHexEdit"));
    SerwisHexEdit->SetHexDigits(1);
    SerwisHexEdit->SetMinValue(0);
    SerwisHexEdit->SetMaxValue(4294967295.0);
    SerwisHexEdit->SetValue(0);
    SerwisHexEdit->setMaximumWidth(110);
    row->addWidget(SerwisHexEdit);
    QLabel* uwaga = m_w.label(top, TServiceLabel::Wsp3DUwagaLabel,
                              QStringLiteral("Współczynniki XY - 3D nie są ustawione!"));
    uwaga->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    uwaga->setVisible(false);
    row->addWidget(uwaga);
    row->addWidget(m_w.command(top, TServiceCommand::SerwisOdczytajUstawieniaRejestrButton,
                               QStringLiteral("Odczytaj z rejestru")));
    row->addWidget(m_w.command(top, TServiceCommand::SerwisZapiszUstawieniaRejestrButton,
                               QStringLiteral("Zapisz w rejestrze")));
    row->addWidget(m_w.command(top, TServiceCommand::SerwisWrocButton, QStringLiteral("&Wróć")));
    row->addWidget(m_w.command(top, TServiceCommand::SerwisKoniecButton, QStringLiteral("&Koniec")));
}

void TServiceView::connectWidgets()
{
    for (std::size_t i = 0; i < kServiceEditCount; ++i) {
        TRealSpinEdit* e = m_w.edits[i];
        if (!e)
            continue;
        const auto k = TServiceEdit(i);
        auto zmiana = [this, e, k] { Q_EMIT editChanged(k, e->Value()); };
        connect(e, &TRealSpinEdit::UpDownChange, this, zmiana);
        connect(e, &TRealSpinEdit::Exit, this, zmiana);
        connect(e, &QLineEdit::textEdited, this, zmiana);
        connect(e, &QLineEdit::returnPressed, this, [this, e, k] {
            Q_EMIT editChanged(k, e->Value());
            Q_EMIT editEntered(k);
        });
    }
    for (std::size_t i = 0; i < kServiceCheckCount; ++i)
        if (QAbstractButton* b = m_w.checks[i])
            connect(b, &QAbstractButton::clicked, this, [this, i](bool on) { Q_EMIT checkClicked(TServiceCheck(i), on); });
    for (std::size_t i = 0; i < kServiceSliderCount; ++i)
        if (QAbstractSlider* s = m_w.sliders[i])
            connect(s, &QAbstractSlider::actionTriggered, this, [this, s, i] {
                Q_EMIT sliderMoved(TServiceSlider(i), s->sliderPosition());
            });
    for (std::size_t i = 0; i < kServiceCommandCount; ++i)
        if (QPushButton* b = m_w.commands[i])
            connect(b, &QPushButton::clicked, this, [this, i] { Q_EMIT commandClicked(TServiceCommand(i)); });
    if (m_w.stateCombo)
        connect(m_w.stateCombo, &QComboBox::activated, this, &TServiceView::stateChosen);
    // The value in force once the edit has brought the text to it, never the
    // text as typed ("1e9" is a number, "-5" is no 5).
    OnValueConfirmed(SerwisDecEdit, this, [this](double v) { Q_EMIT decEntered(QString::number(qint64(v))); });
    OnValueConfirmed(SerwisHexEdit, this,
                     [this](double v) { Q_EMIT hexEntered(QString::number(qint64(v), 16).toUpper()); });
    connect(SerwisPageControl, &QTabWidget::currentChanged, this, [this] { Q_EMIT tabChanged(currentTab()); });
}

TServiceTab TServiceView::currentTab() const
{
    const QWidget* t = SerwisPageControl->currentWidget();
    if (!t)
        return TServiceTab::Other;
    static const std::pair<const char*, TServiceTab> zakladki[] = {
        {"SerwisMeteoTabSheet", TServiceTab::Meteo},     {"SerwisXYTabSheet", TServiceTab::XY},
        {"SerwisNewXYTabSheet", TServiceTab::NewXY},     {"SerwisXYZTabSheet", TServiceTab::XYZ},
        {"SerwisOptykaTabSheet", TServiceTab::Optics},   {"SerwisUstawieniaTabSheet", TServiceTab::Settings},
        {"SerwisZYLTabSheet", TServiceTab::ZYL},         {"SerwisSnifferTabSheet", TServiceTab::Sniffer},
        {"ServiceCalibration3DTabSheet", TServiceTab::Calibration3D},
    };
    for (const auto& [nazwa, tab] : zakladki)
        if (t->objectName() == QLatin1String(nazwa))
            return tab;
    return TServiceTab::Other;
}

// ---------------------------------------------------------------- display slots

void TServiceView::showValue(TServiceEdit e, double v)
{
    if (TRealSpinEdit* w = m_w.edits[std::size_t(e)])
        w->SetValue(v);
}

void TServiceView::showCheck(TServiceCheck c, bool on)
{
    if (QAbstractButton* b = m_w.checks[std::size_t(c)]) {
        const QSignalBlocker blokada(b);
        b->setChecked(on);
    }
}

void TServiceView::showSlider(TServiceSlider s, int pos, int min, int max)
{
    if (QAbstractSlider* w = m_w.sliders[std::size_t(s)]) {
        const QSignalBlocker blokada(w);
        w->setRange(min, max);
        w->setValue(pos);
    }
}

void TServiceView::showText(TServiceLabel l, const QString& text)
{
    QLabel* w = m_w.labels[std::size_t(l)];
    if (!w)
        return;
    w->setText(text);
    if (dynamic_cast<TElidedLabel*>(w))
        w->setToolTip(text);  // drawn shortened when the row is narrow
}

void TServiceView::showLabel(TServiceLabel l, bool visible)
{
    if (QLabel* w = m_w.labels[std::size_t(l)])
        w->setVisible(visible);
}

void TServiceView::addLine(TServiceList l, const QString& text)
{
    if (QListWidget* w = m_w.lists[std::size_t(l)]) {
        w->addItem(text);
        w->setCurrentRow(w->count() - 1);
    }
}

void TServiceView::removeFirstLine(TServiceList l)
{
    if (QListWidget* w = m_w.lists[std::size_t(l)]; w && w->count() > 0)
        delete w->takeItem(0);
}

void TServiceView::clearList(TServiceList l)
{
    if (QListWidget* w = m_w.lists[std::size_t(l)])
        w->clear();
}

void TServiceView::showConverter(const QString& dec, const QString& hex)
{
    SerwisDecEdit->setText(dec);
    SerwisHexEdit->setText(hex);
}

void TServiceView::showState(int index)
{
    if (m_w.stateCombo)
        m_w.stateCombo->setCurrentIndex(index);
}

void TServiceView::showCircleCaption(const QString& text)
{
    if (QPushButton* b = m_w.commands[std::size_t(TServiceCommand::DaneZKolkaButton)])
        b->setText(text);
}

void TServiceView::showChart(const std::array<QList<std::int64_t>, 5>& series)
{
    for (std::size_t k = 0; k < 5; ++k) {
        TLineSeries* s = m_w.chartSeries[k];
        if (!s)
            continue;
        std::vector<QPointF> punkty;
        punkty.reserve(std::size_t(series[k].size()));
        for (qsizetype i = 0; i < series[k].size(); ++i)
            punkty.emplace_back(double(i), double(series[k][i]));
        s->setPoints(std::move(punkty));
    }
}

void TServiceView::showSignalLevel(int level)
{
    if (m_w.signalLevel)
        m_w.signalLevel->setValue(std::clamp(level, m_w.signalLevel->minimum(), m_w.signalLevel->maximum()));
}

void TServiceView::showWeatherLabels(const std::vector<TWeatherLabel>& labels)
{
    for (const TWeatherLabel& e : labels) {
        auto* l = findChild<QLabel*>(e.Nazwa);
        if (!l)
            continue;
        l->setText(e.Tekst);
        if (e.Kolor == TWeatherColour::BlackColour)
            l->setStyleSheet(QStringLiteral("color: black"));
        else if (e.Kolor == TWeatherColour::GreyColour)
            l->setStyleSheet(QStringLiteral("color: rgb(128,128,128)"));
    }
}

void TServiceView::addCirclePoint(double x, double y)
{
    if (m_w.zylSeries)
        m_circlePending.emplace_back(x, y);
}

void TServiceView::removeOldestCirclePoints(int n)
{
    if (m_w.zylSeries)
        m_circleDrop = std::min(m_circleDrop + std::max(0, n), circlePointCount() + m_circleDrop);
}

int TServiceView::circlePointCount() const
{
    if (!m_w.zylSeries)
        return 0;
    return std::max(0, m_w.zylSeries->count() + int(m_circlePending.size()) - m_circleDrop);
}

void TServiceView::refreshCircle()
{
    if (!m_w.zylSeries || (m_circlePending.empty() && m_circleDrop == 0))
        return;
    std::vector<QPointF> pts = m_w.zylSeries->points();
    pts.insert(pts.end(), m_circlePending.begin(), m_circlePending.end());
    const auto drop = std::min<std::size_t>(std::size_t(m_circleDrop), pts.size());
    pts.erase(pts.begin(), pts.begin() + std::ptrdiff_t(drop));
    m_circlePending.clear();
    m_circleDrop = 0;
    m_w.zylSeries->setPoints(std::move(pts));
}

void TServiceView::drawReferenceCircle()
{
    if (!m_w.circleSeries)
        return;
    std::vector<QPointF> kolo;
    kolo.reserve(361);
    for (int k = 0; k <= 360; ++k) {
        const double a = k * std::numbers::pi / 180.0;
        kolo.emplace_back(2048.0 + 1800.0 * std::cos(a), 2048.0 + 1800.0 * std::sin(a));
    }
    m_w.circleSeries->setPoints(std::move(kolo));
}

// ---------------------------------------------------------------- connection tab

void TServiceView::buildConnectionTab()
{
    SerwisPolaczenieTabSheet = serviceTab(SerwisPageControl, "SerwisPolaczenieTabSheet", QStringLiteral("Połączenie"));
    QWidget* tab = SerwisPolaczenieTabSheet;
    auto* grid = new QGridLayout(tab);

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

    SerwisPolaczenieListBox = new QListWidget(tab);
    SerwisPolaczenieListBox->setObjectName(QStringLiteral("SerwisPolaczenieListBox"));
    grid->addWidget(SerwisPolaczenieListBox, 0, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 2);

    SerwisPolaczenieRozlaczButton->setEnabled(false);

    connect(SerwisPolaczeniePolaczButton, &QPushButton::clicked, this, &TServiceView::connectClicked);
    connect(SerwisPolaczenieRozlaczButton, &QPushButton::clicked, this, &TServiceView::disconnectClicked);
    connect(SerwisPolaczenieResetButton, &QPushButton::clicked, this, &TServiceView::resetClicked);
    connect(SerwisPolaczenieLoadButton, &QPushButton::clicked, this, &TServiceView::loadClicked);
    connect(SerwisPolaczenieSzukajButton, &QPushButton::clicked, this, &TServiceView::searchClicked);
    connect(SerwisUSBResetButton, &QPushButton::clicked, this, &TServiceView::usbResetClicked);
    for (QRadioButton* r :
         {SerwisPolaczenieUSBRadioButton, SerwisPolaczenieRSRadioButton, SerwisPolaczenieSymulatorRadioButton})
        connect(r, &QRadioButton::clicked, this, &TServiceView::linkClicked);
    connect(SerwisPolaczenieUrzadzeniaListBox, &QListWidget::itemSelectionChanged, this, [this] {
        const QListWidgetItem* item = SerwisPolaczenieUrzadzeniaListBox->currentItem();
        Q_EMIT deviceSelected(item && item->isSelected() ? SerwisPolaczenieUrzadzeniaListBox->row(item) : -1);
    });
}

void TServiceView::showDevices(const QStringList& lines, int selected)
{
    QListWidget* w = SerwisPolaczenieUrzadzeniaListBox;
    const QSignalBlocker blokada(w);
    w->clear();
    w->addItems(lines);
    w->setCurrentRow(selected >= 0 && selected < w->count() ? selected : -1);
}

TLinkRadio TServiceView::checkedLink() const
{
    if (SerwisPolaczenieSymulatorRadioButton->isChecked())
        return TLinkRadio::Symulator;
    if (SerwisPolaczenieRSRadioButton->isChecked())
        return TLinkRadio::Bluetooth;
    return TLinkRadio::USB;
}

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
    checkLink(r);
}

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
    SerwisPolaczenieProgressBar->setValue(std::clamp(position, 0, 100));
}

void TServiceView::showStatus(const QString& text)
{
    SerwisStatusBar->showMessage(text);
}

QString TServiceView::status() const
{
    return SerwisStatusBar->currentMessage();
}

// ---------------------------------------------------------------- version tab

void TServiceView::showVersion(TServiceVersionField field, const QString& text)
{
    switch (field) {
    case TServiceVersionField::SystemSerial:
        showValue(TServiceEdit::SerwisWersjaSNSystemRealSpinEdit, text.toDouble());
        return;
    case TServiceVersionField::AdcSerial:
        showValue(TServiceEdit::SerwisWersjaSNADCRealSpinEdit, text.toDouble());
        return;
    case TServiceVersionField::System: showText(TServiceLabel::SerwisWersjaSystemValueLabel, text); return;
    case TServiceVersionField::Adc: showText(TServiceLabel::SerwisWersjaADCValueLabel, text); return;
    case TServiceVersionField::Avr: showText(TServiceLabel::SerwisWersjaAVRValueLabel, text); return;
    case TServiceVersionField::Dsp: showText(TServiceLabel::SerwisWersjaDSPValueLabel, text); return;
    case TServiceVersionField::Board: showText(TServiceLabel::SerwisWersjaBoardValueLabel, text); return;
    case TServiceVersionField::Wireless: showText(TServiceLabel::SerwisWersjaSkyvaneValueLabel, text); return;
    }
}

QString TServiceView::version(TServiceVersionField field) const
{
    auto etykieta = [this](TServiceLabel l) {
        const QLabel* w = m_w.labels[std::size_t(l)];
        return w ? w->text() : QString();
    };
    auto liczba = [this](TServiceEdit e) {
        TRealSpinEdit* w = m_w.edits[std::size_t(e)];
        return w ? QString::number(qint64(std::llround(w->Value()))) : QString();
    };
    switch (field) {
    case TServiceVersionField::SystemSerial: return liczba(TServiceEdit::SerwisWersjaSNSystemRealSpinEdit);
    case TServiceVersionField::AdcSerial: return liczba(TServiceEdit::SerwisWersjaSNADCRealSpinEdit);
    case TServiceVersionField::System: return etykieta(TServiceLabel::SerwisWersjaSystemValueLabel);
    case TServiceVersionField::Adc: return etykieta(TServiceLabel::SerwisWersjaADCValueLabel);
    case TServiceVersionField::Avr: return etykieta(TServiceLabel::SerwisWersjaAVRValueLabel);
    case TServiceVersionField::Dsp: return etykieta(TServiceLabel::SerwisWersjaDSPValueLabel);
    case TServiceVersionField::Board: return etykieta(TServiceLabel::SerwisWersjaBoardValueLabel);
    case TServiceVersionField::Wireless: return etykieta(TServiceLabel::SerwisWersjaSkyvaneValueLabel);
    }
    return {};
}

} // namespace zyl
