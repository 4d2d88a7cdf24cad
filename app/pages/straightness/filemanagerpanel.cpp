/*
 * Shows a folder's files and passes the user's actions on as signals, without reading a folder or
 * sorting by itself. The owner answers through the show slots, which replace the texts and rows.
 * Each row carries its full path beside the visible name, and selection, double click and drag
 * read that path. DroppedFiles is the receiving end, turning the URLs of a drop back into local
 * paths.
 */
#include "app/pages/straightness/filemanagerpanel.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace zyl {

namespace {

// The full path sits on column 0 under this role, since the visible text need not tell the folder.
// Readers and showFiles must use the same column and role.
constexpr int kPathRole = Qt::UserRole + 1;

// Rows leave as file URLs.
class TFileTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // The caller takes over the returned object, so it gets no parent here.
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        auto* m = new QMimeData;
        QList<QUrl> urls;
        for (const QTreeWidgetItem* it : items)
            urls << QUrl::fromLocalFile(it->data(0, kPathRole).toString());
        m->setUrls(urls);
        return m;
    }
    // Names the format that setUrls fills in, so drop targets see file URLs instead of the tree's
    // own item format.
    QStringList mimeTypes() const override { return {QStringLiteral("text/uri-list")}; }
};

} // namespace

QStringList DroppedFiles(const QMimeData* mime)
{
    QStringList r;
    if (!mime)
        return r;
    // Other URLs, such as web addresses, are skipped, so the result can be shorter than the drop,
    // or empty.
    for (const QUrl& u : mime->urls())
        if (u.isLocalFile())
            r << u.toLocalFile();
    return r;
}

TFileManagerPanel::TFileManagerPanel(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    FileMgrEdit = new QLineEdit(this);
    FileMgrEdit->setObjectName(QStringLiteral("FileMgrEdit"));
    FileMgrEdit->setReadOnly(true);
    FileMgrSelectFolderButton = new QPushButton(tr("Select folder"), this);
    FileMgrSelectFolderButton->setObjectName(QStringLiteral("FileMgrSelectFolderButton"));
    row->addWidget(FileMgrEdit, 1);
    row->addWidget(FileMgrSelectFolderButton);
    lay->addLayout(row);

    auto* list = new TFileTree(this);
    list->setObjectName(QStringLiteral("FileMgrListView"));
    list->setColumnCount(2);
    list->setRootIsDecorated(false);
    // One selected row at a time, so a drag carries a single file.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setDragEnabled(true);
    list->setDragDropMode(QAbstractItemView::DragOnly);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(false);
    // The names whole, the dates after them (at most 200 wide): in a narrow
    // panel the list scrolls sideways rather than cut a name, which is what
    // the operator picks a file by.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The limit holds for both columns; the tooltip set in showFiles gives a name in full when it
    // needs more than 400 pixels.
    list->header()->setMaximumSectionSize(400);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FileMgrListView = list;
    lay->addWidget(list, 1);

    connect(FileMgrSelectFolderButton, &QPushButton::clicked, this, &TFileManagerPanel::selectFolderClicked);
    // The tree's own sorting stays off: the click goes out as a column number, and the new order
    // comes back through showFiles and showHeaders.
    connect(list->header(), &QHeaderView::sectionClicked, this, &TFileManagerPanel::columnClicked);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) {
        if (it)
            Q_EMIT fileActivated(it->data(0, kPathRole).toString());
    });
}

QString TFileManagerPanel::selectedPath() const
{
    const QTreeWidgetItem* it = FileMgrListView->currentItem();
    return it ? it->data(0, kPathRole).toString() : QString();
}

void TFileManagerPanel::showFolder(const QString& folder)
{
    FileMgrEdit->setText(folder);
}

void TFileManagerPanel::showFiles(const QStringList& paths, const QStringList& names, const QStringList& dates)
{
    // Deletes the old items, and the current row with them, so selectedPath is empty until a row
    // is picked again.
    FileMgrListView->clear();
    QList<QTreeWidgetItem*> items;
    // The paths set the number of rows; value() leaves a cell empty where names or dates are
    // shorter.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        auto* it = new QTreeWidgetItem({names.value(i), dates.value(i)});
        it->setData(0, kPathRole, paths.at(i));
        it->setToolTip(0, names.value(i));
        it->setFlags(it->flags() | Qt::ItemIsDragEnabled);
        items << it;
    }
    // The tree owns the items from here on.
    FileMgrListView->addTopLevelItems(items);
}

void TFileManagerPanel::showHeaders(const QStringList& headers)
{
    FileMgrListView->setHeaderLabels(headers);
}

void TFileManagerPanel::showFolderButtonText(const QString& text)
{
    FileMgrSelectFolderButton->setText(text);
}

} // namespace zyl
