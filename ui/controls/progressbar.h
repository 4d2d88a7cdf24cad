#pragma once
// Painted bar gauge with a colour gradient (the signal-level bars).
//
// The gradient always spans the whole control; the part beyond the current
// position is covered with BackgroundColor, so a growing bar uncovers more of
// the same gradient. The whole control is drawn into an off-screen image and
// copied in one piece; a position change reuses the stored gradient.

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace zyl {

enum TProgressDirection { pdLeftToRight = 0, pdRightToLeft = 1, pdBottomToTop = 2, pdTopToBottom = 3 };
enum TBarColorStyle { cs1Color = 0, cs2Colors = 1, cs3Colors = 2 };

class TALProgressBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    Q_PROPERTY(bool ShowPosText READ ShowPosText WRITE SetShowPosText)
    Q_PROPERTY(bool Percentage READ Percentage WRITE SetPercentage)
    Q_PROPERTY(QString PosTextPrefix READ PosTextPrefix WRITE SetPosTextPrefix)
    Q_PROPERTY(QString PosTextSuffix READ PosTextSuffix WRITE SetPosTextSuffix)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TALProgressBar(QWidget* parent = nullptr);

    int Position() const { return FPosition; }
    void SetPosition(int v);
    int Min() const { return FMin; }
    void SetMin(int v);
    int Max() const { return FMax; }
    void SetMax(int v);
    TProgressDirection Direction() const { return FDirection; }
    void SetDirection(TProgressDirection d);
    TBarColorStyle BarColorStyle() const { return FBarColorStyle; }
    void SetBarColorStyle(TBarColorStyle s);
    QColor BarColor1() const { return FBarColor1; }
    void SetBarColor1(const QColor& c);
    QColor BarColor2() const { return FBarColor2; }
    void SetBarColor2(const QColor& c);
    QColor BarColor3() const { return FBarColor3; }
    void SetBarColor3(const QColor& c);
    // Tiled over the control instead of the colours when not null.
    void SetBarBitmap(const QPixmap& p);
    QColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(const QColor& c);
    bool ShowBorder() const { return FShowBorder; }
    void SetShowBorder(bool b);
    void SetBorderColor1(const QColor& c);
    void SetBorderColor2(const QColor& c);
    bool ShowPosText() const { return FShowPosText; }
    void SetShowPosText(bool b);
    bool Percentage() const { return FPercentage; }
    void SetPercentage(bool b);
    QString PosTextPrefix() const { return FPosTextPrefix; }
    void SetPosTextPrefix(const QString& s);
    QString PosTextSuffix() const { return FPosTextSuffix; }
    void SetPosTextSuffix(const QString& s);
    QString Text() const { return FText; }
    void SetText(const QString& s);
    // Colour of the value text.
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& c);
    // A ring of this colour around the text keeps it readable over any part
    // of the bar; none when invalid (the default).
    void SetTextOutline(const QColor& c) { FTextOutline = c; update(); }

    // The text drawn over the bar (prefix + value + suffix, or Text).
    QString PosText() const;
    // Filled pixels along the bar for the current size and settings.
    int FilledLength() const;

    // Step i (1..n) of a ramp from a to b; throws std::out_of_range outside 1..n.
    static QColor GradientStep(const QColor& a, const QColor& b, int i, int n);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void changed();
    void rebuildGradient();
    void drawBar();
    int pixelLength() const;

    int FPosition = 0;
    int FMin = 0;
    int FMax = 100;
    TProgressDirection FDirection = pdLeftToRight;
    TBarColorStyle FBarColorStyle = cs3Colors;
    QColor FBarColor1 = QColor(0, 128, 0);  // green; lime is (0, 255, 0)
    QColor FBarColor2 = Qt::yellow;
    QColor FBarColor3 = Qt::red;
    QPixmap FBarBitmap;
    QColor FBackgroundColor;
    bool FShowBorder = true;
    QColor FBorderColor1;
    QColor FBorderColor2;
    bool FShowPosText = true;
    bool FPercentage = false;
    QString FPosTextPrefix;
    QString FPosTextSuffix;
    QString FText;
    QColor FFontColor;
    QColor FTextOutline;

    QImage MainBitmap;
    QImage TiledBarBitmap;
    bool RegenerateBitmap = true;
};

// The look of the laser signal-level gauges: the level in percent ("%")
// over a red-yellow-lime ramp on black, framed in yellow; the 3D head's
// beam-quality bars show no text.
void SetSignalLevelLook(TALProgressBar& bar, bool showText = true);

// A measuring page's signal-level gauge named `name`: that look, a thin bar
// the width of the reading it goes with. Its range comes from the page
// (ShowSignalLevelRange), its position from the signal thread.
TALProgressBar* NewSignalLevelBar(QWidget* parent, const QString& name);
// The range of the signal level, applied to a level gauge.
void SetSignalLevelRange(TALProgressBar& bar, int min, int max);

} // namespace zyl
