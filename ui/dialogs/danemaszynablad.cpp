/*
 * Turns static tables of limits into tabbed pages of edits and moves values between those edits
 * and the machines of a TMachineList. Each table row carries a getter that returns a reference
 * into TMachineParams, so one binding serves both DBToControl, which loads, and ControlToDB, which
 * stores. MachineIndex and the positioning type say which machine and group the edits hold, so a
 * handler that moves to another machine or group stores under the old values before it loads the
 * new. Grid row r stands for machine r - 1, row 0 being the header. DaneMaszynaBladOn runs the
 * window and then writes the list to its file.
 */
#include "ui/dialogs/danemaszynablad.h"
#include "ui/log.h"

#include "core/global.h"
#include "core/language.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/savefile.h"
#include "ui/controls/extstringgrid.h"
#include "ui/controls/realspinedit.h"
#include "ui/localize.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace zyl {

namespace {

using Getter = std::function<double&(TMachineParams&)>;

// Combines two member pointers, the set inside TMachineParams and the figure inside that set. No
// machine is captured, so one getter works on whichever group it is given, and the returned
// reference lets ControlToDB assign through it as well as DBToControl read.
template <class Set>
Getter field(Set TMachineParams::*set, double Set::*member)
{
    return [set, member](TMachineParams& g) -> double& { return (g.*set).*member; };
}

// The largest limit an edit takes (µm or arcseconds).
constexpr double kLimitMax = 100000.0;

// One limit edit: its group box, the name part between the page prefix and
// "DBEdit", its designed caption and the limit it shows.
struct EditDef {
    // Must equal a key in kGroups: BuildPages makes its boxes from that table, so an edit naming
    // another group would get no widget and no binding.
    const char* group;
    // Joined into the object name that LimitEdit searches for, e.g. "VDI" + "DokladnoscPa" +
    // "DBEdit". It has to be unique within its page.
    const char* part;
    const char* caption;
    Getter get;
};

// Group boxes: name part and designed caption.
struct GroupDef {
    const char* key;
    const char* caption;
};
// The order here is the order of the boxes on a page, whatever order the page's edits are listed
// in. Captions hold Polish letters and go through fromUtf8; the keys are plain ASCII and end up in
// object names.
constexpr GroupDef kGroups[] = {
    {"Dokladnosc", "Dokładność"},
    {"Powtarzalnosc", "Powtarzalność"},
    {"BladPowrotu", "Błąd powrotu"},
    {"LuzZwrotny", "Luz zwrotny"},
    {"BladPozycjonowania", "Błąd pozyc."},
};

// ISO 230-2 and the sets laid out like it: an edit for each figure the
// report shows for the standard, so that no typed limit goes unused. Only
// ISO 230-2 reports the mean bidirectional deviation M; GB reports no
// maximum reversal.
std::vector<EditDef> isoEdits(TISOParams TMachineParams::*s, bool withMean, bool withReverseMax)
{
    using P = TISOParams;
    // Edits of one group appear in their box in list order; how the groups interleave in the list
    // has no effect, because BuildPages picks them out group by group.
    std::vector<EditDef> d = {
        {"Dokladnosc", "DokladnoscWPrzod", "W przód", field(s, &P::AccuracyForward)},
        {"Dokladnosc", "DokladnoscWTyl", "W tył", field(s, &P::AccuracyReverse)},
        {"Dokladnosc", "DokladnoscDwukierunkowa", "Dwukierunkowa", field(s, &P::AccuracyBidirectional)},
        {"Powtarzalnosc", "PowtarzalnoscWPrzod", "W przód", field(s, &P::RepeatabilityForward)},
        {"Powtarzalnosc", "PowtarzalnoscWTyl", "W tył", field(s, &P::RepeatabilityReverse)},
        {"Powtarzalnosc", "PowtarzalnoscWDwukierunkowa", "Dwukierunkowa",
         field(s, &P::RepeatabilityBidirectional)},
        {"BladPowrotu", "BladPowrotuSredni", "Średni", field(s, &P::ReverseMean)},
    };
    if (withReverseMax)
        d.push_back({"BladPowrotu", "BladPowrotuMaksymalny", "Maksymalny", field(s, &P::ReverseMax)});
    d.push_back({"BladPozycjonowania", "BladPozycjonowaniaWPrzod", "W przód",
                 field(s, &P::PositioningErrorForward)});
    d.push_back({"BladPozycjonowania", "BladPozycjonowaniaWTyl", "W tył", field(s, &P::PositioningErrorReverse)});
    d.push_back({"BladPozycjonowania", "BladPozycjonowaniaSredni", "Średni",
                 field(s, &P::PositioningErrorBidirectional)});
    // With both flags set the list has 12 edits, without M it has 11, and for GB, which lacks the
    // maximum reversal too, 10.
    if (withMean)
        d.push_back({"BladPozycjonowania", "BladPozycjonowaniaSredniM", "M",
                     field(s, &P::PositioningErrorBidirectionalMean)});
    return d;
}

// The set has the ISO type, but its page shows no positioning errors and puts ReverseMean and
// ReverseMax under LuzZwrotny instead of BladPowrotu, hence a list of its own.
std::vector<EditDef> nmtbaEdits()
{
    using P = TISOParams;
    const auto s = &TMachineParams::FNTBA;
    return {
        {"Dokladnosc", "DokladnoscWPrzod", "W przód", field(s, &P::AccuracyForward)},
        {"Dokladnosc", "DokladnoscWTyl", "W tył", field(s, &P::AccuracyReverse)},
        {"Dokladnosc", "DokladnoscDwukierunkowa", "Dwukierunkowa", field(s, &P::AccuracyBidirectional)},
        {"Powtarzalnosc", "PowtarzalnoscWPrzod", "W przód", field(s, &P::RepeatabilityForward)},
        {"Powtarzalnosc", "PowtarzalnoscWTyl", "W tył", field(s, &P::RepeatabilityReverse)},
        {"Powtarzalnosc", "PowtarzalnoscDwukierunkowa", "Dwukierunkowa",
         field(s, &P::RepeatabilityBidirectional)},
        {"LuzZwrotny", "LuzZwrotnySredni", "Średni", field(s, &P::ReverseMean)},
        {"LuzZwrotny", "LuzZwrotnyMaksymalny", "Maksymalny", field(s, &P::ReverseMax)},
    };
}

// Serves both VDI pages: the set pointer picks the storage and the page prefix keeps the object
// names apart. Seven of these part names are repeated in readByContinuousReport, so renaming one
// here alone would leave its edit disabled in the DP group.
std::vector<EditDef> vdiEdits(TVDIParams TMachineParams::*s)
{
    using P = TVDIParams;
    return {
        {"Dokladnosc", "DokladnoscWPrzod", "W przód", field(s, &P::Vdi_dok_p)},
        {"Dokladnosc", "DokladnoscWTyl", "W tył", field(s, &P::Vdi_dok_t)},
        {"Dokladnosc", "DokladnoscPa", "Pa", field(s, &P::Vdi_pa)},
        {"Dokladnosc", "DokladnoscP", "P", field(s, &P::Vdi_p)},
        {"Powtarzalnosc", "PowtarzalnoscWPrzod", "W przód", field(s, &P::Vdi_pow_p)},
        {"Powtarzalnosc", "PowtarzalnoscWTyl", "W tył", field(s, &P::Vdi_pow_t)},
        {"Powtarzalnosc", "PowtarzalnoscPs", "Ps", field(s, &P::Vdi_psMean)},
        {"Powtarzalnosc", "PowtarzalnoscPsMax", "Ps max", field(s, &P::Vdi_psMax)},
        {"Powtarzalnosc", "PowtarzalnoscPsU", "Ps + U", field(s, &P::Vdi_psu)},
        {"BladPowrotu", "BladPowrotuSredni", "Średni", field(s, &P::Vdi_lzs)},
        {"BladPowrotu", "BladPowrotuMaksymalny", "Maksymalny", field(s, &P::Vdi_lzm)},
    };
}

std::vector<EditDef> bsiEdits()
{
    using P = TBSIParams;
    // This set has its own figure type, so the ISO list cannot be reused; field deduces the type
    // from the two pointers and rejects a mismatched pair at compile time.
    const auto s = &TMachineParams::FBSI;
    return {
        {"Dokladnosc", "DokladnoscWPrzod", "W przód", field(s, &P::Bsi_pow_p)},
        {"Dokladnosc", "DokladnoscWTyl", "W tył", field(s, &P::Bsi_pow_t)},
        {"Dokladnosc", "DokladnoscCalkowita", "Całkowita", field(s, &P::Bsi_pow_d)},
        {"Dokladnosc", "DokladnoscD", "D", field(s, &P::Bsi_d)},
        {"Powtarzalnosc", "PowtarzalnoscRUPlus", "RU+", field(s, &P::Bsi_ru)},
        {"Powtarzalnosc", "PowtarzalnoscRUMinus", "RU-", field(s, &P::Bsi_ru2)},
        {"Powtarzalnosc", "PowtarzalnoscRB", "RB", field(s, &P::Bsi_rb)},
        {"BladPowrotu", "BladPowrotuSredni", "Średni", field(s, &P::Bsi_lzs)},
        {"BladPowrotu", "BladPowrotuMaksymalny", "Maksymalny", field(s, &P::Bsi_lzm)},
    };
}

// Three limits in three different groups, so the page consists of three boxes with one row each.
std::vector<EditDef> pnEdits()
{
    using P = TPNParams;
    const auto s = &TMachineParams::FPN;
    return {
        {"Dokladnosc", "DokladnoscMar", "Mar", field(s, &P::Pn_mar)},
        {"Powtarzalnosc", "PowtarzalnoscRPmax", "RPmax", field(s, &P::Pn_rpmax)},
        {"LuzZwrotny", "LuzZwrotnyMaksymalny", "Maksymalny", field(s, &P::Pn_nmax)},
    };
}

// Used for the JIS 1980 page alone. JIS 1999 is stored in an ISO-shaped set and gets its edits
// from isoEdits.
std::vector<EditDef> jisEdits()
{
    using P = TJIS;
    const auto s = &TMachineParams::FJIS;
    return {
        {"Dokladnosc", "DokladnoscWPrzod", "W przód", field(s, &P::JIS_Aca)},
        {"Dokladnosc", "DokladnoscWTyl", "W tył", field(s, &P::JIS_ACR)},
        {"Powtarzalnosc", "PowtarzalnoscMaksymalna", "Maksymalna", field(s, &P::JIS_Rep)},
        {"LuzZwrotny", "LuzZwrotnyMaksymalny", "Maksymalny", field(s, &P::JIS_LM)},
    };
}

// The limits of the "DP" group that the continuous tests' report reads: the
// whole ISO 230-2:2014 page and the VDI figures it shows (the report offers
// no other standard and no VDI accuracy or repeatability per direction).
bool readByContinuousReport(const QString& prefix, const char* part)
{
    if (prefix == QLatin1String("ISO2014"))
        return true;
    // The prefix is compared whole, so "VDI2617" ends here with false although it begins with
    // "VDI".
    if (prefix != QLatin1String("VDI"))
        return false;
    static const char* const vdi[] = {"DokladnoscPa", "DokladnoscP", "PowtarzalnoscPs", "PowtarzalnoscPsMax",
                                      "PowtarzalnoscPsU", "BladPowrotuSredni", "BladPowrotuMaksymalny"};
    // Compares the characters, not the pointers: equal literals in different places need not share
    // an address.
    return std::any_of(std::begin(vdi), std::end(vdi), [part](const char* p) { return qstrcmp(p, part) == 0; });
}

// The pages in the order of TNorma.
struct PageDef {
    const char* prefix;   // of the edits' names
    const char* tabName;  // the page's objectName
    const char* caption;
    std::vector<EditDef> edits;
};

// An entry's position becomes its tab index, which is what SetActivePage receives. Inserting a
// page in the middle would therefore shift each later standard to the wrong tab unless TNorma
// changes with it.
std::vector<PageDef> pageDefs()
{
    return {
        {"ISO2014", "ISO2014TabSheet", "ISO:2014", isoEdits(&TMachineParams::FISO2014, true, true)},
        {"ISO", "ISO1997TabSheet", "ISO:1997", isoEdits(&TMachineParams::FISO1997, true, true)},
        {"VDI", "VDITabSheet", "VDI", vdiEdits(&TMachineParams::FVDI)},
        {"VDI2617", "VDI2617TabSheet", "VDI 2617", vdiEdits(&TMachineParams::FVDI2617)},
        {"Kestrova", "KestrovaTabSheet", "Kestrova", isoEdits(&TMachineParams::FKestrova, false, true)},
        {"NMTBA", "NMTBATabSheet", "NMTBA", nmtbaEdits()},
        {"BSI", "BSITabSheet", "BSI", bsiEdits()},
        {"PN", "PNTabSheet", "PN", pnEdits()},
        {"JIS", "JISTabSheet", "JIS 1980", jisEdits()},
        {"JIS2", "JIS2", "JIS 1999", isoEdits(&TMachineParams::FJIS1999, false, true)},
        {"ASME", "ASME", "ASME", isoEdits(&TMachineParams::FASME, false, true)},
        {"GB", "GB", "GB", isoEdits(&TMachineParams::FGB, false, false)},
    };
}

// The escape is the Greek letter mu (U+03BC), not the micro sign (U+00B5). The two look alike but
// compare as different text.
const QString kMicrometre = QStringLiteral("\u03BCm");
const QString kArcsecond = QStringLiteral("asec");

} // namespace

