/*
 * Opens the About box with its own modal loop, or builds the form directly, drives it with mouse
 * and key events, and checks its texts, its address click and the logo pictures. The modal tests
 * go through runAbout, which queues the work on the open box before the blocking call and copies
 * what was shown into a Seen for the checks afterwards. The logo tests write picture files into a
 * temporary folder and load them into a control of 249 by 73 pixels. Language folders, address
 * opener, messenger and logo path are process-wide, so tests that set them have to put them back.
 */
#include "tests/support/waits.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/logo.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "ui/localize.h"

#include "tests/support/shipped_language.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <stdexcept>

using namespace zyl;

namespace {

// What the window showed while it was open.
struct Seen {
    // Turns null by itself when the box is deleted, which is how the tests see that closing freed
    // it. The texts below are copies and stay readable after that.
    QPointer<TAboutForm> form;
    bool modal = false;
    QString title, description, version, notice, url, close;
};

// Runs AboutOn; while the box is open, records it and ends it with `closeIt`.
// The box is closed in any case so a failing check cannot hang the test.
bool runAbout(Seen& seen, const std::function<void(TAboutForm*)>& closeIt,
              const QString& version = QString(), const QString& notice = QString())
{
    // AboutOn blocks while the box is open, so the work on it has to be queued beforehand; the
    // zero timer fires once the box's event loop runs. The captured references stay good because
    // this function is still waiting in AboutOn then.
    QTimer::singleShot(0, [&] {
        TAboutForm* f = AboutForm().data();
        // Without a box nothing is recorded, so seen keeps its empty defaults and the caller's
        // checks on it fail.
        if (!f)
            return;
        seen.form = f;
        seen.modal = QApplication::activeModalWidget() == f;
        seen.title = f->windowTitle();
        seen.description = f->DescriptionLabel->text();
        seen.version = f->VersionLabel->text();
        seen.notice = f->NoticeLabel->text();
        seen.url = f->URLLabel->text();
        seen.close = f->ZamknijButton->text();
        closeIt(f);
        // closeIt may have ended the box already. The form is the context of the queued reject, so
        // Qt drops the call if the form is deleted first, and an accepted result is not
        // overwritten.
        if (AboutForm())
            QTimer::singleShot(0, AboutForm().data(), &QDialog::reject);
    });
    return AboutOn(nullptr, version, notice);
}

QImage solid(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

} // namespace

// Each name ending in _data supplies the rows for the test of the same name; Qt Test runs it
// first, so files written there exist when the rows run. The temporary folder is removed with this
// object.
class TestAbout : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // The format is given apart from the name, so a file can hold a picture its extension does not
    // announce. A failure aborts through qFatal because QVERIFY returns without a value and cannot
    // be used in a function that returns a path.
    QString writeImage(const QString& name, const QImage& img, const char* format)
    {
        const QString p = path(name);
        if (!img.save(p, format))
            qFatal("cannot write fixture");
        return p;
    }

    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString p = path(name);
        QFile f(p);
        // A short write counts as failure too. Empty bytes pass as 0 == 0 and leave an empty file,
        // which one of the logo rows needs.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write fixture");
        return p;
    }

