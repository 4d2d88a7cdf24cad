#include "app/dialogs/straightnessoptics.h"

#include "app/log.h"
#include "app/mainform.h"
#include "app/picturelibrary.h"
#include "app/config/radiogroup.h"
#include "core/global.h"
#include "core/language.h"
#include "core/numberformat.h"
#include "link/signalthread.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zyl {

// ---------------------------------------------------------------- confirm picture

QPixmap ApplyPicture(bool active)
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor kolo = active ? QColor(0x2e, 0x9d, 0x3a) : QColor(0xb8, 0xb8, 0xb8);
    g.setPen(QPen(kolo.darker(130), 2));
    g.setBrush(kolo);
    g.drawEllipse(QRectF(3, 3, 42, 42));
    QPainterPath ptaszek;
    ptaszek.moveTo(14, 25);
    ptaszek.lineTo(21, 32);
    ptaszek.lineTo(35, 16);
    g.setPen(QPen(active ? Qt::white : QColor(0xe8, 0xe8, 0xe8), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.setBrush(Qt::NoBrush);
    g.drawPath(ptaszek);
    return p;
}

void ShowApplyPicture(QToolButton* button, bool active)
{
    if (!button)
        return;
    button->setIcon(QIcon(ApplyPicture(active)));
    button->setIconSize(QSize(48, 48));
}

namespace {

class TEnterConfirms : public QObject {
public:
    TEnterConfirms(QDialog* dialog, QAbstractButton* confirm) : QObject(dialog), m_confirm(confirm)
    {
        dialog->installEventFilter(this);
    }

protected:
    // The dialog sees the key only after its focused control let it pass.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (!enter || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(watched, e);
        if (m_confirm && m_confirm->isEnabled() && m_confirm->isVisibleTo(static_cast<QWidget*>(parent())))
            m_confirm->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_confirm;
};

QToolButton* newApplyButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("ApplyImage"));
    b->setAutoRaise(true);
    ShowApplyPicture(b, false);
    return b;
}

void defaultBeep() { QApplication::beep(); }

} // namespace

void ConfirmOnEnter(QDialog* dialog, QAbstractButton* confirm)
{
    new TEnterConfirms(dialog, confirm);
}

// ---------------------------------------------------------------- optics coefficient

TProstoliniowoscWspolczynnikiForm::TProstoliniowoscWspolczynnikiForm(double& coefficient, QWidget* parent)
    : QDialog(parent), m_coefficient(coefficient)
{
    setObjectName(QStringLiteral("ProstoliniowoscWspolczynnikiForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Angular optics"));

    WspolczynnikRadioGroup = MakeRadioGroup(this, QStringLiteral("WspolczynnikRadioGroup"), QStringLiteral("Optics"),
                                            {QStringLiteral("QV1"), QStringLiteral("QV1"), QStringLiteral("QV1"),
                                             QStringLiteral("custom")});
    WspolczynnikRealSpinEdit = new TOldRealSpinEdit(this);
    WspolczynnikRealSpinEdit->setObjectName(QStringLiteral("WspolczynnikRealSpinEdit"));
    WspolczynnikRealSpinEdit->SetPrecision(2);
    WspolczynnikRealSpinEdit->SetIncrement(1.0);
    OpticsImage = NewLabel(this, "OpticsImage", QString());
    OpticsImage->setAlignment(Qt::AlignCenter);
    ApplyImage = newApplyButton(this);

    auto* prawa = new QVBoxLayout;
    prawa->addWidget(OpticsImage, 1);
    prawa->addWidget(WspolczynnikRealSpinEdit);
    auto* gora = new QHBoxLayout;
    gora->addWidget(WspolczynnikRadioGroup);
    gora->addLayout(prawa);
    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(ApplyImage);
    auto* glowny = new QVBoxLayout(this);
    glowny->addLayout(gora);
    glowny->addLayout(dol);

    connect(RadioGroupIds(WspolczynnikRadioGroup), &QButtonGroup::idClicked, this,
            [this](int item) { WspolczynnikRadioGroupClick(item); });
    connect(ApplyImage, &QToolButton::clicked, this, [this] { ApplyImageClick(); });
    ConfirmOnEnter(this, ApplyImage);

    WczytajJezyk(this);

    // The opening state: no optics chosen, the edit waits with the common value.
    SetRadioGroupIndex(WspolczynnikRadioGroup, -1);
    WspolczynnikRealSpinEdit->SetMinValue(5.0);
    WspolczynnikRealSpinEdit->SetMaxValue(1000.0);
    WspolczynnikRealSpinEdit->SetValue(30.0);
    WspolczynnikRealSpinEdit->setEnabled(false);
    WyswietlPNG(OpticsImage, QStringLiteral("angular_h"));
    m_applyActive = false;
    ShowApplyPicture(ApplyImage, false);
    ApplyImage->setEnabled(false);
}

