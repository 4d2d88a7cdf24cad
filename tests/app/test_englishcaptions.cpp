// Every caption an operator sees in English comes from the English language
// file: each window and dialog is built twice, once with its designed texts
// (no language file) and once in English, and every visible caption is
// compared. A caption fails when it holds Polish letters, or when it is the
// designed text unchanged and is not made of texts of the English file (the
// language file cannot reach it, or lacks its key). Numbers, units, paths,
// axis letters, acronyms and product names need no language. A failure
// lists each caption with the key that would reach it.

#include "app/compensation/compensationform.h"
#include "app/compensation/straightnesscompensation.h"
#include "app/config/configwindow.h"
#include "app/dialogs/dcgcodeform.h"
#include "app/dialogs/dpgcodesform.h"
#include "app/dialogs/gcodesform.h"
#include "app/dialogs/offaxisform.h"
#include "app/dialogs/onoffprogram.h"
#include "app/dialogs/straightnessoptics.h"
#include "app/dialogs/straightnessparameters.h"
#include "app/mainform.h"
#include "app/pages/positioning/positioningreportpage.h"
#include "app/rejestracja.h"
#include "app/splash.h"
#include "core/datamodel.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/machinedata.h"
#include "core/machinelimits.h"
#include "core/messenger.h"
#include "core/units.h"
#include "link/simulator.h"
#include "measure/compensation/compensation.h"
#include "measure/compensation/straightnesscomp.h"
#include "tests/support/fakecaptureservices.h"
#include "tests/support/fakefiledialogs.h"
#include "tests/support/globalstate.h"
#include "tests/support/mainform_hooks.h"
#include "tests/support/pointshost.h"
#include "tests/support/shipped_language.h"
#include "ui/controls/extstringgrid.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/danemaszyna.h"
#include "ui/dialogs/danemaszynablad.h"
#include "ui/dialogs/obrocwykres.h"
#include "ui/dialogs/punkty.h"
#include "ui/dialogs/simulatorform.h"
#include "ui/dialogs/skalowanieosi.h"
#include "ui/dialogs/smalldialogs.h"
#include "ui/dialogs/wykresraportparametry.h"
#include "ui/localize.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QMetaProperty>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringEncoder>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QTextDocumentFragment>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace zyl;

namespace {

// ---------------------------------------------------------------- captions

// One caption: the window's state, the object path inside the window (with
// the part of the object: item, tab, column), the object a language key
// names, and the text.
struct TCaption {
    // The walk's name for the moment of the look, such as "page 3" or "open". It is part of the
    // lookup key, so both runs must use the same names.
    QString state;
    // Path from the root down to the object, then "|", the object text and the part. For item 1 of
    // a combo named C directly in the window it is "C|C.Items.1|item 1", which keeps the items of
    // one widget apart.
    QString where;
    // Starts with the root's object name in brackets, as in "[TestForm] L.Caption". The report
    // lines, filledAfterLocalising() and the tests below match on this form.
    QString object;
    // Already passed through shown(), so it compares directly with the texts of the language file.
    QString text;
};
using TCaptions = QList<TCaption>;

// One matching character is enough. The comparison is case sensitive, so the capitals have to
// stand in the list too; signs such as µ and ° are not in it and pass.
bool hasPolishLetter(const QString& t)
{
    static const QString polish = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    for (QChar c : t)
        if (polish.contains(c))
            return true;
    return false;
}

// The text as shown: no mnemonic marks, no markup, single spaces.
QString shown(QString t)
{
    // Plain text skips this step, so a caption with an ordinary line of words is not run through
    // the HTML parser.
    if (Qt::mightBeRichText(t))
        t = QTextDocumentFragment::fromHtml(t).toPlainText();
    // A doubled ampersand stands for a real one, so it is parked as \x01 before the single
    // mnemonic marks go. "Save && &Exit" becomes "Save \x01 Exit" and ends as "Save & Exit";
    // removing the marks first would lose the real one.
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    // Line breaks, tabs and runs of spaces become one space and the ends are trimmed, so a caption
    // wrapped over two lines still equals its one-line file text.
    return t.simplified();
}

// Words no language changes: units and names.
bool neutralWord(const QString& w)
{
    // The lookup is case sensitive and matches whole words. The micro sign has two code points
    // that look alike, hence the paired entries for units such as "µm"; dropping one of a pair
    // would make captions written with it fail.
    static const QSet<QString> words = {
        // units
        QStringLiteral("mm"), QStringLiteral("µm"), QStringLiteral("μm"), QStringLiteral("um"), QStringLiteral("nm"),
        QStringLiteral("m"), QStringLiteral("cm"), QStringLiteral("in"), QStringLiteral("inch"),
        QStringLiteral("ft"), QStringLiteral("s"), QStringLiteral("ms"), QStringLiteral("min"),
        QStringLiteral("h"), QStringLiteral("Hz"), QStringLiteral("kHz"), QStringLiteral("deg"),
        QStringLiteral("rad"), QStringLiteral("mrad"), QStringLiteral("µrad"), QStringLiteral("μrad"),
        QStringLiteral("urad"), QStringLiteral("arcsec"), QStringLiteral("asec"), QStringLiteral("thou"),
        QStringLiteral("mils"), QStringLiteral("hPa"), QStringLiteral("kPa"), QStringLiteral("mmHg"),
        QStringLiteral("inHg"), QStringLiteral("ppm"), QStringLiteral("mbar"), QStringLiteral("x"),
        QStringLiteral("µs"), QStringLiteral("dB"), QStringLiteral("mW"), QStringLiteral("sec"),
        // quantity symbols of the tables
        QStringLiteral("Xa"), QStringLiteral("Xr"), QStringLiteral("Da"), QStringLiteral("Dr"),
        QStringLiteral("Xv"), QStringLiteral("Xh"), QStringLiteral("Dv"), QStringLiteral("Dh"),
        // names
        QStringLiteral("Bluetooth"), QStringLiteral("Excel"), QStringLiteral("Calc"),
        QStringLiteral("OpenOffice"), QStringLiteral("Zerodur"), QStringLiteral("Invar"),
        QStringLiteral("Software"), QStringLiteral("ver"), QStringLiteral("Tavo"), QStringLiteral("Brisk"),
        QStringLiteral("Tiltor"), QStringLiteral("Skyvane"), QStringLiteral("SkyvaneOn"),
    };
    // Stays false when the word has no lower-case letter, which alone makes it neutral. "XY"
    // passes that way, "x" by its length, "mm" by the list, while "Brak" meets none of the three
    // and is not neutral.
    bool lower = false;
    for (QChar c : w)
        lower = lower || c.isLower();
    // Axis letters and acronyms (X, XY, MPS, ISO, 3D) need no language.
    return !lower || w.size() == 1 || words.contains(w);
}

// A text with no word a language would change. File paths are data.
bool neutral(const QString& text)
{
    // Drops the space-separated parts that begin with a slash and go on after it. "Other:
    // /home/user/pomiary" is judged as "Other:", while a lone "/" stays as harmless punctuation.
    QStringList parts = text.split(QLatin1Char(' '));
    parts.removeIf([](const QString& p) { return p.startsWith(QLatin1Char('/')) && p.size() > 1; });
    const QString t = parts.join(QLatin1Char(' '));
    // Collects a run of letters until a character that is not a letter closes it. "µm/(m·°C)" is
    // therefore judged as the words "µm", "m" and "C", and all three are neutral.
    QString word;
    // Judges the collected word and empties it for the next one. An empty word counts as neutral,
    // because two punctuation marks or digits in a row close a word that never began.
    auto wordIsNeutral = [&] {
        const bool ok = word.isEmpty() || neutralWord(word);
        word.clear();
        return ok;
    };
    for (QChar c : t) {
        if (c.isLetter()) {
            word += c;
        } else if (!wordIsNeutral()) {
            return false;
        }
    }
    // The last word has no character after it to close it, so it is judged here. An empty text, or
    // one of digits and signs alone, comes out as neutral.
    return wordIsNeutral();
}

// Builds the path upwards from the object and leaves out the root itself. The same window built
// twice must give the same path, since the designed text of a caption is found again by it.
QString pathOf(const QObject* o, const QObject* root)
{
    QStringList parts;
    for (; o && o != root; o = o->parent()) {
        QString n = o->objectName();
        if (n.isEmpty()) {
            // Counts the earlier siblings of exactly the same class, so the second unnamed QLabel
            // of a parent is "QLabel#1". The number depends on the order in which the children are
            // created, which must not differ between the two runs.
            int index = 0;
            if (const QObject* p = o->parent())
                for (const QObject* s : p->children()) {
                    if (s == o)
                        break;
                    if (s->metaObject() == o->metaObject())
                        ++index;
                }
            n = QStringLiteral("%1#%2").arg(QString::fromLatin1(o->metaObject()->className())).arg(index);
        }
        parts.prepend(n);
    }
    return parts.join(QLatin1Char('/'));
}

// Shown when the window is: nothing between it and `root` is hidden, except
// the pages of a stack (tabs and pages the operator can turn to), and it is
// not a window of its own.
bool shownIn(const QWidget* w, const QWidget* root)
{
    // Asks isHidden() and not isVisible(): the children of a window that was not shown are not
    // visible, yet they are not hidden either. With isVisible() such a window would yield no
    // widget captions at all.
    for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
        // Dialogs and popup menus that are children of the window stop here. The entries of menus
        // are read separately by window().
        if (p->isWindow())
            return false;
        // A stack hides its pages except the current one, so a hidden widget is accepted when its
        // direct parent is a QStackedWidget. That covers the pages of a QTabWidget too, which
        // keeps them in such a stack.
        if (p->isHidden() && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    }
    return true;
}

// Reads one window in one state. window() walks the title, the menus and the widgets and hands
// each text to add(), which cleans it, names it and appends it to `result`. The caller then takes
// `result` over.
class TCaptionCollector {
public:
    explicit TCaptionCollector(const QString& state) : m_state(state) {}

