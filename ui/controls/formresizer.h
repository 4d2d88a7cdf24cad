#pragma once
// Proportional layout of a window designed at a fixed size.
//
// InitializeForm records the owner's size and the geometry and font size of
// every widget inside it; ResizeAll (called from the owner's resize handler)
// then scales each widget's position and size by the owner's size against that
// record, and optionally its font within limits. Widgets placed by a layout,
// and labels on a chart, are left to their parent. Returning to the recorded
// size restores the recorded values exactly, so repeated resizing never drifts.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace zyl {

class EResizerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every widget has a font.
bool HasFontProperty(const QObject* component);
// The widget's font size (points, or pixels for a pixel-sized font); 0 without one.
int GetCompFontSize(const QObject* component);
void SetCompFontSize(QObject* component, int size);
// True when the object carries a property "AutoSize" that is true.
bool GetAutoSizeProperty(const QObject* component);

class TSingleResizer {
public:
    TSingleResizer(QWidget* control, int maxFontSize, int minFontSize, bool resizeFonts, QWidget* owner);

    // nullptr once the widget is destroyed.
    QWidget* Component() const { return FComponent.data(); }
    bool FlexHeight = true;
    bool FlexHorizPos = true;
    bool FlexVertPos = true;
    bool FlexWidth = true;
    bool SglResizeFonts = false;
    int SglMinFontSize = 8;
    int SglMaxFontSize = 48;

    void Resize(double W, double H, double ownerWidth, double ownerHeight);

    int InitHeight = 0;
    int InitLeft = 0;
    int InitTop = 0;
    int InitWidth = 0;
    int InitFontSize = 0;
    int InitHeightOwner = 0;
    int InitWidthOwner = 0;

private:
    QPointer<QWidget> FComponent;
    bool FHasFontProp = false;
    QPointer<QWidget> Owner;
};

class TFormResizer : public QObject {
    Q_OBJECT

public:
    // `owner` must be a widget (the window or panel whose size drives the scaling).
    explicit TFormResizer(QObject* owner);
    ~TFormResizer() override;

    bool ResizeFonts = false;
    int MinFontSize = 8;
    int MaxFontSize = 48;
    // Do not let the owner become smaller than its recorded size.
    bool EnforceMinSize = false;
    // After each widget is placed: (resizer, widget or nullptr, W, H).
    std::function<void(TFormResizer*, QWidget*, double, double)> OnPostResize;

    virtual void PostResize(QObject* sender, QWidget* control, double W, double H);
    virtual void InitializeForm();
    virtual void ResizeAll();
    // Records `root` and its widgets, built after InitializeForm, as they
    // would have been recorded with it: before `place` puts `root` into the
    // owner, so its fonts are still the unscaled ones. Then scales them to
    // the owner's size now.
    void AddControls(QWidget* root, const std::function<void()>& place);

    const std::vector<std::unique_ptr<TSingleResizer>>& Resizers() const { return ResizerList; }
    // The single resizer of `w`, or nullptr.
    TSingleResizer* ResizerOf(const QWidget* w) const;
    int InitHeightOwner() const { return FInitHeightOwner; }
    int InitWidthOwner() const { return FInitWidthOwner; }

private:
    QWidget* FOwner = nullptr;
    int FInitHeightOwner = 0;
    int FInitWidthOwner = 0;
    std::vector<std::unique_ptr<TSingleResizer>> ResizerList;
    bool AlreadyInitialized = false;
};

} // namespace zyl
