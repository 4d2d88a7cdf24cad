/*
 * Lets the operator choose how the flatness map is laid out and with how many lines, and stores
 * that choice in the program settings. Prepare copies the stored method and counts into the
 * widgets and must run before the page is used, because the constructor sets neither limits nor
 * counts. From then on the widgets alone hold the pending choice: method() reads it back from the
 * buttons, and updateCountsState keeps the count fields in step with it. Apply is the one place
 * that writes the settings, and does so only after its checks and a possible question have passed.
 */
#include "app/config/flatnesstab.h"

#include "app/config/configwindow.h"
#include "app/mainform.h"
#include "app/menucommands.h"
#include "app/picturelibrary.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "measure/straightness/flatnessmap.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace zyl {

namespace {

// These limits bound each count on its own. Whether method and both counts together fit the map is
// decided in Apply by FlatnessMapLayoutError.
constexpr int kMinLines = 3;
constexpr int kMaxLines = 50;

} // namespace

TFlatnessTab::TFlatnessTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("FlatnessTabSheet"), QStringLiteral("Flatness"))
{
    auto* methods = new QGroupBox(QStringLiteral("Method"), body());
    methods->setObjectName(QStringLiteral("FlatnessMethodGroupBox"));
    auto* ml = new QHBoxLayout(methods);
    const char* const names[3] = {"FlatnessMethodMoodySpeedButton", "FlatnessMethodGridSpeedButton",
                                  "FlatnessMethodExtendedMoodySpeedButton"};
    const QString captions[3] = {QStringLiteral("Koperta"), QStringLiteral("Siatka"),
                                 QStringLiteral("Koperta rozszerzona")};
    // The index i doubles as the enumeration value, so names, captions, the pictures in Prepare
    // and the enumeration must keep one order: 0 envelope, 1 grid, 2 extended envelope.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(methods);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setText(captions[i]);
        b->setCheckable(true);
        // Checking one button releases its siblings under the same parent. With button 0 checked
        // below, one is down at any time, which method() relies on.
        b->setAutoExclusive(true);
        b->setMinimumWidth(120);
        ml->addWidget(b);
        m_methodButtons[i] = b;
        const auto metoda = TMapa_Plaskosci_Metoda(i);
        connect(b, &QToolButton::clicked, this, [this, metoda] { FlatnessMethodMoodySpeedButtonClick(metoda); });
    }
    ml->addStretch(1);
    m_methodButtons[0]->setChecked(true);
    bodyLayout()->addWidget(methods);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    bodyLayout()->addLayout(grid);
    // Builds one label and edit pair. The label's object name comes from the edit's:
    // FlatnessVerticalLinesRealSpinEdit gives FlatnessVerticalLinesLabel, so an edit's name must
    // keep that ending.
    auto row = [&](const QString& name, const QString& text, int r, QLabel** label) {
        *label = new QLabel(text, body());
        (*label)->setObjectName(QString(name).replace(QStringLiteral("RealSpinEdit"), QStringLiteral("Label")));
        auto* e = new TRealSpinEdit(body());
        e->setObjectName(name);
        e->SetPrecision(0);
        e->SetMinus(false);
        e->setMaximumWidth(160);
        grid->addWidget(*label, r, 0);
        grid->addWidget(e, r, 1, Qt::AlignLeft);
        return e;
    };
    m_vertical = row(QStringLiteral("FlatnessVerticalLinesRealSpinEdit"), QStringLiteral("Vertical lines"), 0,
                     &m_verticalLabel);
    m_horizontal = row(QStringLiteral("FlatnessHorizontalLinesRealSpinEdit"), QStringLiteral("Horizontal lines"), 1,
                       &m_horizontalLabel);
}

