/*
 * Edits a list of positioning points in a modal window and gives it back to the host on Apply. The
 * window works on its own copy, Punkty, which table edits, the generator and file loading change
 * before WyswietlPunkty redraws the table from it. Positions are stored in the base unit and
 * converted to m_unit for showing and typing. Table edits wait in a queue until the cell editor
 * has closed, so the button handlers first call ApplyCellChanges. A host must be set before
 * PunktyOn is called, or no window opens.
 */
#include "ui/dialogs/punkty.h"
#include "ui/controls/storedvalue.h"
#include "ui/log.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/numberformat.h"
#include "core/pointlist.h"
#include "core/readrefusal.h"
#include "core/poskonfig.h"
#include "core/textformat.h"
#include "core/savefile.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"
#include "ui/localize.h"
#include "platform/filedialog/filedialog.h"
#include "platform/filedialog/savedialog.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zyl {

namespace {

// Plain pointers that are not owned here: whoever sets them must keep the objects alive or set
// null again. Without a host PunktyOn returns false; without a start-point hook Apply just skips
// that step.
IPointsDialogHost* g_host = nullptr;
IPositioningStartPoint* g_start = nullptr;

constexpr int kPositionColumn = 1;

// A TColor (0x00BBGGRR) as a Qt colour.
QColor kolor(std::int32_t tcolor)
{
    // Red sits in the lowest byte, the reverse of Qt's own 0xRRGGBB order: 0x00FF8000 gives red 0,
    // green 128, blue 255.
    return QColor(tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF);
}

// Range of the position edits in the display unit.
void zakres(TDystans_Unit unit, double* lo, double* hi)
{
    // The three angular limits are one and the same angle: 360000 degrees times 3600 is 1.296e9,
    // and 360000 degrees in millionths of a radian is 6283185308, rounded up. Other units take
    // 50000 converted from the base unit. The range is symmetric about zero.
    double m;
    switch (unit) {
    case _mm:
        m = 50000.0;
        break;
    case _asec:
        m = 1.296e9;
        break;
    case _aurad:
        m = 6283185308.0;
        break;
    case _dyst_deg:
        m = 360000.0;
        break;
    default:
        m = DystToDystUnit(unit, 50000.0);
        break;
    }
    *lo = -m;
    *hi = m;
}

// Name of the method picture in the picture library.
QString nazwaObrazuMetody()
{
    // The one-directional flag matters for _poz_liniowa alone, which leaves the switch and is
    // settled by the return below; the other methods have a single picture.
    switch (Pozycjonowanie_Metoda.load()) {
    case _poz_pendulum:
        return QStringLiteral("pielgrzym_1");
    case _poz_pielgrzym_eff:
        return QStringLiteral("pielgrzym_2");
    case _poz_pielgrzym_std:
        return QStringLiteral("pielgrzym_3");
    case _poz_liniowa:
        break;
    }
    return Pozycjonowanie_Pomiar_Jednokierunkowy.load() ? QStringLiteral("liniowe_jednokierunkowe")
                                                        : QStringLiteral("liniowe");
}

// Language filters are written "text|patterns|text|patterns" with ';'
// between patterns; Qt wants "text (patterns);;text (patterns)".
void dodajFiltry(QStringList& out, QString delphi)
{
    // Turns "|All files (*.*)|*.*" into "All files (*)": the leading bar goes, the text is cut at
    // its bracket and the pattern is put in a new one.
    while (delphi.startsWith(u'|'))
        delphi.remove(0, 1);
    if (delphi.isEmpty())
        return;
    const QStringList parts = delphi.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString opis = parts.at(i);
        // Qt takes the patterns from the brackets, so the ones already in the text must go before
        // the real list is added.
        const qsizetype nawias = opis.indexOf(u'(');
        if (nawias >= 0)
            opis = opis.left(nawias);
        opis = opis.trimmed();
        QStringList wzorce;
        // A text without a pattern after it, as when the number of parts is odd, matches every
        // file.
        const QString wzorzec = i + 1 < parts.size() ? parts.at(i + 1) : QStringLiteral("*");
        for (QString w : wzorzec.split(u';', Qt::SkipEmptyParts)) {
            w = w.trimmed();
            // "*.*" means every file there, also those without a dot.
            wzorce << (w == QLatin1String("*.*") ? QStringLiteral("*") : w);
        }
        if (wzorce.isEmpty())
            wzorce << QStringLiteral("*");
        out << (opis.isEmpty() ? wzorce.join(u' ') : opis + QLatin1String(" (") + wzorce.join(u' ') + u')');
    }
}

