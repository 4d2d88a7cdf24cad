#pragma once
// The program's picture library: measurement-cycle pictograms, state
// pictures and the optics pictures of the pages, looked up by kind and name.
//
// The pictures are drawn for this program and compiled in as Qt resources
// (app/pictures.qrc, under ":/pictures/<kind>/<name>"). The library is made
// available on first use and released when the main window closes.
//
// A name the library lacks never raises: the target picture is left empty
// and a warning is logged, so a page shows a blank picture rather than
// failing its start.

#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

class QAbstractButton;
class QLabel;

namespace zyl {

enum class TPictureKind { Bitmap, Metafile, PNG };

// Makes the library available (once; later calls only report). True when the
// pictures can be read.
bool LoadPictureLibrary();
// Releases it (the main window's close); the next use loads it again.
void FreePictureLibrary();
bool PictureLibraryLoaded();

// Resource path of a picture (":/pictures/png/StatusOK").
QString PicturePath(TPictureKind rodzaj, const QString& nazwa);
// Whether the library holds the picture (loads the library when needed).
bool PictureExists(TPictureKind rodzaj, const QString& nazwa);
// The picture; a null image (and a warning) when the library lacks it or it
// does not decode.
QImage Obrazek(TPictureKind rodzaj, const QString& nazwa);

// The loaders. Each sets its target to the picture, or to an empty picture
// when the library lacks it, and tells which.
bool WyswietlBitmapa(QPixmap& bitmap, const QString& nazwa);
bool WyswietlMetafile(QPixmap& metafile, const QString& nazwa);
bool WyswietlPNG(QPixmap& png, const QString& nazwa);
// Picture-control forms: the control's picture is cleared first, then given
// the picture when there is one. A null control does nothing.
bool WyswietlMetafile(QLabel* image, const QString& nazwa);
bool WyswietlPNG(QLabel* image, const QString& nazwa);

// A PNG of the library as an icon (the window's PNG collection); an empty
// icon when it is missing.
QIcon PngIcon(const QString& nazwa);
// The button's picture := the PNG `nazwa` (empty when missing); repainted.
bool SetPngIcon(QAbstractButton* button, const QString& nazwa);

} // namespace zyl
