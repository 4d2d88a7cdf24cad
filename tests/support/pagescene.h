#pragma once
// The program's state around a page opening a file, given back afterwards:
// the globals a page changes, a messenger that answers OK, and a modal
// window a page may open on its way closed again at once.

#include "app/page.h"
#include "core/global.h"
#include "core/messenger.h"
#include "core/settings.h"
#include "core/units.h"
#include "tests/support/globalstate.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

namespace zyl::testsupport {

class TPageScene {
public:
    TPageScene()
    {
        globals.keep(ProgramSettings());
        globals.set(Is_System, false);
        globals.set(Is_Pomiar_Start, false);
        globals.set(Is_cyrkulacja, false);
        globals.set(activePageMeasurementIndex, TPage::Menu);
        // The first angular entry's optics dialog would wait for an operator.
        globals.set(PierwszeUruchomienieProstoliniowosciKatowe, false);
        globals.keep(typ_pomiaru_rownoleglosc);
        globals.keep(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc);
        globals.keep(Kat_Unit);
        globals.keep(Is_Rotary_Pomiar);
        globals.keep(wspOptykiQV1ZPomiaru);
        msg.answer = [](const TScriptedMessenger::Asked&) { return TMsgAnswer::Ok; };
        setMessenger(&msg);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->reject();
        });
        closer.start(50);
    }
    ~TPageScene() { setMessenger(nullptr); }
    TPageScene(const TPageScene&) = delete;
    TPageScene& operator=(const TPageScene&) = delete;

    TGlobalState globals;
    TScriptedMessenger msg;
    QTimer closer;
};

} // namespace zyl::testsupport
