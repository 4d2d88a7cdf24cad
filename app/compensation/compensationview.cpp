#include "app/compensation/compensationview.h"

#include "ui/controls/realspinedit.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// A caption up to its parameter number (" [3620]"), when one follows the text.
QString withoutNumber(const QString& s)
{
    const qsizetype i = s.indexOf(QStringLiteral(" ["));
    return i >= 1 ? s.left(i) : s;
}

const TKompNumber* numberOf(TKomp k)
{
    for (const TKompNumber& n : KompNumbers())
        if (n.key == k)
            return &n;
    return nullptr;
}

} // namespace

TTabelaKompensacjiView::TTabelaKompensacjiView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabelaKompensacjiView"));
    auto* glowny = new QHBoxLayout(this);

    // ---- the parameters on the left, one width for every format's panel
    auto* parametry = new QWidget(this);
    parametry->setObjectName(QStringLiteral("ParametryPanel"));
    parametry->setFixedWidth(360);
    auto* lewa = new QVBoxLayout(parametry);
    lewa->setContentsMargins(0, 0, 0, 0);
    glowny->addWidget(parametry, 0);
    lewa->addWidget(caption(QStringLiteral("ParametryFormatLabel"), tr("Controller"), this));
    lewa->addWidget(combo(TKomp::Format, this));

    ParametryPageControl = new QStackedWidget(this);
    ParametryPageControl->setObjectName(QStringLiteral("ParametryPageControl"));
    m_pages[std::size_t(TKompPage::General)] = buildGeneral();
    m_pages[std::size_t(TKompPage::SiemensCEC)] = buildSiemensCEC();
    m_pages[std::size_t(TKompPage::DeltaTau)] = buildDeltaTau();
    m_pages[std::size_t(TKompPage::UCC2)] = buildUCC2();
    // The Mitsubishi panel sits on the general page, whose machine unit and
    // reverse box its table reads.
    m_pages[std::size_t(TKompPage::Mitsubishi)] = new QWidget;
    m_pages[std::size_t(TKompPage::Mitsubishi)]->setObjectName(QStringLiteral("MitsubishiTabSheet"));
    m_pages[std::size_t(TKompPage::HHCross)] = buildHHCross();
    m_pages[std::size_t(TKompPage::Siemens840c)] = new QWidget;
    m_pages[std::size_t(TKompPage::Siemens840c)]->setObjectName(QStringLiteral("Siemens840cTabSheet"));
    m_pages[std::size_t(TKompPage::None)] = new QWidget;
    m_pages[std::size_t(TKompPage::None)]->setObjectName(QStringLiteral("EmptyTabSheet"));
    for (QWidget* p : m_pages)
        ParametryPageControl->addWidget(p);
    lewa->addWidget(ParametryPageControl);

    ErrorUnitRadioGroup = new QGroupBox(tr("Unit"), this);
    ErrorUnitRadioGroup->setObjectName(QStringLiteral("ErrorUnitRadioGroup"));
    new QGridLayout(ErrorUnitRadioGroup);
    m_errorUnits = new QButtonGroup(this);
    connect(m_errorUnits, &QButtonGroup::idClicked, this, [this](int id) {
        if (!m_setting)
            Q_EMIT errorUnitChosen(id);
    });
    m_w[std::size_t(TKomp::ErrorUnitGroup)] = ErrorUnitRadioGroup;
    lewa->addWidget(ErrorUnitRadioGroup);

    auto* typy = new QHBoxLayout;
    typy->addWidget(label(TKomp::TypLabel, tr("Type"), this));
    typy->addWidget(combo(TKomp::SiemensTyp, this), 1);
    typy->addWidget(combo(TKomp::FanucTyp, this), 1);
    typy->addWidget(combo(TKomp::HeidenhainTyp, this), 1);
    lewa->addLayout(typy);
    lewa->addWidget(buildDPPanel());
    lewa->addStretch(1);

    // ---- the text on the right
    auto* prawa = new QVBoxLayout;
    glowny->addLayout(prawa, 1);
    TabelaKompensacjiTabControl = new QTabBar(this);
    TabelaKompensacjiTabControl->setObjectName(QStringLiteral("TabelaKompensacjiTabControl"));
    TabelaKompensacjiTabControl->setExpanding(false);
    connect(TabelaKompensacjiTabControl, &QTabBar::currentChanged, this, [this](int i) {
        if (!m_setting)
            Q_EMIT tabChosen(i);
    });
    prawa->addWidget(TabelaKompensacjiTabControl);
    TabelaKompensacjiMemo = new QPlainTextEdit(this);
    TabelaKompensacjiMemo->setObjectName(QStringLiteral("TabelaKompensacjiMemo"));
    TabelaKompensacjiMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    TabelaKompensacjiMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    TabelaKompensacjiMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TabelaKompensacjiMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(TabelaKompensacjiMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            Q_EMIT memoEdited(TabelaKompensacjiMemo->toPlainText());
    });
    prawa->addWidget(TabelaKompensacjiMemo, 1);
    QLabel* komunikat = label(TKomp::Message, QString(), this);
    komunikat->setWordWrap(true);
    komunikat->setStyleSheet(QStringLiteral("color: #b00000;"));
    prawa->addWidget(komunikat);
    auto* przyciski = new QHBoxLayout;
    przyciski->addWidget(button(TKomp::Print, tr("&Print"), this));
    przyciski->addWidget(button(TKomp::Preview, tr("Pre&view"), this));
    przyciski->addStretch(1);
    przyciski->addWidget(button(TKomp::Save, tr("&Save"), this));
    przyciski->addWidget(button(TKomp::Close, tr("C&lose"), this));
    prawa->addLayout(przyciski);
}