    void window(QWidget* root)
    {
        // Must be set before the first add(), which measures paths from the root and puts its name
        // in front of the object.
        m_root = root;
        if (root->isWindow())
            add(root, QStringLiteral("Caption"), root->windowTitle());
        // The menu widget is asked for through menuWidget() because menuBar() would create an
        // empty bar in a window that has none, and the check should not change what it looks at.
        if (auto* mw = qobject_cast<QMainWindow*>(root); mw && mw->menuWidget())
            actions(mw->menuWidget()->actions());
        // Finds menus at any depth below the root, including context menus that hang on no bar.
        // The title of a submenu comes with the actions of the menu that holds it.
        for (QMenu* m : root->findChildren<QMenu*>())
            actions(m->actions());
        for (QWidget* w : root->findChildren<QWidget*>())
            if (shownIn(w, root))
                widget(w);
    }

    TCaptions result;

private:
    // `property` is the key's part after the object's name ("Caption",
    // "Items.3"); empty where no key can reach the text.
    void add(const QObject* o, const QString& property, const QString& text, const QString& part = {})
    {
        // Empty captions are dropped here, so a text that is blank in the designed run has no
        // entry among the designed texts.
        const QString t = shown(text);
        if (t.isEmpty())
            return;
        // For the root itself the path is empty, and only the object and the part tell its
        // captions apart.
        QString where = o == m_root ? QString() : pathOf(o, m_root);
        QString object;
        // A named object with a reachable property gives just what a key would be, such as
        // "B.Caption". Otherwise a description is built: "PanelA/QFrame#0/QLabel#2" becomes
        // "QLabel#2 in PanelA (no name)".
        if (!o->objectName().isEmpty() && !property.isEmpty()) {
            object = o->objectName() + QLatin1Char('.') + property;
        } else {
            // An unnamed object by its place, a named one with the part.
            object = o->objectName().isEmpty() ? where.section(QLatin1Char('/'), -1) : o->objectName();
            const QStringList parts = where.split(QLatin1Char('/'));
            // Looks outward for the nearest ancestor with a name of its own. Names with "#" were
            // made up by pathOf(), and names starting with "qt_" belong to Qt's inner containers,
            // so neither helps to find the place.
            if (o->objectName().isEmpty())
                for (qsizetype i = parts.size() - 2; i >= 0; --i)
                    if (!parts[i].contains(QLatin1Char('#')) && !parts[i].startsWith(QStringLiteral("qt_"))) {
                        object += QStringLiteral(" in ") + parts[i];
                        break;
                    }
            object += QStringLiteral(" (") + (part.isEmpty() ? QStringLiteral("no name") : part) + QLatin1Char(')');
        }
        where += QLatin1Char('|') + object + QLatin1Char('|') + part;
        // The stored text is the cleaned one, not the raw caption, so mnemonic marks and markup
        // play no part in any later comparison.
        result.append({m_state, where, QLatin1Char('[') + m_root->objectName() + QStringLiteral("] ") + object, t});
    }

    // Separators and invisible actions are skipped, as the operator reads no text there. A hidden
    // entry is thus checked only in a state in which it is visible.
    void actions(const QList<QAction*>& list)
    {
        for (QAction* a : list)
            if (a->isVisible() && !a->isSeparator())
                add(a, QStringLiteral("Caption"), a->text());
    }