// Gives an empty string when the open dialog is cancelled, which the callers take as "do nothing".
// Saving goes through a different dialog that wants the filters as a list, hence the split at
// ";;".
QString domyslnyWyborPliku(QWidget* parent, const TPointsFileRequest& z)
{
    if (z.zapis) {
        TSaveDialogRequest s;
        s.title = z.tytul;
        s.folder = z.katalog;
        s.filters = z.filtr.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        s.name = z.nazwa;
        s.defaultExtension = z.rozszerzenie;
        return AskSavePath(parent, s);
    }
    TFileDialog d(parent, z.tytul, z.katalog, z.filtr);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles().value(0);
}

QPushButton* przycisk(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter in an edit or the table must not press a button behind the operator's back.
    b->setAutoDefault(false);
    return b;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

TOldRealSpinEdit* edycja(QWidget* parent, const char* name)
{
    auto* e = new TOldRealSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

IPointsDialogHost* pointsDialogHost() { return g_host; }
void setPointsDialogHost(IPointsDialogHost* host) { g_host = host; }

void IPositioningStartPoint::SetStartPointsInBase(double start, double drugi, int unit)
{
    // The unit arrives as an int and is cast unchecked, so it must be a TDystans_Unit value. Both
    // positions are converted from the base unit before SetStartPoints gets them.
    const auto u = static_cast<TDystans_Unit>(unit);
    SetStartPoints(DystToDystUnit(u, start), DystToDystUnit(u, drugi));
}

IPositioningStartPoint* positioningStartPoint() { return g_start; }
void setPositioningStartPoint(IPositioningStartPoint* hook) { g_start = hook; }

TPunktyForm::TPunktyForm(IPointsDialogHost& host, QWidget* parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("PunktyForm"));
    setWindowTitle(QStringLiteral("Punkty Pozycjonowania"));
    // The first window registers itself, so that the free PoprawPrecyzje finds it even when it was
    // not opened through PunktyOn. A further window leaves the registered one in place.
    if (!Is_Form(PunktyForm()))
        PunktyForm() = this;

    // ---- table
    auto* tabela = new QGroupBox(QStringLiteral("Tabela punktów"), this);
    tabela->setObjectName(QStringLiteral("TabelaPunktowGroupBox"));
    TabelaPunktowStringGrid = new TExtStringGrid(tabela);
    TabelaPunktowStringGrid->setObjectName(QStringLiteral("TabelaPunktowStringGrid"));
    TabelaPunktowStringGrid->SetColCount(2);
    TabelaPunktowStringGrid->SetRowCount(2);
    TabelaPunktowStringGrid->SetFixedCols(1);
    TabelaPunktowStringGrid->SetFixedRows(1);
    TabelaPunktowStringGrid->SetEditing(true);
    TabelaPunktowStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TabelaPunktowStringGrid->SetDefaultDrawing(false);
    TExtStringGrid* grid = TabelaPunktowStringGrid;
    TabelaPunktowStringGrid->SetOnDrawCell(
        [grid](QPainter* p, int c, int r, const QRect& rect, TGridDrawState s) {
            QFont f = grid->font();
            QColor tlo(Qt::white);
            QColor tekst(Qt::black);
            // Fixed is tested before Selected, so heading and number cells stay grey and bold
            // whatever the selection is.
            if (s.Fixed) {
                tlo = kolor(clLightGray);
                f.setBold(true);
            } else if (s.Selected) {
                tlo = Qt::black;
                tekst = Qt::white;
            }
            p->fillRect(rect, tlo);
            p->setFont(f);
            p->setPen(tekst);
            p->drawText(rect, Qt::AlignCenter, grid->Cells(c, r));
        });
    // The model reports the program's own writes as well as the operator's. m_filling tells them
    // apart; without it each refill would queue its own texts as edits. The heading row and the
    // number column are ignored.
    connect(TabelaPunktowStringGrid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) {
                if (m_filling)
                    return;
                for (int r = tl.row(); r <= br.row(); ++r)
                    if (tl.column() <= kPositionColumn && kPositionColumn <= br.column() && r >= 1)
                        CellChanged(r, TabelaPunktowStringGrid->Cells(kPositionColumn, r));
            });

    TabelaPunktowUsunButton = przycisk(tabela, "TabelaPunktowUsunButton", QStringLiteral("&Usuń punkt"));
    TabelaPunktowUsunWszystkieButton =
        przycisk(tabela, "TabelaPunktowUsunWszystkieButton", QStringLiteral("Usuń wszyst&kie"));
    connect(TabelaPunktowUsunButton, &QPushButton::clicked, this, &TPunktyForm::TabelaPunktowUsunButtonClick);
    connect(TabelaPunktowUsunWszystkieButton, &QPushButton::clicked, this,
            &TPunktyForm::TabelaPunktowUsunWszystkieButtonClick);
    auto* tabelaPrzyciski = new QHBoxLayout;
    tabelaPrzyciski->addWidget(TabelaPunktowUsunButton);
    tabelaPrzyciski->addWidget(TabelaPunktowUsunWszystkieButton);
    auto* tabelaLayout = new QVBoxLayout(tabela);
    tabelaLayout->addWidget(TabelaPunktowStringGrid, 1);
    tabelaLayout->addLayout(tabelaPrzyciski);

    // ---- parameters
    auto* parametry = new QGroupBox(QStringLiteral("Parametry"), this);
    parametry->setObjectName(QStringLiteral("ParametryGroupBox"));
    auto* pl = new QGridLayout(parametry);
    QLabel* startLabel = NewLabel(parametry, "ParametryPunktStartowyLabel", QStringLiteral("Punkt startowy"));
    ParametryPunktStartowyRealSpinEdit = edycja(parametry, "ParametryPunktStartowyRealSpinEdit");
    startLabel->setBuddy(ParametryPunktStartowyRealSpinEdit);
    ParametryDystansRadioButton = radio(parametry, "ParametryDystansRadioButton", QStringLiteral("Dystans"));
    ParametryDystansRealSpinEdit = edycja(parametry, "ParametryDystansRealSpinEdit");
    ParametryPunktKoncowyRadioButton =
        radio(parametry, "ParametryPunktKoncowyRadioButton", QStringLiteral("Punkt koncowy"));
    ParametryPunktKoncowyRealSpinEdit = edycja(parametry, "ParametryPunktKoncowyRealSpinEdit");
    ParametryOdstepRadioButton = radio(parametry, "ParametryOdstepRadioButton", QStringLiteral("Odstęp"));
    ParametryOdstepRealSpinEdit = edycja(parametry, "ParametryOdstepRealSpinEdit");
    ParametryLiczbaPunktowRadioButton =
        radio(parametry, "ParametryLiczbaPunktowRadioButton", QStringLiteral("Liczba punktów"));
    ParametryLiczbaPunktowRealSpinEdit = edycja(parametry, "ParametryLiczbaPunktowRealSpinEdit");

    // Two independent choices inside one group box.
    auto* dystansGrupa = new QButtonGroup(this);
    // Qt makes radio buttons with the same parent exclude one another. The two button groups split
    // the four into pairs, so choosing the step does not clear the choice between distance and end
    // point.
    dystansGrupa->addButton(ParametryDystansRadioButton);
    dystansGrupa->addButton(ParametryPunktKoncowyRadioButton);
    auto* odstepGrupa = new QButtonGroup(this);
    odstepGrupa->addButton(ParametryOdstepRadioButton);
    odstepGrupa->addButton(ParametryLiczbaPunktowRadioButton);
    ParametryDystansRadioButton->setChecked(true);
    ParametryLiczbaPunktowRadioButton->setChecked(true);
    // One signal is enough: the pair is exclusive, so this button toggles whichever of the two is
    // picked. The first state is set by the direct SetRadio call at the end of the constructor.
    connect(ParametryOdstepRadioButton, &QRadioButton::toggled, this, &TPunktyForm::SetRadio);

    const char* jednostki[] = {"ParametryPunktStartowyJednostkaLabel", "ParametryDystansJednostkaLabel",
                               "ParametryPunktKoncowyJednostkaLabel", "ParametryOdstepJednostkaLabel"};
    // Row i here belongs to name i in jednostki, so both arrays must keep the same order. The
    // point count is laid out apart because it has no unit.
    QWidget* wiersze[][2] = {
        {startLabel, ParametryPunktStartowyRealSpinEdit},
        {ParametryDystansRadioButton, ParametryDystansRealSpinEdit},
        {ParametryPunktKoncowyRadioButton, ParametryPunktKoncowyRealSpinEdit},
        {ParametryOdstepRadioButton, ParametryOdstepRealSpinEdit},
    };
    QList<QLabel*> etykietyJednostek;
    for (int i = 0; i < 4; ++i) {
        pl->addWidget(wiersze[i][0], i, 0);
        pl->addWidget(wiersze[i][1], i, 1);
        QLabel* j = NewLabel(parametry, jednostki[i], QStringLiteral("mm"));
        etykietyJednostek << j;
        pl->addWidget(j, i, 2);
    }
    pl->addWidget(ParametryLiczbaPunktowRadioButton, 4, 0);
    pl->addWidget(ParametryLiczbaPunktowRealSpinEdit, 4, 1);

    ParametryObliczButton = przycisk(parametry, "ParametryObliczButton", QStringLiteral("O&blicz"));
    ParametryWczytajButton = przycisk(parametry, "ParametryWczytajButton", QStringLiteral("&Wczytaj"));
    ParametryZapiszButton = przycisk(parametry, "ParametryZapiszButton", QStringLiteral("&Zapisz"));
    connect(ParametryObliczButton, &QPushButton::clicked, this, &TPunktyForm::ParametryObliczButtonClick);
    connect(ParametryWczytajButton, &QPushButton::clicked, this, &TPunktyForm::ParametryWczytajButtonClick);
    connect(ParametryZapiszButton, &QPushButton::clicked, this, &TPunktyForm::ParametryZapiszButtonClick);
    auto* parametryPrzyciski = new QHBoxLayout;
    parametryPrzyciski->addWidget(ParametryObliczButton);
    parametryPrzyciski->addWidget(ParametryWczytajButton);
    parametryPrzyciski->addWidget(ParametryZapiszButton);
    pl->addLayout(parametryPrzyciski, 5, 0, 1, 3);

    PozycjonowanieImage = new QLabel(this);
    PozycjonowanieImage->setObjectName(QStringLiteral("PozycjonowanieImage"));
    PozycjonowanieImage->setAlignment(Qt::AlignCenter);

    // ---- apply / cancel
    const TClosingRow przyciski = NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"),
                                                QStringLiteral("&Anuluj"),
                                                {.okIsDefault = false, .autoDefault = false});
    ZastosujButton = przyciski.ok;
    AnulujButton = przyciski.cancel;
    connect(ZastosujButton, &QPushButton::clicked, this, &TPunktyForm::ZastosujButtonClick);

    auto* prawa = new QVBoxLayout;
    prawa->addWidget(parametry);
    prawa->addWidget(PozycjonowanieImage, 1);
    auto* srodek = new QHBoxLayout;
    srodek->addWidget(tabela, 1);
    srodek->addLayout(prawa);
    auto* glowny = new QVBoxLayout(this);
    glowny->addLayout(srodek, 1);
    glowny->addLayout(przyciski.row);

    // ---- state
    WczytajJezyk(this);
    // A copy, so that Cancel leaves the host's list as it was.
    Punkty.Assign(m_host.Punkty());

    // Settled once, before the ranges, labels and table that depend on it. A change of the global
    // unit while the window is open does not reach it.
    m_unit = TypDystansUnit(_typ_dystans, Is_Rotary_Pomiar.load());
    double lo = 0.0;
    double hi = 0.0;
    zakres(m_unit, &lo, &hi);
    for (TOldRealSpinEdit* e : {ParametryPunktStartowyRealSpinEdit, ParametryDystansRealSpinEdit,
                                ParametryPunktKoncowyRealSpinEdit, ParametryOdstepRealSpinEdit}) {
        e->SetPrecision(m_host.PositioningDecimals());
        e->SetIncrement(1.0);
        e->SetMinValue(lo);
        e->SetMaxValue(hi);
        e->SetValue(0.0);
    }
    // A count: "2.5" is rounded and said, not shown while another count is used.
    ParametryLiczbaPunktowRealSpinEdit->SetWholeNumbers(true);
    ParametryLiczbaPunktowRealSpinEdit->SetIncrement(1.0);
    ParametryLiczbaPunktowRealSpinEdit->SetMinus(false);
    ParametryLiczbaPunktowRealSpinEdit->SetMinValue(kMinPointCount);
    ParametryLiczbaPunktowRealSpinEdit->SetMaxValue(kMaxPointCount);
    // The count offered for an empty list; otherwise ShowListInParameters replaces it with the
    // number of points held.
    ParametryLiczbaPunktowRealSpinEdit->SetValue(5);
    // Written after the language texts are loaded, so that the real unit replaces the "mm" the
    // labels were made with.
    const QString jednostka = DystUnitText(m_unit);
    for (QLabel* j : etykietyJednostek)
        j->setText(jednostka);

    PozycjonowanieImage->setVisible(!Is_Rotary_Pomiar.load());
    // ShowListInParameters reads the first and last points, so it must not run on an empty list.
    if (!Punkty.isEmpty())
        ShowListInParameters();
    SetRadio();
    WyswietlPunkty();
}

