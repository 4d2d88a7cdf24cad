#pragma once
// The logic of the straightness compensation window: the runs it is given,
// the mean profile re-sampled onto the operator's grid, the choices of the
// three formats and the table text the writers of
// measure/compensation/straightnesscomp.h make from them; saving. It holds
// no widget: the view shows what the signals say.
//
// The window works on its own copies: nothing done here changes the
// measurement on the main window. Main thread only.

#include "measure/compensation/straightnesscomp.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <array>
#include <functional>

namespace zyl {

class IFileDialogs;
class TMainForm;

// Which deviation of each line of a parallelism or squareness measurement is
// the vertical component (the squareness frame's choice). Without the frame
// both are vertical: the frame starts so, and Wollaston lines have no other.
struct TProstLineChoice {
    bool firstVertical = true;
    bool secondVertical = true;
};

struct TStraightnessCompensationHooks {
    // The evaluated straightness runs. Empty: the straightness page's
    // controller (CompensationRuns).
    std::function<TCykl()> runs;
    // The save dialog; null: Qt's over the window.
    IFileDialogs* dialogs = nullptr;
    // Prints (true) or previews the table lines through the report engine's
    // line listing; false when it failed. Empty: the report holder's
    // listing when the holder exists, else print and preview stay disabled.
    std::function<bool(bool print, const QStringList& lines)> printTable;
    // "Current date" of the Absolute table. Empty: now.
    std::function<QDateTime()> now;
    // Opened from the flatness, parallelism and squareness page: the runs are
    // its lines, the profile is the first as it stands (no re-sampling grid).
    bool linesPage = false;
    // On that page in parallelism or squareness: the frame's choice, read
    // when a SIEMENS-CEC table is written. Empty: TProstLineChoice{}.
    std::function<TProstLineChoice()> lineChoice;
    // The files the table's lines come from, as its title block names them
    // (the axes of parallelism and squareness). Empty: the open file's name.
    std::function<QString()> measurementName;
};

// The lists of the window whose choice the logic reads.
enum class TProstCompChoice {
    Format,          // ParametryFormatComboBox
    BasePoint,       // ParametryPunktBazowyComboBox (points as written)
    Resolution,      // ResolutionComboBox, "1" .. "20"
    HHMainAxis,      // HHMainAxisComboBox, "X" "Y" "Z"
    HHAux1Axis,
    HHAux2Axis,
    HHBasePoint,     // HHMainBasePointComboBox (points of the profile)
    Axis,            // AxisComboBox, "AX1" .. "AX40"
    AxisHorizontal,
    AxisVertical,
    TableHorizontal, // TableHorizontalComboBox ("Table no. - horizontal:"), "0" .. "12"
    TableVertical,   // TableVerticalComboBox ("Table no. - vertical:")
    Count
};

// The boxes of the window whose state the logic reads.
enum class TProstCompCheck {
    Negative,        // NegativeCheckBox
    AbsoluteValue,   // AbsoluteValueCheckBox
    Reverse,         // OdwrocPunktyCheckBox
    HHMainNegative,
    HHAux1Negative,
    HHAux2Negative,
    Count
};

// The settings sheet of each format (ParametersPageControl).
// The most points the panel's count takes: the largest grid the
// re-sampling lays (its walk counts a step past the last target too).
inline constexpr int kProstMaxPanelPoints = kProstMaxResamplePoints - 1;

enum class TProstCompSheet { General = 0, HHCross = 1, SiemensCEC = 2 };

class TStraightnessCompensationController : public QObject {
    Q_OBJECT
public:
    explicit TStraightnessCompensationController(TMainForm& form, TStraightnessCompensationHooks hooks = {},
                                                 QObject* parent = nullptr);

    // Where the grid the operator typed is read when Update runs; without
    // one the grid last shown is used.
    void setRangeSource(std::function<TProstResampleRange()> source) { m_rangeSource = std::move(source); }
    // Where the table text is read when it is saved or printed (the
    // operator may have edited it); without one the text last written.
    void setTableSource(std::function<QStringList()> source) { m_tableSource = std::move(source); }