void TProstoliniowoscWspolczynnikiForm::WspolczynnikRadioGroupClick(int item)
{
    if (item < 0 || item > 3) {
        WspolczynnikRealSpinEdit->setEnabled(false);
        m_applyActive = false;
        ShowApplyPicture(ApplyImage, false);
        ApplyImage->setEnabled(false);
        return;
    }
    if (item < 3) {
        WspolczynnikRealSpinEdit->SetValue(kOpticsCoefficients[item]);
        WspolczynnikRealSpinEdit->setEnabled(false);
    } else {
        WspolczynnikRealSpinEdit->SetValue(kOpticsCoefficients[0]);
        WspolczynnikRealSpinEdit->setEnabled(true);
    }
    m_applyActive = true;
    ShowApplyPicture(ApplyImage, true);
    ApplyImage->setEnabled(true);
}

void TProstoliniowoscWspolczynnikiForm::ApplyImageClick()
{
    // The button takes no focus: a number the edits change now is shown
    // with its note before the window takes it.
    if (SettleNumberFields(this))
        return;
    if (!m_applyActive)
        return;
    TOldRealSpinEdit* e = WspolczynnikRealSpinEdit;
    // A typed value outside the range is brought into it: the signal thread
    // divides by this coefficient.
    m_coefficient = e->CheckValue(e->Value());
    accept();
}

bool ProstoliniowoscWspolczynnikiOn(TMainForm& form, bool wollaston, TOpticsCoefficientHooks hooks)
{
    bool ok = false;
    try {
        TProstoliniowoscWspolczynnikiForm f(form.Wsp_Optyki_Katowej, &form);
        f.wollaston = wollaston;
        (hooks.beep ? hooks.beep : defaultBeep)();
        const int wynik = hooks.exec ? hooks.exec(f) : f.exec();
        ok = wynik == QDialog::Accepted;
    } catch (const std::exception& e) {
        logCaught(zylApp(), "optics coefficient dialog", e);
    }
    PierwszeUruchomienieProstoliniowosciKatowe = false;
    return ok;
}

// ---------------------------------------------------------------- knob gauge

TKnobGauge::TKnobGauge(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(160, 160);
}

void TKnobGauge::Clear()
{
    m_hasValue = false;
    m_value = 0.0;
    update();
}

QString TKnobGauge::Figure() const
{
    return m_hasValue ? formatFixed(m_value, 1) + QLatin1Char('"') : QStringLiteral("---");
}

void TKnobGauge::SetValue(double asec)
{
    if (!std::isfinite(asec))
        return;
    m_hasValue = true;
    m_value = asec;
    update();
}

void TKnobGauge::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const double bok = std::min(width(), height()) - 8.0;
    const QPointF srodek(width() / 2.0, height() / 2.0);
    const double r = bok / 2.0;

    g.setPen(QPen(palette().color(QPalette::Mid), 2));
    g.setBrush(palette().color(QPalette::Base));
    g.drawEllipse(srodek, r, r);

    // The dial sweeps 270 degrees: -range at the lower left, +range at the
    // lower right, 0 straight up.
    auto kat = [](double v) {
        const double t = std::clamp(v / kGaugeRange, -1.0, 1.0);
        return (90.0 - 135.0 * t) * std::numbers::pi / 180.0;
    };
    g.setPen(QPen(palette().color(QPalette::Text), 1));
    for (int i = -5; i <= 5; ++i) {
        const double a = kat(i * kGaugeRange / 5.0);
        const double dl = i % 5 == 0 ? 0.18 : 0.09;
        const QPointF z(std::cos(a), -std::sin(a));
        g.drawLine(srodek + z * r * (1.0 - dl), srodek + z * r * 0.97);
    }
    // The decision marks.
    g.setPen(QPen(QColor(0xd0, 0x30, 0x30), 2));
    for (double v : {-25.0, 25.0}) {
        const double a = kat(v);
        const QPointF z(std::cos(a), -std::sin(a));
        g.drawLine(srodek + z * r * 0.78, srodek + z * r * 0.97);
    }

    const double a = kat(m_hasValue ? m_value : 0.0);
    const QPointF z(std::cos(a), -std::sin(a));
    g.setPen(QPen(m_hasValue ? QColor(0x20, 0x40, 0xa0) : palette().color(QPalette::Mid), 3, Qt::SolidLine,
                  Qt::RoundCap));
    g.drawLine(srodek, srodek + z * r * 0.8);
    g.setBrush(palette().color(QPalette::Text));
    g.drawEllipse(srodek, 4.0, 4.0);

    g.setPen(palette().color(QPalette::Text));
    const QRectF tekst(srodek.x() - r, srodek.y() + r * 0.3, 2 * r, r * 0.4);
    g.drawText(tekst, Qt::AlignCenter, Figure());
}

