#pragma once
// The foot of a table page: Preview, Print and Back in a row, and a status
// bar of sunken panels under it.

#include <QtCore/QString>

#include <span>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace zyl {

struct TTablePageBar {
    QPushButton* preview = nullptr;  // <prefix>PodgladButton
    QPushButton* print = nullptr;    // <prefix>DrukujButton
    QPushButton* back = nullptr;     // <prefix>WrocButton
    QWidget* statusBar = nullptr;    // <prefix>StatusBar
};

// Adds both rows to `lay`; the panels come back in `panels`, named
// <prefix>StatusPanel0.. .
TTablePageBar AddTablePageBar(QWidget* owner, QBoxLayout* lay, const QString& prefix, std::span<QLabel*> panels);

} // namespace zyl