void TPunktyForm::ShowListInParameters()
{
    // The generator shows the list it holds, so that computing again without
    // a change gives the same targets (an even spread of them).
    const int n = Punkty.Count();
    const double start = DystToDystUnit(m_unit, Punkty[0].Dystans);
    const double koniec = DystToDystUnit(m_unit, Punkty[n - 1].Dystans);
    // Kept whole behind their rounded texts: computing untouched spreads
    // the points over the list's own ends, not over their roundings.
    ShowStoredValue(ParametryPunktStartowyRealSpinEdit, start, start);
    ShowStoredValue(ParametryPunktKoncowyRealSpinEdit, koniec, koniec);
    ShowStoredValue(ParametryDystansRealSpinEdit, koniec - start, koniec - start);
    if (n > 1) {
        // The mean gap, without sign: five points from 0 to 100 give 100 / 4 = 25, and so do five
        // from 100 to 0, though their distance shows as -100. A single point has no gap, and the
        // field keeps what it had.
        const double odstep = std::fabs(koniec - start) / (n - 1);
        ShowStoredValue(ParametryOdstepRealSpinEdit, odstep, odstep);
    }
    ParametryLiczbaPunktowRealSpinEdit->SetValue(n);
}

TPunktyForm::~TPunktyForm() = default;