private Q_SLOTS:
    // Folders and language must be set before the first form is built, since the expected captions
    // come from the shipped English file. Reported language errors go to the test log.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        SetLanguageFolders({testsupport::shippedLanguageFolder()});
        SetLanguageErrorReporter([](const QString& c, const QString& t) { qWarning() << c << t; });
        Jezyk_ID = QStringLiteral("en");
    }

    void cleanupTestCase()
    {
        SetLanguageFolders({});
        SetLanguageErrorReporter({});
        SetUrlOpener({});
        SciezkaDoLogo.clear();
    }

    // Qt Test calls this after every test function and row, also a failed one. The openers capture
    // locals of the test by reference, so none may stay installed for the next test.
    void cleanup() { SetUrlOpener({}); }

    void opensModallyWithTextsAndClosesOnEachAction_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("Close button") << 0;
        QTest::newRow("window close") << 1;
        QTest::newRow("Escape") << 2;
    }

    void opensModallyWithTextsAndClosesOnEachAction()
    {
        QFETCH(int, action);
        Seen seen;
        // Neither Accepted (1) nor Rejected (0), so a finished signal that never came cannot pass
        // for a result.
        int result = -1;
        // No version or notice is passed, so the box shows its own: the program version and a
        // notice ending in the current year.
        const bool shown = runAbout(seen, [&](TAboutForm* f) {
            connect(f, &QDialog::finished, f, [&](int r) { result = r; });
            switch (action) {
            case 0: QTest::mouseClick(f->ZamknijButton, Qt::LeftButton); break;
            case 1: f->close(); break;
            default: QTest::keyClick(f, Qt::Key_Escape); break;
            }
        });
        QVERIFY(shown);
        QVERIFY(seen.modal);
        // Captions from the shipped English file replace the designed ones.
        QCOMPARE(seen.title, QStringLiteral("About ZYL Software"));
        QCOMPARE(seen.close, QStringLiteral("Close"));
        QCOMPARE(seen.description,
                 QStringLiteral("Laser interferometer measuring system for machine tools"));
        QCOMPARE(seen.url, QStringLiteral("www.zylsoftware.example"));
        QCOMPARE(seen.version, QStringLiteral("ver. 2022.10.1"));
        QVERIFY(seen.notice.endsWith(QString::number(QDate::currentDate().year())));
        // The button accepts the dialog; closing the window and Escape both go through QDialog's
        // reject.
        if (action == 0)
            QCOMPARE(result, int(QDialog::Accepted));
        else
            QCOMPARE(result, int(QDialog::Rejected));
        // Closing freed the window.
        QVERIFY(seen.form.isNull());
        QVERIFY(!Is_Form(AboutForm()));
    }

    void mainWindowTextsAreShownAndEachOpeningBuildsAnew()
    {
        Seen first, second;
        auto clickClose = [](TAboutForm* f) { QTest::mouseClick(f->ZamknijButton, Qt::LeftButton); };
        QVERIFY(runAbout(first, clickClose, QStringLiteral("ver. 9.9"), QStringLiteral("Notice 2030")));
        QVERIFY(first.form.isNull());
        QCOMPARE(first.version, QStringLiteral("ver. 9.9"));
        QCOMPARE(first.notice, QStringLiteral("Notice 2030"));
        // Opened without texts this time: the version must be the program's again, with nothing
        // left of the "ver. 9.9" given to the first box.
        QVERIFY(runAbout(second, clickClose));
        QVERIFY(second.form.isNull());
        QCOMPARE(second.version, ProgramVersionText());
        // A second box was built: the first is gone, so it cannot be reused.
        QCOMPARE(second.title, QStringLiteral("About ZYL Software"));
    }

    void secondOpeningWhileOpenIsRefused()
    {
        Seen seen;
        // Starts true so that the test also fails if the callback never runs and AboutOn is not
        // asked a second time.
        bool nested = true;
        QVERIFY(runAbout(seen, [&](TAboutForm* f) {
            // Called from inside the first box's event loop, while the outer AboutOn has not
            // returned. It must come back with false and leave the first box open for the accept
            // that follows.
            nested = AboutOn();
            f->accept();
        }));
        QVERIFY(!nested);
        QVERIFY(!Is_Form(AboutForm()));
    }

    void clickOnAddressOpensItUnderTheHourglass()
    {
        TAboutForm form;
        QList<QUrl> opened;
        // Starts as a different shape from the hourglass; the opener samples the cursor at the
        // moment the address is handed over, since it is gone again once the click returns.
        Qt::CursorShape during = Qt::ArrowCursor;
        SetUrlOpener([&](const QUrl& u) {
            opened << u;
            if (const QCursor* c = QGuiApplication::overrideCursor())
                during = c->shape();
            return true;
        });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
        QTest::mouseClick(form.URLLabel, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].host(), QStringLiteral("www.zylsoftware.example"));
        QVERIFY(opened[0].scheme().startsWith(QStringLiteral("http")));
        QCOMPARE(during, Qt::WaitCursor);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        // A click elsewhere opens nothing.
        QTest::mouseClick(form.VersionLabel, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
    }

    // An opener that throws and one that returns false must both leave no override cursor behind.
    // The exception has to be caught inside URLLabelClick, as nothing here catches it, and the
    // count of 2 shows that the second click still reached its opener.
    void failingBrowserRestoresCursor()
    {
        TAboutForm form;
        int calls = 0;
        SetUrlOpener([&](const QUrl&) -> bool {
            ++calls;
            throw std::runtime_error("no browser");
        });
        form.URLLabelClick();
        SetUrlOpener([&](const QUrl&) { ++calls; return false; });
        form.URLLabelClick();
        QCOMPARE(calls, 2);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    }

    // An address the desktop does not take (no browser, or one that cannot
    // start) is told to the operator with the address, after the hourglass;
    // one it takes is not.
    void addressTheDesktopRefusesIsTold_data()
    {
        QTest::addColumn<int>("answer");  // 1 taken, 0 refused, -1 throws
        QTest::addColumn<bool>("told");
        QTest::newRow("taken") << 1 << false;
        QTest::newRow("refused") << 0 << true;
        QTest::newRow("browser cannot start") << -1 << true;
    }

    void addressTheDesktopRefusesIsTold()
    {
        QFETCH(int, answer);
        QFETCH(bool, told);
        TAboutForm form;
        TScriptedMessenger m;
        bool hourglass = false;
        // Notes whether an override cursor is still set at the moment the message is asked; a
        // check after the click would come too late to tell the order.
        m.answer = [&hourglass](const TScriptedMessenger::Asked&) {
            hourglass = QGuiApplication::overrideCursor() != nullptr;
            return TMsgAnswer::Ok;
        };
        setMessenger(&m);
        // The messenger is a local object, so the global pointer must be cleared even when a
        // failed check returns early. Declared after it, the guard runs before it is destroyed.
        const auto restore = qScopeGuard([] { setMessenger(nullptr); });
        SetUrlOpener([answer](const QUrl&) -> bool {
            if (answer < 0)
                throw std::runtime_error("no browser");
            return answer == 1;
        });
        form.URLLabelClick();
        QCOMPARE(m.asked.size(), told ? 1 : 0);
        if (told) {
            QCOMPARE(m.asked[0].kind, TMsgKind::Warning);
            QVERIFY2(m.asked[0].text.contains(QStringLiteral("www.zylsoftware.example")),
                     qPrintable(m.asked[0].text));
            QVERIFY(!hourglass);
        }
    }

    void onlyWebAddressesAreOpened_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("opened");
        QTest::newRow("bare www") << QStringLiteral("www.zylsoftware.example") << true;
        QTest::newRow("https") << QStringLiteral("https://zylsoftware.example/x") << true;
        QTest::newRow("file url") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("local path") << QStringLiteral("/usr/bin/xterm") << false;
        QTest::newRow("other scheme") << QStringLiteral("smb://server/share") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
    }

    void onlyWebAddressesAreOpened()
    {
        QFETCH(QString, text);
        QFETCH(bool, opened);
        TAboutForm form;
        int calls = 0;
        SetUrlOpener([&](const QUrl&) { ++calls; return true; });
        // The click takes its address from the label's text, so setting the text is enough to try
        // each kind. A refused address must not reach the opener at all.
        form.URLLabel->setText(text);
        form.URLLabelClick();
        QCOMPARE(calls, opened ? 1 : 0);
    }

    void logoByExtension_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("stretch");

        const QImage img = solid(30, 20, QColor(10, 200, 30));
        QTest::newRow("png") << writeImage(QStringLiteral("a.png"), img, "PNG") << true << true;
        QTest::newRow("jpg") << writeImage(QStringLiteral("a.jpg"), img, "JPEG") << true << true;
        QTest::newRow("jpeg") << writeImage(QStringLiteral("a.jpeg"), img, "JPEG") << true << true;
        QTest::newRow("bmp") << writeImage(QStringLiteral("a.bmp"), img, "BMP") << true << false;
        // The extension is compared with case: the content is a good PNG, yet the name alone makes
        // the load fail.
        QTest::newRow("upper-case PNG")
            << writeImage(QStringLiteral("LOGO.PNG"), img, "PNG") << false << false;
        QTest::newRow("gif extension")
            << writeBytes(QStringLiteral("a.gif"), QByteArray("GIF89a")) << false << false;
        QTest::newRow("no extension")
            << writeImage(QStringLiteral("logo"), img, "PNG") << false << false;
        QTest::newRow("missing") << path(QStringLiteral("none.png")) << false << false;
        QTest::newRow("empty path") << QString() << false << false;
        // A path that exists and has a good extension but cannot be read as a file.
        QTest::newRow("folder named .png") << [this] {
            QDir(dir.path()).mkdir(QStringLiteral("d.png"));
            return path(QStringLiteral("d.png"));
        }() << false << false;
        QTest::newRow("empty file") << writeBytes(QStringLiteral("e.png"), {}) << false << false;
        // The length is given because the bytes contain zeros, at the first of which a plain C
        // string would end. The 18 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk
        // type and 2 of the header data.
        QTest::newRow("png signature, cut short")
            << writeBytes(QStringLiteral("c.png"),
                          QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18))
            << false << false;
        QTest::newRow("jpeg content named .png")
            << [&] {
                   // The loader goes by the name and the content must agree with it: the same
                   // bytes load as .jpg and are refused as .png.
                   const QString j = writeImage(QStringLiteral("j.jpg"), img, "JPEG");
                   QFile::copy(j, path(QStringLiteral("j-as.png")));
                   return path(QStringLiteral("j-as.png"));
               }()
            << false << false;
        QTest::newRow("garbage bmp")
            << writeBytes(QStringLiteral("g.bmp"), QByteArray("BM\xff\xff\xff\x7f garbage", 14))
            << false << false;
    }

    void logoByExtension()
    {
        QFETCH(QString, file);
        QFETCH(bool, ok);
        QFETCH(bool, stretch);
        TPictureImage image;
        image.resize(249, 73);
        // Something shown before: every load starts from an empty picture.
        image.SetPicture(solid(5, 5, Qt::red));
        // Set to true beforehand so that the rows expecting false, the bitmap and every failed
        // load, prove that the load itself resets it.
        image.SetStretch(true);
        QCOMPARE(LoadLogoImage(&image, file), ok);
        // After a failed load the control must be empty; the red square from before may not stay.
        QCOMPARE(image.HasPicture(), ok);
        QCOMPARE(image.Stretch(), stretch);
        // Stretching belongs to painting: the stored picture keeps the file's own 30 by 20.
        if (ok && stretch)
            QCOMPARE(image.Picture().size(), QSize(30, 20));
    }

    void bitmapIsCentredOnWhiteOrSqueezed()
    {
        TPictureImage image;
        image.resize(249, 73);
        const QColor blue(0, 0, 255);

        QVERIFY(LoadLogoImage(&image, writeImage(QStringLiteral("small.bmp"), solid(100, 40, blue), "BMP")));
        QImage pic = image.Picture();
        QCOMPARE(pic.size(), QSize(249, 73));
        // The margins are (249 - 100) / 2 = 74 and (73 - 40) / 2 = 16, rounded down, so the blue
        // covers columns 74 to 173 and rows 16 to 55. The checks take both corners of that area
        // and pixels just outside it.
        QCOMPARE(QColor(pic.pixel(74, 16)), blue);
        QCOMPARE(QColor(pic.pixel(173, 55)), blue);
        QCOMPARE(QColor(pic.pixel(73, 16)), QColor(Qt::white));
        QCOMPARE(QColor(pic.pixel(74, 15)), QColor(Qt::white));
        QCOMPARE(QColor(pic.pixel(174, 56)), QColor(Qt::white));
        QVERIFY(!image.Stretch());

        // Left half red, right half blue: squeezed, both halves stay whole.
        QImage big = solid(500, 200, blue);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 250; ++x)
                big.setPixelColor(x, y, Qt::red);
        // At 500 by 200 the bitmap is larger than the control both ways. Keeping its proportions
        // would give about 182 by 73 with white at the sides, so the picture must be scaled in
        // each direction separately.
        QVERIFY(LoadLogoImage(&image, writeImage(QStringLiteral("big.bmp"), big, "BMP")));
        pic = image.Picture();
        QCOMPARE(pic.size(), QSize(249, 73));
        // Squeezed over the whole picture: no white border anywhere.
        QCOMPARE(QColor(pic.pixel(248, 72)), blue);
        QCOMPARE(QColor(pic.pixel(200, 0)), blue);
        QCOMPARE(QColor(pic.pixel(0, 0)), QColor(Qt::red));
        // The colour border at column 250 of 500 moves to 250 * 249 / 500 = 124.5. Columns 120 and
        // 130 lie on either side, clear of pixels that smoothing may have mixed.
        QCOMPARE(QColor(pic.pixel(120, 36)), QColor(Qt::red));
        QCOMPARE(QColor(pic.pixel(130, 36)), blue);
    }

    void userLogoOrDrawnDefault_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<bool>("user");
        QTest::newRow("user's png")
            << writeImage(QStringLiteral("user.png"), solid(40, 30, QColor(1, 2, 3)), "PNG") << true;
        QTest::newRow("none set") << QString() << false;
        QTest::newRow("missing file") << path(QStringLiteral("gone.png")) << false;
        QTest::newRow("corrupt file")
            << writeBytes(QStringLiteral("bad.jpg"), QByteArray("\xff\xd8\xff garbage")) << false;
    }

    void userLogoOrDrawnDefault()
    {
        QFETCH(QString, logo);
        QFETCH(bool, user);
        SciezkaDoLogo = logo;
        TPictureImage image;
        image.resize(249, 73);
        // The result tells whether the user's file is shown, not whether there is a picture: with
        // no path, a missing file or a corrupt one the drawn mark takes its place.
        QCOMPARE(ShowUserLogo(&image), user);
        QVERIFY(image.HasPicture());
        if (user) {
            QCOMPARE(image.Picture().size(), QSize(40, 30));
            // PNG keeps colours exactly, so the pixel can be compared without a tolerance.
            QCOMPARE(QColor(image.Picture().pixel(5, 5)), QColor(1, 2, 3));
        } else {
            // Compared pixel for pixel, so DrawZylLogo must draw the same picture each time for a
            // given size.
            QCOMPARE(image.Picture(), DrawZylLogo(QSize(249, 73)));
        }
        // Painting the control must work whatever it holds.
        QImage shot(image.size(), QImage::Format_ARGB32);
        image.render(&shot);
        SciezkaDoLogo.clear();
    }

    void drawnMarkIsNotBlank()
    {
        const QImage mark = DrawZylLogo(QSize(249, 73));
        QCOMPARE(mark.size(), QSize(249, 73));
        int nonWhite = 0;
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x)
                nonWhite += QColor(mark.pixel(x, y)) != QColor(Qt::white);
        // Of 249 * 73 = 18177 pixels, more than 500 must differ from white, so a few stray dots do
        // not count as a mark.
        QVERIFY(nonWhite > 500);
        // The About box shows it.
        TAboutForm form;
        // The picture must be there once the form is constructed, before it is shown.
        QVERIFY(form.AboutImage->HasPicture());
        QCOMPARE(form.AboutImage->size(), QSize(249, 73));
    }
};

// Creates the QApplication the widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
