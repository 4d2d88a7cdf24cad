#include "app/pages/tablepagebar.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace zyl {

TTablePageBar AddTablePageBar(QWidget* owner, QBoxLayout* lay, const QString& prefix, std::span<QLabel*> panels)
{
    TTablePageBar bar;
    auto* przyciski = new QWidget(owner);
    przyciski->setObjectName(prefix + QStringLiteral("Panel"));
    auto* pl = new QHBoxLayout(przyciski);
    pl->setContentsMargins(0, 0, 0, 0);
    auto przycisk = [&](const char* nazwa, const QString& tytul) {
        auto* b = new QPushButton(tytul, przyciski);
        b->setObjectName(prefix + QLatin1String(nazwa));
        pl->addWidget(b);
        return b;
    };
    bar.preview = przycisk("PodgladButton", QStringLiteral("Pre&view"));
    bar.print = przycisk("DrukujButton", QStringLiteral("&Print"));
    pl->addStretch(1);
    bar.back = przycisk("WrocButton", QStringLiteral("&Back"));
    lay->addWidget(przyciski);

    bar.statusBar = new QWidget(owner);
    bar.statusBar->setObjectName(prefix + QStringLiteral("StatusBar"));
    auto* sl = new QHBoxLayout(bar.statusBar);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(0);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        auto* l = new QLabel(bar.statusBar);
        l->setObjectName(prefix + QStringLiteral("StatusPanel%1").arg(i));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(0);
        sl->addWidget(l);
        panels[i] = l;
    }
    sl->addStretch(1);
    lay->addWidget(bar.statusBar);
    return bar;
}

} // namespace zyl