    // The first chain reads the widget's own text, the tests after it read the texts of its parts.
    // They are separate because one widget can have both, for instance a title of its own and a
    // list of items.
    void widget(QWidget* w)
    {
        const QString caption = QStringLiteral("Caption");
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // An edit's label is reached through the edit.
            QWidget* buddy = l->buddy();
            // Needs an unnamed label whose buddy is a named line edit or spin box. The caption is
            // then filed under the edit, both in the path and in the key; a label with a name of
            // its own is filed under that name.
            if (l->objectName().isEmpty() && buddy && !buddy->objectName().isEmpty()
                && (qobject_cast<QLineEdit*>(buddy) || qobject_cast<QAbstractSpinBox*>(buddy)))
                add(buddy, QStringLiteral("EditLabel.Caption"), l->text());
            else
                add(w, caption, l->text());
        }
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(w, caption, b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(w, caption, g->title());
        else
            customCaption(w);

        // A tab's text is filed under its page, not under the tab widget: the page P gives
        // "P.Caption". Tabs that are not visible are skipped, but the ones that are merely not
        // current are read.
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    add(t->widget(i), caption, t->tabText(i), QStringLiteral("tab"));
        } else if (auto* tb = qobject_cast<QTabBar*>(w); tb && !qobject_cast<QTabWidget*>(w->parentWidget())) {
            // Reached for a bar that stands alone. The bar inside a QTabWidget is passed over
            // because its texts were already read through the pages, and reading them again would
            // report each one twice. No key is given, so the part names the tab.
            for (int i = 0; i < tb->count(); ++i)
                if (tb->isTabVisible(i))
                    add(w, {}, tb->tabText(i), QStringLiteral("tab %1").arg(i));
        }
        // As with tabs, the text of an item is filed under the widget it opens.
        if (auto* box = qobject_cast<QToolBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                add(box->widget(i), caption, box->itemText(i), QStringLiteral("item"));
        // Reads the whole list and not just the current item, because the operator sees the others
        // on opening it. The index in the key is the position in the list, so the items must come
        // in the same order in both runs.
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(w, QStringLiteral("Items.%1").arg(i), c->itemText(i), QStringLiteral("item %1").arg(i));
        if (auto* lw = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < lw->count(); ++i)
                if (!lw->item(i)->isHidden())
                    add(w, QStringLiteral("Items.%1").arg(i), lw->item(i)->text(), QStringLiteral("item %1").arg(i));
        // Tested before QTableView so that such a grid is read by its cells and not by header
        // views. With one fixed row and one fixed column, cell 0,3 is read and cell 1,1 is taken
        // as data. Cells() takes the column first.
        if (auto* grid = qobject_cast<TExtStringGrid*>(w)) {
            // The fixed rows and columns are its headings, filled by the program.
            for (int r = 0; r < grid->RowCount(); ++r)
                for (int c = 0; c < grid->ColCount(); ++c)
                    if ((r < grid->FixedRows() || c < grid->FixedCols()) && !grid->isColumnHidden(c)
                        && !grid->isRowHidden(r))
                        add(w, {}, grid->Cells(c, r), QStringLiteral("cell %1,%2").arg(c).arg(r));
        } else if (auto* v = qobject_cast<QTableView*>(w)) {
            // Only a QTableWidget gets "Columns.n" keys for its column headings. The headings of a
            // view on another model, and row headings in general, are filed without a key.
            const bool columnKeys = qobject_cast<QTableWidget*>(w) != nullptr;
            headers(v, v->model(), v->horizontalHeader(), Qt::Horizontal, columnKeys);
            headers(v, v->model(), v->verticalHeader(), Qt::Vertical, false);
        } else if (auto* tree = qobject_cast<QTreeView*>(w)) {
            // The same split for trees: a QTreeWidget has keys for its columns, a plain QTreeView
            // on a model has none.
            headers(tree, tree->model(), tree->header(), Qt::Horizontal, qobject_cast<QTreeWidget*>(w) != nullptr);
        }
    }

    // Adds one caption for each section that is not hidden, and nothing when the header is hidden
    // or the view has no model yet. `keys` decides whether the caption gets a key or just a
    // description such as "column header 2".
    void headers(QWidget* w, const QAbstractItemModel* m, const QHeaderView* h, Qt::Orientation o, bool keys)
    {
        if (!m || !h || h->isHidden())
            return;
        const int n = o == Qt::Horizontal ? m->columnCount() : m->rowCount();
        for (int i = 0; i < n; ++i)
            if (!h->isSectionHidden(i))
                add(w, keys ? QStringLiteral("Columns.%1").arg(i) : QString(),
                    m->headerData(i, o, Qt::DisplayRole).toString(),
                    QStringLiteral("%1 header %2").arg(o == Qt::Horizontal ? u"column" : u"row").arg(i));
    }

    // Controls of the program's own with a caption or title.
    void customCaption(QWidget* w)
    {
        // Goes through Qt's property system, so a control is covered as soon as it declares a
        // string property with one of these exact names; no cast to its class is needed.
        const QMetaObject* mo = w->metaObject();
        for (const char* name : {"caption", "Caption", "title", "Title"}) {
            const int i = mo->indexOfProperty(name);
            // Properties of another type are passed over, and the first string property found ends
            // the search, so a control with both a caption and a title gives one text. The key is
            // "Caption" whichever name matched.
            if (i >= 0 && mo->property(i).metaType().id() == QMetaType::QString) {
                add(w, QStringLiteral("Caption"), mo->property(i).read(w).toString());
                return;
            }
        }
    }