// An empty function brings back the built-in file dialogs.
void TPunktyForm::SetFileChooser(TPointsFileChooser wybor) { m_fileChooser = std::move(wybor); }

QString TPunktyForm::PoprawPrecyzje(const QString& text, QChar sep) const
{
    return zyl::PoprawPrecyzje(text, sep, ParametryPunktStartowyRealSpinEdit->Precision());
}

// The widths are worked out here because the grid has its laid-out size when the window is shown,
// not yet in the constructor.
void TPunktyForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    SetColumns();
    ShowMethodPicture();
    WyswietlPunkty();
}

void TPunktyForm::SetColumns()
{
    TExtStringGrid* g = TabelaPunktowStringGrid;
    // Room for the scroll bar is kept even while it is hidden, so the columns still fit when a
    // long list brings it up. A client width of 320 with a bar of 17 leaves 303, split into 101
    // and 202.
    const int pasek = g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g->verticalScrollBar());
    const int szer = std::max(0, g->ClientWidth() - pasek);
    g->SetColWidths(0, szer / 3);
    g->SetColWidths(1, szer * 2 / 3);
}

void TPunktyForm::ShowMethodPicture()
{
    if (Is_Rotary_Pomiar.load())
        return;
    m_host.WyswietlMetafile(PozycjonowanieImage, nazwaObrazuMetody());
}