TTabelaKompensacjiView::~TTabelaKompensacjiView() = default;

// ---------------------------------------------------------------- building

QComboBox* TTabelaKompensacjiView::combo(TKomp k, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(KompName(k)));
    connect(c, &QComboBox::currentIndexChanged, this, [this, k](int i) {
        if (!m_setting)
            Q_EMIT chosen(k, i);
    });
    m_w[std::size_t(k)] = c;
    return c;
}

QAbstractButton* TTabelaKompensacjiView::check(TKomp k, const QString& text, QWidget* parent, bool radio)
{
    QAbstractButton* b = radio ? static_cast<QAbstractButton*>(new QRadioButton(text, parent))
                               : static_cast<QAbstractButton*>(new QCheckBox(text, parent));
    b->setObjectName(QString::fromLatin1(KompName(k)));
    connect(b, &QAbstractButton::clicked, this, [this, k](bool on) {
        if (!m_setting)
            Q_EMIT checked(k, on);
    });
    m_w[std::size_t(k)] = b;
    return b;
}

TCustomRealSpinEdit* TTabelaKompensacjiView::number(TKomp k, QWidget* parent)
{
    const TKompNumber* n = numberOf(k);
    TCustomRealSpinEdit* e = nullptr;
    auto emitValue = [this, k] {
        if (!m_setting)
            if (auto* ed = qobject_cast<TCustomRealSpinEdit*>(at(k)))
                Q_EMIT confirmed(k, ed->Value());
    };
    if (n && n->newer) {
        auto* r = new TRealSpinEdit(parent);
        connect(r, &TRealSpinEdit::Confirm, this, emitValue);
        e = r;
    } else {
        auto* r = new TOldRealSpinEdit(parent);
        connect(r, &TCustomRealSpinEdit::Exit, this, emitValue);
        e = r;
    }
    connect(e, &TCustomRealSpinEdit::UpDownChange, this, emitValue);
    e->setObjectName(QString::fromLatin1(KompName(k)));
    if (n) {
        e->SetPrecision(n->decimals);
        e->SetMinValue(n->lo);
        e->SetMaxValue(n->hi);
        e->SetMinus(n->lo < 0);
        e->SetValue(n->design);
    }
    m_w[std::size_t(k)] = e;
    return e;
}

