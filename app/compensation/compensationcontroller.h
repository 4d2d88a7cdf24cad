#pragma once
// The logic of the compensation-table window: the format list, the panel
// set-up per format, the options the panels give, the refresh that runs the
// format's writer, the re-sampling panel ("Update"), hand edits of the
// multi-file formats, and saving.
//
// The window works on copies of the main window's curves taken when it
// opens; FormDestroy gives those copies back, so nothing done here changes a
// measurement. A writer's or the re-sampling's refusal (CompensationError)
// is shown in the window's message line; the curves stay as they were.
//
// Main thread only.

#include "app/compensation/compensationcontrols.h"
#include "core/savefile.h"
#include "measure/compensation/compensation.h"
#include "measure/compensation/resampling.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zyl {

class TMainForm;
struct TFileRequest;

// What the window uses outside itself; an empty member gets the program's
// own routine.
struct TCompensationHooks {
    // The save dialog: the chosen path, empty when cancelled.
    std::function<QString(const TFileRequest&)> saveFile;
    // The folder browser of the multi-file formats: the chosen folder, empty
    // when cancelled.
    std::function<QString(const QString& caption, const QString& start)> chooseFolder;
    // "Current date" of the tables.
    std::function<QDateTime()> now;
    // A continuous test's averages; nothing on a step test's page.
    std::function<std::optional<TDPCompensationSource>()> dpSource;
    // Print (true) or preview of the memo's lines; false when it failed.
    // Empty: the report holder's listing when the holder exists, else the
    // two buttons stay disabled.
    std::function<bool(bool print, const QStringList& lines)> report;
};

class TTabelaKompensacjiController : public QObject {
    Q_OBJECT
public:
    TTabelaKompensacjiController(TMainForm& form, TCompensationHooks hooks = {}, QObject* parent = nullptr);
    ~TTabelaKompensacjiController() override;

    // ------------------------------------------------ life cycle
    // The opening steps: copies of the curves, format list, error units,
    // base points, re-sampling defaults, "Update" when the panel shows, and
    // the first refresh. Connect the view first.
    void FormCreate();
    // Gives the copies taken at opening back to the main window.
    void FormDestroy();

    // ------------------------------------------------ what the operator does
    void chosen(TKomp k, int index);           // a list's item
    void checked(TKomp k, bool on);            // a check box or radio button
    void confirmed(TKomp k, double value);     // a number edit left, confirmed or stepped
    void textEdited(TKomp k, const QString& text);   // the alias edit left
    void clicked(TKomp k);                     // a button
    void ErrorUnitRadioGroupClick(int item);
    void TabelaKompensacjiTabControlChange(int tab);
    // The memo as the operator edited it (lines split at '\n').
    void TabelaKompensacjiMemoChange(const QString& text);

    // The named handlers.
    void ParametryFormatComboBoxChange(bool fromControl);
    void OdwrocPunktyCheckBoxClick();
    void SiemensTypComboBoxChange();
    void UpdateDataButtonClick();
    // "calc": the 840c quantum that leaves the smallest summed error.
    void Siemens840cCalcButtonClick();
    void ZapisButtonClick();
    // Print and preview of the memo's lines through the report hook.
    void DrukujButtonClick();
    void PodgladButtonClick();
    void ZamknijButtonClick();

    // ------------------------------------------------ state read back
    int index(TKomp k) const { return m_index[std::size_t(k)]; }
    QStringList items(TKomp k) const { return m_items[std::size_t(k)]; }
    QString itemText(TKomp k) const;
    bool isChecked(TKomp k) const { return m_checked[std::size_t(k)]; }
    double value(TKomp k) const { return m_value[std::size_t(k)]; }
    QString text(TKomp k) const { return m_text[std::size_t(k)]; }
    bool isShown(TKomp k) const { return m_shown[std::size_t(k)]; }
    bool isEnabled(TKomp k) const { return m_enabled[std::size_t(k)]; }
    TKompPage page() const { return m_page; }
    QStringList tabs() const { return m_tabs; }
    int tab() const { return m_tab; }
    QStringList memo() const { return m_memo; }
    QString message() const { return m_message; }
    TDystans_Unit errorUnit() const { return m_errorUnit; }
    QStringList errorUnits() const { return m_errorUnits; }
    QStringList formats() const { return m_formats; }
    // Whether the format list's item may be chosen (its writer exists).
    bool formatEnabled(int item) const;
    bool autoReverse() const { return m_autoReverse; }
    QString fileName() const { return m_fileName; }
    QString fileExt() const { return m_fileExt; }
    const TCompensationCurves& curves() const { return m_curves; }
    const TCompensationCurves& origins() const { return m_origins; }
    bool isDP() const { return m_isDP; }
    bool is3D() const { return m_is3D; }

