/*
 * Puts the texts of a language file into live windows and into the table of message texts. The
 * window's object name selects a section; each key in it names an object, a property and sometimes
 * an index, and the text is then set in the way the object's class needs. The entry points that
 * read a file differ in whether they try the fallback language, merge message texts and report a
 * failure. They log a standard exception and treat it as a failed load. Error reports go to one
 * replaceable reporter, or to the messenger while none is set.
 */
#include "ui/localize.h"
#include "ui/log.h"

#include "core/messenger.h"

#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"

#include <QtCore/QHash>
#include <QtCore/QMetaProperty>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include <exception>

namespace zyl {

namespace {

// Shared by both report functions. It is empty until SetLanguageErrorReporter stores a callable,
// hence the test before each call.
LanguageErrorReporter& reporter()
{
    static LanguageErrorReporter r;
    return r;
}

void reportNoLanguage()
{
    const QString caption = QStringLiteral("Error");
    // Fixed English text, since this is reached when no language file could be applied.
    const QString text = QStringLiteral(
        "There are no files with language text version. Change application language or "
        "install application again.");
    if (reporter())
        reporter()(caption, text);
    else
        messenger().ask(TMsgKind::Error, caption, text, TMsgButtons::Ok);
}

// A key in parts: "Combo.Items.3" gives Combo, items, 3 and "Edit.EditLabel.Caption" gives Edit,
// editlabel, caption. The component keeps its case here; applySection folds it for the lookup.
struct KeyParts {
    QString component;
    QString property;  // lower case
    QString sub;       // lower case
};

bool splitKey(const QString& key, KeyParts* out)
{
    const qsizetype d1 = key.indexOf(u'.');
    // Refuses a key with no dot and one that starts with a dot, as neither names a component.
    if (d1 <= 0)
        return false;
    out->component = key.left(d1);
    const qsizetype d2 = key.indexOf(u'.', d1 + 1);
    if (d2 < 0) {
        out->property = key.mid(d1 + 1).toLower();
        // With no third part sub repeats the property, so "Edit.Caption" also passes the test on
        // sub that applyKey makes for edits.
        out->sub = out->property;
    } else {
        out->property = key.mid(d1 + 1, d2 - d1 - 1).toLower();
        out->sub = key.mid(d2 + 1).toLower();
    }
    // "Items[3]" is "Items.3".
    static const QRegularExpression indexed(QStringLiteral(R"(^(\w+)\[\s*(\d+)\s*\]$)"));
    const auto m = indexed.match(out->property);
    if (m.hasMatch()) {
        out->property = m.captured(1);
        out->sub = m.captured(2);
    }
    // "Edit." and "Edit..Caption" have an empty property and are skipped by the caller. By then
    // out is partly filled, so use it only after true.
    return !out->property.isEmpty();
}

// The sub-part as an index into a list of `count`, or -1.
int indexIn(const QString& sub, int count)
{
    bool ok = false;
    // A key without an index, such as "Combo.Items", arrives with sub "items", which is no number,
    // and so yields -1.
    const int i = sub.toInt(&ok, 10);
    return ok && i >= 0 && i < count ? i : -1;
}

// Expects p in lower case, as splitKey delivers it.
bool isCaption(const QString& p) { return p == u"caption" || p == u"text"; }

// The container of a tab or tool box page, with the page's index.
template <class Container>
Container* pageOwner(QWidget* w, int* index)
{
    // A page is not a direct child of its container: QTabWidget keeps pages in an inner stacked
    // widget, and QToolBox wraps each in a scroll area. Hence the climb through up to three
    // ancestors.
    QWidget* p = w->parentWidget();
    for (int depth = 0; p && depth < 3; ++depth, p = p->parentWidget()) {
        if (auto* c = qobject_cast<Container*>(p)) {
            const int i = c->indexOf(w);
            if (i >= 0) {
                *index = i;
                return c;
            }
            // The nearest container decides. For a button lying on a tab page the climb reaches
            // the tab widget, but indexOf(button) is -1, so the button is treated as a button and
            // not as the page.
            return nullptr;
        }
    }
    return nullptr;
}

// A writable QString property named `name` (case ignored).
bool setStringProperty(QObject* o, const QString& name, const QString& value)
{
    // Object names are what the keys are matched against, so a language file must not change them;
    // nor may it restyle a widget.
    if (name == u"objectname" || name == u"stylesheet")
        return false;
    const QMetaObject* mo = o->metaObject();
    // The count includes inherited properties, so base class ones such as windowTitle are found
    // too.
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QString::fromLatin1(p.name()).compare(name, Qt::CaseInsensitive) == 0
            && p.isWritable() && p.metaType().id() == QMetaType::QString)
            return p.write(o, value);
    }
    return false;
}