QLabel* TTabelaKompensacjiView::label(TKomp k, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(KompName(k)));
    m_w[std::size_t(k)] = l;
    return l;
}

QLabel* TTabelaKompensacjiView::caption(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QPushButton* TTabelaKompensacjiView::button(TKomp k, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(KompName(k)));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, k] { Q_EMIT clicked(k); });
    m_w[std::size_t(k)] = b;
    return b;
}

void TTabelaKompensacjiView::row(QGridLayout* g, QWidget* c, QWidget* w)
{
    const int r = g->rowCount();
    if (c)
        g->addWidget(c, r, 0);
    g->addWidget(w, r, 1);
}

QWidget* TTabelaKompensacjiView::buildGeneral()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("GeneralTabSheet"));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);

    auto* s840c = new QGroupBox(p);
    s840c->setObjectName(QStringLiteral("Siemens840cPanel"));
    s840c->setFlat(true);
    m_w[std::size_t(TKomp::S840cPanel)] = s840c;
    auto* g840 = new QGridLayout(s840c);
    row(g840, caption(QStringLiteral("Siemens840cAxisLabel"), tr("Axis Id"), s840c), number(TKomp::S840cAxis, s840c));
    row(g840, caption(QStringLiteral("Siemens840cMSLabel"), tr("MS Unit"), s840c), number(TKomp::S840cMS, s840c));
    row(g840, caption(QStringLiteral("Siemens840cCompensationValueLabel"), tr("Compensation value [MS]"), s840c),
        number(TKomp::S840cValue, s840c));
    row(g840, caption(QStringLiteral("Siemens840cReferenceOffsetLabel"), tr("Reference point offset"), s840c),
        number(TKomp::S840cOffset, s840c));
    row(g840, nullptr, button(TKomp::S840cCalc, tr("calc"), s840c));
    v->addWidget(s840c);
    v->addWidget(buildMitsubishi(p));

    auto* g = new QGridLayout;
    v->addLayout(g);
    row(g, label(TKomp::BasePointLabel, tr("Base point"), p), combo(TKomp::BasePoint, p));
    row(g, nullptr, check(TKomp::Negative, tr("Negative"), p));
    row(g, nullptr, check(TKomp::Reverse, tr("Reverse the measuring points"), p));
    row(g, nullptr, check(TKomp::AbsoluteValue, tr("Absolute value"), p));
    row(g, label(TKomp::ResolutionLabel, tr("Machine unit"), p), number(TKomp::MachineUnit, p));
    row(g, label(TKomp::AxisLabel, tr("Axis"), p), combo(TKomp::Axis, p));
    auto* alias = new QLineEdit(p);
    alias->setObjectName(QString::fromLatin1(KompName(TKomp::AxisAlias)));
    connect(alias, &QLineEdit::editingFinished, this, [this, alias] {
        if (!m_setting)
            Q_EMIT textEdited(TKomp::AxisAlias, alias->text());
    });
    m_w[std::size_t(TKomp::AxisAlias)] = alias;
    row(g, label(TKomp::AliasLabel, tr("Axis alias"), p), alias);
    row(g, label(TKomp::SystemLabel, tr("Measuring system"), p), combo(TKomp::System, p));
    row(g, label(TKomp::OffsetLabel, tr("Data offset"), p), number(TKomp::FanucOffset, p));
    v->addStretch(1);
    return p;
}

