#pragma once
// The flatness page's sketch of its measurement pattern (geometry in
// measure/geometry/flatnesspattern.h), as a control and as an offscreen
// picture for reports.
//
// Drawn without antialiasing, like the bitmap it stands for: white with a
// black 1-pixel border, lines black and 1 px wide, the selected one red and
// 3 px wide; each line's arrow filled in the line's colour and its name in
// bold 8-point Arial (or the nearest sans-serif face) in the line's colour on
// white, centred on the arrow's anchor. Pictures rendered offscreen are
// 96 dpi, so the names are the size they have on a common screen.
//
// Not a QObject with signals on purpose: a click is reported through
// OnLineClick, which keeps this control free of generated code.

#include "measure/geometry/flatnesspattern.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

class QFontMetrics;
class QPainter;

namespace zyl {

// Colours of the picture.
inline const QColor kFlatnessMapBackground = QColor(255, 255, 255);
inline const QColor kFlatnessMapLineColour = QColor(0, 0, 0);
inline const QColor kFlatnessMapSelected = QColor(255, 0, 0);

// The names' font.
QFont FlatnessMapFont();
// Row of a picture pixel's y (counted upwards) in an image `wysokosc` rows high.
inline QPoint FlatnessMapToImage(QPoint p, int wysokosc) { return QPoint(p.x(), wysokosc - 1 - p.y()); }
// The box a line's name covers, in image coordinates: left edge at the
// anchor's x minus half the text width, top half a text height above the
// anchor.
QRect FlatnessMapNameRect(const QFontMetrics& fm, const TFlatnessMapElement& e, int wysokosc);

// One straight line between two picture pixels.
void MapaRysujLinie(QPainter& p, int wysokosc, QPoint p1, QPoint p2);
// The arrow (when the element has one) and the name of a line, in the
// painter's current pen colour.
void MapaRysujStrzalka(QPainter& p, int wysokosc, const TFlatnessMapElement& e);
// The whole picture into a painter whose device is rysunek.rozmiar.
void FlatnessMapDraw(QPainter& p, const TFlatnessMapDrawing& rysunek);
// The picture offscreen, 96 dpi.
QImage FlatnessMapImage(const TFlatnessMapDrawing& rysunek);

class TFlatnessPicture : public QWidget {
public:
    explicit TFlatnessPicture(QWidget* parent = nullptr);

    // Shows the pattern with line `zaznaczona` (-1: none) in red; the
    // extended envelope shows none.
    void MapaWyswietl(const TFlatnessMapPattern& wzorzec, int zaznaczona);
    // The same with the pattern of the program state now.
    void MapaWyswietl(int zaznaczona);
    // Shows the extended envelope with line `zaznaczona` in red.
    void MapaWyswietlKopertaRozszerzona(const TFlatnessMapPattern& wzorzec, int zaznaczona);

    const TFlatnessMapPattern& MapPattern() const { return FPattern; }
    int SelectedItem() const { return FSelected; }
    // The drawing for the control's present size.
    TFlatnessMapDrawing Drawing() const;
    // The drawing at another size (for reports), and offscreen.
    TFlatnessMapDrawing DrawingFor(QSize rozmiar) const;
    QImage Image(QSize rozmiar) const;

    // Index of the line nearest to a point in the control's coordinates
    // (y downwards); 0 when the picture has no line.
    int MapaNajblizszaOs(QPoint pozycja) const;

    // A left click on a picture with lines: the index of the nearest line.
    std::function<void(int)> OnLineClick;

    QSize sizeHint() const override { return QSize(240, 200); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TFlatnessMapPattern FPattern;
    int FSelected = -1;
    bool FExtendedEnvelope = false;  // drawn by MapaWyswietlKopertaRozszerzona
};

} // namespace zyl
