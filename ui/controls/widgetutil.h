#pragma once
// Small helpers the program's windows share: named child widgets (the
// language files and tests find them by objectName) and centring a dialog
// on the screen.

#include <QtCore/QString>

class QLabel;
class QPushButton;
class QWidget;

namespace zyl {

QPushButton* NowyPrzycisk(QWidget* parent, const char* name, const QString& text);
QLabel* NowaEtykieta(QWidget* parent, const char* name, const QString& text);
// Sizes the window to its contents and centres it on the primary screen.
void WysrodkujNaEkranie(QWidget* w);

} // namespace zyl