QWidget* TTabelaKompensacjiView::buildSiemensCEC()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("SiemensCECTabSheet"));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    auto* poz = new QGroupBox(tr("Positioning CEC"), p);
    poz->setObjectName(QStringLiteral("SiemensCECPositioningGroupBox"));
    auto* g1 = new QGridLayout(poz);
    row(g1, caption(QStringLiteral("Table1Label"), tr("Table 1:"), poz), combo(TKomp::Table1, poz));
    row(g1, caption(QStringLiteral("Table2Label"), tr("Table 2:"), poz), combo(TKomp::Table2, poz));
    row(g1, caption(QStringLiteral("AxisLabel"), tr("Axis:"), poz), combo(TKomp::CecAxis, poz));
    row(g1, nullptr, check(TKomp::CecUnidirectional, tr("unidirectional"), poz));
    v->addWidget(poz);
    auto* pro = new QGroupBox(tr("Straightness CEC"), p);
    pro->setObjectName(QStringLiteral("SiemensCECStraightnessGroupBox"));
    auto* g2 = new QGridLayout(pro);
    row(g2, caption(QStringLiteral("TableHorizontalLabel"), tr("Table 3:"), pro), combo(TKomp::TableHorizontal, pro));
    row(g2, caption(QStringLiteral("TableVerticalLabel"), tr("Table 4:"), pro), combo(TKomp::TableVertical, pro));
    row(g2, caption(QStringLiteral("AxisHorizontalLabel"), tr("Axis - horizontal:"), pro),
        combo(TKomp::CecAxisHorizontal, pro));
    row(g2, caption(QStringLiteral("AxisVerticalLabel"), tr("Axis - vertical:"), pro), combo(TKomp::CecAxisVertical, pro));
    v->addWidget(pro);
    v->addWidget(button(TKomp::CecRefresh, tr("Refresh"), p));
    v->addStretch(1);
    return p;
}

QWidget* TTabelaKompensacjiView::buildDeltaTau()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("DeltaTauTabSheet"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    row(g, caption(QStringLiteral("DeltaTauAxisNumberLabel"), tr("Axis number"), p), combo(TKomp::DeltaTauAxis, p));
    row(g, caption(QStringLiteral("CtsPerUnitsLabel"), tr("cts / mm"), p), number(TKomp::CtsPerUnits, p));
    row(g, nullptr, button(TKomp::DeltaTauRefresh, tr("Refresh"), p));
    g->setRowStretch(g->rowCount(), 1);
    return p;
}

QWidget* TTabelaKompensacjiView::buildUCC2()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("UCC2TabSheet"));
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    const struct {
        TKomp k;
        const char* name;
        const char* text;
    } pola[] = {
        {TKomp::UCC2SensorOffsetX, "UCC2SensorOffsetXLabel", "SensorOffset X"},
        {TKomp::UCC2SensorOffsetY, "UCC2SensorOffsetYLabel", "SensorOffset Y"},
        {TKomp::UCC2SensorOffsetZ, "UCC2SensorOffsetZLabel", "SensorOffset Z"},
        {TKomp::UCC2DatumX, "UCC2DatumXLabel", "Datum X"},
        {TKomp::UCC2DatumY, "UCC2DatumYLabel", "Datum Y"},
        {TKomp::UCC2DatumZ, "UCC2DatumZLabel", "Datum Z"},
        {TKomp::UCC2NiepewnoscA, "UCC2NiepewnoscALabel", "Uncertainty(A)"},
        {TKomp::UCC2NiepewnoscB, "UCC2NiepewnoscBLabel", "Uncertainty(B(mm/m))"},
    };
    for (const auto& q : pola)
        row(g, caption(QString::fromLatin1(q.name), tr(q.text), p), number(q.k, p));
    row(g, caption(QStringLiteral("UCC2DirectionLabel"), tr("Direction"), p), combo(TKomp::UCC2Direction, p));
    g->setRowStretch(g->rowCount(), 1);
    return p;
}

