#pragma once
// One page of the configuration window: a header (picture and caption) over
// the page's own controls. The window runs each page's Prepare step when it
// is built and its Apply step on Apply; Shown and Hidden follow the page on
// screen (a page shown when the window opens gets Shown too).

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace zyl {

class TMainForm;
class TMainConfigForm;
class TRealSpinEdit;
struct TConfigHooks;

// A number edit of the pages: `name` its objectName; a minus sign may be
// typed only when the range goes below zero.
TRealSpinEdit* MakeRealEdit(QWidget* parent, const QString& name, double min, double max, double step,
                            int decimals);
// The edit's value brought into its range (code may have shown a value
// outside it).
double EditValue(TRealSpinEdit* edit);

class TConfigTab : public QWidget {
    Q_OBJECT
public:
    // `sheetName` is the tab sheet's objectName ("UnitsTabSheet"); the
    // caption and the picture (a PNG of the picture library, may be empty)
    // go into its header.
    TConfigTab(TMainConfigForm& window, const QString& sheetName, const QString& caption,
               const QString& picture = QString());

    TMainConfigForm& window() const { return m_window; }
    TMainForm& form() const;
    const TConfigHooks& hooks() const;

    // The window's Prepare step for this page (in the window's fixed order).
    virtual void Prepare() {}
    // The window's Apply step for this page (in the window's fixed order).
    virtual void Apply() {}

    // Where the page puts its controls (a vertical layout, top aligned).
    QWidget* body() const { return m_body; }
    QVBoxLayout* bodyLayout() const { return m_bodyLayout; }

protected:
    // The page came on screen / left it.
    virtual void Shown() {}
    virtual void Hidden() {}

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TMainConfigForm& m_window;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QLabel* m_caption = nullptr;
};

} // namespace zyl