    // ------------------------------------------------ operator actions
    // Opening: formats, the runs, the grid of the first run, Update.
    void FormCreate();
    // Re-samples the profile onto the grid, refills the base points, refresh.
    void UpdateDataButtonClick();
    // A field of the grid left, stepped or its choice changed: the step and
    // the point count agree with the one chosen again, in their ranges.
    void rangeEdited();
    // Writes the table of the format chosen anew.
    void ParametryFormatComboBoxChange();
    void choiceChanged(TProstCompChoice k, int index);
    void checkChanged(TProstCompCheck k, bool on);
    void ZapisButtonClick();
    void DrukujButtonClick();
    void PodgladButtonClick();

    // ------------------------------------------------ state read back
    const TCykl& runs() const { return m_runs; }
    const TPunkt& profile() const { return m_profile; }
    const QStringList& lines() const { return m_lines; }
    int choice(TProstCompChoice k) const { return m_choice[std::size_t(k)]; }
    bool checked(TProstCompCheck k) const { return m_check[std::size_t(k)]; }
    bool autoReverse() const { return AutomatycznieOdwrocPunkty; }
    const TProstResampleRange& range() const { return m_range; }
    const QString& fileName() const { return m_fileName; }
    // The name (without folder) of the measurement file on screen when the
    // window opened, empty when none is: the tables' "Filename:".
    const QString& measurementName() const { return m_measurementName; }
    // A table of the chosen format is written: it can be saved and printed.
    bool hasTable() const { return !m_lines.isEmpty(); }
    const QString& fileExt() const { return m_fileExt; }
    TProstCompensationOptions options() const;
    bool printAvailable() const { return bool(m_hooks.printTable); }
    // The re-sampling grid can be used (not on the lines page).
    bool rangeAvailable() const { return !m_hooks.linesPage; }
    // The points of SIEMENS-CEC table 1 (vertical) or 2 (horizontal).
    TPunkt PrepareData(int table) const;

Q_SIGNALS:
    void formatsShown(const QStringList& items, int selected);
    void sheetShown(zyl::TProstCompSheet sheet);
    void tabsShown(const QStringList& tabs);
    // A list refilled (base points) with its selection.
    void itemsShown(zyl::TProstCompChoice k, const QStringList& items, int selected);
    // A choice the logic made itself.
    void choiceShown(zyl::TProstCompChoice k, int index);
    void checkShown(zyl::TProstCompCheck k, bool on);
    void rangeShown(const zyl::TProstResampleRange& range);
    // The step and the point count as they agree, with their ranges in force.
    void resampleFieldsShown(const zyl::TProstResampleRange& range, const zyl::TResamplingRanges& limits);
    // The re-sampling panel shown or hidden.
    void rangePanelShown(bool shown);
    void tableShown(const QStringList& lines);
    // Print and preview can be used: a table is written and the report
    // engine is there.
    void printShown(bool available);
    // Save can be used: a table is written.
    void saveShown(bool available);
    // The print button while a print or preview is under way (false) and
    // after it (true).
    void printEnabled(bool enabled);

private:
    void setChoice(TProstCompChoice k, int index);
    void setCheck(TProstCompCheck k, bool on);
    void fillBasePoints(const TPunkt& points);
    bool resample();
    void agreeRange();
    void reverseBasePoints();
    void showError(const QString& text);
    void showLines(QStringList lines);
    bool tableBlank() const;
    void printListing(bool print);
    QStringList tableText() const;

    TMainForm& m_form;
    TStraightnessCompensationHooks m_hooks;
    std::function<TProstResampleRange()> m_rangeSource;
    std::function<QStringList()> m_tableSource;
    TCykl m_runs;
    TPunkt m_profile;          // the window's Srednia
    TProstResampleRange m_range;
    std::array<int, std::size_t(TProstCompChoice::Count)> m_choice{};
    std::array<bool, std::size_t(TProstCompCheck::Count)> m_check{};
    QStringList m_basePoints;  // as written: reversed while the reverse box is ticked
    QStringList m_lines;
    int FormatDanych = -1;   // the format the panels were last set up for
    bool AutomatycznieOdwrocPunkty = false;   // the curve descends: the writer reverses
    QString m_fileName, m_fileExt;
    QString m_measurementName;
};

} // namespace zyl

Q_DECLARE_METATYPE(zyl::TProstCompChoice)
Q_DECLARE_METATYPE(zyl::TProstCompCheck)
Q_DECLARE_METATYPE(zyl::TProstCompSheet)
Q_DECLARE_METATYPE(zyl::TProstResampleRange)