QWidget* TTabelaKompensacjiView::buildMitsubishi(QWidget* parent)
{
    auto* p = new QGroupBox(parent);
    p->setObjectName(QStringLiteral("MitsubishiPanel"));
    p->setFlat(true);
    m_w[std::size_t(TKomp::MitsubishiPanel)] = p;
    auto* g = new QGridLayout(p);
    g->setContentsMargins(0, 0, 0, 0);
    row(g, caption(QStringLiteral("MitsubishiAxisLabel"), tr("Axis"), p), combo(TKomp::MitsubishiAxis, p));
    row(g, caption(QStringLiteral("MitsubishiFirstCalibrationPointIdLabel"), tr("First point number"), p),
        number(TKomp::MitsubishiFirstPoint, p));
    row(g, caption(QStringLiteral("MitsubishiBasePointLabel"), tr("Base point"), p), combo(TKomp::MitsubishiBasePoint, p));
    row(g, caption(QStringLiteral("MitsubishiScaleLabel"), tr("Scale"), p), number(TKomp::MitsubishiScale, p));
    row(g, nullptr, button(TKomp::MitsubishiRefresh, tr("Refresh"), p));
    return p;
}

QWidget* TTabelaKompensacjiView::buildHHCross()
{
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("HHCrossTabSheet"));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* group;
        const char* title;
        TKomp axis, sign;
    } osie[] = {
        {"HHMainAxisGroupBox", "Main axis", TKomp::HHMainAxis, TKomp::HHMainNegative},
        {"HHAux1AxisGroupBox", "Auxiliary axis 1", TKomp::HHAux1Axis, TKomp::HHAux1Negative},
        {"HHAux2AxisGroupBox", "Auxiliary axis 2", TKomp::HHAux2Axis, TKomp::HHAux2Negative},
    };
    for (const auto& o : osie) {
        auto* grupa = new QGroupBox(tr(o.title), p);
        grupa->setObjectName(QString::fromLatin1(o.group));
        auto* g = new QGridLayout(grupa);
        row(g, nullptr, combo(o.axis, grupa));
        row(g, nullptr, check(o.sign, tr("Negative"), grupa));
        if (o.axis == TKomp::HHMainAxis)
            row(g, caption(QStringLiteral("HHMainBasePointLabel"), tr("Base point"), grupa),
                combo(TKomp::HHMainBasePoint, grupa));
        v->addWidget(grupa);
    }
    v->addStretch(1);
    return p;
}

QWidget* TTabelaKompensacjiView::buildDPPanel()
{
    auto* p = new QGroupBox(tr("Compensation points"), this);
    p->setObjectName(QStringLiteral("DPPanel"));
    m_w[std::size_t(TKomp::DPPanel)] = p;
    auto* g = new QGridLayout(p);
    row(g, caption(QStringLiteral("StartPointLabel"), tr("Start position"), p), number(TKomp::StartPoint, p));
    row(g, caption(QStringLiteral("EndPointLabel"), tr("End position"), p), number(TKomp::EndPoint, p));
    row(g, check(TKomp::StepRadio, tr("Step"), p, true), number(TKomp::Step, p));
    row(g, check(TKomp::PointCountRadio, tr("Point count"), p, true), number(TKomp::PointCount, p));
    row(g, nullptr, button(TKomp::Update, tr("Update"), p));
    return p;
}

// ---------------------------------------------------------------- slots

void TTabelaKompensacjiView::showItems(TKomp k, const QStringList& items, int current)
{
    auto* c = qobject_cast<QComboBox*>(at(k));
    if (!c)
        return;
    m_setting = true;
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(current);
    m_setting = false;
}

void TTabelaKompensacjiView::showIndex(TKomp k, int current)
{
    if (auto* c = qobject_cast<QComboBox*>(at(k))) {
        m_setting = true;
        c->setCurrentIndex(current);
        m_setting = false;
    }
}

void TTabelaKompensacjiView::showChecked(TKomp k, bool on)
{
    if (auto* b = qobject_cast<QAbstractButton*>(at(k))) {
        m_setting = true;
        b->setChecked(on);
        m_setting = false;
    }
}

