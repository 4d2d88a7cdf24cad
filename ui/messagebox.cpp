#include "ui/messagebox.h"

#include <QtWidgets/QMessageBox>

namespace zyl {

TMsgAnswer TMessageBoxMessenger::ask(TMsgKind kind, const QString& caption, const QString& text,
                                     TMsgButtons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case TMsgKind::Information:
        icon = QMessageBox::Information;
        break;
    case TMsgKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case TMsgKind::Error:
        icon = QMessageBox::Critical;
        break;
    case TMsgKind::Question:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox::StandardButtons std = QMessageBox::Ok;
    switch (buttons) {
    case TMsgButtons::Ok:
        std = QMessageBox::Ok;
        break;
    case TMsgButtons::YesNo:
        std = QMessageBox::Yes | QMessageBox::No;
        break;
    case TMsgButtons::YesNoCancel:
        std = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case TMsgButtons::OkCancel:
        std = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    // A question asked for a window of its own shows above that window.
    QWidget* rodzic = qobject_cast<QWidget*>(TMessengerOwner::current());
    // A message without a caption of its own carries the program's title,
    // never an empty one (which would show the program's file name).
    QMessageBox box(icon, caption.isEmpty() ? QStringLiteral("ZYL Software") : caption, text, std,
                    rodzic ? rodzic : m_parent);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TMsgAnswer::Yes;
    case QMessageBox::No:
        return TMsgAnswer::No;
    case QMessageBox::Cancel:
        return TMsgAnswer::Cancel;
    default:
        return TMsgAnswer::Ok;
    }
}

} // namespace zyl