// Rebuilds the whole table from Punkty and drops whatever text the cells held, so edits not yet in
// the queue or the list are lost. m_filling must be on during the writes and off again at the end,
// or later typing would go unnoticed.
void TPunktyForm::WyswietlPunkty()
{
    TExtStringGrid* g = TabelaPunktowStringGrid;
    m_filling = true;
    const int n = Punkty.Count();
    // One heading row, n points and one empty row for a new point. Point i stands in row i + 1 but
    // is labelled i, so the numbering shown starts at 0.
    g->SetRowCount(n + 2);
    g->SetCells(0, 0, WyswietlString(QStringLiteral("InfoNr"), QStringLiteral("Nr")));
    g->SetCells(1, 0,
                WyswietlString(QStringLiteral("InfoPunkt"), QStringLiteral("Punkt")) + QLatin1String(" [")
                    + DystUnitText(m_unit) + u']');
    for (int i = 0; i < n; ++i) {
        g->SetCells(0, i + 1, QString::number(i));
        const QString t = DystToStr(m_unit, Punkty[i].Dystans);
        g->SetCells(1, i + 1, PoprawPrecyzje(PoprawPrecyzje(t, u','), u'.'));
    }
    g->SetCells(0, n + 1, WyswietlString(QStringLiteral("InfoNowy"), QStringLiteral("Nowy")));
    g->SetCells(1, n + 1, QString());
    // Leaves the cursor in the empty row, ready for the next position. Code that needs the
    // operator's row must therefore read it before a refill.
    g->SetCol(kPositionColumn);
    g->SetRow(n + 1);
    m_filling = false;
    SetButtons();
}

// Exactly one of step and count can be edited. Distance and end point both stay enabled whichever
// of them is chosen.
void TPunktyForm::SetRadio()
{
    const bool odstep = ParametryOdstepRadioButton->isChecked();
    ParametryOdstepRealSpinEdit->setEnabled(odstep);
    ParametryLiczbaPunktowRealSpinEdit->setEnabled(!odstep);
}

