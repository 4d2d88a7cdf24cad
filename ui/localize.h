#pragma once
// Window captions from the language files (see core/language.h).
//
// A window's section is named exactly as the window's objectName ("MainForm",
// "RejestracjaForm"). Each key is "Component.Property" or
// "Component.Property.Sub": Property and Sub compare without regard to case;
// "Property[n]" is read as "Property.n". The component is the window itself
// when the name equals its objectName exactly, else the first descendant of
// the window whose objectName matches without regard to case; a key naming
// no such object is skipped. Widget objectNames are the component names the
// language files use, so the existing language files apply unchanged.
//
// How the files' properties land on Qt objects (first matching row):
//
//   object                      property          effect
//   the window itself           Caption           windowTitle (then Rebranding,
//                                                 after all keys)
//   QAction                     Caption / Text    text
//   QMenu (submenu)             Caption / Text    title
//   page of a QTabWidget        Caption           tab text     Hint: tab tooltip
//   page of a QToolBox          Caption           item text    Hint: item tooltip
//   QGroupBox (group, radio     Caption / Text    title
//     group)                    Items.n           text of its n-th button
//                                                 (QAbstractButton descendants
//                                                 in creation order)
//   QLabel (label, image)       Caption / Text    text, through Rebranding
//   QAbstractButton (button,    Caption / Text    text
//     bitmap/speed button,
//     check box, radio button)
//   QComboBox                   Items.n           item text n
//                               Text              edit text (editable only)
//   QListWidget (list box)      Items.n           item text n
//   QTreeWidget (list view)     Columns.n         header text of column n
//   QTableWidget                Columns.n         horizontal header text n
//   QLineEdit / QAbstractSpinBox  <any>.Caption   text of the QLabel whose
//     (labelled edit)                             buddy it is
//   any QWidget or QAction      Hint              toolTip
//   any other object            Title             its "name" property (a
//                                                 chart series' legend text)
//   any object                  <Prop>            a writable QString
//                                                 Q_PROPERTY named <Prop>
//                                                 (case ignored): custom
//                                                 controls expose "caption"
//                                                 or "title" this way
//
// An index (n) is decimal; an index that is not a number or lies outside the
// list makes that key do nothing. Other properties are ignored.
//
// Main thread only.

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace zyl {

class TIniDocument;

// Applies the window's section of `doc` to the window and its descendants.
void ApplyLanguageSection(QWidget* window, const TIniDocument& doc);

// Localises the window with the file of language `id`: false when there is
// no such file or it cannot be read. A missing window section is a success.
// A null window only checks that the file is there.
bool WczytajJezykForma(QWidget* window, const QString& id);

// The entry every window calls when it is created: an empty id becomes the
// user's language (left in `id`); the window's captions and the message
// texts are loaded from that language, else from English (`id` keeps the
// chosen language). When English is missing too, the error is reported and
// the window keeps its designed texts. Returns whether a language loaded.
bool WczytajJezyk(QWidget* window, QString& id);
// The same with the program-wide language id Jezyk_ID (core/global.h).
bool WczytajJezyk(QWidget* window);
// For a part built into `window` after the window took its language: the
// window's section of language Jezyk_ID (else English) applied to `part`
// and its objects only. Message texts are not read again.
bool ApplyLanguageToPart(QWidget* window, QWidget* part);

// How the "no language files" error reaches the user; a message box unless
// replaced (tests record it instead). An empty function restores the box.
using LanguageErrorReporter = std::function<void(const QString& caption, const QString& text)>;
void SetLanguageErrorReporter(LanguageErrorReporter reporter);

} // namespace zyl
