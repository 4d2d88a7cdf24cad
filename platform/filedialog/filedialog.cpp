/*
 * Opens modal file and folder choosers that keep out of the kernel's own file systems and label
 * entries without reading them. The Ask functions build a TFileDialog, whose constructor picks a
 * start folder and installs the shared icon provider, then set filters and mode and run it. An
 * accepted dialog stores its folder in one process-wide string, which DialogStartFolder tries for
 * later dialogs.
 */
#include "platform/filedialog/filedialog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QFileIconProvider>

#include <array>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace zyl {

namespace {

// Folders shown by the icon and type of their kind, files by their
// extension: nothing here opens a file.
class TPlainIconProvider final : public QFileIconProvider {
public:
    TPlainIconProvider()
        : m_folder(QFileIconProvider::icon(QAbstractFileIconProvider::Folder))
        , m_file(QFileIconProvider::icon(QAbstractFileIconProvider::File))
        , m_drive(QFileIconProvider::icon(QAbstractFileIconProvider::Drive))
    {
    }

    QIcon icon(const QFileInfo& info) const override
    {
        // Tested before isDir(), since a root is a directory too and would otherwise get the
        // folder icon.
        if (info.isRoot())
            return m_drive;
        return info.isDir() ? m_folder : m_file;
    }
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QFileDialog::tr("Drive");
        if (info.isDir())
            return QFileDialog::tr("Folder");
        const QString suffix = info.suffix();
        // suffix() is the part after the last dot, so "run.tar.gz" is typed "GZ File".
        return suffix.isEmpty() ? QFileDialog::tr("File") : QFileDialog::tr("%1 File").arg(suffix.toUpper());
    }

private:
    QIcon m_folder, m_file, m_drive;
};

// One instance serves every dialog, so GuardFileDialog can recognise it by address; it is built on
// first use.
TPlainIconProvider& plainIcons()
{
    static TPlainIconProvider provider;
    return provider;
}

QString& lastFolder()
{
    static QString folder;
    return folder;
}

bool usableFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    return fi.isDir() && !IsSystemFolder(fi.absoluteFilePath());
}

} // namespace

bool IsSystemFolder(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() resolves symbolic links but is empty for a path that does not exist; the
    // cleaned absolute path then stands in, so "/proc/none/../x" is still tested as "/proc/x".
    const QString p = canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
    // The added slash keeps a sibling such as "/system" from matching "/sys".
    for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")})
        if (p == root || p.startsWith(root + QLatin1Char('/')))
            return true;
    // The file system type catches a kernel mount outside those three roots, such as a second proc
    // mount. When statfs fails, the path counts as an ordinary one.
    struct statfs fs {};
    if (::statfs(QFile::encodeName(p).constData(), &fs) != 0)
        return false;
    static constexpr std::array<unsigned long, 14> kernelOwn = {
        PROC_SUPER_MAGIC, SYSFS_MAGIC,       DEBUGFS_MAGIC, SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC, TRACEFS_MAGIC,  PSTOREFS_MAGIC, BPF_FS_MAGIC,     DEVPTS_SUPER_MAGIC,
        EFIVARFS_MAGIC,   BINFMTFS_MAGIC,    0x62656570UL /* configfs */, 0x65735543UL /* fusectl */};
    for (const unsigned long magic : kernelOwn)
        if (static_cast<unsigned long>(fs.f_type) == magic)
            return true;
    return false;
}

QString DialogStartFolder(const QString& wanted, const QString& fallback)
{
    // The first usable candidate wins: with wanted "/proc", no fallback and "/data/a" remembered,
    // the result is "/data/a". A path to a file fails the test; its parent is not tried.
    for (const QString& f : {wanted, fallback, lastFolder()})
        if (usableFolder(f))
            return QFileInfo(f).absoluteFilePath();
    return QDir::homePath();
}

void OfferNameFilters(QFileDialog& d, const QStringList& filters)
{
    d.setNameFilters(filters.isEmpty() ? QStringList{QStringLiteral("*")} : filters);
    if (!filters.isEmpty())
        d.selectNameFilter(filters.first());
}

void GuardFileDialog(QFileDialog& d)
{
    // The icon provider matters only to Qt's own widget dialog, so the native one is switched off
    // first.
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (d.iconProvider() != &plainIcons())
        d.setIconProvider(&plainIcons());
}

TFileDialog::TFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : QFileDialog(parent, caption, DialogStartFolder(folder), filter)
{
    GuardFileDialog(*this);
}

void TFileDialog::accept()
{
    QFileDialog::accept();
    // The base accept() can return with the dialog still open, for instance when the typed file
    // does not exist, so result() decides whether the folder is remembered.
    if (result() == QDialog::Accepted && usableFolder(directory().absolutePath()))
        lastFolder() = directory().absolutePath();
}

QString AskOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QStringList& filters,
                    const QString& name)
{
    TFileDialog d(parent, caption, folder);
    OfferNameFilters(d, filters);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    if (!name.isEmpty())
        d.selectFile(name);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles().value(0);
}

QString AskExistingFolder(QWidget* parent, const QString& caption, const QString& folder)
{
    TFileDialog d(parent, caption, folder);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::Directory);
    // Qt honours this option only in Directory mode, set just above.
    d.setOption(QFileDialog::ShowDirsOnly, true);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles().value(0);
}

QStringList AskOpenFiles(QWidget* parent, const QString& caption, const QString& folder, const QStringList& filters)
{
    TFileDialog d(parent, caption, folder);
    OfferNameFilters(d, filters);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    if (d.exec() != QDialog::Accepted)
        return {};
    return d.selectedFiles();
}

} // namespace zyl
