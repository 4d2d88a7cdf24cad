/*
 * Gives the configuration pages their common frame and number edits, and turns Qt's show and hide
 * events into the Shown and Hidden steps. The constructor makes the header and an empty body,
 * which the derived pages fill through bodyLayout(). form() and hooks() are passed on from the
 * window, which the page holds by reference, so the window has to outlive its pages.
 */
#include "app/config/configtab.h"

#include "app/config/configwindow.h"
#include "app/picturelibrary.h"
#include "ui/controls/realspinedit.h"

#include <QtGui/QHideEvent>
#include <QtGui/QShowEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

TRealSpinEdit* MakeRealEdit(QWidget* parent, const QString& name, double min, double max, double step,
                            int decimals)
{
    auto* e = new TRealSpinEdit(parent);
    e->setObjectName(name);
    e->SetMinValue(min);
    e->SetMaxValue(max);
    e->SetIncrement(step);
    e->SetPrecision(decimals);
    e->SetMinus(min < 0.0);
    return e;
}

double EditValue(TRealSpinEdit* edit)
{
    return edit->CheckValue(edit->Value());
}

TConfigTab::TConfigTab(TMainConfigForm& window, const QString& sheetName, const QString& caption,
                       const QString& picture)
    : QWidget(nullptr)
    , m_window(window)
{
    setObjectName(sheetName);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);

    auto* header = new QFrame(this);
    header->setObjectName(sheetName + QStringLiteral("HeaderPanel"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(8, 4, 8, 4);
    auto* image = new QLabel(header);
    image->setObjectName(sheetName + QStringLiteral("HeaderImage"));
    image->setFixedSize(32, 32);
    // Without a picture the label stays empty but keeps its 32 by 32 size, so the captions start
    // at the same place on each page.
    if (!picture.isEmpty() && PictureExists(TPictureKind::PNG, picture))
        image->setPixmap(QPixmap::fromImage(Obrazek(TPictureKind::PNG, picture))
                             .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    hl->addWidget(image);
    m_caption = new QLabel(caption, header);
    m_caption->setObjectName(sheetName + QStringLiteral("HeaderLabel"));
    QFont f = m_caption->font();
    f.setBold(true);
    // A 12 point font becomes 15 point.
    f.setPointSizeF(f.pointSizeF() * 1.25);
    m_caption->setFont(f);
    hl->addWidget(m_caption, 1);
    outer->addWidget(header);

    m_body = new QWidget(this);
    m_body->setObjectName(sheetName + QStringLiteral("Body"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(8, 4, 8, 8);
    m_bodyLayout->setAlignment(Qt::AlignTop);
    outer->addWidget(m_body, 1);
}

TMainForm& TConfigTab::form() const
{
    return m_window.form();
}

const TConfigHooks& TConfigTab::hooks() const
{
    return m_window.hooks();
}

void TConfigTab::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. The page was not changed then, so Shown is not run again.
    if (!e->spontaneous())
        Shown();
}

void TConfigTab::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Minimising the window is likewise not leaving the page, so what Shown started, such as a
    // refresh timer, goes on running.
    if (!e->spontaneous())
        Hidden();
}

} // namespace zyl