void TPunktyForm::SetButtons()
{
    const bool sa = !Punkty.isEmpty();
    TabelaPunktowUsunButton->setEnabled(sa);
    TabelaPunktowUsunWszystkieButton->setEnabled(sa);
    ParametryZapiszButton->setEnabled(sa);
    ZastosujButton->setEnabled(sa);
}

// The first change of a batch starts the timer and later ones join the queue. A queued row number
// refers to the list as it is now, so anything that alters Punkty must apply the queue first, or
// the edit would hit another point.
void TPunktyForm::CellChanged(int row, const QString& text)
{
    // The editor is still closing: the table is refilled once it has.
    if (m_changes.isEmpty())
        QTimer::singleShot(0, this, &TPunktyForm::ApplyCellChanges);
    m_changes.append({row, text});
}

// Reached from the timer and directly from the button handlers; whichever comes second finds the
// queue empty and does nothing.
void TPunktyForm::ApplyCellChanges()
{
    if (m_changes.isEmpty())
        return;
    // The queue is emptied before the work starts. A change arriving later, for instance while a
    // message is up, then begins a new batch with its own timer.
    const auto zmiany = std::exchange(m_changes, {});
    // The program's number format only: with "." as the separator "1,234"
    // could mean 1234 as well as 1.234, so it is no number here.
    const QChar sep = decimalSeparator();
    double lo = 0.0;
    double hi = 0.0;
    zakres(m_unit, &lo, &hi);
    const auto pokaz = [this, sep](double v) { return formatFixed(v, m_host.PositioningDecimals(), 15, sep); };
    QList<int> usun;
    QList<double> wstaw;
    bool blad = false;
    QStringList poza;
    for (const auto& [row, text] : zmiany) {
        bool ok = false;
        double v = parseDouble(text, sep, &ok);
        // A text that is no number changes nothing in the list: the old position comes back with
        // the refill, or the new row is empty again. The other edits of the batch still go
        // through.
        if (!ok) {
            blad = true;
            continue;
        }
        // The same range as the window's position edits: a point past it is
        // brought to its end and said, never kept as typed unseen.
        if (const double w = std::clamp(v, lo, hi); w != v) {
            poza << FormatText(WyswietlString(QStringLiteral("InfoPoleLiczbaPozaZakresem"),
                                              QStringLiteral("%s lies outside %s: %s is taken.")),
                               {pokaz(v), QString(pokaz(lo) + QStringLiteral(" .. ") + pokaz(hi)), pokaz(w)});
            v = w;
        }
        // With three points, rows 1 to 3 replace a point, while row 4 is the empty one and only
        // adds. A replaced point is deleted and inserted anew, so it need not stay in its row.
        if (row - 1 < Punkty.Count())
            usun << row - 1;
        wstaw << DystUnitToDyst(m_unit, v);
    }
    // Deleting from the highest index down keeps the remaining ones valid: with 1 and 3 queued,
    // removing 1 first would turn 3 into 2. Repeated indexes are dropped so that one edit too many
    // does not delete a neighbour.
    std::sort(usun.begin(), usun.end(), std::greater<int>());
    usun.erase(std::unique(usun.begin(), usun.end()), usun.end());
    for (int i : usun)
        Punkty.Delete(i);
    for (double v : wstaw)
        WstawDystans(Punkty, v);
    // The table is brought up to date before the messages, so the operator reads them over the
    // values really held.
    WyswietlPunkty();
    if (blad)
        ShowError(WyswietlString(QStringLiteral("ErrBladWprWartLiczb"),
                                 QStringLiteral("The value entered is not a valid number.")));
    if (!poza.isEmpty())
        ShowWarning(poza.join(QLatin1Char('\n')));
}

void TPunktyForm::TabelaPunktowUsunButtonClick()
{
    ApplyCellChanges();
    // Read after the pending edits, since applying them can refill the table and move the cursor.
    // The heading row and the empty last row hold no point and delete nothing.
    const int row = TabelaPunktowStringGrid->Row();
    if (row >= 1 && row <= Punkty.Count())
        Punkty.Delete(row - 1);
    WyswietlPunkty();
}

void TPunktyForm::TabelaPunktowUsunWszystkieButtonClick()
{
    ApplyCellChanges();
    if (Punkty.isEmpty())
        return;
    const TMsgAnswer a = messenger().ask(
        TMsgKind::Question, WyswietlString(QStringLiteral("InfoPyt"), QStringLiteral("Question")),
        WyswietlString(QStringLiteral("InfoUsunWszPunkt"), QStringLiteral("Delete all points?")),
        TMsgButtons::OkCancel);
    if (a != TMsgAnswer::Ok)
        return;
    Punkty.Clear();
    WyswietlPunkty();
}

