/*
 * Builds, sizes and places widgets for the program's windows with free functions that keep no
 * state of their own. NewClosingRow makes its buttons through NewButton; ResizeWithinScreen asks
 * WindowScreenArea for the room and SizeWithinArea for the fit. Except in WindowScreenArea, the
 * widget worked on must not be null.
 */
#include "ui/controls/widgetutil.h"

#include "ui/controls/realspinedit.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace zyl {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

TClosingRow NewClosingRow(QDialog* dialog, const char* okName, const QString& okText, const QString& cancelText,
                          const TClosingRowOptions& options)
{
    TClosingRow r;
    r.ok = NewButton(dialog, okName, okText);
    r.cancel = NewButton(dialog, "AnulujButton", cancelText);
    if (!options.autoDefault) {
        // Qt turns autoDefault on for buttons in a dialog, so it has to be switched off on each;
        // okIsDefault still applies on its own.
        r.ok->setAutoDefault(false);
        r.cancel->setAutoDefault(false);
    }
    if (options.okIsDefault)
        r.ok->setDefault(true);
    if (options.cancelDropsNumbers)
        SetDropsNumbers(r.cancel);
    QObject::connect(r.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Made without a parent: it belongs to the caller until it is added to a layout.
    r.row = new QHBoxLayout;
    r.row->addStretch(1);
    r.row->addWidget(r.ok);
    r.row->addWidget(r.cancel);
    return r;
}

void CentreOnScreen(QWidget* w)
{
    // Sized first, since the centring works from the size; frameGeometry is used because move()
    // places the frame's corner.
    w->adjustSize();
    QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r = w->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    w->move(r.topLeft());
}

QRect WindowScreenArea(const QWidget* w)
{
    QScreen* s = nullptr;
    if (w) {
        if (const QWidget* p = w->parentWidget())
            s = p->window()->screen();
        if (!s)
            s = w->screen();
    }
    if (!s)
        s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

// 1000 x 800 wanted in an area of 1024 x 768 with a 16 x 40 frame gives 1000 x 728. The lower
// bound of 1 keeps the size valid when the area is smaller than the frame.
QSize SizeWithinArea(QSize wanted, QSize area, QSize frame)
{
    return {std::max(1, std::min(wanted.width(), area.width() - frame.width())),
            std::max(1, std::min(wanted.height(), area.height() - frame.height()))};
}

void ResizeWithinScreen(QWidget* w, QSize wanted)
{
    const QRect area = WindowScreenArea(w);
    w->resize(area.isEmpty() ? wanted : SizeWithinArea(wanted, area.size()));
}

QScrollArea* ScrollWhenTaller(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(content->objectName() + QStringLiteral("ScrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The scroll area takes ownership of the content and frees it with itself.
    area->setWidget(content);
    return area;
}

void StepsOnly(QAbstractSpinBox* box)
{
    // Only the inner line edit is made read-only; setting it on the box itself would stop the
    // arrows too.
    if (auto* text = box->findChild<QLineEdit*>())
        text->setReadOnly(true);
}

int TitleWidth(const QWidget* w)
{
    // Title bars set their text in the bold system font, a little larger on
    // many desktops; the icon and three buttons are square at about the
    // bar's height.
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    const int pasek = std::max(24, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
    // Qt adds the program's name to the title the window manager shows.
    QString tytul = w->windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && tytul != program)
        tytul += QStringLiteral(" \u2014 ") + program;
    // With a bar of 24 pixels, 4 * 24 + 32 = 128 pixels are kept beside the text.
    return QFontMetrics(f).horizontalAdvance(tytul) + 4 * pasek + 32;
}

} // namespace zyl
