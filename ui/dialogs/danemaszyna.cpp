/*
 * Edits a machine-data record in a modal window and tells the caller how the window ended. The
 * form holds a reference to the caller's record: FillFromRecord copies it into the widgets at the
 * end of the constructor, and ZastosujButtonClick alone copies them back, so any other way of
 * closing leaves the record untouched. showMachineData allows one window at a time through the
 * shared pointer of DaneMaszynaForm, runs it and frees it. The two public functions differ only in
 * how they turn its three outcomes into a bool.
 */
#include "ui/dialogs/danemaszyna.h"

#include "ui/controls/realspinedit.h"
#include "ui/controls/widgetutil.h"
#include "ui/log.h"

#include "core/capturemode.h"
#include "core/global.h"
#include "ui/localize.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// A value shown as it is: record texts are never read as rich text.
QLabel* makeValueLabel(QWidget* parent, const char* name)
{
    // The dashes stand only until FillFromRecord runs in the constructor. An empty string in the
    // record then shows as an empty label, not as dashes.
    QLabel* l = NewLabel(parent, name, QStringLiteral("--"));
    l->setTextFormat(Qt::PlainText);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TDaneMaszynaForm::TDaneMaszynaForm(TDane_Maszyna& dane, QWidget* parent)
    : QDialog(parent)
    , m_record(dane)
{
    setObjectName(QStringLiteral("DaneMaszynaForm"));
    setWindowTitle(QStringLiteral("Dane maszyny"));

    auto* edits = new QGridLayout;
    // Adds one caption and edit to the grid and returns the edit. The buddy lets a shortcut letter
    // in the caption move the focus to the edit.
    auto addEdit = [&](int row, const char* editName, const char* labelName, const QString& caption) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(editName));
        QLabel* l = NewLabel(this, labelName, caption);
        l->setBuddy(e);
        edits->addWidget(l, row, 0);
        edits->addWidget(e, row, 1);
        return e;
    };
    TypMaszynyEdit = addEdit(0, "TypMaszynyEdit", "TypMaszynyLabel", QStringLiteral("Typ maszyny"));
    NumerSeryjnyEdit =
        addEdit(1, "NumerSeryjnyEdit", "NumerSeryjnyLabel", QStringLiteral("Numer seryjny"));
    OsEdit = addEdit(2, "OsEdit", "OsLabel", QStringLiteral("Oś"));
    OperatorEdit = addEdit(3, "OperatorEdit", "OperatorLabel", QStringLiteral("Operator"));
    FirmaEdit = addEdit(4, "FirmaEdit", "FirmaLabel", QStringLiteral("Firma"));

    InformacjeMemo = new QPlainTextEdit(this);
    InformacjeMemo->setObjectName(QStringLiteral("InformacjeMemo"));
    // Tab moves on to the next widget instead of putting a tab character into the notes.
    InformacjeMemo->setTabChangesFocus(true);
    // The form watches the memo's key presses itself, so that eventFilter can stop Enter before
    // the memo acts on it.
    InformacjeMemo->installEventFilter(this);
    QLabel* uwagi = NewLabel(this, "UwagiLabel", QStringLiteral("Uwagi"));
    uwagi->setBuddy(InformacjeMemo);

    auto* group = new QGroupBox(QStringLiteral("Parametry pomiaru"), this);
    group->setObjectName(QStringLiteral("ParametryPomiaruGroupBox"));
    auto* form = new QFormLayout(group);
    auto addValue = [&](const char* labelName, const QString& caption, const char* valueName) {
        QLabel* v = makeValueLabel(group, valueName);
        form->addRow(NewLabel(group, labelName, caption), v);
        return v;
    };
    DataPomiaruValueLabel =
        addValue("DataPomiaruLabel", QStringLiteral("Data pomiaru"), "DataPomiaruValueLabel");
    WilgotnoscValueLabel =
        addValue("WilgotnoscLabel", QStringLiteral("Wilgotność"), "WilgotnoscValueLabel");
    CisnienieValueLabel =
        addValue("CisnienieLabel", QStringLiteral("Ciśnienie"), "CisnienieValueLabel");
    TemperaturaPowietrzaValueLabel = addValue("TemperaturaPowietrzaLabel",
                                              QStringLiteral("Temperatura powietrza"),
                                              "TemperaturaPowietrzaValueLabel");
    TemperaturaMaterialuValueLabel = addValue("TemperaturaMaterialuLabel",
                                              QStringLiteral("Temperatura materiału"),
                                              "TemperaturaMaterialuValueLabel");

    // Enter in an edit applies, as in the other dialogs (the notes take it
    // for a new line); Escape discards.
    const TClosingRow buttons =
        NewClosingRow(this, "ZastosujButton", QStringLiteral("&Zastosuj"), QStringLiteral("&Anuluj"));
    ZastosujButton = buttons.ok;
    AnulujButton = buttons.cancel;
    connect(ZastosujButton, &QPushButton::clicked, this, &TDaneMaszynaForm::ZastosujButtonClick);

    auto* main = new QVBoxLayout(this);
    main->addLayout(edits);
    main->addWidget(uwagi);
    main->addWidget(InformacjeMemo, 1);
    main->addWidget(group);
    main->addLayout(buttons.row);

    // The record is filled in after the language is loaded, so its values are the last texts put
    // into the widgets.
    WczytajJezyk(this);
    FillFromRecord();
}

int TDaneMaszynaForm::MemoLineLimit(TCaptureMode mode)
{
    return isDiagonalTest(mode) ? 3 : 4;
}

