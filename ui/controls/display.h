#pragma once
// Numeric read-outs: TDisplay (large measured values) and TOdometer (a
// rolling mechanical counter).
//
// TDisplay formats with its own decimal separator, passed explicitly to the
// formatter; nothing process-wide is switched while painting.

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

class QTimer;

namespace zyl {

// An angle split into degrees, minutes and whole seconds.
struct Tdms {
    QChar sign = QLatin1Char(' '); // '-' or a space
    int deg = 0;
    int min = 0;
    int sec = 0;
};

// s * Int(10^p * |x| + 0.5) / 10^p (half away from zero).
double RoundIt(double x, int p);
// 10^p by repeated multiplication (0.1 steps for negative p).
long double Power10(int p);
// Whole arcseconds as sign, degrees, minutes and seconds.
Tdms CStoDMS(long long seconds);
// `v` rounded to `significant` digits, written with `decimals` decimals and
// `sep`; exponent form when the integer part has more digits than `significant`.
QString FormatSignificantFixed(double v, int significant, int decimals, QChar sep);
// The font sizes tried for a text too wide for its control: S*(1-k/10)
// rounded, k = 1, 2, ...; stops at the first size that fits, or after the
// first size below S/2. Returns S when `fits(S)`.
int ShrinkFontSize(int S, const std::function<bool(int)>& fits);

class TDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(int Precision READ Precision WRITE SetPrecision)
    Q_PROPERTY(bool Angle READ Angle WRITE SetAngle)

public:
    explicit TDisplay(QWidget* parent = nullptr);

    double Value() const { return FValue; }
    // Rounded to Precision decimals; repaints only when the rounded value changes.
    void SetValue(double v);
    // No value to show ("--") until the next SetValue: what was shown last
    // belongs to another quantity or unit.
    void Clear();
    bool IsEmpty() const { return FEmpty; }
    int Precision() const { return FPrecision; }
    // 0..14; anything else is ignored.
    void SetPrecision(int n);
    QChar DecSep() const { return FDecSep; }
    void SetDecSep(QChar c);
    bool Angle() const { return FAngle; }
    void SetAngle(bool b);
    // Background; an invalid colour leaves the background unpainted.
    QColor Color() const { return FColor; }
    void SetColor(const QColor& c);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& c);
    // The font's pixel size as this fraction of the control's height, so the
    // text fills a box whose height the layout decides; 0 (the default):
    // the font's own size.
    void SetFontHeightFraction(double f);

    // The text the control shows for its value.
    QString DisplayText() const;
    // Two leading spaces for a text with one character before the separator.
    QString DodajSpacje(const QString& text) const;
    // Font size used by the last paint (after shrinking to fit).
    int LastFontSize() const { return FLastFontSize; }
    // Requests of a repaint caused by property changes (for the read-out rate).
    int RepaintCount() const { return FRepaintCount; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void changed();

    double FValue = 0.0;
    bool FEmpty = false;
    int FPrecision = 3;
    QChar FDecSep;
    bool FAngle = false;
    QColor FColor;
    QColor FFontColor;
    double FFontHeightFraction = 0.0;
    int FLastFontSize = 0;
    int FRepaintCount = 0;
};

// Both animated kinds roll on a timer; the main thread is never held up.
enum TAnimationType { atNone = 0, atSynchronous = 1, atAsynchronous = 2 };
enum TBaseType { btBinary = 0, btDecimal = 1, btHexadecimal = 2 };

// Digit text of `value` in `base`, `digits` characters with leading zeros.
QString StringImage(TBaseType base, quint32 value, int digits);
// Reads an upper-cased text as a number in the base.
quint32 Numb2Dec(const QString& text, int base);
// The digit strips: 17 cells of 58 pixels stacked, 41 pixels wide; cell k
// shows "0123456789ABCDEF"[k], cell 16 is blank. red: the red tiles.
QImage OdometerDigitStrip(bool red);

class TOdometer : public QWidget {
    Q_OBJECT

public:
    explicit TOdometer(QWidget* parent = nullptr);
    ~TOdometer() override;

    TAnimationType AnimationType = atSynchronous;
    // Roll direction: false moves digits up when counting up.
    bool IncTopToBottom = false;
    // Called after every animation frame.
    std::function<void(TOdometer*)> RotateEnd;

    quint32 Value() const { return FValue; }
    void SetValue(quint32 v);
    void SetBaseType(TBaseType b);
    int DigitCount() const { return FDigitCount; }
    void SetDigitCount(int n);
    quint32 Limit() const { return FLimit; }
    int FrameInterval() const;
    void SetFrameInterval(int ms);
    bool ExternalRes() const { return FExtRes; }
    void SetExternalRes(bool b);

    void Increase();
    void Decrease();

    int DigitHeight() const { return FDigitHeight; }
    int DigitWidth() const { return FDigits.width(); }
    // The off-screen image of the whole counter.
    const QImage& DisplayImage() const { return FDisplay; }
    // One digit cell rolled from `oldc` to `newc` at progress q (0..255).
    QImage GetDigitImage(QChar oldc, QChar newc, int q) const;
    bool Animating() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void UpdateLimit();
    void Draw();
    void DrawAnimated(const QString& oldv, const QString& newv, bool up);
    void StartTimerAni(const QString& oldv, const QString& newv, bool up);
    void TimerEvent();

    TBaseType FBaseType = btDecimal;
    int FDigitCount = 0;
    int FDigitHeight = 0;
    QImage FDigits;
    QImage FDisplay;
    quint32 FLimit = 0;
    quint32 FValue = 0;
    bool FExtRes = false;
    QTimer* FTimer = nullptr;
    QString FOldValue;
    QString FNewValue;
    int FFrameNo = 0;
    bool FIncreasing = false;
};

} // namespace zyl