QLabel* buddyLabelOf(QWidget* window, QWidget* edit)
{
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == edit)
            return l;
    return nullptr;
}

// The order of the tests matters. The window comes first, and tab and tool box pages come before
// the tests by widget class, so the caption of a group box used as a page goes to the tab and not
// to its title. A class branch returns even when it has no use for the property; only objects that
// no branch claims reach the generic property write at the end.
void applyKey(QWidget* window, QObject* o, const KeyParts& k, const QString& value)
{
    const QString& p = k.property;
    if (o == window) {
        if (isCaption(p))
            window->setWindowTitle(value);
        else if (p == u"hint")
            window->setToolTip(value);
        return;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (isCaption(p))
            a->setText(value);
        else if (p == u"hint")
            a->setToolTip(value);
        return;
    }
    if (auto* m = qobject_cast<QMenu*>(o)) {
        if (isCaption(p))
            m->setTitle(value);
        else if (p == u"hint")
            m->setToolTip(value);
        return;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (w) {
        int index = -1;
        if (auto* tabs = pageOwner<QTabWidget>(w, &index)) {
            if (isCaption(p))
                tabs->setTabText(index, value);
            else if (p == u"hint")
                tabs->setTabToolTip(index, value);
            return;
        }
        if (auto* box = pageOwner<QToolBox>(w, &index)) {
            if (isCaption(p))
                box->setItemText(index, value);
            else if (p == u"hint")
                box->setItemToolTip(index, value);
            return;
        }
        if (p == u"hint") {
            w->setToolTip(value);
            return;
        }
    }
    if (auto* g = qobject_cast<QGroupBox*>(o)) {
        if (isCaption(p)) {
            g->setTitle(value);
        } else if (p == u"items") {
            // The index counts the buttons found in the group in child order, so creating them in
            // another order moves the texts to other buttons.
            const QList<QAbstractButton*> buttons = g->findChildren<QAbstractButton*>();
            const int i = indexIn(k.sub, int(buttons.size()));
            if (i >= 0)
                buttons[i]->setText(value);
        }
        return;
    }
    if (auto* l = qobject_cast<QLabel*>(o)) {
        // The only branch here that passes its text through Rebranding; the window title gets the
        // same treatment in ApplyLanguageSection.
        if (isCaption(p))
            l->setText(Rebranding(value));
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        if (isCaption(p))
            b->setText(value);
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(o)) {
        if (p == u"items") {
            // Only existing entries are renamed. An index past the end is ignored, so a file with
            // more items than the list cannot lengthen it.
            const int i = indexIn(k.sub, c->count());
            if (i >= 0)
                c->setItemText(i, value);
        } else if (p == u"text" && c->isEditable()) {
            c->setEditText(value);
        }
        return;
    }
    if (auto* lw = qobject_cast<QListWidget*>(o)) {
        if (p == u"items") {
            const int i = indexIn(k.sub, lw->count());
            if (i >= 0)
                lw->item(i)->setText(value);
        }
        return;
    }
    if (auto* tw = qobject_cast<QTreeWidget*>(o)) {
        if (p == u"columns") {
            const int i = indexIn(k.sub, tw->columnCount());
            if (i >= 0)
                tw->headerItem()->setText(i, value);
        }
        return;
    }
    if (auto* tb = qobject_cast<QTableWidget*>(o)) {
        if (p == u"columns") {
            const int i = indexIn(k.sub, tb->columnCount());
            if (i >= 0) {
                // A table has no header item for a column until one is set, so it is created on
                // demand; the table then owns it.
                if (QTableWidgetItem* h = tb->horizontalHeaderItem(i))
                    h->setText(value);
                else
                    tb->setHorizontalHeaderItem(i, new QTableWidgetItem(value));
            }
        }
        return;
    }
    // An edit has no caption of its own, so the text goes to the label whose buddy it is. Testing
    // sub accepts both "Edit.Caption" and "Edit.EditLabel.Caption"; "Edit.Text" passes on to the
    // property write below.
    if (w && k.sub == u"caption"
        && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))) {
        if (QLabel* label = buddyLabelOf(window, w))
            label->setText(value);
        return;
    }
    if (setStringProperty(o, p, value))
        return;
    // For an object that is no widget and whose title could not be written, the text goes to its
    // name property if it has a writable one.
    if (!w && p == u"title")
        setStringProperty(o, QStringLiteral("name"), value);
}

// A language file that exists but is refused (too large, unreadable) is
// told once per file, not at every window that applies the language.
void reportRefused(const QString& path, const QString& why)
{
    static QStringList told;
    if (told.contains(path))
        return;
    // Noted before the message goes out, so a window that loads the same file while the message
    // shows does not report it again.
    told.append(path);
    const QString caption = QStringLiteral("Error");
    const QString text = QStringLiteral("The language file %1 was not read: %2").arg(path, why);
    if (reporter())
        reporter()(caption, text);
    else
        messenger().ask(TMsgKind::Error, caption, text, TMsgButtons::Ok);
}