    // Copied into each caption, so a collector serves a single state.
    QString m_state;
    // Borrowed from the caller and valid during window(); null until then, so add() must not run
    // earlier.
    QWidget* m_root = nullptr;
};

// ---------------------------------------------------------------- languages

// Every text of a language file (all sections), as shown.
QSet<QString> textsOfFile(const QString& path)
{
    // Stays empty when the file cannot be loaded. Unchanged captions that are not neutral are then
    // reported, so a missing file does not let the check pass unnoticed.
    QSet<QString> texts;
    TIniDocument doc;
    if (doc.LoadFromFile(path) != TIniLoadResult::Loaded)
        return texts;
    for (const QString& section : doc.ReadSections())
        for (const TIniEntry& e : doc.ReadSectionValues(section))
            texts.insert(shown(Rebranding(e.value)));
    return texts;
}

// What the captions of one run are checked against.
struct TVerdictInput {
    // Filled from the run without a language file. A caption missing here had no text in that
    // state.
    QHash<QString, QString> designed;  // state + where -> designed text
    // Whole texts of the language file, cleaned like the captions, so equality means that the file
    // holds that caption.
    QSet<QString> fileTexts;
    // Pieces that fromFileText() may cut out of a longer caption. check() also leaves out neutral
    // texts and those under three characters.
    QList<QString> longestFirst;  // the texts with a letter, longest first
};

// Leaving out the state would let the text of one page overwrite the text the same widget had on
// another.
QString key(const TCaption& c) { return c.state + QLatin1Char('|') + c.where; }

// Texts of the file, alone or put together with numbers, units and
// punctuation ("Simulator[F5]", "Method: Linear", "Start point [mm]"). The
// longest whole-word text of the file is taken out first.
bool fromFileText(const QString& t, const QList<QString>& longestFirst)
{
    // A working copy that shrinks as file texts are cut out. Success means that what is left is
    // neutral.
    QString rest = t;
    // Rejects a hit that has a letter directly before or after it. "Other" therefore does not
    // count inside "Others", while a bracket, a colon, a digit or the end of the text is a valid
    // edge.
    auto wordAt = [&](qsizetype at, qsizetype n) {
        const bool before = at == 0 || !rest[at - 1].isLetter();
        const bool after = at + n >= rest.size() || !rest[at + n].isLetter();
        return before && after;
    };
    bool found = true;
    // Ends when the rest is neutral or a full pass finds nothing. A hit swaps at least three
    // characters for one space, so the rest gets shorter each time and the loop cannot run on.
    // "Other than" stops at "than", which is neither neutral nor in the file.
    while (!neutral(rest) && found) {
        found = false;
        // Starts again from the longest text after each hit. A short text taken first would spoil
        // a longer one: cutting "Start" out of "Start point" would leave "point" with nothing to
        // match it.
        for (const QString& f : longestFirst) {
            if (f.size() > rest.size())
                continue;
            // Goes on to later places when the first one lies inside a word, so "Others: Other"
            // still finds its second word.
            for (qsizetype at = rest.indexOf(f); at >= 0; at = rest.indexOf(f, at + 1)) {
                if (wordAt(at, f.size())) {
                    // A space is put in, not nothing, so that the words on both sides do not join
                    // into a new one. "Other: Other [mm]" turns into " : Other [mm]" and then
                    // keeps only the colon, the brackets and "mm".
                    rest.replace(at, f.size(), QStringLiteral(" "));
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
    }
    return neutral(rest);
}

// Why the caption is not English, or empty.
QString verdict(const TCaption& c, const TVerdictInput& in)
{
    // Comes first so that nothing later can excuse it: a Polish text that stands in the English
    // file itself still fails.
    if (hasPolishLetter(c.text))
        return QStringLiteral("Polish letters");
    // Ordered from cheap to costly. Neutral texts have to pass before the designed text is
    // compared, because a unit or a number is rightly the same in both runs.
    if (neutral(c.text) || in.fileTexts.contains(c.text) || fromFileText(c.text, in.longestFirst))
        return {};
    // A message text of the file with its placeholders filled in.
    static const QRegularExpression placeholder(QStringLiteral("%(s|d|\\d|\\.\\d+f)"));
    // Turns each file text with placeholders into a pattern. "Run %d of %d" accepts "Run 2 of 5",
    // since each placeholder takes one character or more and the rest must match literally.
    for (const QString& f : in.fileTexts) {
        if (!f.contains(placeholder))
            continue;
        QString pattern;
        // End of the previous placeholder. The literal piece from here up to the next one is
        // escaped, so brackets and dots in a message are not read as pattern signs.
        qsizetype from = 0;
        for (auto m = placeholder.globalMatch(f); m.hasNext();) {
            const auto hit = m.next();
            pattern += QRegularExpression::escape(f.mid(from, hit.capturedStart() - from)) + QStringLiteral("(.+)");
            from = hit.capturedEnd();
        }
        // Adds the piece behind the last placeholder. Without it a message with a different ending
        // would match no caption, because the pattern has to cover the whole text.
        pattern += QRegularExpression::escape(f.mid(from));
        if (QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(c.text).hasMatch())
            return {};
    }
    // A copyright notice stays as the maker wrote it.
    if (c.text.startsWith(QStringLiteral("Copyright \u00A9")))
        return {};
    // A caption absent from the designed run fails like an unchanged one, since nothing shows that
    // the language reached it.
    const auto d = in.designed.constFind(key(c));
    if (d == in.designed.cend() || *d == c.text)
        return QStringLiteral("designed text, not from the language file");
    // The text differs from the designed one and has no Polish letters, so it is taken as changed
    // by the language even though no file text explains it.
    return {};
}

// The captions that are not English, one line each, each (where, text) once.
QStringList offenders(const TCaptions& english, const TVerdictInput& in)
{
    QStringList out;
    // Keyed by place and text without the state. A label that shows on ten pages is reported once,
    // with the first state that had it, while a new text in the same place gets its own line.
    QSet<QString> seen;
    for (const TCaption& c : english) {
        const QString why = verdict(c, in);
        if (why.isEmpty())
            continue;
        // The object, two spaces, then the text in quotes. filledAfterLocalising() cuts the line
        // at these marks and the tests below compare its start, so a new layout has to be made in
        // those places too.
        const QString line =
            QStringLiteral("%1  \"%2\"  %3 (%4)").arg(c.object, c.text, why, c.state);
        const QString once = c.where + QLatin1Char('|') + c.text;
        if (!seen.contains(once)) {
            seen.insert(once);
            out << line;
        }
    }
    // Lines start with the root's name, so sorting brings the captions of one window together and
    // keeps the report in the same order from run to run.
    out.sort();
    return out;
}

// Looks at a window in one state; a walk calls it for every state it shows.
using TLook = std::function<void(QWidget* root, const QString& state)>;
using TWalk = std::function<void(const TLook& look)>;

// A messenger that keeps what it was asked, as captions of message boxes.
struct TMessageBoxes : TScriptedMessenger {
    // Installs itself as the program's messenger for as long as it lives and takes itself out at
    // the end, so a question asked during a walk is recorded here. Two objects must not overlap,
    // because the first one destroyed would leave none installed.
    TMessageBoxes() { setMessenger(this); }
    ~TMessageBoxes() override { setMessenger(nullptr); }
    // Files each recorded question as two captions, its title and its text. There is no widget
    // behind them, so place and object are the same string.
    void into(TCaptions& out, const QString& state)
    {
        for (int i = 0; i < asked.size(); ++i) {
            const QString box = QStringLiteral("message box %1").arg(i);
            out.append({state, box + QStringLiteral(" (caption)"), box + QStringLiteral(" (caption)"),
                        shown(asked[i].caption)});
            out.append({state, box + QStringLiteral(" (text)"), box + QStringLiteral(" (text)"), shown(asked[i].text)});
        }
        // Without this a box would be reported again in the next state. The numbering also starts
        // at 0 in each state, so the boxes of one state must come in the same order in both runs.
        asked.clear();
    }
};

// The captions the walk shows; the language is loaded from `folder` (none
// when it has no files: the designed texts).
TCaptions run(const TWalk& walk, const QString& folder)
{
    // The language is set up completely before the walk starts, because the windows are built and
    // localised inside it. Clearing the list drops what the run before had put there.
    SetLanguageFolders({folder});
    // The designed run points to a folder with no language files on purpose, so complaints about
    // loading are swallowed until the walk is over.
    SetLanguageErrorReporter([](const QString&, const QString&) {});
    Lista_Jezyk().Clear();
    Jezyk_ID = QStringLiteral("en");
    WczytajJezykKomunikat(Jezyk_ID);
    TMessageBoxes boxes;
    TCaptions all;
    walk([&](QWidget* root, const QString& state) {
        TCaptionCollector c(state);
        c.window(root);
        all += c.result;
        // Takes the questions asked since the last look, so a walk has to raise its message box
        // before it calls look().
        boxes.into(all, state);
    });
    SetLanguageErrorReporter({});
    return all;
}

// The offending captions of the walk in the language of `folder`.
QStringList check(const TWalk& walk, const QString& emptyFolder, const QString& folder, const QString& file)
{
    // The walk runs twice, first without a language and then with it. It must build its windows
    // anew each time and pass through the same states, or the designed texts are not found again.
    TVerdictInput in;
    for (const TCaption& c : run(walk, emptyFolder))
        in.designed.insert(key(c), c.text);
    in.fileTexts = textsOfFile(file);
    // Neutral texts would cut nothing useful, and very short ones would match by chance. A file
    // text "No" still passes a caption that is exactly "No", but it is not cut out of a longer
    // one.
    for (const QString& t : std::as_const(in.fileTexts))
        if (!neutral(t) && t.size() >= 3)
            in.longestFirst << t;
    std::sort(in.longestFirst.begin(), in.longestFirst.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // The second run. It also leaves the language of `folder` loaded when check() returns.
    return offenders(run(walk, folder), in);
}

// Writes UTF-16 little endian with a byte order mark. The file is closed on return, so it is
// complete before check() loads it. A failed open marks the test as failed but returns only from
// here, not from the caller.
void writeLanguage(const QString& path, const QString& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QStringEncoder enc(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    f.write(enc.encode(text));
}

// ---------------------------------------------------------------- windows

TConfigHooks quietConfigHooks(ICaptureServices* services)
{
    // Hooks that answer at once: a frame counts as sent, and the choosers return no path without
    // opening a dialog that would wait for a user. `services` is kept as a plain pointer, so its
    // owner has to outlive the window.
    TConfigHooks h;
    h.sendFrame = [](int, int, int, int) { return true; };
    h.services = services;
    h.openFile = [](const QString&, const QString&) { return QString(); };
    h.chooseFolder = [](const QString&, const QString&) { return QString(); };
    return h;
}

// A dialog built by `make` and looked at as it opens.
template <class Make>
TWalk dialog(Make make)
{
    // `make` is copied into the walk, which runs later and twice. A fresh dialog is made for each
    // run and destroyed after the look; `make` must return an owning pointer with get().
    return [make](const TLook& look) {
        auto w = make();
        look(w.get(), QStringLiteral("open"));
    };
}

// A main window with a finished step test of five targets in three runs,
// evaluated by its report page: what the compensation window opens on.
void finishedStepTest(TMainForm& f)
{
    f.Dane_Maszyna.Nazwa = QStringLiteral("Mill");
    f.Dane_Maszyna.Nr_Seryjny = QStringLiteral("42");
    f.Dane_Maszyna.Os = QStringLiteral("X");
    f.Cykl.Clear();
    // The runs differ a little so that there is a spread to evaluate. Run 2 at target 3 has 0.005
    // in Xa and 0.001 in Xr, at the distance 300.
    for (int c = 0; c < 3; ++c) {
        TC& run = f.Cykl.Add();
        for (int j = 0; j < 5; ++j) {
            TP& p = run.Punkt.Add();
            p.Dystans = 100.0 * j;
            p.Xa = 0.001 * (j + c);
            p.Xr = 0.001 * (j - c);
            // The same points are copied into the X and Y lists as well, so the view with three
            // axes has data to draw on.
            run.Punkt_X.Add() = p;
            run.Punkt_Y.Add() = p;
        }
    }
    f.Is_Zapisane = true;
    // The page is changed after the runs are filled in and before it is looked up. If the lookup
    // gives no page, the evaluation is skipped without an error.
    f.ChangeMeasurementPage(TPage::PositioningReport);
    if (auto* raport = f.pageOf<TPositioningReportPage>())
        raport->PozycjonowanieRaportNormaComboBoxChange();
}

// The format lists of the two compensation windows are filled by their logic
// after the window is localised, with the names of the controllers' file
// formats: names, as the controllers call them. The measuring-system list
// ("System 0", "System 1") is built there too and no key reaches it yet.
bool filledAfterLocalising(const QString& line)
{
    // Takes the report line of offenders() apart: the object reaches up to the first two spaces,
    // the text stands between the first two quotes.
    const QString object = line.section(QStringLiteral("  "), 0, 0);
    const QString text = line.section(QLatin1Char('"'), 1, 1);
    // Both the list and the text must fit. An item of this combo that is not one of the known
    // format names is still reported.
    if (object.startsWith(QStringLiteral("[TabelaKompensacjiForm] ParametryFormatComboBox.Items.")))
        return std::find(FORMAT_DANYCH_STRING.begin(), FORMAT_DANYCH_STRING.end(), text.toStdString())
               != FORMAT_DANYCH_STRING.end();
    if (object.startsWith(QStringLiteral("[TabelaKompensacjiProstoliniowoscForm] ParametryFormatComboBox.Items.")))
        return std::find(PROST_FORMAT_DANYCH_STRING.begin(), PROST_FORMAT_DANYCH_STRING.end(), text.toStdString())
               != PROST_FORMAT_DANYCH_STRING.end();
    // Exactly one digit is accepted: "System 1" is let through, "System 10" or any other text of
    // this list is not.
    return object.startsWith(QStringLiteral("[TabelaKompensacjiForm] ParametrySystemPomiarowyComboBox.Items."))
           && QRegularExpression(QStringLiteral("^System \\d$")).match(text).hasMatch();
}

// Looks at the window once for every item of the combo `name`.
void everyItem(QWidget* w, const char* name, const QString& state, const TLook& look)
{
    // The combo must have this object name. If it is missing, the check fails here but the walk
    // itself goes on after the call.
    auto* c = w->findChild<QComboBox*>(QLatin1String(name));
    QVERIFY(c);
    for (int i = 0; i < c->count(); ++i) {
        // The item is selected before the look so that captions that follow the selection are read
        // as well. The index goes into the state, which gives each selection its own designed
        // texts.
        c->setCurrentIndex(i);
        look(w, QStringLiteral("%1, %2 %3").arg(state, QLatin1String(name)).arg(i));
    }
}

// The path dialogs on the page `page`, on a rotary axis or a linear one.
struct TPathSetup {
    // Declared before the form, so it is destroyed after it and the form does not outlive the
    // object that holds the globals.
    testsupport::TGlobalState globals;
    std::unique_ptr<TMainForm> form;
    TPathDialogHooks hooks;

    TPathSetup(TPage::Id page, bool rotary)
    {
        // The globals are put in place before the main window is built, so its construction
        // already sees the units and the axis type of the case.
        globals.keep(activePageMeasurementIndex);
        globals.keep(OffAxisParameters);
        globals.set(Is_Rotary_Pomiar, rotary);
        globals.set(Dystans_Unit, _mm);
        globals.set(Kat_Unit, _dyst_deg);
        globals.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, false);
        form = std::make_unique<TMainForm>(testsupport::quietHooks());
        // Set after the main window is built, so nothing its construction does to the index can
        // change the page the dialog opens on.
        activePageMeasurementIndex = page;
        hooks.rotaryOldFirmware = [] { return false; };
    }
};

} // namespace

// Holds one walk per window and runs them through check(). Two tests with small windows of their
// own show that the check finds and passes the right things; the big test then applies it to the
// program's windows, and the last one reads the English file directly.
class TestEnglishCaptions : public QObject {
    Q_OBJECT

    testsupport::TGlobalState globals;
    // Lent to the configuration window by pointer, so it lives in the fixture and outlasts the
    // windows of both runs.
    testsupport::TRecordingCaptureServices services;
    QTemporaryDir m_dir;
    // An existing but empty folder. Passing it to run() gives the designed texts.
    QString m_noLanguage;
    QString m_settings;
    // Sorted by name, which is also the order of the test rows. The walks are built once and run
    // later, so some of them hold `this`.
    std::map<QString, TWalk> m_walks;

    // Each walk creates its windows, and the data they refer to, inside the function, so two runs
    // share no window. Locals that a window refers to are declared before it and are therefore
    // destroyed after it.
    void addWalks()
    {
        m_walks[QStringLiteral("main window")] = [](const TLook& look) {
            TMainForm f(testsupport::quietHooks());
            f.MainWczytajJezyk();
            // The same main window is turned through its pages, so captions outside the page area
            // are read again on each one; offenders() reports them once.
            for (int n = 0; n < kPageCount; ++n) {
                f.ChangeMeasurementPage(TPage::Id(n));
                look(&f, QStringLiteral("page %1").arg(n));
            }
        };
        m_walks[QStringLiteral("configuration window")] = [this](const TLook& look) {
            TMainForm f(testsupport::quietHooks());
            f.MainWczytajJezyk();
            TMainConfigForm w(f, quietConfigHooks(&services));
            // The number of pages in each of the three categories, 15 looks in total. It is
            // written out by hand, so a page added to the window is checked only when its number
            // is raised here.
            const int items[3] = {6, 4, 5};
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < items[c]; ++i) {
                    w.SetActivePage(TConfigCategory(c), i);
                    look(&w, QStringLiteral("category %1 page %2").arg(c).arg(i));
                }
        };
        m_walks[QStringLiteral("simulator")] = [](const TLook& look) {
            TSimulatorState st;
            TSymulatorForm f(st);
            look(&f, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("splash")] = [this](const TLook& look) {
            // Gets the settings file written by initTestCase(), which names English as the
            // language.
            TSplashScreen s(nullptr, m_settings);
            s.show();
            look(&s, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("recording")] = [this](const TLook& look) {
            testsupport::TFakeFileDialogs dialogs;
            TRejestracjaHooks h;
            h.dialogs = &dialogs;
            // Recordings are pointed to the temporary folder, so the test does not touch the
            // user's files.
            h.recordingFolder = [this] { return m_dir.path(); };
            TRejestracjaForm f(h);
            look(&f, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("straightness parameters")] = [](const TLook& look) {
            TMainForm f(testsupport::quietHooks());
            TStraightnessParametersForm d(f);
            look(&d, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("off-axis wizard")] = [](const TLook& look) {
            TOffaxisHooks h;
            h.RotateByAngle = [](double) { return false; };
            h.XYOn = [] {};
            h.XYOff = [] {};
            TOffaxisForm d(nullptr, h);
            look(&d, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("points")] = [](const TLook& look) {
            testsupport::TPointsHost host;
            TPunktyForm d(host);
            look(&d, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("machine data")] = [](const TLook& look) {
            TDane_Maszyna dane;
            TDaneMaszynaForm d(dane);
            look(&d, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("machine tolerance limits")] = [](const TLook& look) {
            TMachineList list;
            TDaneMaszynaBladForm d(list);
            look(&d, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("angular optics")] = [](const TLook& look) {
            double k = 50.85;
            TProstoliniowoscWspolczynnikiForm d(k);
            look(&d, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("sign calibration")] = dialog([] { return std::make_unique<TStraightnessSignCalibrationForm>(); });
        m_walks[QStringLiteral("about")] = dialog([] { return std::make_unique<TAboutForm>(); });
        m_walks[QStringLiteral("axis scaling")] = dialog([] { return std::make_unique<TSkalowanieOsiForm>(); });
        m_walks[QStringLiteral("flip chart")] = dialog([] { return std::make_unique<TObrocWykresForm>(); });
        m_walks[QStringLiteral("report chart parameters")] =
            dialog([] { return std::make_unique<TWykresPozycjonowanieRaportParametryForm>(); });
        m_walks[QStringLiteral("target value")] = dialog([] { return std::make_unique<TPodajZadanaForm>(); });
        m_walks[QStringLiteral("message")] = dialog([] { return std::make_unique<TKomunikatForm>(); });
        m_walks[QStringLiteral("insert run")] = dialog([] { return std::make_unique<TWstawCyklForm>(); });
        m_walks[QStringLiteral("base length")] = dialog([] { return std::make_unique<TDlugoscPodstawkaForm>(); });
        m_walks[QStringLiteral("trim")] = dialog([] { return std::make_unique<TPrzytnijForm>(); });
        m_walks[QStringLiteral("compensation table")] = [](const TLook& look) {
            testsupport::TGlobalState g;
            g.set(Is_Rotary_Pomiar, false);
            g.set(Is_Pomiar_Start, false);
            g.set(Dystans_Unit, _mm);
            g.set(Pozycjonowanie_Pomiar_Jednokierunkowy, false);
            g.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, false);
            g.keep(activePageMeasurementIndex);
            g.keep(ProgramSettings());
            TMainForm f(testsupport::quietHooks());
            finishedStepTest(f);
            {
                // The inner block destroys the first window before the three-axis setting is
                // switched on, so the second window is built under the new setting alone.
                TTabelaKompensacjiForm w(f);
                everyItem(&w, "ParametryFormatComboBox", QStringLiteral("linear"), look);
            }
            // The three curves of a three-axis test have a tab each.
            g.set(Pozycjonowanie_Pozycjonowanie_Prostoliniowosc, true);
            TTabelaKompensacjiForm w(f);
            look(&w, QStringLiteral("three axes"));
        };
        m_walks[QStringLiteral("straightness compensation table")] = [](const TLook& look) {
            testsupport::TGlobalState g;
            g.set(Dystans_Unit, _mm);
            g.set(activePageMeasurementIndex, TPage::Straightness);
            TMainForm f(testsupport::quietHooks());
            TStraightnessCompensationHooks h;
            // Makes a new list with one run of four points at each call: distances 0 to 300, with
            // Xr the negative of Xa. The reference to the points is safe to fill because no second
            // run is added while it is in use.
            h.runs = [] {
                TCykl c;
                TPunkt& p = c.Add().Punkt;
                for (int j = 0; j < 4; ++j) {
                    TP t;
                    t.Dystans = 100.0 * j;
                    t.Xa = 0.001 * j;
                    t.Xr = -0.001 * j;
                    p.Add(t);
                }
                return c;
            };
            TTabelaKompensacjiProstoliniowoscForm w(f, h);
            everyItem(&w, "ParametryFormatComboBox", QStringLiteral("page 7"), look);
        };
        m_walks[QStringLiteral("compensation on/off")] = [](const TLook& look) {
            TMainForm f(testsupport::quietHooks());
            TOnOffCompensationForm w(f);
            look(&w, QStringLiteral("open"));
        };
        m_walks[QStringLiteral("path program")] = [](const TLook& look) {
            const struct {
                TPage::Id page;
                bool rotary;
            } cases[] = {{TPage::PositioningReport, false}, {TPage::Positioning, true}, {TPage::Straightness, false}};
            for (const auto& c : cases) {
                // A new setup for each case, so the main window is also rebuilt with that page and
                // axis type. The dialog is declared after it and goes first.
                TPathSetup s(c.page, c.rotary);
                TGcodesForm w(*s.form, s.hooks);
                const QString state = QStringLiteral("page %1%2").arg(c.page).arg(c.rotary ? u", rotary" : u"");
                look(&w, state);
                // The button is found by its object name and used without a test for null, so
                // renaming it breaks this walk. The look after the click has its own state and is
                // compared with the designed texts after the same click.
                w.findChild<QPushButton*>(QStringLiteral("GenerujButton"))->click();
                look(&w, state + QStringLiteral(", generated"));
            }
        };
        m_walks[QStringLiteral("continuous-test path program")] = [](const TLook& look) {
            TPathSetup s(TPage::DP, false);
            TDPGcodesForm w(*s.form, s.hooks);
            look(&w, QStringLiteral("open"));
            // Generating may bring up texts or message boxes that the freshly opened dialog lacks;
            // both are collected by the look that follows.
            w.findChild<QPushButton*>(QStringLiteral("GenerateButton"))->click();
            look(&w, QStringLiteral("generated"));
        };
        m_walks[QStringLiteral("circular-test program")] = [](const TLook& look) {
            TPathSetup s(TPage::DC, false);
            TDCGcodeForm w(*s.form, s.hooks);
            look(&w, QStringLiteral("open"));
            w.findChild<QPushButton*>(QStringLiteral("DCGenerateButton"))->click();
            look(&w, QStringLiteral("generated"));
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends Qt's standard paths to test locations, so settings and data of the person running
        // the tests stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        m_noLanguage = m_dir.filePath(QStringLiteral("none"));
        QVERIFY(QDir().mkpath(m_noLanguage));
        m_settings = m_dir.filePath(QStringLiteral("ZYL_Software.ini"));
        QFile f(m_settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Options]\r\nLanguage=en\r\n");
        // Kept before the first walk, because run() overwrites the language id. cleanupTestCase()
        // restores it.
        globals.keep(Jezyk_ID);
        // Comes last, when the folders and the settings file are ready.
        addWalks();
    }

    void cleanupTestCase()
    {
        // Removes the folders of the last run, which may point to a temporary directory that is
        // already gone.
        SetLanguageFolders({});
        globals.restore();
    }

    // The check itself, on a small window and a small language file: what
    // it must find and what it must let pass.
    void checkFindsWhatIsNotEnglish_data()
    {
        // Each row makes one label. `found` says whether the check has to report it; the rows with
        // false guard against false alarms.
        QTest::addColumn<QString>("designed");  // the label's text in code
        QTest::addColumn<QString>("fileLine");  // its line in the window's section
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("found");
        QTest::newRow("designed Polish, no key") << "Brak" << "" << false << true;
        QTest::newRow("designed Polish, key") << "Brak" << "L.Caption=None" << false << false;
        QTest::newRow("designed English, no key") << "Method" << "" << false << true;
        QTest::newRow("English text in the file elsewhere") << "Other" << "" << false << false;
        QTest::newRow("file text with a unit") << "Other [mm]" << "" << false << false;
        QTest::newRow("file text within a sentence") << "Other than" << "" << false << true;
        QTest::newRow("file texts put together") << "Other: Other [mm]" << "" << false << false;
        QTest::newRow("file text inside a word") << "Others" << "" << false << true;
        QTest::newRow("Polish letters from the file") << "Signal" << "L.Caption=sygnał" << false << true;
        QTest::newRow("Polish letters, designed") << "Domyślne" << "" << false << true;
        QTest::newRow("unit") << "µm/(m·°C)" << "" << false << false;
        QTest::newRow("number") << "-0.0015" << "" << false << false;
        QTest::newRow("axis letters") << "XY 3D" << "" << false << false;
        QTest::newRow("file text and a path") << "Other: /home/user/pomiary" << "" << false << false;
        QTest::newRow("hidden") << "Brak" << "" << true << false;
    }
    void checkFindsWhatIsNotEnglish()
    {
        QFETCH(QString, designed);
        QFETCH(QString, fileLine);
        QFETCH(bool, hidden);
        QFETCH(bool, found);
        QTemporaryDir lang;
        const QString file = lang.filePath(QStringLiteral("ZYL_Software_English.lng"));
        // The section [TestForm] is written last so that the row's line falls into it. "Other"
        // stands in [Strings] and is tied to no widget, which lets the rows test texts found
        // elsewhere in the file.
        writeLanguage(file, QStringLiteral("[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n[Strings]\r\n"
                                           "InfoOther=Other\r\n[TestForm]\r\nTestForm.Caption=Test\r\n")
                                + fileLine + QStringLiteral("\r\n"));
        const TWalk walk = [&](const TLook& look) {
            QWidget w;
            w.setObjectName(QStringLiteral("TestForm"));
            auto* l = new QLabel(designed, &w);
            l->setObjectName(QStringLiteral("L"));
            l->setHidden(hidden);
            // Localised after the object names are set, since the keys go by them, and before the
            // look.
            WczytajJezyk(&w);
            look(&w, QStringLiteral("open"));
        };
        const QStringList bad = check(walk, m_noLanguage, lang.path(), file);
        // Passes when a report exists exactly where the row expects one. With "Brak" and the line
        // "L.Caption=None" the English run shows "None", a file text, and the list stays empty.
        QVERIFY2(bad.isEmpty() != found, qPrintable(bad.join(QLatin1Char('\n'))));
        if (found)
            QVERIFY2(bad.first().startsWith(QStringLiteral("[TestForm] L.Caption  \"")), qPrintable(bad.first()));
    }

    // The parts of a window the check reads: a text in any of them that the
    // language does not reach is found, and named by its object and part.
    void checkReadsEveryKindOfCaption_data()
    {
        // The start of the report line that has to appear, in the form offenders() writes it.
        QTest::addColumn<QString>("where");
        QTest::newRow("window title") << "[TestForm] TestForm.Caption";
        QTest::newRow("button") << "[TestForm] B.Caption";
        QTest::newRow("group box") << "[TestForm] G.Caption";
        QTest::newRow("tab") << "[TestForm] P.Caption";
        QTest::newRow("combo item") << "[TestForm] C.Items.1";
        QTest::newRow("list item") << "[TestForm] W.Items.0";
        QTest::newRow("table header") << "[TestForm] V.Columns.0";
        QTest::newRow("menu item") << "[TestForm] A.Caption";
        QTest::newRow("message box") << "message box 0 (text)";
    }
    void checkReadsEveryKindOfCaption()
    {
        QFETCH(QString, where);
        QTemporaryDir lang;
        const QString file = lang.filePath(QStringLiteral("ZYL_Software_English.lng"));
        // A language with a name but no texts, so the designed captions stay as they are and each
        // kind has to be reported.
        writeLanguage(file, QStringLiteral("[ID]\r\nId_Jezyk=en\r\nNazwa_Jezyk=English\r\n"));
        const TWalk walk = [&](const TLook& look) {
            QWidget w;
            w.setObjectName(QStringLiteral("TestForm"));
            w.setWindowTitle(QStringLiteral("Okno"));
            auto* layout = new QVBoxLayout(&w);
            auto* b = new QPushButton(QStringLiteral("Zapisz"), &w);
            b->setObjectName(QStringLiteral("B"));
            auto* g = new QGroupBox(QStringLiteral("Koperta"), &w);
            g->setObjectName(QStringLiteral("G"));
            auto* t = new QTabWidget(&w);
            t->setObjectName(QStringLiteral("T"));
            // This tab and the combo item "mm" are neutral, so they must not be reported. They
            // also push the texts under test off the first position, which shows that tabs and
            // items beyond the current one are read.
            t->addTab(new QWidget, QStringLiteral("X"));
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("P"));
            t->addTab(page, QStringLiteral("Siatka"));
            auto* c = new QComboBox(&w);
            c->setObjectName(QStringLiteral("C"));
            c->addItems({QStringLiteral("mm"), QStringLiteral("Ustaw")});
            auto* lw = new QListWidget(&w);
            lw->setObjectName(QStringLiteral("W"));
            lw->addItem(QStringLiteral("Wczytaj"));
            auto* v = new QTableWidget(1, 1, &w);
            v->setObjectName(QStringLiteral("V"));
            v->setHorizontalHeaderLabels({QStringLiteral("Rejestruj")});
            v->setVerticalHeaderLabels({QStringLiteral("1")});
            auto* m = new QMenu(&w);
            m->setObjectName(QStringLiteral("M"));
            m->addAction(QStringLiteral("Otwórz"))->setObjectName(QStringLiteral("A"));
            for (QWidget* x : std::initializer_list<QWidget*>{b, g, t, c, lw, v})
                layout->addWidget(x);
            WczytajJezyk(&w);
            // Asked before the look, which is when recorded boxes are collected. It goes to the
            // recorder that run() installed, so no real box opens.
            messenger().ask(TMsgKind::Information, QStringLiteral("Info"), QStringLiteral("Brak"), TMsgButtons::Ok);
            look(&w, QStringLiteral("open"));
        };
        const QStringList bad = check(walk, m_noLanguage, lang.path(), file);
        bool named = false;
        // The two spaces and the quote are part of the comparison, so "C.Items.1" cannot be
        // satisfied by a line for "C.Items.10".
        for (const QString& line : bad)
            named = named || line.startsWith(where + QStringLiteral("  \""));
        QVERIFY2(named, qPrintable(bad.join(QLatin1Char('\n'))));
    }

    // Every window and dialog of the program, in English.
    void everyWindowIsEnglish_data()
    {
        QTest::addColumn<QString>("window");
        for (const auto& [name, walk] : m_walks)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyWindowIsEnglish()
    {
        QFETCH(QString, window);
        // Uses the language file that ships with the program, both to localise the windows and as
        // the list of accepted texts.
        QStringList bad = check(m_walks.at(window), m_noLanguage, testsupport::shippedLanguageFolder(),
                                testsupport::shippedEnglishPath());
        // Exemptions are taken off the finished report, so the check itself stays the same for all
        // windows.
        bad.removeIf(filledAfterLocalising);
        // The captions are logged line by line, and the failure message gives just their number
        // and the window.
        for (const QString& line : bad)
            qInfo().noquote() << line;
        QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("%1 caption(s) of the %2 are not English (listed above)")
                                               .arg(bad.size())
                                               .arg(window)));
    }

    // No text of the English file has Polish letters.
    void englishFileHasNoPolishLetters()
    {
        TIniDocument doc;
        // A file that cannot be loaded has to fail here; with no entries the loop below would find
        // nothing and the test would pass.
        QCOMPARE(doc.LoadFromFile(testsupport::shippedEnglishPath()), TIniLoadResult::Loaded);
        QStringList bad;
        // Reads the raw values of all sections, so it also catches texts that no walk brings to
        // the screen.
        for (const QString& section : doc.ReadSections())
            for (const TIniEntry& e : doc.ReadSectionValues(section))
                if (hasPolishLetter(e.value))
                    bad << QStringLiteral("[%1] %2=%3").arg(section, e.key, e.value);
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }
};

// Supplies main() with the application object that the widgets need. The moc file is included
// after the class because a Q_OBJECT class defined in a source file needs its generated code in
// the same file.
QTEST_MAIN(TestEnglishCaptions)
#include "test_englishcaptions.moc"
