#pragma once
// The About box (Help/About): the program's mark, the product description,
// the version, the maker's notice and the maker's web address, which opens
// in the browser when clicked.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace zyl {

class TPictureImage;

// "ver. 2022.10.1", the text of the main window's version label.
QString ProgramVersionText();
// The maker's notice with the year, as the main window shows it.
QString MakerNoticeText(int year);
// MakerNoticeText of the current year.
QString MakerNoticeText();

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    // `version` and `notice` are the main window's label texts; empty ones
    // are replaced by ProgramVersionText() and MakerNoticeText().
    explicit TAboutForm(QWidget* parent = nullptr, const QString& version = QString(),
                        const QString& notice = QString());
    ~TAboutForm() override;

    QPushButton* ZamknijButton = nullptr;
    QGroupBox* AboutGroupBox = nullptr;
    TPictureImage* AboutImage = nullptr;
    QLabel* DescriptionLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    QLabel* NoticeLabel = nullptr;
    QLabel* URLLabel = nullptr;

    // Opens the address of URLLabel; the hourglass shows meanwhile and the
    // cursor is restored whatever the browser call does.
    void URLLabelClick();
    // Only http(s) addresses with a host are opened.
    static bool IsWebAddress(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The living About box, if any (Is_Form tells whether it exists).
QPointer<TAboutForm>& AboutForm();

// Opens addresses for the About box; the desktop's browser unless replaced
// (tests record instead). An empty function restores the default.
using TUrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(TUrlOpener opener);

// Tells the operator that the desktop did not open `url` (no browser), with
// the address to type elsewhere.
void ShowUrlNotOpened(const QUrl& url);

// Builds the About box when none exists, shows it modally and frees it when
// it closes. True when shown; false when one is already open or it could not
// be built.
bool AboutOn(QWidget* parent = nullptr, const QString& version = QString(),
             const QString& notice = QString());

} // namespace zyl
