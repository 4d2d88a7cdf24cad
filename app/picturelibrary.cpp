#include "app/picturelibrary.h"

#include <QtCore/QFile>
#include <QtCore/QtGlobal>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <atomic>

// The resource initialisers are global symbols: they must be named outside
// the namespace. Calling them also keeps the linker from dropping the
// library's object out of the static library.
static void zaladujZasobyObrazow()
{
    Q_INIT_RESOURCE(pictures);
}

static void zwolnijZasobyObrazow()
{
    Q_CLEANUP_RESOURCE(pictures);
}

namespace zyl {

namespace {

std::atomic<bool> g_zaladowana{false};

const char* katalogRodzaju(TPictureKind rodzaj)
{
    switch (rodzaj) {
    case TPictureKind::Bitmap:
        return "bitmap";
    case TPictureKind::Metafile:
        return "metafile";
    case TPictureKind::PNG:
        break;
    }
    return "png";
}

// The kind as the log names it: its folder's name, PNG in capitals.
const char* nazwaRodzaju(TPictureKind rodzaj)
{
    return rodzaj == TPictureKind::PNG ? "PNG" : katalogRodzaju(rodzaj);
}

// Pixmaps are GUI objects: the loaders run on the main thread.
bool doPixmapy(QPixmap& cel, TPictureKind rodzaj, const QString& nazwa)
{
    const QImage obraz = Obrazek(rodzaj, nazwa);
    cel = obraz.isNull() ? QPixmap() : QPixmap::fromImage(obraz);
    return !cel.isNull();
}

bool doKontrolki(QLabel* image, TPictureKind rodzaj, const QString& nazwa)
{
    if (!image)
        return false;
    image->clear();
    const QImage obraz = Obrazek(rodzaj, nazwa);
    if (obraz.isNull())
        return false;
    image->setPixmap(QPixmap::fromImage(obraz));
    return true;
}

} // namespace

bool LoadPictureLibrary()
{
    if (!g_zaladowana.exchange(true))
        zaladujZasobyObrazow();
    return true;
}

void FreePictureLibrary()
{
    if (g_zaladowana.exchange(false))
        zwolnijZasobyObrazow();
}

bool PictureLibraryLoaded()
{
    return g_zaladowana.load();
}

QString PicturePath(TPictureKind rodzaj, const QString& nazwa)
{
    return QStringLiteral(":/pictures/%1/%2").arg(QLatin1String(katalogRodzaju(rodzaj)), nazwa);
}

bool PictureExists(TPictureKind rodzaj, const QString& nazwa)
{
    // A name, never a path: "../png/x" must not reach a picture of another kind.
    if (nazwa.isEmpty() || nazwa.contains(u'/') || nazwa.contains(u'\\') || !LoadPictureLibrary())
        return false;
    return QFile::exists(PicturePath(rodzaj, nazwa));
}

QImage Obrazek(TPictureKind rodzaj, const QString& nazwa)
{
    if (!PictureExists(rodzaj, nazwa)) {
        qWarning("Picture library: no %s picture \"%s\"", nazwaRodzaju(rodzaj), qUtf8Printable(nazwa));
        return {};
    }
    QImage obraz(PicturePath(rodzaj, nazwa));
    if (obraz.isNull())
        qWarning("Picture library: the %s picture \"%s\" does not decode", nazwaRodzaju(rodzaj),
                 qUtf8Printable(nazwa));
    return obraz;
}

bool WyswietlBitmapa(QPixmap& bitmap, const QString& nazwa)
{
    return doPixmapy(bitmap, TPictureKind::Bitmap, nazwa);
}

bool WyswietlMetafile(QPixmap& metafile, const QString& nazwa)
{
    return doPixmapy(metafile, TPictureKind::Metafile, nazwa);
}

bool WyswietlPNG(QPixmap& png, const QString& nazwa)
{
    return doPixmapy(png, TPictureKind::PNG, nazwa);
}

bool WyswietlMetafile(QLabel* image, const QString& nazwa)
{
    return doKontrolki(image, TPictureKind::Metafile, nazwa);
}

bool WyswietlPNG(QLabel* image, const QString& nazwa)
{
    return doKontrolki(image, TPictureKind::PNG, nazwa);
}

QIcon PngIcon(const QString& nazwa)
{
    QPixmap p;
    if (!WyswietlPNG(p, nazwa))
        return {};
    return QIcon(p);
}

bool SetPngIcon(QAbstractButton* button, const QString& nazwa)
{
    if (!button)
        return false;
    const QIcon ikona = PngIcon(nazwa);
    button->setIcon(ikona);
    button->update();
    return !ikona.isNull();
}

} // namespace zyl
