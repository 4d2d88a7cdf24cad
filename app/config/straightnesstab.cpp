/*
 * Shows the straightness settings and writes them back. The constructor builds the controls,
 * Prepare fills them from the program settings and the global values, and Apply stores them again;
 * until then edits live only in the controls. The statistics choice is the exception: a click is
 * passed on at once to the positioning page's matching group. The method list is filled but never
 * read back.
 */
#include "app/config/straightnesstab.h"

#include "app/config/configwindow.h"
#include "app/config/positioningtabs.h"
#include "app/config/radiogroup.h"
#include "core/global.h"
#include "core/language.h"
#include "core/settings.h"
#include "ui/controls/realspinedit.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace zyl {

// The button group handed back through `buttons` belongs to the returned box and dies with it, so
// the caller must not delete it. Its ids follow the order of the three texts below, and that id is
// the number stored in the settings.
QGroupBox* BuildStatisticsGroup(QWidget* parent, const QString& name, QButtonGroup** buttons)
{
    auto* g = MakeRadioGroup(parent, name, QStringLiteral("Statistics"),
                             {QStringLiteral("Metoda &punktów końcowych"),
                              QStringLiteral("Metoda &najmniejszych kwadratów"), QStringLiteral("&Brak")});
    *buttons = RadioGroupIds(g);
    return g;
}

TStraightnessTab::TStraightnessTab(TMainConfigForm& window)
    : TConfigTab(window, QStringLiteral("StraightnessTabSheet"), QStringLiteral("Straightness"))
{
    m_statistics = BuildStatisticsGroup(body(), QStringLiteral("StraightnessStatisticsRadioGroup"),
                                        &m_statisticsButtons);
    bodyLayout()->addWidget(m_statistics);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    bodyLayout()->addLayout(grid);
    // Captions go in column 0; the matching control is added to column 1 of the same row by the
    // caller.
    auto label = [&](const QString& name, const QString& text, int row) {
        auto* l = new QLabel(text, body());
        l->setObjectName(name);
        grid->addWidget(l, row, 0);
    };
    label(QStringLiteral("StraightnessSeriesCountLabel"), QStringLiteral("Number of series"), 0);
    m_seriesCount = MakeRealEdit(body(), QStringLiteral("StraightnessSeriesCountRealSpinEdit"), 1, 10000, 1, 0);
    m_seriesCount->setMaximumWidth(160);
    grid->addWidget(m_seriesCount, 0, 1, Qt::AlignLeft);

    label(QStringLiteral("StraightnessAveraging3DLabel"), QStringLiteral("3D averaging"), 1);
    m_averaging3D = new QComboBox(body());
    m_averaging3D->setObjectName(QStringLiteral("StraightnessAveraging3DComboBox"));
    m_averaging3D->addItems({QStringLiteral("low"), QStringLiteral("normal"), QStringLiteral("high")});
    m_averaging3D->setMaximumWidth(160);
    grid->addWidget(m_averaging3D, 1, 1, Qt::AlignLeft);

    label(QStringLiteral("StraightnessAveragingLabel"), QStringLiteral("Averaging time [s]"), 2);
    m_averagingTime = MakeRealEdit(body(), QStringLiteral("StraightnessAveragingRealSpinEdit"), 1, 10, 1, 0);
    m_averagingTime->setMaximumWidth(160);
    grid->addWidget(m_averagingTime, 2, 1, Qt::AlignLeft);

    // Shown for reference only; the straightness page chooses the method.
    m_methods = new QListWidget(body());
    m_methods->setObjectName(QStringLiteral("StraightnessMethodListBox"));
    m_methods->hide();
    bodyLayout()->addWidget(m_methods);
}

void TStraightnessTab::Prepare()
{
    // The method names in the window's language.
    m_methods->clear();
    // The stored method is used below as the row number, so the order of these names has to follow
    // the method's values. The last line reuses the 3D text with a suffix.
    m_methods->addItems({WyswietlString(QStringLiteral("InfoKatowa"), QStringLiteral("Angular")),
                         WyswietlString(QStringLiteral("InfoWoll"), QStringLiteral("Wollaston")),
                         WyswietlString(QStringLiteral("Info3D"), QStringLiteral("3D")),
                         WyswietlString(QStringLiteral("InfoPitch"), QStringLiteral("Pitch/yaw")),
                         WyswietlString(QStringLiteral("Info3D"), QStringLiteral("3D")) + QStringLiteral(" ABS")});
    const TSettingsValues& s = ProgramSettings();
    m_methods->setCurrentRow(int(s.Prostoliniowosc_Metoda));

    // A stored number without a button changes nothing in the group, see setStatisticsIndex.
    setStatisticsIndex(s.Prostoliniowosc_Rodzaj_Statystyki);
    m_seriesCount->SetValue(Prostoliniowosc_Liczba_Cykl);
    m_averaging3D->setCurrentIndex(int(straightness3DAvg.load()));
    m_averagingTime->SetValue(ProstoliniowoscCzasUsredeniania3D);
    // Only a user's click emits idClicked; checking a button from code does not. The mirrored
    // group can therefore be set without the two pages calling each other in a circle.
    connect(m_statisticsButtons, &QButtonGroup::idClicked, this,
            [this](int id) { window().positioningTab().setStatisticsIndex(id); });
}

void TStraightnessTab::Apply()
{
    TSettingsValues& s = ProgramSettings();
    // With no button checked the id is -1 and the stored statistics stay as they are.
    if (const int i = statisticsIndex(); i >= 0)
        s.Prostoliniowosc_Rodzaj_Statystyki = i;
    Prostoliniowosc_Liczba_Cykl = seriesCount();
    // The combo box index is stored as the averaging level, so its item order must match the
    // enumeration. An index outside low..high, such as -1 for no choice, keeps the old level.
    if (const int i = m_averaging3D->currentIndex(); i >= _s3d_avg_low && i <= _s3d_avg_high)
        straightness3DAvg = TStraightness3DAvg(i);
    // The fraction is dropped, not rounded: 3.9 would be stored as 3.
    ProstoliniowoscCzasUsredeniania3D = std::int32_t(std::trunc(EditValue(m_averagingTime)));
}

// Apply stores this same result, so a caller asking earlier sees the number that would be set,
// truncated alike.
std::int32_t TStraightnessTab::seriesCount() const
{
    return std::int32_t(std::trunc(EditValue(m_seriesCount)));
}

int TStraightnessTab::statisticsIndex() const
{
    return m_statisticsButtons->checkedId();
}

void TStraightnessTab::setStatisticsIndex(int index)
{
    // An unknown id yields no button, and the present choice then stays checked.
    if (QAbstractButton* b = m_statisticsButtons->button(index))
        b->setChecked(true);
}

} // namespace zyl