void TDaneMaszynaForm::FillFromRecord()
{
    TypMaszynyEdit->setText(m_record.Nazwa);
    NumerSeryjnyEdit->setText(m_record.Nr_Seryjny);
    OsEdit->setText(m_record.Os);
    OperatorEdit->setText(m_record.Operator);
    FirmaEdit->setText(m_record.Firma);
    DataPomiaruValueLabel->setText(m_record.Data);
    WilgotnoscValueLabel->setText(m_record.Wilgotnosc);
    CisnienieValueLabel->setText(m_record.Cisnienie);
    TemperaturaPowietrzaValueLabel->setText(m_record.Temperatura_Powietrza);
    TemperaturaMaterialuValueLabel->setText(m_record.Temperatura_Materialu);

    // Empty notes are left out, so the rest move up: "a", "", "b" shows as two lines, and Apply
    // then stores them as notes 0 and 1 with the others empty.
    QStringList lines;
    for (const QString& note : m_record.Informacje) {
        if (!note.isEmpty())
            lines << note;
    }
    InformacjeMemo->setPlainText(lines.join(u'\n'));
}

int TDaneMaszynaForm::MemoLineCount() const
{
    const QTextDocument* doc = InformacjeMemo->document();
    // A block is a paragraph, so a long line wrapped on screen counts once. An empty memo has one
    // empty block and gives 0; "a", "b" and a last empty line are three blocks and give 2.
    int n = doc->blockCount();
    if (n > 0 && doc->lastBlock().text().isEmpty())
        --n;
    return n;
}

bool TDaneMaszynaForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key, so at the limit Enter adds no line. Other keys go on to the
    // memo. The capture mode is read at each press, so the limit follows the mode of that moment.
    if (watched == InformacjeMemo && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && MemoLineCount() >= MemoLineLimit(activeCaptureMode.load()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDaneMaszynaForm::ZastosujButtonClick()
{
    m_record.Nazwa = TypMaszynyEdit->text();
    m_record.Nr_Seryjny = NumerSeryjnyEdit->text();
    m_record.Os = OsEdit->text();
    m_record.Operator = OperatorEdit->text();
    m_record.Firma = FirmaEdit->text();
    // The conditions cannot be edited; their labels still hold the strings FillFromRecord put
    // there, and these go back with the edited fields.
    m_record.Data = DataPomiaruValueLabel->text();
    m_record.Wilgotnosc = WilgotnoscValueLabel->text();
    m_record.Cisnienie = CisnienieValueLabel->text();
    m_record.Temperatura_Powietrza = TemperaturaPowietrzaValueLabel->text();
    m_record.Temperatura_Materialu = TemperaturaMaterialuValueLabel->text();

    const QStringList lines = InformacjeMemo->toPlainText().split(u'\n');
    // Each note is written, not just those with a line: missing lines become empty strings, so a
    // note deleted in the memo does not survive in the record. Lines from kMachineDataNotes on are
    // not stored.
    for (int k = 0; k < kMachineDataNotes; ++k)
        m_record.Informacje[std::size_t(k)] = k < lines.size() ? lines[k] : QString();
    accept();
}

QPointer<TDaneMaszynaForm>& DaneMaszynaForm()
{
    static QPointer<TDaneMaszynaForm> form;
    return form;
}

namespace {

// NotShown is kept apart from Cancelled because DaneMaszynaOn reports a cancelled window as shown.
enum class TMachineDataOutcome { NotShown, Applied, Cancelled };

TMachineDataOutcome showMachineData(TDane_Maszyna& dane, QWidget* parent)
{
    // A reference to the shared pointer, so the window stored below is the one a nested call
    // finds.
    QPointer<TDaneMaszynaForm>& form = DaneMaszynaForm();
    // A second modal loop over the same window is never started.
    if (Is_Form(form))
        return TMachineDataOutcome::NotShown;
    try {
        // The pointer is set only once the constructor has finished. If that throws, it stays
        // null, and the delete in the handlers does nothing.
        form = new TDaneMaszynaForm(dane, parent);
        form->setAttribute(Qt::WA_DeleteOnClose);
        // The result is kept in a local because the window may be gone once exec returns: with
        // WA_DeleteOnClose set, QDialog deletes itself there. The QPointer is then null and the
        // delete below has no effect.
        const int result = form->exec();
        // Freed now rather than at the next turn of the event loop, so that
        // the next call finds no window.
        delete form.data();
        return result == QDialog::Accepted ? TMachineDataOutcome::Applied : TMachineDataOutcome::Cancelled;
    } catch (const std::exception& e) {
        logCaught(zylUi(), "the machine data window", e);
        // An exception thrown while the window was running leaves it alive; unless it is freed
        // here, Is_Form would find it and later calls would be turned away.
        delete form.data();
        return TMachineDataOutcome::NotShown;
    } catch (...) {
        logCaught(zylUi(), "the machine data window");
        delete form.data();
        return TMachineDataOutcome::NotShown;
    }
}

} // namespace

bool DaneMaszynaOn(TDane_Maszyna& dane, QWidget* parent)
{
    // Applied and Cancelled both give true, so this does not tell whether the record was changed.
    return showMachineData(dane, parent) != TMachineDataOutcome::NotShown;
}

bool DaneMaszynaApplied(TDane_Maszyna& dane, QWidget* parent)
{
    // Cancelled and NotShown both give false, so a caller that needs confirmed data can stop on
    // either.
    return showMachineData(dane, parent) == TMachineDataOutcome::Applied;
}

} // namespace zyl
