#include "app/pages/straightness/straightnesstableview.h"

#include "app/pages/straightness/straightnesstablecontroller.h"
#include "app/pages/tablepagebar.h"
#include "ui/controls/extstringgrid.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace zyl {

namespace {

const QColor kLightGray(221, 221, 221);

// Header row and number column bold on light grey, the rest regular on
// white; the text centred at the top of the cell.
void rysujKomorke(const TExtStringGrid& grid, QPainter* p, int kolumna, int wiersz, const QRect& r)
{
    const bool staly = kolumna == 0 || wiersz == 0;
    QFont f = grid.font();
    f.setBold(staly);
    p->setFont(f);
    p->fillRect(r, staly ? kLightGray : QColor(Qt::white));
    p->setPen(Qt::black);
    p->drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, grid.Cells(kolumna, wiersz));
}

// The columns share the visible width; one narrower than its widest text
// gets that text's width.
void szerokosciKolumn(TExtStringGrid& g)
{
    QFont gruba = g.font();
    gruba.setBold(true);
    const QFontMetrics zwykla(g.font());
    const QFontMetrics pogrubiona(gruba);
    const int udzial = std::max(0, g.ClientWidth()) / kStraightnessTableColumns;
    for (int c = 0; c < g.ColCount(); ++c) {
        int potrzeba = udzial;
        for (int r = 0; r < g.RowCount(); ++r) {
            const QFontMetrics& fm = (c == 0 || r == 0) ? pogrubiona : zwykla;
            potrzeba = std::max(potrzeba, fm.horizontalAdvance(g.Cells(c, r)) + 8);
        }
        g.SetColWidths(c, potrzeba);
    }
}

} // namespace

TStraightnessTableView::TStraightnessTableView(QWidget* parent)
    : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    auto* g = new TExtStringGrid(this);
    g->setObjectName(QStringLiteral("ProstoliniowoscTabelaStringGrid"));
    g->SetColCount(kStraightnessTableColumns);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetDefaultRowHeight(30);
    g->SetDefaultDrawing(false);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->SetColSizing(true);
    // Widths the operator set stay through refreshes until the window is
    // resized again.
    connect(g, &TExtStringGrid::ColumnSized, this, [this] { m_szerokosciOperatora = true; });
    g->SetOnDrawCell([g](QPainter* p, int c, int r, const QRect& rect, TGridDrawState) {
        rysujKomorke(*g, p, c, r, rect);
    });
    g->viewport()->installEventFilter(this);
    ProstoliniowoscTabelaStringGrid = g;
    lay->addWidget(g, 1);

    const TTablePageBar bar = AddTablePageBar(this, lay, QStringLiteral("ProstoliniowoscTabela"), m_panels);
    ProstoliniowoscTabelaPodgladButton = bar.preview;
    ProstoliniowoscTabelaDrukujButton = bar.print;
    ProstoliniowoscTabelaWrocButton = bar.back;
    ProstoliniowoscTabelaStatusBar = bar.statusBar;
    ProstoliniowoscTabelaStatusBar->installEventFilter(this);

    connect(ProstoliniowoscTabelaPodgladButton, &QPushButton::clicked, this, &TStraightnessTableView::previewClicked);
    connect(ProstoliniowoscTabelaDrukujButton, &QPushButton::clicked, this, &TStraightnessTableView::printClicked);
    connect(ProstoliniowoscTabelaWrocButton, &QPushButton::clicked, this, &TStraightnessTableView::backClicked);
}

int TStraightnessTableView::statusBarWidth() const
{
    return ProstoliniowoscTabelaStatusBar->width();
}

void TStraightnessTableView::showRows(const QList<QStringList>& wiersze)
{
    TExtStringGrid* g = ProstoliniowoscTabelaStringGrid;
    // The header row stays even without points.
    g->SetRowCount(std::max<int>(1, int(wiersze.size())));
    for (int r = 0; r < wiersze.size(); ++r)
        for (int c = 0; c < kStraightnessTableColumns; ++c)
            g->SetCells(c, r, c < wiersze[r].size() ? wiersze[r][c] : QString());
    if (!m_szerokosciOperatora)
        szerokosciKolumn(*g);
    g->viewport()->update();
}

void TStraightnessTableView::showStatus(const QStringList& teksty, const QList<int>& szerokosci)
{
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        QLabel* l = m_panels[i];
        const auto k = qsizetype(i);
        l->setText(k < teksty.size() ? teksty[k] : QString());
        if (k < szerokosci.size())
            l->setFixedWidth(std::max(0, szerokosci[k]));
    }
}

bool TStraightnessTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ProstoliniowoscTabelaStatusBar && event->type() == QEvent::Resize)
        Q_EMIT statusBarResized(ProstoliniowoscTabelaStatusBar->width());
    else if (ProstoliniowoscTabelaStringGrid && watched == ProstoliniowoscTabelaStringGrid->viewport()
             && event->type() == QEvent::Resize) {
        // Only a new width fits the columns again: the horizontal scroll bar
        // that a widened column brings changes the height alone.
        const auto* e = static_cast<QResizeEvent*>(event);
        if (e->size().width() != e->oldSize().width()) {
            m_szerokosciOperatora = false;
            szerokosciKolumn(*ProstoliniowoscTabelaStringGrid);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zyl
