#include "app/pages/straightness/straightnessviewparts.h"

#include "core/language.h"
#include "core/settings.h"
#include "measure/geometry/flatnesspattern.h"
#include "ui/controls/flatnesspicture.h"

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

// ---------------------------------------------------------------- status bar

TStraightnessStatusBar::TStraightnessStatusBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ProstoliniowoscStatusBar"));
    setFrameShape(QFrame::StyledPanel);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 1, 2, 1);
    lay->setSpacing(0);
    for (std::size_t i = 0; i < m_panele.size(); ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("ProstoliniowoscStatusPanel") + QString::number(i));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // Clicks belong to the bar, which knows the panels.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        lay->addWidget(l, i + 1 == m_panele.size() ? 1 : 0);
        m_panele[i] = l;
    }

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ProstoliniowoscStatystykaPopupMenu"));
    auto* grupa = new QActionGroup(m_menu);
    const std::array<std::pair<const char*, QString>, 3> pozycje{{
        {"EndPointFittingMenuItem", L("InfoMetPunktKon", "End points")},
        {"LeastSquaresMenuItem", L("InforMetNajmKwad", "Least squares")},
        {"NoneMenuItem", L("InfoBrak", "None")},
    }};
    for (std::size_t i = 0; i < pozycje.size(); ++i) {
        QAction* a = m_menu->addAction(pozycje[i].second);
        a->setObjectName(QString::fromLatin1(pozycje[i].first));
        a->setCheckable(true);
        grupa->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { Q_EMIT statisticChosen(int(i)); });
    }
}

void TStraightnessStatusBar::showPanels(const QStringList& teksty, const QList<int>& szerokosci, bool pogrubiony)
{
    for (std::size_t i = 0; i < m_panele.size(); ++i) {
        const auto k = qsizetype(i);
        m_panele[i]->setText(teksty.value(k));
        // The last panel takes what is left.
        if (i + 1 < m_panele.size() && k < szerokosci.size())
            m_panele[i]->setFixedWidth(std::max(0, szerokosci[k]));
    }
    ProstoliniowoscStatusBarDrawPanel(pogrubiony);
}

void TStraightnessStatusBar::ProstoliniowoscStatusBarDrawPanel(bool pogrubiony)
{
    // Panel 2 (the method and the statistic) in bold while it says something
    // about measured data.
    QFont f = m_panele[2]->font();
    f.setBold(pogrubiony);
    m_panele[2]->setFont(f);
}

int TStraightnessStatusBar::panelAt(int x) const
{
    for (std::size_t i = 0; i < m_panele.size(); ++i)
        if (x < m_panele[i]->geometry().right())
            return int(i);
    return int(m_panele.size()) - 1;
}

void TStraightnessStatusBar::popupStatistic(QPoint globalna, int rodzaj)
{
    const QList<QAction*> a = m_menu->actions();
    if (rodzaj >= 0 && rodzaj < a.size())
        a[rodzaj]->setChecked(true);
    m_menu->popup(globalna);
}

void TStraightnessStatusBar::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    Q_EMIT clicked(panelAt(p.x()), mapToGlobal(p));
    QFrame::mousePressEvent(e);
}

void TStraightnessStatusBar::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    Q_EMIT widthChanged(contentsRect().width());
}

// ---------------------------------------------------------------- line panel

TStraightnessLinePanel::TStraightnessLinePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProstoliniowoscParametryPanel"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_linia = new QComboBox(this);
    m_linia->setObjectName(QStringLiteral("ProstoliniowoscParametryNrOsiComboBox"));
    connect(m_linia, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_ustawianie)
            Q_EMIT lineChosen(std::max(i, 0));
    });
    lay->addWidget(m_linia);
    m_mapa = new TFlatnessPicture(this);
    m_mapa->setObjectName(QStringLiteral("ProstoliniowoscParametryImage"));
    m_mapa->setMinimumSize(160, 130);
    m_mapa->OnLineClick = [this](int linia) { Q_EMIT mapClicked(linia); };
    lay->addWidget(m_mapa);
}

void TStraightnessLinePanel::showItems(const QStringList& pozycje, int wybrana)
{
    m_ustawianie = true;
    if (m_linia->count() != pozycje.size() || [&] {
            for (int i = 0; i < pozycje.size(); ++i)
                if (m_linia->itemText(i) != pozycje[i])
                    return true;
            return false;
        }()) {
        m_linia->clear();
        m_linia->addItems(pozycje);
    }
    m_linia->setCurrentIndex(wybrana >= 0 && wybrana < pozycje.size() ? wybrana : -1);
    m_ustawianie = false;
}

void TStraightnessLinePanel::showMap(int wybrana)
{
    // The extended envelope is drawn with no line marked: its lines are not
    // numbered as the store's lines are.
    m_mapa->MapaWyswietl(FlatnessMapPatternFromProgramState(), wybrana);
}

} // namespace zyl
