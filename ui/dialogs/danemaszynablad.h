#pragma once
// The machine tolerance-limit dialog: the operator adds, removes and names
// machines and edits each machine's limits per group (linear positioning,
// continuous positioning, angular positioning) and per standard. Changes go
// straight into the list; DaneMaszynaBladOn saves it after the window closes.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zyl {

class TExtStringGrid;
class TMachineList;
class TMachineParams;
class TOldRealSpinEdit;

class TDaneMaszynaBladForm : public QDialog {
    Q_OBJECT

public:
    // Shows and edits `list`, which must outlive the window. Nothing is shown
    // until WyswietlMaszyny.
    explicit TDaneMaszynaBladForm(TMachineList& list, QWidget* parent = nullptr);
    ~TDaneMaszynaBladForm() override;

    // Limits per machine: the grid may hold the header and 99 machines.
    static constexpr int MaxGridRows = 100;

    // The machine shown (index into the list; -1 for none).
    int MachineIndex = -1;
    // The limit group shown now and before the last change (0 positioning,
    // 1 continuous positioning, 2 angular positioning).
    int FActualPositioningType = 0;
    int FPreviousPositioningType = 0;

    TExtStringGrid* BladDBGrid = nullptr;
    QPlainTextEdit* NotatkiMemo = nullptr;
    QComboBox* TypPozycjonowaniaComboBox = nullptr;
    QTabWidget* PageControl = nullptr;
    QPushButton* DodajButton = nullptr;
    QPushButton* UsunButton = nullptr;
    QPushButton* ZamknijButton = nullptr;

    // Makes the page of standard `index` (a TNorma) active, clamped to the
    // first and last page.
    void SetActivePage(int index);
    // Sets every unit label of every page.
    void ChangeUnits(const QString& unit);
    // Shows the notes and the limits of `group` of the machine (empty and
    // disabled when there is no such machine).
    void DBToControl(int machineIndex, int group);
    // Stores the grid name, the notes and the limits of `group` into the
    // machine. Edits the operator left untouched keep the stored value at
    // full precision.
    void ControlToDB(int machineIndex, int group);
    // Rebuilds the grid from the list and shows machine 0.
    void WyswietlMaszyny();

    // Operator actions (also used by tests).
    void BladDBGridSelectCell(int row);
    void TypPozycjonowaniaComboBoxChange(int index);
    void DodajButtonClick();
    void UsunButtonClick();
    void ZamknijButtonClick();

    // The limit edits in creation order and the edit of a name.
    QList<TOldRealSpinEdit*> LimitEdits() const;
    TOldRealSpinEdit* LimitEdit(const QString& objectName) const;
    QList<QLabel*> UnitLabels() const { return m_unitLabels; }

public Q_SLOTS:
    // Every way of closing stores what the window shows first.
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct Binding {
        TOldRealSpinEdit* edit;
        std::function<double&(TMachineParams&)> field;
        QString shownText;  // the text DBToControl put in
        bool continuous;    // the continuous tests' report reads it
    };

    void BuildPages();
    void UpdateDeleteEnabled();
    void CommitGridEditor();
    // Shows machine `row` (a grid row) and opens the editor of its name.
    void EditName(int row);
    void OnGridDataChanged(int firstRow, int lastRow);

    TMachineList& m_list;
    std::vector<Binding> m_bindings;
    QList<QLabel*> m_unitLabels;
    QString m_shownNotes;
    bool m_updating = false;  // the grid is being rebuilt by code
    bool m_shownOnce = false;
    bool m_closing = false;
};

// The living window, if any (Is_Form tells whether it exists).
QPointer<TDaneMaszynaBladForm>& DaneMaszynaBladForm();

// Opens the window modally over `parent` at the page of standard
// `pageIndex` (clamped), then saves MachineList. True when the window was
// shown and the list saved; false when there is no list, the window is
// already open or could not be built, or the save failed (reported with
// "ErrBladZapPlikDane").
bool DaneMaszynaBladOn(int pageIndex, QWidget* parent = nullptr);

} // namespace zyl