    // The options and the input of the refresh as the panels give them now.
    TCompensationOptions options() const;
    TCompensationInput input() const;

Q_SIGNALS:
    void itemsShown(zyl::TKomp k, const QStringList& items, int current);
    void indexShown(zyl::TKomp k, int current);
    void checkedShown(zyl::TKomp k, bool on);
    void valueShown(zyl::TKomp k, double value);
    // The range a number edit takes (the re-sampling bounds: the measured
    // range, never past it).
    void boundsShown(zyl::TKomp k, double lo, double hi);
    void textShown(zyl::TKomp k, const QString& text);
    void controlVisible(zyl::TKomp k, bool on);
    void controlEnabled(zyl::TKomp k, bool on);
    void hintShown(zyl::TKomp k, const QString& hint);
    // The Fanuc types that number the base point and the data offset by
    // their parameters ("[3620]", "[3621]") or not.
    void fanucNumbersShown(bool on);
    // The format list: items, which may be chosen, the hint of those that
    // may not, the item selected.
    void formatsShown(const QStringList& items, const QList<bool>& enabled, const QString& hint, int current);
    void errorUnitsShown(const QStringList& items, int current);
    void pageShown(zyl::TKompPage page);
    void tabsShown(const QStringList& tabs, int current);
    void memoShown(const QString& text);
    void closeRequested();

private:
    void printListing(bool print);
    // ---- state setters that tell the view
    void setItems(TKomp k, const QStringList& items, int current);
    void setIndex(TKomp k, int current);
    void setChecked(TKomp k, bool on);
    void setValue(TKomp k, double v);
    void setText(TKomp k, const QString& t);
    void setShown(TKomp k, bool on);
    void setEnabledState(TKomp k, bool on);
    void showPage(TKompPage p);
    void showTabs(const QStringList& tabs);
    void showMemo(const QStringList& lines);
    void showMessage(const QString& text);

    // ---- opening and set-up (compensationcontroller.cpp)
    void InitBasePointComboBox(const TPunkt& curve);
    void chooseErrorUnit(int item);
    void panelSetup(int f);
    void reverseBox(bool on);        // sets the box and runs its handler on a change
    void consumeAutoReverse(int f);
    void writeTable(int f, bool fromControl);
    void refused(const QString& why);   // no table: the reason instead
    // Delta Tau outside its own events: its texts (hand edits and all) stay
    // while the writer still gives what they were written as; else emptied.
    void keepDeltaTauTexts();
    bool multiFile(int f) const;
    QString unitText() const;

    // ---- curves, re-sampling and files (compensationcontroller_files.cpp)
    TResamplingGrid grid() const;
    void resample();   // "Update" without asking about the entries (opening)
    void resamplingDefaults();
    // Step and point count agree with the one chosen, their ranges in force.
    void agreeResampling();
    bool saveFiles(const QString& folder, const QStringList& names);
    TSaveResult saveText(const QString& path, const QStringList& lines, bool utf8Bom);
    QString fileDialog(const QString& proposed);
    QString folderDialog();

    TMainForm& m_form;
    TCompensationHooks m_hooks;

    // what the measurement is
    bool m_rotary = false;
    bool m_inchDisplay = false;
    bool m_is3D = false;
    bool m_isDP = false;
    bool m_unidirectional = false;
    TDystans_Unit m_displayUnit = _mm;
    std::optional<TDPCompensationSource> m_dp;
    TCykl m_runs;   // the runs the means were taken over; none for a continuous test

    // the curves: taken at opening (given back), origins and working curves
    TCompensationCurves m_taken;
    TCompensationCurves m_origins;
    TCompensationCurves m_curves;
    bool m_opened = false;

    // the window's own state
    int m_formatDanych = 255;        // the format of the last panel set-up; 255: none
    int m_formatClearHack = -1;      // the format whose axis choice is kept
    TDystans_Unit m_errorUnit = _um;
    QStringList m_errorUnits;
    QStringList m_formats;
    int m_offered = kFormatCount;
    bool m_autoReverse = false;
    QString m_fileName;
    QString m_fileExt;
    bool m_utf8Bom = false;
    bool m_hasTable = false;
    TKompPage m_page = TKompPage::General;
    QStringList m_tabs;
    int m_tab = 0;
    QStringList m_memo;
    std::vector<TCompensationFile> m_files;   // the texts of a multi-file format
    std::vector<TCompensationFile> m_written; // the same as the writer gave them
    QString m_message;

    // the controls' state by key
    std::array<int, kKompCount> m_index{};
    std::array<QStringList, kKompCount> m_items{};
    std::array<bool, kKompCount> m_checked{};
    std::array<double, kKompCount> m_value{};
    std::array<QString, kKompCount> m_text{};
    std::array<bool, kKompCount> m_shown{};
    std::array<bool, kKompCount> m_enabled{};
};

} // namespace zyl
