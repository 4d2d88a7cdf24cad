/*
 * Shows a logo in a small picture widget, read from a file or painted by code. ShowUserLogo is the
 * entry that joins both: it tries LoadLogoImage on the configured path and falls back to
 * DrawZylLogo. LoadLogoImage picks a loader by file extension. PNG and JPEG are kept as read and
 * scaled at paint time, while BMP is composed once onto a canvas of the widget's current size.
 * Loading failures come back as false instead of as exceptions.
 */
#include "ui/dialogs/logo.h"
#include "ui/log.h"

#include "core/global.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImageReader>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace zyl {

TPictureImage::TPictureImage(QWidget* parent) : QWidget(parent) {}

void TPictureImage::SetPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void TPictureImage::ClearPicture()
{
    m_picture = QImage();
    update();
}

void TPictureImage::SetStretch(bool on)
{
    m_stretch = on;
    update();
}

void TPictureImage::SetCenter(bool on)
{
    m_center = on;
    update();
}

// An empty widget asks for 100 x 40, so a layout still reserves room for it before a picture is
// set.
QSize TPictureImage::sizeHint() const
{
    return m_picture.isNull() ? QSize(100, 40) : m_picture.size();
}

// Stretching takes precedence over centring and ignores the aspect ratio. Without a picture
// nothing is drawn and the background shows through.
void TPictureImage::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), m_picture);
    } else if (m_center) {
        // The offset goes negative for a picture larger than the widget: 140 pixels in a width of
        // 100 start at -20, cutting both sides equally.
        p.drawImage((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
    } else {
        p.drawImage(0, 0, m_picture);
    }
}

namespace {

// Decodes `path` strictly as `format`: a file whose content is of another
// kind fails, as with a loader made for one format.
QImage readAs(const QString& path, const char* format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    QImage img = reader.read();
    return img;
}

// The widget is touched only after a successful decode, so on failure it keeps its former picture
// and stretch setting.
bool loadStretched(TPictureImage* image, const QString& path, const char* format)
{
    if (!image)
        return false;
    try {
        const QImage img = readAs(path, format);
        if (img.isNull())
            return false;
        image->SetPicture(img);
        image->SetStretch(true);
        return true;
    } catch (const std::exception& e) {
        logCaught(zylUi(), "loading a logo", e);
        return false;
    } catch (...) {
        logCaught(zylUi(), "loading a logo");
        return false;
    }
}

} // namespace

bool LoadPNGImage(TPictureImage* image, const QString& path)
{
    return loadStretched(image, path, "png");
}

bool LoadJPEGImage(TPictureImage* image, const QString& path)
{
    return loadStretched(image, path, "jpeg");
}

// Unlike the other two, this fits the picture to the widget as it is now; a later resize does not
// refit it, so the logo has to be loaded again.
bool LoadBMPImage(TPictureImage* image, const QString& path)
{
    if (!image)
        return false;
    try {
        const QImage pic = readAs(path, "bmp");
        if (pic.isNull())
            return false;
        image->SetPicture(pic);
        image->SetStretch(false);
        const QSize box = image->size();
        // A control not laid out yet has no size to fit into: keep the
        // picture as read rather than make it vanish.
        if (box.isEmpty())
            return true;
        QImage canvas(box, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            // The inner block ends the painter before the canvas is handed to the widget.
            QPainter p(&canvas);
            // A 100 x 50 picture in a 200 x 100 box is drawn unscaled at (50, 25) on white. If
            // either side is too large, the picture is scaled to the whole box, without keeping
            // its proportions.
            if (pic.width() <= box.width() && pic.height() <= box.height()) {
                p.drawImage((box.width() - pic.width()) / 2, (box.height() - pic.height()) / 2, pic);
            } else {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRect(QPoint(0, 0), box), pic);
            }
        }
        image->SetPicture(canvas);
        return true;
    } catch (const std::exception& e) {
        logCaught(zylUi(), "drawing a logo", e);
        return false;
    } catch (...) {
        logCaught(zylUi(), "drawing a logo");
        return false;
    }
}

bool LoadLogoImage(TPictureImage* image, const QString& path)
{
    if (!image)
        return false;
    // Cleared before any check, so a failed load leaves an empty widget rather than the previous
    // logo.
    image->SetStretch(false);
    image->ClearPicture();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    // Exact, case-sensitive comparison: "LOGO.PNG" is not a picture here.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A dot before the last slash belongs to a folder: in "dir.v2/logo" the dot is at 3 and the
    // slash at 6, so the file has no extension.
    if (dot < 0 || dot < slash)
        return false;
    const QString ext = path.mid(dot);
    if (ext == QLatin1String(".png"))
        return LoadPNGImage(image, path);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return LoadJPEGImage(image, path);
    if (ext == QLatin1String(".bmp"))
        return LoadBMPImage(image, path);
    return false;
}

// All positions are fractions of the size, so the drawing scales; an empty size falls back to 249
// x 73.
QImage DrawZylLogo(const QSize& size)
{
    const QSize s = size.isEmpty() ? QSize(249, 73) : size;
    QImage img(s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const qreal w = s.width();
    const qreal h = s.height();
    // A beam: a red laser line across a dark-blue band, the mark's left part.
    const QRectF mark(w * 0.04, h * 0.15, h * 0.7, h * 0.7);
    QLinearGradient band(mark.topLeft(), mark.bottomRight());
    band.setColorAt(0.0, QColor(0x1b, 0x3a, 0x6b));
    band.setColorAt(1.0, QColor(0x2f, 0x6d, 0xb5));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRoundedRect(mark, mark.width() * 0.18, mark.height() * 0.18);
    QPen beam(QColor(0xe0, 0x20, 0x20));
    // At height 73 the beam is 3.65 wide around y = 42.7. The upper text box ends at 40.15 and the
    // lower begins at 45.26, so changing one of these fractions means checking the others.
    beam.setWidthF(qMax<qreal>(1.5, h * 0.05));
    beam.setCapStyle(Qt::RoundCap);
    p.setPen(beam);
    // Between the two lines of text, so it crosses neither.
    p.drawLine(QPointF(mark.left() + mark.width() * 0.15, h * 0.585), QPointF(w * 0.96, h * 0.585));

    const QRectF textBox(mark.right() + w * 0.04, 0, w - mark.right() - w * 0.06, h);
    QFont big = p.font();
    big.setBold(true);
    // The lower bound keeps the font usable in tiny images, as Qt requires a pixel size above
    // zero: a height of 10 would give 4 and is raised to 6.
    big.setPixelSize(qMax(6, int(h * 0.42)));
    p.setFont(big);
    p.setPen(QColor(0x1b, 0x3a, 0x6b));
    p.drawText(QRectF(textBox.left(), 0, textBox.width(), h * 0.55),
               Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("ZYL"));
    QFont small = p.font();
    small.setBold(false);
    small.setPixelSize(qMax(5, int(h * 0.2)));
    p.setFont(small);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRectF(textBox.left(), h * 0.62, textBox.width(), h * 0.3),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Software"));
    // Painting must be finished before the image is handed out, since the painter would otherwise
    // outlive the return.
    p.end();
    return img;
}

// The result tells whose logo is shown, not whether there is one: false with a valid widget means
// the drawn logo is in place.
bool ShowUserLogo(TPictureImage* image)
{
    if (!image)
        return false;
    if (LoadLogoImage(image, SciezkaDoLogo))
        return true;
    image->SetPicture(DrawZylLogo(image->size().isEmpty() ? QSize(249, 73) : image->size()));
    image->SetStretch(true);
    image->SetCenter(true);
    return false;
}

} // namespace zyl
