#pragma once
// One page of the main window. Every dispatch on "the page on screen" is a
// virtual call on the page at activePageMeasurementIndex; a page overrides
// only what it has.

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace zyl {

class TMainForm;
class TRecentFileList;

class TPage : public QWidget {
    Q_OBJECT
public:
    // `sheetName` is the page's tab sheet name (the widget's objectName).
    TPage(TMainForm& form, int number, const QString& sheetName);
    ~TPage() override;

    int number() const { return m_number; }
    TMainForm& form() const { return m_form; }

    // The page was selected (after activePageMeasurementIndex is set, before
    // the menu and status texts are refreshed).
    virtual void Shown() {}
    // Whether the linear status bar shows under this page.
    virtual bool ShowsStatusBar() const { return true; }
    // Restart after a signal error; pages without one do nothing.
    virtual void Restart() {}
    // Saved-check before the program closes or the data are replaced: false
    // keeps the program open. Pages without data have none.
    virtual bool SavedCheck() { return true; }
    // Menu items of this page (the shell has already reset the shared ones).
    // Pages without a menu hide every item.
    virtual void UstawMenu();
    // Recent-file list of the page's file kind; null when the page has none.
    virtual TRecentFileList* RecentList() { return nullptr; }
    // Opens a measurement file of the page's kind (a recent-file item).
    virtual void OtworzPlik(const QString& path) { Q_UNUSED(path); }
    // Unit captions and digit limits changed.
    virtual void UstawJednostki() {}
    // Status texts of the page.
    virtual void WyswietlanieStatus() {}
    // Hot keys outside the service key: Space accepts a point by hand,
    // Enter starts; the window decides whether the key goes on.
    virtual void Spacja() {}
    virtual void Enter() {}

private:
    TMainForm& m_form;
    int m_number;
};

} // namespace zyl