void TTabelaKompensacjiView::showValue(TKomp k, double v)
{
    if (auto* e = qobject_cast<TCustomRealSpinEdit*>(at(k))) {
        m_setting = true;
        e->SetValue(v);
        m_setting = false;
    }
}

void TTabelaKompensacjiView::showBounds(TKomp k, double lo, double hi)
{
    if (auto* e = qobject_cast<TCustomRealSpinEdit*>(at(k))) {
        e->SetMinValue(lo);
        e->SetMaxValue(hi);
    }
}

void TTabelaKompensacjiView::showText(TKomp k, const QString& text)
{
    m_setting = true;
    if (auto* l = qobject_cast<QLabel*>(at(k)))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(at(k)))
        e->setText(text);
    m_setting = false;
}

void TTabelaKompensacjiView::showControl(TKomp k, bool on)
{
    if (QWidget* w = at(k))
        w->setVisible(on);
}

void TTabelaKompensacjiView::enableControl(TKomp k, bool on)
{
    if (QWidget* w = at(k))
        w->setEnabled(on);
}

void TTabelaKompensacjiView::showHint(TKomp k, const QString& hint)
{
    if (QWidget* w = at(k)) {
        w->setToolTip(hint);
        w->setStatusTip(hint);
    }
}

void TTabelaKompensacjiView::showFormats(const QStringList& items, const QList<bool>& enabled, const QString& hint,
                                         int current)
{
    auto* c = qobject_cast<QComboBox*>(at(TKomp::Format));
    m_setting = true;
    c->clear();
    c->addItems(items);
    if (auto* model = qobject_cast<QStandardItemModel*>(c->model())) {
        for (int i = 0; i < items.size() && i < enabled.size(); ++i) {
            if (enabled[i])
                continue;
            QStandardItem* item = model->item(i);
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(hint);
        }
    }
    c->setCurrentIndex(current);
    m_setting = false;
}

void TTabelaKompensacjiView::showErrorUnits(const QStringList& items, int current)
{
    m_setting = true;
    for (QAbstractButton* b : m_errorUnits->buttons()) {
        m_errorUnits->removeButton(b);
        delete b;
    }
    auto* g = static_cast<QGridLayout*>(ErrorUnitRadioGroup->layout());
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], ErrorUnitRadioGroup);
        b->setObjectName(QStringLiteral("ErrorUnitRadioButton%1").arg(i));
        m_errorUnits->addButton(b, i);
        g->addWidget(b, i / 3, i % 3);
        b->setChecked(i == current);
    }
    m_setting = false;
}

void TTabelaKompensacjiView::showPage(TKompPage page)
{
    ParametryPageControl->setCurrentWidget(m_pages[std::size_t(page)]);
}

void TTabelaKompensacjiView::showTabs(const QStringList& tabs, int current)
{
    m_setting = true;
    while (TabelaKompensacjiTabControl->count() > 0)
        TabelaKompensacjiTabControl->removeTab(0);
    for (const QString& t : tabs)
        TabelaKompensacjiTabControl->addTab(t);
    TabelaKompensacjiTabControl->setCurrentIndex(current);
    m_setting = false;
}

void TTabelaKompensacjiView::showMemo(const QString& text)
{
    m_setting = true;
    TabelaKompensacjiMemo->setPlainText(text);
    m_setting = false;
}

void TTabelaKompensacjiView::showFanucNumbers(bool on)
{
    auto* baza = qobject_cast<QLabel*>(at(TKomp::BasePointLabel));
    auto* offset = qobject_cast<QLabel*>(at(TKomp::OffsetLabel));
    baza->setText(withoutNumber(baza->text()) + (on ? QStringLiteral(" [3620]") : QString()));
    offset->setText(withoutNumber(offset->text()) + (on ? QStringLiteral(" [3621]") : QString()));
}

} // namespace zyl
