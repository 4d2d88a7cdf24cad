#pragma once
// The main window with a page entered from the menu and files opened through
// File > Open, and what the operator sees of it: a refused file must leave
// every line of that picture as it was.

#include "app/filedispatch.h"
#include "app/mainform.h"
#include "app/page.h"
#include "app/pages/shell/menupage.h"
#include "app/pages/shell/menuview.h"
#include "app/pages/straightness/straightnesscontroller.h"
#include "app/pages/straightness/straightnesspage.h"
#include "core/global.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/recentfiles.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/pagescene.h"

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <memory>

namespace zyl::testsupport {

// The window's title and page, each named widget of the page (shown,
// enabled, its text, check, stack or tab), the recent list, the menu items,
// the machine, the saved flag, the axis kind and every run's points.
inline QStringList windowSnapshot(TMainForm& f)
{
    QStringList s;
    s << QStringLiteral("title: ") + f.windowTitle();
    s << QStringLiteral("page: %1").arg(activePageMeasurementIndex.load());
    if (TPage* p = f.activePage()) {
        for (QWidget* w : p->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QString line = w->objectName() + (w->isVisibleTo(p) ? u" shown" : u" hidden")
                           + (w->isEnabled() ? u" on" : u" off");
            if (auto* l = qobject_cast<QLabel*>(w))
                line += u' ' + l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                line += u' ' + b->text() + (b->isChecked() ? u" checked" : u"");
            if (auto* st = qobject_cast<QStackedWidget*>(w))
                line += QStringLiteral(" at %1").arg(st->currentIndex());
            if (auto* t = qobject_cast<QTabWidget*>(w))
                line += QStringLiteral(" at %1").arg(t->currentIndex());
            s << line;
        }
        if (TRecentFileList* r = p->RecentList())
            s << QStringLiteral("recent: ") + r->Entries().join(u'|');
    }
    for (QAction* a : f.findChildren<QAction*>()) {
        if (!a->objectName().isEmpty())
            s << QStringLiteral("menu %1 %2 %3").arg(a->objectName(), a->isVisible() ? u"shown" : u"hidden",
                                                      a->isEnabled() ? u"on" : u"off");
    }
    s << QStringLiteral("machine: ") + f.Dane_Maszyna.Nazwa + u'/' + f.Dane_Maszyna.Dane;
    s << QStringLiteral("saved: %1").arg(f.Is_Zapisane);
    s << QStringLiteral("rotary: %1, unit %2").arg(Is_Rotary_Pomiar.load()).arg(int(Kat_Unit.load()));
    s << QStringLiteral("runs: %1, shown %2").arg(f.Cykl.Count()).arg(f.Cykl_Wyswietlany);
    for (int r = 0; r < f.Cykl.Count(); ++r) {
        QString line = QStringLiteral("run %1:").arg(r);
        for (const TP& p : f.Cykl[r].Punkt)
            line += QStringLiteral(" %1/%2/%3").arg(p.Dystans).arg(p.Xa).arg(p.Xr);
        s << line;
    }
    return s;
}

// The first line that differs between two snapshots ("" when none does).
inline QString snapshotChange(const QStringList& before, const QStringList& after)
{
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            return before[i] + QStringLiteral(" became ") + after[i];
    if (before.size() != after.size())
        return QStringLiteral("%1 lines became %2").arg(before.size()).arg(after.size());
    return {};
}

// Why `text` is not the message of a refused `path` (the read error, then on
// a line of its own the file and its reader's reason), or "" when it is;
// `reason` takes what follows the file's name.
inline QString refusedFileFault(const QString& text, const QString& path, QString* reason = nullptr)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() != 2)
        return QStringLiteral("%1 lines: ").arg(lines.size()) + text;
    if (lines[0] != WyswietlString(QStringLiteral("ErrBladOdczPlikDane")))
        return QStringLiteral("not the read error: ") + lines[0];
    const QString named = QDir::toNativeSeparators(path) + QStringLiteral(": ");
    if (!lines[1].startsWith(named))
        return QStringLiteral("not the file: ") + lines[1];
    if (reason)
        *reason = lines[1].mid(named.size());
    return {};
}

// The same for what the operator was told: one error, that message.
inline QString refusedFileMessageFault(const TScriptedMessenger& msg, const QString& path, QString* reason = nullptr)
{
    if (msg.asked.size() != 1)
        return QStringLiteral("%1 messages").arg(msg.asked.size());
    if (msg.asked[0].kind != TMsgKind::Error)
        return QStringLiteral("not an error: ") + msg.asked[0].text;
    return refusedFileFault(msg.asked[0].text, path, reason);
}

struct TOpenScene {
    TPageScene scene;
    TScriptedMessenger& msg = scene.msg;
    TFakeFileDialogs dialogs;
    std::unique_ptr<TMainForm> form;

    TOpenScene()
    {
        form = std::make_unique<TMainForm>(quietHooks());
        form->Pliki().setDialogs(&dialogs);
        form->Pliki().setMachineData([](TDane_Maszyna&) {});
    }

    // The page of the menu's `key`; the straightness button asks for the
    // run's parameters first, so the page is entered as they are given.
    void enter(TMenuKlawisz key)
    {
        form->ChangeMeasurementPage(TPage::Menu);
        if (key == TMenuKlawisz::Prostoliniowosc)
            form->pageOf<TStraightnessPage>()->controller().MenuProstoliniowoscBitBtnClick(false);
        else
            form->pageOf<TMenuPage>()->Kliknij(key);
    }

    bool open(const QString& path)
    {
        dialogs.path = path;
        return form->Pliki().OtworzMenuItemClick(form->menuItem(QStringLiteral("OtworzMenuItem")));
    }
};

} // namespace zyl::testsupport