// The window's section applied to `part` and the objects inside it (the
// whole window when `part` is the window).
void applySection(QWidget* window, QWidget* part, const TIniDocument& doc)
{
    const QString section = window->objectName();
    if (section.isEmpty() || !doc.SectionExists(section))
        return;

    QHash<QString, QObject*> byName;
    // findChildren leaves out the part itself, so it is added in front, where it also wins over a
    // descendant of the same name.
    QList<QObject*> objects = part->findChildren<QObject*>();
    if (part != window)
        objects.prepend(part);
    for (QObject* o : objects) {
        const QString n = o->objectName();
        if (n.isEmpty())
            continue;
        const QString f = n.toCaseFolded();
        // The first object with a name keeps it; later ones whose names differ at most in case get
        // no text.
        if (!byName.contains(f))
            byName.insert(f, o);
    }

    for (const TIniEntry& e : doc.ReadSectionValues(section)) {
        KeyParts k;
        if (!splitKey(e.key, &k))
            continue;
        QObject* target = nullptr;
        // Keys of the window itself, such as its caption, are skipped when only a part is being
        // applied.
        if (k.component == section)
            target = part == window ? window : nullptr;
        else
            target = byName.value(k.component.toCaseFolded(), nullptr);
        if (!target)
            continue;
        applyKey(window, target, k, e.value);
    }
}


// `part`: only that part of the window (null: all of it).
bool applyFile(QWidget* window, const QString& path, bool messages, QWidget* part = nullptr)
{
    TIniDocument doc;
    if (path.isEmpty())
        return false;
    if (doc.LoadFromFile(path) != TIniLoadResult::Loaded) {
        // An error text marks a refused file. Without one the failure stays silent here and the
        // caller decides what follows.
        if (!doc.LoadError().isEmpty())
            reportRefused(path, doc.LoadError());
        return false;
    }
    // A part bypasses ApplyLanguageSection, which would run the window's title through Rebranding
    // again.
    if (window && part)
        applySection(window, part, doc);
    else if (window)
        ApplyLanguageSection(window, doc);
    // Reached with a null window too, so a call can load the message texts alone.
    if (messages)
        Lista_Jezyk().Merge(ReadMessageTexts(doc));
    // True means the file was read, even if it has no section for this window; the fallback
    // language is then not tried.
    return true;
}

// Window captions and message texts from one reading of the file.
bool loadLanguage(QWidget* window, const QString& id)
{
    try {
        return applyFile(window, LanguageFilePath(id), true);
    } catch (const std::exception& e) {
        logCaught(zylUi(), "applying a language", e);
        return false;
    }
}

} // namespace


void ApplyLanguageSection(QWidget* window, const TIniDocument& doc)
{
    if (!window)
        return;
    applySection(window, window, doc);
    // Runs even when the file has no section for the window, so a title set in code is rebranded
    // as well.
    window->setWindowTitle(Rebranding(window->windowTitle()));
}

bool ApplyLanguageToPart(QWidget* window, QWidget* part)
{
    if (!window || !part)
        return false;
    // The current language first, then the fallback. The try block sits inside the loop so that an
    // exception from the first file still leaves the second to be tried. Message texts are not
    // merged, and the caller learns of a failure only by the result.
    for (const QString& id : {Jezyk_ID, QString::fromLatin1(kFallbackLanguageId)}) {
        try {
            if (applyFile(window, LanguageFilePath(id), false, part))
                return true;
        } catch (const std::exception& e) {
            logCaught(zylUi(), "applying a language", e);
        }
    }
    return false;
}

// Exactly the given language for one window: no fallback, no merging of message texts and no
// report when the file is missing.
bool WczytajJezykForma(QWidget* window, const QString& id)
{
    try {
        return applyFile(window, LanguageFilePath(id), false);
    } catch (const std::exception& e) {
        logCaught(zylUi(), "applying a language", e);
        return false;
    }
}

bool WczytajJezyk(QWidget* window, QString& id)
{
    SprawdzJezykDomyslny(id);
    if (loadLanguage(window, id))
        return true;
    // id is not set to the fallback, so the next window tries the chosen language first again.
    const QString fallback = QString::fromLatin1(kFallbackLanguageId);
    if (loadLanguage(window, fallback))
        return true;
    reportNoLanguage();
    return false;
}

bool WczytajJezyk(QWidget* window) { return WczytajJezyk(window, Jezyk_ID); }

// An empty callable brings the messenger back.
void SetLanguageErrorReporter(LanguageErrorReporter r) { reporter() = std::move(r); }

} // namespace zyl
