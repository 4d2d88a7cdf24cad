#pragma once
// The logic of page 14, the MPS three-axis test: entering and leaving the
// MPS mode, the axis choice, measuring one axis through the linear and
// positioning pages, the picture of the measured volume with its read-out,
// the squareness angles, and the index file with its three axis files.
// It holds no widget: what the operator sees changes through the signals
// below (TMPSView shows them). Main thread only.

#include "measure/positioning/mpstest.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>

namespace zyl {

class TMainForm;
class TRecentFileList;

// What the page calls outside itself; an empty member gets the program's own
// routine, tests put recorders in.
struct TMPSPageHooks {
    // Opens the linear page as the menu page's button does.
    std::function<void()> linearStart;
    // File/Save with the dialogs (the saved-check's Yes); true when written.
    std::function<bool()> save;
};

// The perpendicular distance, truncated toward zero, from (xp, yp) to the
// whole line through (x1, y1) and (x2, y2). Every caller passes x1 = y1 = 0.
int odleglosc(int x1, int y1, int x2, int y2, int xp, int yp);

// The axis (1, 2, 3) whose line on the axis-choice sketch is nearest to
// (xp, yp), relative to the sketch's origin; a tie goes to the lower number.
int MpsNearestAxis(int xp, int yp);

// The sketch's value coordinates: horizontal 25569 ... 25675, vertical
// 0 ... 121, origin of the arrows at (25579, 30).
inline constexpr double kMpsSketchXMin = 25569.0;
inline constexpr double kMpsSketchXMax = 25675.0;
inline constexpr double kMpsSketchYMin = 0.0;
inline constexpr double kMpsSketchYMax = 121.0;
inline constexpr double kMpsSketchOriginX = 25579.0;
inline constexpr double kMpsSketchOriginY = 30.0;

// The read-out of a point under the mouse.
struct TMpsReadOut {
    QString text;  // "x, y, z"
    QColor colour; // blue forward, red reverse
};

// Memo1 keeps this many lines at most.
inline constexpr int kMpsMemoLines = 300;

class TMPSController : public QObject {
    Q_OBJECT
public:
    explicit TMPSController(TMainForm& form, QObject* parent = nullptr);
    ~TMPSController() override;

    void setHooks(TMPSPageHooks hooks);
    const TMPSPageHooks& hooks() const { return m_hooks; }
    TMainForm& form() const { return m_form; }
    TMpsStores stores() const;

    // ------------------------------------------------ the page's routines
    // Enters the MPS mode from the positioning page (after its questions).
    void MPSBitBtnClick();
    void MPSStart(bool is_reset);
    void WybierzOs(int nrosi);
    // A click on the sketch at value coordinates (x, y).
    void MPSWyborOsiChartClick(double x, double y);
    void MPSPomiarButtonClick();
    bool Is_MPSZapis_OK();
    void MPSMenuButtonClick();
    void WykresMPSWyswietl(bool doprzodu, bool dotylu);
    bool MPSZapisPlik(const QString& nazwa_plik);
    bool MPSOdczytajPlik(const QString& nazwa_plik);
    void PomiarMPSKasuj(int nr_osi);
    bool Is_PomiarMPS_OK(int nr_osi) const;
    void UstawMenu();
    TRecentFileList* RecentList();

    // The display check boxes as the operator left them.
    void setDirections(bool doPrzodu, bool doTylu);
    bool doPrzodu() const { return m_doPrzodu; }
    bool doTylu() const { return m_doTylu; }
    // A check box was clicked: redraw when all three axes hold points.
    void WyswietlDoPrzoduCheckBoxClick();
    // The units changed: the picture on screen is drawn again in them (its
    // angles, in seconds of arc, stay as they are in the text box).
    void UstawJednostki();

    // The read-out of point `punkt` of series `seria` (0, 1 forward; 2, 3
    // reverse); nothing when there is no such point, its mark names no face
    // point, or its series is not shown.
    std::optional<TMpsReadOut> ReadOut(int seria, int punkt) const;
    // The last picture drawn; null before the first or after a reset.
    const TMpsPicture* picture() const { return m_picture ? &*m_picture : nullptr; }
    // The selected axis, 1 to 3.
    int axis() const { return m_os; }
    bool printEnabled() const { return m_printEnabled; }

Q_SIGNALS:
    // The axis 1, 2 or 3 is selected (radio, sketch arrow and label).
    void axisShown(int nrosi);
    // The sketch is rebuilt: angle labels back to their captions.
    void sketchReset();
    // The 3D chart's series: emptied, or the picture's series in chart order.
    void chartCleared();
    void pictureShown(const zyl::TMpsPicture& picture);
    void seriesVisible(bool doPrzodu, bool doTylu);
    void anglesShown(const zyl::MpsAngles& angles);
    void memoAppended(const QString& line);
    void printButtonsEnabled(bool on);

private:
    void printState();
    void tytul();
    // The planes and angles; `memo`: the raw angles also go to the text box.
    void drawPicture(bool doprzodu, bool dotylu, bool memo);

    TMainForm& m_form;
    TMPSPageHooks m_hooks;
    std::optional<TMpsPicture> m_picture;
    int m_os = 1;
    bool m_doPrzodu = true;
    bool m_doTylu = true;
    bool m_niezapisane = false;
    bool m_printEnabled = false;
};

} // namespace zyl
