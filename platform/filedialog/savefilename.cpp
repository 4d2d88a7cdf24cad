/*
 * Works out a file's extension from the text of a dialog filter: the patterns become plain
 * extensions, one of them or the default is chosen, and it is added if the name has none.
 */
#include "platform/filedialog/savefilename.h"

#include <QtCore/QRegularExpression>

namespace zyl {

QStringList FilterExtensions(const QString& filter)
{
    // "Description (patterns)" or the patterns alone.
    QString patterns = filter.trimmed();
    if (patterns.endsWith(u')')) {
        const qsizetype open = patterns.lastIndexOf(u'(');
        // "Text (*.txt *.csv)" has 18 characters and its bracket at 5, so 11 characters from 6 on
        // remain: "*.txt *.csv".
        if (open >= 0)
            patterns = patterns.mid(open + 1, patterns.size() - open - 2);
    }
    QStringList out;
    for (QString p : patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts)) {
        if (!p.startsWith(QLatin1String("*.")))
            continue;
        const QString ext = p.mid(2);
        // An inner dot rules a pattern out too: "*.tar.gz" adds nothing.
        if (ext.isEmpty() || ext.contains(u'*') || ext.contains(u'?') || ext.contains(u'[') || ext.contains(u'.'))
            continue;
        if (!out.contains(ext))
            out << ext;
    }
    return out;
}

QString SaveExtension(const QString& filter, const QString& defaultExtension)
{
    const QStringList named = FilterExtensions(filter);
    if (named.isEmpty() || named.contains(defaultExtension, Qt::CaseInsensitive))
        return defaultExtension;
    return named.first();
}

bool HasFileExtension(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    // Greater than 0, so ".profile" has no extension.
    return name.lastIndexOf(u'.') > 0;
}

QString SavePathWithExtension(const QString& path, const QString& filter, const QString& defaultExtension)
{
    if (path.isEmpty() || HasFileExtension(path))
        return path;
    const QString ext = SaveExtension(filter, defaultExtension);
    return ext.isEmpty() ? path : path + u'.' + ext;
}

} // namespace zyl