// ---------------------------------------------------------------- sign calibration

namespace {
QPointer<TStraightnessSignCalibrationForm> g_signForm;
} // namespace

TStraightnessSignCalibrationForm* StraightnessSignCalibrationWindow() { return g_signForm.data(); }

void StraightnessSignCalibrationReading(const TMeasuredValue& w, bool minusSign)
{
    // A reading without the signal could decide the sign by itself.
    if (w.typ != _kat || !w.signalOk || !g_signForm)
        return;
    g_signForm->UpdateValue(minusSign ? -w.Wartosc_Real : w.Wartosc_Real);
}

TStraightnessSignCalibrationForm::TStraightnessSignCalibrationForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StraightnessSignCalibrationForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    Chart = new TKnobGauge(this);
    Chart->setObjectName(QStringLiteral("Chart"));
    TipLabel = NewLabel(this, "TipLabel", QString());
    TipLabel->setWordWrap(true);
    TipLabel->setAlignment(Qt::AlignCenter);
    PushLabel = NewLabel(this, "PushLabel", QString());
    PushLabel->setAlignment(Qt::AlignCenter);
    QFont f = PushLabel->font();
    f.setBold(true);
    PushLabel->setFont(f);
    ApplyImage = newApplyButton(this);

    auto* dol = new QHBoxLayout;
    dol->addStretch(1);
    dol->addWidget(ApplyImage);
    auto* glowny = new QVBoxLayout(this);
    glowny->addWidget(TipLabel);
    glowny->addWidget(Chart, 1);
    glowny->addWidget(PushLabel);
    glowny->addLayout(dol);

    connect(ApplyImage, &QToolButton::clicked, this, [this] { ApplyImageClick(); });
    ConfirmOnEnter(this, ApplyImage);

    WczytajJezyk(this);
    setWindowTitle(WyswietlString(QStringLiteral("SignCalibration"), QStringLiteral("sign calibration")));
    TipLabel->setText(WyswietlString(QStringLiteral("calibrationMsg"),
                                     QStringLiteral("please touch the arrow on the QV1 optics")));
    PushLabel->setText(WyswietlString(QStringLiteral("pushMsg"), QStringLiteral("push")));
    Chart->Clear();
    FSign = _scs_undefined;
    ProstoliniowoscPierwszeUruchomienie = false;
    g_signForm = this;
}

TStraightnessSignCalibrationForm::~TStraightnessSignCalibrationForm()
{
    if (g_signForm == this)
        g_signForm.clear();
}

void TStraightnessSignCalibrationForm::UpdateValue(double value)
{
    if (!std::isfinite(value))
        return;
    if (!Chart->HasValue())
        FFirstValue = value;
    const double d = value - FFirstValue;
    if (FSign == _scs_undefined) {
        if (d > kDecisionAsec)
            FSign = _scs_plus;
        else if (d < -kDecisionAsec)
            FSign = _scs_minus;
        if (FSign != _scs_undefined) {
            (beep ? beep : defaultBeep)();
            m_applyActive = true;
            ShowApplyPicture(ApplyImage, true);
            TipLabel->setText(WyswietlString(QStringLiteral("calibrationOK"), QStringLiteral("calibration completed")));
        }
    }
    Chart->SetValue(d);
}

void TStraightnessSignCalibrationForm::ApplyImageClick()
{
    if (FSign != _scs_undefined)
        accept();
}

TStraightnessCalibrationSign StraightnessSignCalibrationOn(QWidget* parent, TSignCalibrationHooks hooks)
{
    if (g_signForm)
        return _scs_undefined;
    try {
        TStraightnessSignCalibrationForm f(parent);
        f.beep = hooks.beep;
        if (hooks.exec)
            hooks.exec(f);
        else
            f.exec();
        // The direction found counts however the window was closed.
        return f.Sign();
    } catch (const std::exception& e) {
        logCaught(zylApp(), "sign calibration dialog", e);
    }
    return _scs_undefined;
}

} // namespace zyl