// Builds the widgets first and connects their signals last, so that filling the grid and the combo
// box here cannot call handlers that rely on controls not created yet.
TDaneMaszynaBladForm::TDaneMaszynaBladForm(TMachineList& list, QWidget* parent)
    : QDialog(parent)
    , m_list(list)
{
    setObjectName(QStringLiteral("DaneMaszynaBladForm"));
    setWindowTitle(QStringLiteral("Dopuszczalne błędy maszyn"));

    BladDBGrid = new TExtStringGrid(this);
    BladDBGrid->setObjectName(QStringLiteral("BladDBGrid"));
    BladDBGrid->SetColCount(1);
    BladDBGrid->SetRowCount(1);
    BladDBGrid->SetFixedCols(0);
    // Row 0 is the header, which is why an empty list still gives a row count of 1 and machines
    // start at row 1.
    BladDBGrid->SetFixedRows(1);
    BladDBGrid->SetEditing(true);
    BladDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    BladDBGrid->horizontalHeader()->setStretchLastSection(true);
    BladDBGrid->setMinimumWidth(200);

    auto* notatkiLabel = new QLabel(QStringLiteral("Notatki"), this);
    notatkiLabel->setObjectName(QStringLiteral("NotatkiLabel"));
    NotatkiMemo = new QPlainTextEdit(this);
    NotatkiMemo->setObjectName(QStringLiteral("NotatkiMemo"));
    // Enter starts a new line of the notes; Tab moves on.
    NotatkiMemo->setTabChangesFocus(true);
    notatkiLabel->setBuddy(NotatkiMemo);

    TypPozycjonowaniaComboBox = new QComboBox(this);
    TypPozycjonowaniaComboBox->setObjectName(QStringLiteral("TypPozycjonowaniaComboBox"));
    TypPozycjonowaniaComboBox->addItems({QStringLiteral("Pozycjonowanie"),
                                         QStringLiteral("Dynamiczne pozycjonowanie"),
                                         QStringLiteral("Pozycjonowanie kątowe")});
    TypPozycjonowaniaComboBox->setCurrentIndex(0);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Needs PageControl to exist, and fills m_bindings and m_unitLabels, which the load, store and
    // unit methods loop over.
    BuildPages();

    DodajButton = new QPushButton(QStringLiteral("Dodaj"), this);
    DodajButton->setObjectName(QStringLiteral("DodajButton"));
    UsunButton = new QPushButton(QStringLiteral("Usun"), this);
    UsunButton->setObjectName(QStringLiteral("UsunButton"));
    ZamknijButton = new QPushButton(QStringLiteral("Za&mknij"), this);
    ZamknijButton->setObjectName(QStringLiteral("ZamknijButton"));
    // Enter in an edit must not close the window behind the operator's back.
    for (QPushButton* b : {DodajButton, UsunButton, ZamknijButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(BladDBGrid, 2);
    left->addWidget(notatkiLabel);
    left->addWidget(NotatkiMemo, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(TypPozycjonowaniaComboBox);
    right->addWidget(PageControl, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DodajButton);
    buttons->addWidget(UsunButton);
    buttons->addStretch(1);
    buttons->addWidget(ZamknijButton);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(buttons);

    // Moves by mouse, keyboard or code all arrive here. An invalid current index, as when the grid
    // is emptied, is ignored, and so is a move within the same row.
    connect(BladDBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (current.isValid() && current.row() != previous.row())
                    BladDBGridSelectCell(current.row());
            });
    connect(BladDBGrid->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& tl, const QModelIndex& br) { OnGridDataChanged(tl.row(), br.row()); });
    connect(TypPozycjonowaniaComboBox, &QComboBox::currentIndexChanged, this,
            &TDaneMaszynaBladForm::TypPozycjonowaniaComboBoxChange);
    connect(DodajButton, &QPushButton::clicked, this, &TDaneMaszynaBladForm::DodajButtonClick);
    connect(UsunButton, &QPushButton::clicked, this, &TDaneMaszynaBladForm::UsunButtonClick);
    connect(ZamknijButton, &QPushButton::clicked, this, &TDaneMaszynaBladForm::ZamknijButtonClick);

    // Handed the whole window, so it runs after the widgets have been created and named.
    WczytajJezyk(this);
    UpdateDeleteEnabled();
    // No machine has index -1, so this leaves the notes and limits blank and disabled until
    // WyswietlMaszyny picks one.
    DBToControl(-1, FActualPositioningType);
}

// The widgets are freed by their Qt parents and the list belongs to the caller. Nothing is stored
// here; that is the work of done().
TDaneMaszynaBladForm::~TDaneMaszynaBladForm() = default;

// Creates one tab per page, one box per group the page uses and one row of caption, edit and unit
// per limit. Runs once, from the constructor; a second call would append duplicate tabs and
// bindings.
void TDaneMaszynaBladForm::BuildPages()
{
    for (const PageDef& page : pageDefs()) {
        auto* tab = new QWidget(PageControl);
        tab->setObjectName(QString::fromLatin1(page.tabName));
        const QString prefix = QString::fromLatin1(page.prefix);
        auto* grid = new QGridLayout(tab);
        int placed = 0;
        for (const GroupDef& g : kGroups) {
            const bool used = std::any_of(page.edits.begin(), page.edits.end(), [&g](const EditDef& e) {
                return qstrcmp(e.group, g.key) == 0;
            });
            // A group without edits is skipped without advancing `placed`, so it leaves no hole in
            // the layout.
            if (!used)
                continue;
            auto* box = new QGroupBox(QString::fromUtf8(g.caption), tab);
            box->setObjectName(prefix + QString::fromLatin1(g.key) + QStringLiteral("GroupBox"));
            auto* rows = new QGridLayout(box);
            int row = 0;
            for (const EditDef& e : page.edits) {
                if (qstrcmp(e.group, g.key) != 0)
                    continue;
                const QString base = prefix + QString::fromLatin1(e.part);
                auto* caption = new QLabel(QString::fromUtf8(e.caption), box);
                caption->setObjectName(base + QStringLiteral("Label"));
                auto* edit = new TOldRealSpinEdit(box);
                edit->setObjectName(base + QStringLiteral("DBEdit"));
                // A limit is a size: none below 0, none past what a machine
                // could be held to.
                edit->SetMinus(false);
                edit->SetMinValue(0.0);
                edit->SetMaxValue(kLimitMax);
                caption->setBuddy(edit);
                // A placeholder until the first show, when showEvent leads to ChangeUnits.
                auto* unit = new QLabel(QStringLiteral("um"), box);
                unit->setObjectName(base + QStringLiteral("UnitLabel"));
                rows->addWidget(caption, row, 0);
                rows->addWidget(edit, row, 1);
                rows->addWidget(unit, row, 2);
                ++row;
                // The getter is copied, because the page table is a temporary that dies with the
                // outer loop. The edit pointer is not owned here; the box deletes it. The shown
                // text stays empty until DBToControl fills it.
                m_bindings.push_back({edit, e.get, QString(), readByContinuousReport(prefix, e.part)});
                m_unitLabels.append(unit);
            }
            rows->setRowStretch(row, 1);
            // Boxes fill two columns from left to right. With three boxes the cells are (0,0),
            // (0,1) and (1,0), and the stretch below goes to row (3 + 1) / 2 = 2, the first free
            // one, which pushes the boxes to the top.
            grid->addWidget(box, placed / 2, placed % 2);
            ++placed;
        }
        grid->setRowStretch((placed + 1) / 2, 1);
        PageControl->addTab(tab, QString::fromUtf8(page.caption));
    }
}

QList<TOldRealSpinEdit*> TDaneMaszynaBladForm::LimitEdits() const
{
    QList<TOldRealSpinEdit*> out;
    for (const Binding& b : m_bindings)
        out.append(b.edit);
    return out;
}

// Needs the full object name with page prefix and "DBEdit", matched case-sensitively. Returns null
// for an unknown name.
TOldRealSpinEdit* TDaneMaszynaBladForm::LimitEdit(const QString& objectName) const
{
    for (const Binding& b : m_bindings)
        if (b.edit->objectName() == objectName)
            return b.edit;
    return nullptr;
}

void TDaneMaszynaBladForm::SetActivePage(int index)
{
    // With the twelve pages, -1 selects tab 0 and 20 selects tab 11. The clamp needs at least one
    // page, which BuildPages guarantees.
    PageControl->setCurrentIndex(std::clamp(index, 0, PageControl->count() - 1));
}

// Changes the text alone; no value is converted, since each group's limits are stored in the unit
// that group is shown in.
void TDaneMaszynaBladForm::ChangeUnits(const QString& unit)
{
    for (QLabel* l : m_unitLabels)
        l->setText(unit);
}

// Besides filling the controls, this records what they show (m_shownNotes and each shownText).
// ControlToDB compares against these records, so any other code that set an edit's text would make
// it look typed.
void TDaneMaszynaBladForm::DBToControl(int machineIndex, int group)
{
    TMachine* m = m_list.Machine(machineIndex);
    NotatkiMemo->setPlainText(m ? m->FNotes : QString());
    // Read back from the memo rather than copied from FNotes, because QPlainTextEdit normalises
    // line breaks: "a\r\nb" comes back as "a\nb" and would otherwise count as a change.
    m_shownNotes = NotatkiMemo->toPlainText();
    NotatkiMemo->setEnabled(m != nullptr);
    for (Binding& b : m_bindings) {
        const double stored = m ? b.field(m->Group(group)) : 0.0;
        b.edit->SetValue(stored);
        // A stored limit past the range shows as the range's end; that end
        // is then the limit in force, written back like a typed one.
        b.shownText = b.edit->CheckValue(stored) == stored ? b.edit->text() : QString();
        // A limit no report reads takes no typing.
        b.edit->setEnabled(m != nullptr && (group != TMachine::DP || b.continuous));
    }
}

// The group must be the one the edits were loaded with, not the one about to be shown, or limits
// would land in the wrong set. Without a machine at that index nothing is stored.
void TDaneMaszynaBladForm::ControlToDB(int machineIndex, int group)
{
    TMachine* m = m_list.Machine(machineIndex);
    if (!m)
        return;
    // Read from the grid cell, so rows and list must still be in step, and a name still in the
    // cell's editor has to be committed first.
    m->FName = BladDBGrid->Cells(0, machineIndex + 1);
    // The memo's text goes back only when it changed, so that line breaks
    // of notes from other sources stay as they were.
    const QString notes = NotatkiMemo->toPlainText();
    if (notes != m_shownNotes)
        m->FNotes = notes;
    TMachineParams& g = m->Group(group);
    for (const Binding& b : m_bindings) {
        // An edit shows its value rounded to its decimals: one the operator
        // did not touch keeps the stored value as it is.
        // A value still being typed is stored as leaving the edit shows it.
        if (b.edit->text() != b.shownText)
            b.field(g) = b.edit->CheckValue(b.edit->Value());
    }
}

// Does not store the current edits first: a caller that wants them kept must do so beforehand.
void TDaneMaszynaBladForm::WyswietlMaszyny()
{
    // Resizing, filling and selecting rows all raise grid signals. The flag makes both handlers
    // return at once, so half-built rows never overwrite names or trigger a store.
    m_updating = true;
    BladDBGrid->ClearSelection();
    BladDBGrid->SetRowCount(1);
    BladDBGrid->SetCells(0, 0, WyswietlString(QStringLiteral("InfoNazwMasz"), QStringLiteral("Machine name")));
    const int n = m_list.Count();
    BladDBGrid->SetRowCount(1 + n);
    for (int i = 0; i < n; ++i)
        BladDBGrid->SetCells(0, i + 1, m_list.Machine(i)->FName);
    if (n > 0) {
        BladDBGrid->SetRow(1);
        MachineIndex = 0;
    } else {
        // Tells the later store and load calls that no machine is shown.
        MachineIndex = -1;
    }
    DBToControl(MachineIndex, FActualPositioningType);
    m_updating = false;
    UpdateDeleteEnabled();
}

void TDaneMaszynaBladForm::UpdateDeleteEnabled()
{
    // More than two rows means at least two machines, so the last remaining one cannot be removed.
    // UsunButtonClick repeats the test.
    UsunButton->setEnabled(BladDBGrid->RowCount() > 2);
}

// The early return also covers the row already shown, which would otherwise be stored and reloaded
// for nothing.
void TDaneMaszynaBladForm::BladDBGridSelectCell(int row)
{
    if (m_updating || row < 1 || row - 1 == MachineIndex)
        return;
    // Has to come before MachineIndex changes: the edits still hold the old machine's limits.
    ControlToDB(MachineIndex, FActualPositioningType);
    MachineIndex = row - 1;
    DBToControl(MachineIndex, FActualPositioningType);
}

// Starts at row 1 to pass over the header, so a change of rows 0 to 2 updates machines 0 and 1.
// The null test covers a row that DodajButtonClick has added before its machine exists.
void TDaneMaszynaBladForm::OnGridDataChanged(int firstRow, int lastRow)
{
    if (m_updating)
        return;
    // A typed name reaches its machine at once, whichever machine is shown.
    for (int r = std::max(firstRow, 1); r <= lastRow; ++r)
        if (TMachine* m = m_list.Machine(r - 1))
            m->FName = BladDBGrid->Cells(0, r);
}

// Also called by showEvent with an unchanged index, in which case old and new group are the same
// and the call sets the units and refreshes the edits.
void TDaneMaszynaBladForm::TypPozycjonowaniaComboBoxChange(int index)
{
    FActualPositioningType = index;
    ChangeUnits(index == 2 ? kArcsecond : kMicrometre);
    // The edits still show the old group. Going from 0 to 2, this stores into group 0, the next
    // line loads group 2, and the remembered type then becomes 2 for the following change.
    ControlToDB(MachineIndex, FPreviousPositioningType);
    DBToControl(MachineIndex, FActualPositioningType);
    FPreviousPositioningType = FActualPositioningType;
}

void TDaneMaszynaBladForm::DodajButtonClick()
{
    const int rows = BladDBGrid->RowCount();
    // The last machine's name is being typed: its editor stays.
    QWidget* focus = QApplication::focusWidget();
    if (rows > 1 && focus && focus != BladDBGrid && BladDBGrid->isAncestorOf(focus)
        && BladDBGrid->currentIndex().row() == rows - 1)
        return;
    CommitGridEditor();
    // A new machine only once the last one has a name (the header row counts
    // as named, so an empty list can always get its first machine); until
    // then Add goes back to that name.
    if (rows > 1 && BladDBGrid->Cells(0, rows - 1).isEmpty()) {
        EditName(rows - 1);
        return;
    }
    // At 100 rows, the header and 99 machines, the button does nothing.
    if (rows >= MaxGridRows)
        return;
    BladDBGrid->SetRowCount(rows + 1);
    // The machine must exist before EditName selects its row, because the selection loads it;
    // otherwise the edits would stay disabled. With 3 rows (two machines) the new row is 3 and the
    // new machine has index 2.
    m_list.Add();
    EditName(rows);
    UpdateDeleteEnabled();
}

void TDaneMaszynaBladForm::EditName(int row)
{
    // Selecting the row stores the machine shown and shows this one; what
    // the operator types next is its name.
    BladDBGrid->SetRow(row);
    BladDBGrid->setFocus();
    BladDBGrid->edit(BladDBGrid->model()->index(row, 0));
}

// A half-typed name is committed first, while rows and machines still match. With row 2 selected,
// machine 1 is deleted and the rebuilt grid then shows machine 0.
void TDaneMaszynaBladForm::UsunButtonClick()
{
    CommitGridEditor();
    const int row = BladDBGrid->Row();
    if (BladDBGrid->RowCount() <= 2 || row < 1)
        return;
    // What the edits showed belongs to the removed machine: never stored
    // into the one that moves into its place.
    MachineIndex = -1;
    m_list.Delete(row - 1);
    WyswietlMaszyny();
}

void TDaneMaszynaBladForm::ZamknijButtonClick()
{
    accept();
}

// Moving the focus to the grid closes the editor, and the resulting dataChanged signal carries the
// name to its machine. Without an open editor nothing happens.
void TDaneMaszynaBladForm::CommitGridEditor()
{
    // A name still in the grid's editor is committed when the editor loses
    // the focus.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != BladDBGrid && BladDBGrid->isAncestorOf(focus))
        BladDBGrid->setFocus();
}

// Accepting, rejecting and closing the window all lead here, so there is no way to discard edits.
// The flag limits the store to the first call, and the editor is committed first because
// ControlToDB reads the name from the grid.
void TDaneMaszynaBladForm::done(int r)
{
    if (!m_closing) {
        m_closing = true;
        CommitGridEditor();
        ControlToDB(MachineIndex, FActualPositioningType);
    }
    QDialog::done(r);
}

void TDaneMaszynaBladForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shownOnce) {
        // Once is enough: a repeated show, such as after minimising, must not store and reload the
        // edits again.
        m_shownOnce = true;
        TypPozycjonowaniaComboBoxChange(TypPozycjonowaniaComboBox->currentIndex());
    }
}

