#pragma once
// The picture control that shows a logo, the loaders of the user's company
// logo (configuration window preview, reports) and the program's own mark,
// drawn here rather than read from a picture library.

#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace zyl {

// A picture control: shows Picture unscaled at the top left, centred when
// Center is on, or stretched over the whole control (aspect ratio not kept)
// when Stretch is on.
class TPictureImage : public QWidget {
    Q_OBJECT

public:
    explicit TPictureImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    void ClearPicture();
    bool HasPicture() const { return !m_picture.isNull(); }

    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);
    bool Center() const { return m_center; }
    void SetCenter(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_center = false;
};

// Loads the logo file at `path` into `image` by its extension, compared
// exactly: ".png", ".jpg"/".jpeg", ".bmp"; anything else, a missing file or
// a file that does not decode gives false. Stretching is switched off and the
// picture cleared first. Never throws.
bool LoadLogoImage(TPictureImage* image, const QString& path);

// Decode the file as PNG or JPEG only (whatever its content claims), show it
// stretched; false leaves the picture empty.
bool LoadPNGImage(TPictureImage* image, const QString& path);
bool LoadJPEGImage(TPictureImage* image, const QString& path);
// Decodes the file as a bitmap and lays it into a picture of the control's
// size: unscaled at the centre on white when it fits, else stretched over
// the whole picture.
bool LoadBMPImage(TPictureImage* image, const QString& path);

// The program's own mark ("ZYL Software") drawn into a picture of `size`.
QImage DrawZylLogo(const QSize& size);

// Shows the user's logo (SciezkaDoLogo) in `image`; when there is none or it
// cannot be loaded, shows the program's own mark, centred and stretched.
// True when the user's logo is shown.
bool ShowUserLogo(TPictureImage* image);

} // namespace zyl