void TPunktyForm::ParametryObliczButtonClick()
{
    ApplyCellChanges();
    TPointListParameters p;
    // Takes the full value kept behind a rounded text where there is one. The whole calculation
    // runs in the display unit; the results are converted when they are put into Punkty.
    p.Start = StoredValueOf(ParametryPunktStartowyRealSpinEdit, {});
    p.Dystans = StoredValueOf(ParametryDystansRealSpinEdit, {});
    p.LastPosition = StoredValueOf(ParametryPunktKoncowyRealSpinEdit, {});
    p.Odstep = StoredValueOf(ParametryOdstepRealSpinEdit, {});
    const double n = ParametryLiczbaPunktowRealSpinEdit->Value();
    // Rounded and limited while still a double, because casting a double outside the int range is
    // undefined.
    p.PointCount = static_cast<int>(std::clamp(std::round(n), double(kMinPointCount),
                                                  double(kMaxPointCount)));
    p.FromDistance = ParametryDystansRadioButton->isChecked();
    p.FromStep = ParametryOdstepRadioButton->isChecked();

    const TPointListResult w = GeneratePoints(p);
    // Every error returns before Punkty is cleared, so a refused calculation leaves both the list
    // and the fields alone.
    switch (w.Blad) {
    case TPointListError::NoneSet:
        break;
    case TPointListError::DistanceZero:
        ShowError(WyswietlString(QStringLiteral("ErrDystRozZero"), QStringLiteral("The distance must not be zero.")));
        return;
    case TPointListError::StepNotPositive:
        ShowError(WyswietlString(QStringLiteral("ErrOdstWiekZero"),
                                 QStringLiteral("The step must be greater than zero.")));
        return;
    case TPointListError::DistanceNotAboveStep:
        ShowError(WyswietlString(QStringLiteral("ErrDystWiekOdst"),
                                 QStringLiteral("The distance must be greater than the step.")));
        return;
    case TPointListError::EndEqualsStart:
        ShowError(WyswietlString(QStringLiteral("ErrEndEqStartPoint"),
                                 QStringLiteral("The end point must differ from the start point.")));
        return;
    }

    // The generator fills in what it has worked out, and those fields are updated to match the new
    // points. An unset result leaves the entry as typed.
    if (w.Dystans)
        ParametryDystansRealSpinEdit->SetValue(*w.Dystans);
    if (w.LastPosition)
        ParametryPunktKoncowyRealSpinEdit->SetValue(*w.LastPosition);
    if (w.Odstep)
        ParametryOdstepRealSpinEdit->SetValue(*w.Odstep);
    if (w.PointCount)
        ParametryLiczbaPunktowRealSpinEdit->SetValue(*w.PointCount);
    Punkty.Clear();
    Punkty.Reserve(static_cast<int>(w.PointPositions.size()));
    for (double v : w.PointPositions)
        Punkty.Add().Dystans = DystUnitToDyst(m_unit, v);
    WyswietlPunkty();
}

QString TPunktyForm::ChooseFile(const TPointsFileRequest& z)
{
    return m_fileChooser ? m_fileChooser(this, z) : domyslnyWyborPliku(this, z);
}

namespace {

// Title and filter of the point-file dialogs.
TPointsFileRequest zapytaniePliku(bool zapis, const QString& ostatni)
{
    // The default text gives the title "Positioning points" and, with the all-files entry, the
    // filter "Positioning points (*.txt);;All files (*)". The title comes from the raw pattern,
    // before txt is filled in.
    const QString wzor =
        WyswietlString(QStringLiteral("FilePozPunktDane"), QStringLiteral("Positioning points (*.%s)|*.%s"));
    TPointsFileRequest z;
    z.zapis = zapis;
    const qsizetype nawias = wzor.indexOf(u'(');
    z.tytul = (nawias >= 0 ? wzor.left(nawias) : wzor).trimmed();
    QStringList filtry;
    dodajFiltry(filtry, FormatTextV(wzor, QStringLiteral("txt"), QStringLiteral("txt")));
    dodajFiltry(filtry, WyswietlString(QStringLiteral("FileAll"), QStringLiteral("|All files (*.*)|*.*")));
    z.filtr = filtry.join(QLatin1String(";;"));
    // The last path is split so that the dialog opens in its folder with its name; with no last
    // path both stay empty.
    if (!ostatni.isEmpty()) {
        const QFileInfo fi(ostatni);
        z.katalog = fi.path();
        z.nazwa = fi.fileName();
    }
    return z;
}

} // namespace