// The QPointer turns null by itself when the window is destroyed, so callers never see a dangling
// pointer.
QPointer<TDaneMaszynaBladForm>& DaneMaszynaBladForm()
{
    static QPointer<TDaneMaszynaBladForm> form;
    return form;
}

bool DaneMaszynaBladOn(int pageIndex, QWidget* parent)
{
    if (!MachineList)
        return false;
    QPointer<TDaneMaszynaBladForm>& form = DaneMaszynaBladForm();
    // A second modal loop over the same window is never started.
    if (Is_Form(form))
        return false;
    // An exception leads to a false return before the save, so the file stays untouched although
    // the list in memory may already hold changes. If the constructor threw, `form` is still null
    // and deleting it does nothing.
    try {
        form = new TDaneMaszynaBladForm(*MachineList, parent);
        form->SetActivePage(pageIndex);
        form->WyswietlMaszyny();
        form->exec();
        // Freed now, so that the next call finds no window.
        delete form.data();
    } catch (const std::exception& e) {
        logCaught(zylUi(), "the machine error data window", e);
        delete form.data();
        return false;
    } catch (...) {
        logCaught(zylUi(), "the machine error data window");
        delete form.data();
        return false;
    }
    TSaveReason route;
    // Runs however the window was closed and whether or not something changed. On failure the
    // edits remain in the list in memory.
    if (!MachineList->SaveToFile()) {
        ShowError(route.with(WyswietlString(QStringLiteral("ErrBladZapPlikDane"),
                                                QStringLiteral("Error while saving the data file."))));
        return false;
    }
    return true;
}

} // namespace zyl