void TFlatnessTab::Prepare()
{
    const char* const glyphs[3] = {"koperta_small", "siatka_small", "koperta_rozszerzona_small"};
    for (int i = 0; i < 3; ++i) {
        QPixmap glyph;
        QToolButton* b = m_methodButtons[i];
        const QString n = QString::fromLatin1(glyphs[i]);
        // Existence is tested first, so a missing picture is never loaded. If any of the three
        // tests fails, the button falls back to its text alone.
        const bool ok = PictureExists(TPictureKind::Bitmap, n) && WyswietlBitmapa(glyph, n) && !glyph.isNull();
        b->setIcon(ok ? QIcon(glyph) : QIcon());
        if (ok)
            b->setIconSize(glyph.size().boundedTo(QSize(64, 40)));
        b->setToolButtonStyle(ok ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    }
    const TSettingsValues& s = ProgramSettings();
    for (TRealSpinEdit* e : {m_vertical, m_horizontal}) {
        e->SetMinValue(kMinLines);
        e->SetMaxValue(kMaxLines);
    }
    m_vertical->SetValue(s.Mapa_Plaskosci_Liczba_Pionowych);
    m_horizontal->SetValue(s.Mapa_Plaskosci_Liczba_Poziomych);
    const int m = int(s.Mapa_Plaskosci_Metoda);
    // A stored method outside 0 to 2 selects the envelope instead of indexing past the array: 3
    // and -1 both give button 0.
    m_methodButtons[m >= 0 && m < 3 ? m : 0]->setChecked(true);
    // Needed here because setChecked does not emit clicked, so the button handler has not run.
    updateCountsState();
}

TMapa_Plaskosci_Metoda TFlatnessTab::method() const
{
    if (m_methodButtons[0]->isChecked())
        return _mapa_koperta;
    if (m_methodButtons[1]->isChecked())
        return _mapa_siatka;
    return _mapa_koperta_rozszerzona;
}

void TFlatnessTab::FlatnessMethodMoodySpeedButtonClick(TMapa_Plaskosci_Metoda metoda)
{
    // After a click the button is already down; setting it again makes a direct call from code act
    // the same way.
    m_methodButtons[int(metoda)]->setChecked(true);
    updateCountsState();
}

void TFlatnessTab::updateCountsState()
{
    const bool counts = method() != _mapa_koperta;
    for (QWidget* w : std::initializer_list<QWidget*>{m_verticalLabel, m_vertical, m_horizontalLabel, m_horizontal})
        w->setEnabled(counts);
}

bool TFlatnessTab::mapHasMeasuredLines() const
{
    // With no map, or a page that does not offer IPageCommands, the answer is false and Apply asks
    // nothing.
    if (!form().Is_Mapa_Plaskosci)
        return false;
    const auto* strona = dynamic_cast<const IPageCommands*>(form().page(TPage::Flatness));
    return strona && strona->Is_PomiarMapaPlaskosci_OK();
}

void TFlatnessTab::Apply()
{
    TSettingsValues& s = ProgramSettings();
    const TMapa_Plaskosci_Metoda metoda = method();
    // The edits give floating point values, so they are rounded to the nearest whole line. The
    // counts are read, compared and stored for the envelope too, although their fields are
    // disabled then.
    const auto pionowe = std::int32_t(std::lround(EditValue(m_vertical)));
    const auto poziome = std::int32_t(std::lround(EditValue(m_horizontal)));
    const bool zmiana = metoda != s.Mapa_Plaskosci_Metoda || pionowe != s.Mapa_Plaskosci_Liczba_Pionowych
                        || poziome != s.Mapa_Plaskosci_Liczba_Poziomych;
    // Nothing to change, nothing to ask about the measured lines.
    if (!zmiana)
        return;
    // A pattern the store cannot hold is refused here, not when its lines
    // are measured.
    if (!FlatnessMapLayoutError({metoda, poziome, pionowe}).empty()) {
        ShowWarning(WyswietlString(QStringLiteral("InfoMapPlasZaDuzo"),
                                   QStringLiteral("The flatness map holds at most 100 lines: reduce the number of lines.")));
        return;
    }
    // The question appears only when measured lines exist. Any answer but Yes leaves all three
    // settings as they were.
    if (mapHasMeasuredLines()
        && messenger().ask(TMsgKind::Warning, WyswietlString(QStringLiteral("ErrUwag"), QStringLiteral("Warning")),
                           WyswietlString(QStringLiteral("InfoZmianMetMapPlas")), TMsgButtons::YesNo)
               != TMsgAnswer::Yes)
        return;
    // Written together and last, so an early return above never leaves half a change behind.
    s.Mapa_Plaskosci_Metoda = metoda;
    s.Mapa_Plaskosci_Liczba_Pionowych = pionowe;
    s.Mapa_Plaskosci_Liczba_Poziomych = poziome;
}

} // namespace zyl
