#pragma once
// Where a test writes the PDF of a document it prints. With ZYL_REPORT_PDF_DIR
// set, into that folder under `name` (e.g. "positioning-extended.pdf"), so
// every document kind can be rendered and looked at afterwards; otherwise
// into a temporary folder that goes when the test program ends. A file left
// there by an earlier run is removed first: a print that writes nothing must
// not be read back as the old document.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace zyl::testsupport {

inline QString reportPdfFolder()
{
    if (qEnvironmentVariableIsSet("ZYL_REPORT_PDF_DIR")) {
        const QString folder = qEnvironmentVariable("ZYL_REPORT_PDF_DIR");
        QDir().mkpath(folder);
        return folder;
    }
    static QTemporaryDir temporary;
    return temporary.path();
}

inline QString reportPdfPath(const QString& name)
{
    const QString path = QDir(reportPdfFolder()).filePath(name);
    QFile::remove(path);
    return path;
}

inline QString reportPdfPath(const char* name) { return reportPdfPath(QString::fromUtf8(name)); }

} // namespace zyl::testsupport