void TPunktyForm::ParametryWczytajButtonClick()
{
    ApplyCellChanges();
    // A reference into the host, so the assignment below changes the host's remembered path
    // itself. Loading stores the path before reading, even if the read then fails; saving stores
    // it after success.
    QString& ostatni = m_host.Katalog_Punkty_Pozycjonowania();
    const QString plik = ChooseFile(zapytaniePliku(false, ostatni));
    if (plik.isEmpty())
        return;
    ostatni = plik;
    if (!OdczytPunkty(Punkty, plik)) {
        ShowError(WithReadReason(WyswietlString(QStringLiteral("ErrBladOdczPlikDane"),
                                                QStringLiteral("Error while reading the data file."))));
        return;
    }
    // An empty list has no first point for ShowListInParameters to read, so only the count is set.
    if (Punkty.isEmpty())
        ParametryLiczbaPunktowRealSpinEdit->SetValue(0);
    else
        ShowListInParameters();
    WyswietlPunkty();
}

void TPunktyForm::ParametryZapiszButtonClick()
{
    ApplyCellChanges();
    QString& ostatni = m_host.Katalog_Punkty_Pozycjonowania();
    TPointsFileRequest z = zapytaniePliku(true, ostatni);
    z.rozszerzenie = QStringLiteral("txt");
    // Offers a name when there is no earlier file to take one from.
    if (z.nazwa.isEmpty())
        z.nazwa = WyswietlString(QStringLiteral("FilePozPunkt"), QStringLiteral("Points"));
    const QString plik = ChooseFile(z);
    if (plik.isEmpty())
        return;
    TSaveReason route;
    if (!ZapisPunkty(Punkty, plik)) {
        ShowError(route.with(WyswietlString(QStringLiteral("ErrBladZapPlikDane"),
                                                QStringLiteral("Error while saving the data file."))));
        return;
    }
    ostatni = plik;
}

void TPunktyForm::ZastosujButtonClick()
{
    ApplyCellChanges();
    // The button is disabled for an empty list, but the code below reads Punkty[0], so the rule is
    // checked here as well.
    if (Punkty.isEmpty()) {
        ShowError(WyswietlString(QStringLiteral("ErrZaMalPunkt"), QStringLiteral("The point list is empty.")));
        return;
    }
    // The one place where the host's list is written. Everything before it touched the window's
    // copy.
    m_host.Punkty().Assign(Punkty);
    if (IPositioningStartPoint* start = positioningStartPoint()) {
        // A single point has no second position, and 0.0 is passed in its place. Both values go
        // over in the base unit together with the unit they are to be shown in.
        const double drugi = Punkty.Count() > 1 ? Punkty[1].Dystans : 0.0;
        start->SetStartPointsInBase(Punkty[0].Dystans, drugi, m_unit);
        // Called once the new start points are in place, so that the handler works with them and
        // not with the old ones.
        start->PozycjonowanieWyswietlaczMierzonaPunktStartowyRealSpinEditUpDownChange();
    }
    accept();
}

QPointer<TPunktyForm>& PunktyForm()
{
    static QPointer<TPunktyForm> form;
    return form;
}

// True means that Apply was pressed and the host's list replaced. Cancel, no host, a window
// already open and an exception all give false.
bool PunktyOn()
{
    IPointsDialogHost* host = pointsDialogHost();
    QPointer<TPunktyForm>& form = PunktyForm();
    // A second modal loop over the same window is never started.
    if (!host || Is_Form(form))
        return false;
    try {
        form = new TPunktyForm(*host, host->OwnerWindow());
        const bool zastosowane = form->exec() == QDialog::Accepted;
        // Freed now, so that the next call builds the window anew.
        delete form.data();
        return zastosowane;
    } catch (const std::exception& e) {
        logCaught(zylUi(), "the points window", e);
        // If the constructor itself threw, the QPointer was cleared as the half-built window was
        // destroyed, and deleting null does nothing. If exec threw, this frees the window.
        delete form.data();
        return false;
    } catch (...) {
        logCaught(zylUi(), "the points window");
        delete form.data();
        return false;
    }
}

// Uses the decimals of the open points window; when there is none, the text comes back unchanged.
QString PoprawPrecyzje(const QString& text, QChar sep)
{
    const QPointer<TPunktyForm>& form = PunktyForm();
    return Is_Form(form) ? form->PoprawPrecyzje(text, sep) : text;
}

} // namespace zyl
