/*
 * Shows the about window and opens the web address on it. AboutOn builds a TAboutForm, runs it
 * modally and keeps it in the pointer behind AboutForm() while it lives, which is how a second
 * call is refused. A click on URLLabel reaches eventFilter, then URLLabelClick, which checks the
 * address with IsWebAddress and passes it to openUrl; a refusal or an exception ends in
 * ShowUrlNotOpened. SetUrlOpener puts a caller's function in place of the desktop's opener.
 */
#include "ui/dialogs/about.h"
#include "ui/log.h"

#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/textformat.h"
#include "ui/dialogs/logo.h"
#include "ui/localize.h"

#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// Starts out empty, which openUrl takes as a sign to use the desktop; setting an empty opener goes
// back to that.
TUrlOpener& urlOpener()
{
    static TUrlOpener opener;
    return opener;
}

bool openUrl(const QUrl& url)
{
    if (const TUrlOpener& o = urlOpener())
        return o(url);
    return QDesktopServices::openUrl(url);
}

// Restores the cursor when the scope ends, also on an exception.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack; a copy would pop twice for one push.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

QString ProgramVersionText()
{
    return QStringLiteral("ver. 2022.10.1");
}

QString MakerNoticeText(int year)
{
    return QStringLiteral("Copyright \u00A9 ZYL Software ") + QString::number(year);
}

QString MakerNoticeText()
{
    return MakerNoticeText(QDate::currentDate().year());
}

void SetUrlOpener(TUrlOpener opener)
{
    urlOpener() = std::move(opener);
}

// A QPointer turns null by itself when the window is deleted, so the slot does not dangle after
// the window closes.
QPointer<TAboutForm>& AboutForm()
{
    static QPointer<TAboutForm> form;
    return form;
}

// An empty version or notice selects the program's own text.
TAboutForm::TAboutForm(QWidget* parent, const QString& version, const QString& notice)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("O programie"));
    setFixedSize(313, 321);

    auto* layout = new QVBoxLayout(this);

    AboutGroupBox = new QGroupBox(this);
    AboutGroupBox->setObjectName(QStringLiteral("AboutGroupBox"));
    auto* box = new QVBoxLayout(AboutGroupBox);

    AboutImage = new TPictureImage(AboutGroupBox);
    AboutImage->setObjectName(QStringLiteral("AboutImage"));
    AboutImage->setFixedSize(249, 73);
    AboutImage->SetCenter(true);
    AboutImage->SetStretch(true);
    // Drawn to the label's current size, so the fixed size has to be set first.
    AboutImage->SetPicture(DrawZylLogo(AboutImage->size()));
    box->addWidget(AboutImage, 0, Qt::AlignHCenter);

    auto makeLabel = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, AboutGroupBox);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        box->addWidget(l);
        return l;
    };
    DescriptionLabel = makeLabel("DescriptionLabel",
                                 QStringLiteral("Laserowy system pomiarowy obrabiarek"));
    VersionLabel = makeLabel("VersionLabel", QString());
    NoticeLabel = makeLabel("NoticeLabel", QString());
    URLLabel = makeLabel("URLLabel", QStringLiteral("www.zylsoftware.example"));
    URLLabel->setStyleSheet(QStringLiteral("color: blue;"));
    URLLabel->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's events instead.
    URLLabel->installEventFilter(this);
    box->addStretch(1);
    layout->addWidget(AboutGroupBox, 1);

    ZamknijButton = new QPushButton(QStringLiteral("Zamknij"), this);
    ZamknijButton->setObjectName(QStringLiteral("ZamknijButton"));
    ZamknijButton->setDefault(true);
    connect(ZamknijButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ZamknijButton, 0, Qt::AlignHCenter);

    // Run once the widgets exist and carry their names, as language files find them by objectName.
    WczytajJezyk(this);
    // The main window's texts, after the language so it cannot replace them.
    VersionLabel->setText(version.isEmpty() ? ProgramVersionText() : version);
    NoticeLabel->setText(notice.isEmpty() ? MakerNoticeText() : notice);
}

TAboutForm::~TAboutForm() = default;

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == URLLabel && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The label keeps the mouse from press to release, so a release can come from outside it;
        // dragging off the label before letting go opens nothing.
        if (me->button() == Qt::LeftButton && URLLabel->rect().contains(me->position().toPoint())) {
            URLLabelClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TAboutForm::IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required because a URL can be valid without one; other schemes, such as file or
    // mailto, are refused.
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void TAboutForm::URLLabelClick()
{
    const QString text = URLLabel->text().trimmed();
    if (text.isEmpty())
        return;
    // A bare "www..." address becomes an http URL; the text comes from a
    // language file, so anything but a web address is not opened.
    const QUrl url = QUrl::fromUserInput(text);
    if (!TAboutForm::IsWebAddress(url))
        return;
    // Stays false after an exception as after a refusal, so both lead to the same warning.
    bool opened = false;
    {
        // The inner block ends before the warning, so this wait cursor is gone when the message
        // appears.
        const WaitCursor wait;
        try {
            opened = openUrl(url);
        } catch (const std::exception& e) {
            logCaught(zylUi(), "opening a web address", e);
            // A browser that cannot be started is no reason to end the program.
        } catch (...) {
            logCaught(zylUi(), "opening a web address");
        }
    }
    // Without a browser the desktop only logs the refusal.
    if (!opened) {
        const TMessengerOwner owner(this);
        ShowUrlNotOpened(url);
    }
}

void ShowUrlNotOpened(const QUrl& url)
{
    ShowWarning(FormatTextV(WyswietlString(QStringLiteral("ErrOtwarcieAdresu"),
                                           QStringLiteral("The address could not be opened: %s")),
                            url.toDisplayString()));
}

// Blocks until the window is closed. True means it was shown and closed normally; false, that one
// was open already or something threw.
bool AboutOn(QWidget* parent, const QString& version, const QString& notice)
{
    // A reference, so the assignment below fills the shared slot that the next call tests.
    QPointer<TAboutForm>& form = AboutForm();
    // A second modal loop over the same window is never started.
    if (Is_Form(form))
        return false;
    try {
        form = new TAboutForm(parent, version, notice);
        form->exec();
        // Closing frees the window; should anything keep it, free it here so
        // that the next call builds a new one.
        delete form.data();
    } catch (const std::exception& e) {
        logCaught(zylUi(), "the about window", e);
        // An exception can leave exec before the window is deleted on closing, so it is freed
        // here; if the constructor threw, the slot was not assigned.
        delete form.data();
        return false;
    } catch (...) {
        logCaught(zylUi(), "the about window");
        delete form.data();
        return false;
    }
    return true;
}

} // namespace zyl
