#include "app/filedispatch.h"
#include "app/kindfolder.h"
#include "app/log.h"

#include "app/mainform.h"
#include "core/filekind.h"
#include "core/global.h"
#include "core/inidoc.h"
#include "core/language.h"
#include "core/messenger.h"
#include "core/readrefusal.h"
#include "core/savefile.h"
#include "core/textformat.h"
#include "core/utils.h"
#include "measure/positioning/mpstest.h"
#include "ui/dialogs/danemaszyna.h"
#include "platform/filedialog/filedialog.h"
#include "platform/filedialog/savedialog.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>

namespace zyl {

// ---------------------------------------------------------------- texts of the kinds

namespace {

QString tPozDane() { return WyswietlString(QStringLiteral("FilePozDane"), QStringLiteral("Positioning data (*.%s)|*.%s")); }
QString tPoz() { return WyswietlString(QStringLiteral("FilePoz"), QStringLiteral("Positioning")); }
QString tRotaryDane() { return WyswietlString(QStringLiteral("FileRotaryDane"), QStringLiteral("Rotary positioning data (*.%s)|*.%s")); }
QString tRotary() { return WyswietlString(QStringLiteral("FileRotary"), QStringLiteral("Rotary")); }
QString tPredDane() { return WyswietlString(QStringLiteral("FilePredDane"), QStringLiteral("Velocity data (*.%s)|*.%s")); }
QString tPred() { return WyswietlString(QStringLiteral("FilePred"), QStringLiteral("Velocity")); }
QString tProstDane() { return WyswietlString(QStringLiteral("FileProstDane"), QStringLiteral("Straightness data (*.%s)|*.%s")); }
QString tProst() { return WyswietlString(QStringLiteral("FileProst"), QStringLiteral("Straightness")); }
QString tMapPlaskDane() { return WyswietlString(QStringLiteral("FileMapPlaskDane"), QStringLiteral("Flatness data (*.%s)|*.%s")); }
QString tMapPlask() { return WyswietlString(QStringLiteral("FileMapPlask"), QStringLiteral("Flatness")); }
QString tRownoleglDane() { return WyswietlString(QStringLiteral("FileRownoleglDane"), QStringLiteral("Parallelism data (*.%s)|*.%s")); }
QString tRownolegl() { return WyswietlString(QStringLiteral("FileRownolegl"), QStringLiteral("Parallelism")); }
QString tProstopadDane() { return WyswietlString(QStringLiteral("FileProstopadDane"), QStringLiteral("Squareness data (*.%s)|*.%s")); }
QString tProstopad() { return WyswietlString(QStringLiteral("FileProstopad"), QStringLiteral("Squareness")); }
QString tFFTDane() { return WyswietlString(QStringLiteral("FileFFTDane"), QStringLiteral("Vibration data (*.%s)|*.%s")); }
QString tFFT() { return WyswietlString(QStringLiteral("FileFFT"), QStringLiteral("FFT")); }
QString tMPSDane() { return WyswietlString(QStringLiteral("FileMPSDane"), QStringLiteral("MPS data (*.%s)|*.%s")); }
QString tMPS() { return WyswietlString(QStringLiteral("FileMPS"), QStringLiteral("MPS")); }
QString tDynamicDane() { return WyswietlString(QStringLiteral("FileDynamicDane"), QStringLiteral("Dynamic data (*.%s)|*.%s")); }
QString tDynamic() { return WyswietlString(QStringLiteral("FileDynamic"), QStringLiteral("Dynamic")); }
QString tDPDane() { return WyswietlString(QStringLiteral("FileDPDane"), QStringLiteral("DP data (*.%s)|*.%s")); }
QString tDP() { return WyswietlString(QStringLiteral("FileDP"), QStringLiteral("DP")); }
QString tDCDane() { return WyswietlString(QStringLiteral("FileDCDane"), QStringLiteral("Circular test data (*.%s)|*.%s")); }
QString tDC() { return WyswietlString(QStringLiteral("FileDC"), QStringLiteral("DC")); }
QString tDP3DDane() { return WyswietlString(QStringLiteral("FileDP3DDane"), QStringLiteral("DP3D data (*.%s)|*.%s")); }
QString tDP3D() { return WyswietlString(QStringLiteral("FileDP3D"), QStringLiteral("DP3D")); }

QString tekstFileAll() { return WyswietlString(QStringLiteral("FileAll"), QStringLiteral("|All files (*.*)|*.*")); }

void bladOdczytu()
{
    ShowReadError();
}

void bladZapisu()
{
    ShowError(WithSaveReason(
        WyswietlString(QStringLiteral("ErrBladZapPlikDane"), QStringLiteral("Error while saving the data file."))));
}

void bladWydruku()
{
    ShowError(WithSaveReason(
        WyswietlString(QStringLiteral("ErrDrukWykr"), QStringLiteral("Error while printing the chart."))));
}

// Whether the operator wants to enter the machine data that are missing.
bool pytanieDaneMaszyny()
{
    return messenger().ask(TMsgKind::Question, WyswietlString(QStringLiteral("InfoPyt"), QStringLiteral("Question")),
                           WyswietlString(QStringLiteral("InfoBrakInfoMasz"),
                                          QStringLiteral("The machine data have not been entered. "
                                                         "Do you want to enter them now?")),
                           TMsgButtons::YesNo)
           == TMsgAnswer::Yes;
}

// The dialog title: the text before its first "(" (else before the filter's
// first "|").
QString tytulDialogu(const QString& tekst)
{
    const qsizetype nawias = tekst.indexOf(u'(');
    return (nawias >= 0 ? tekst.left(nawias) : tekst.section(u'|', 0, 0)).trimmed();
}

// The title text formatted with the extension. The shipped texts name the
// extension twice ("... (*.%s)|*.%s"); either form works.
QString filtrRodzaju(const QString& tytul, const QString& rozszerzenie)
{
    return FormatTextV(tytul, rozszerzenie, rozszerzenie);
}

// Disables a menu item while a report routine runs and gives it its state
// back afterwards, also when the routine throws.
class TBlokadaPozycji {
public:
    explicit TBlokadaPozycji(QAction* a) : m_item(a), m_enabled(a && a->isEnabled())
    {
        if (m_item)
            m_item->setEnabled(false);
    }
    ~TBlokadaPozycji()
    {
        if (m_item)
            m_item->setEnabled(m_enabled);
    }
    TBlokadaPozycji(const TBlokadaPozycji&) = delete;
    TBlokadaPozycji& operator=(const TBlokadaPozycji&) = delete;

private:
    QPointer<QAction> m_item;
    bool m_enabled;
};

} // namespace

// ---------------------------------------------------------------- the kinds

namespace FileKinds {
const TFileKind Pozycjonowanie{tPozDane, tPoz, "dt2", &TMainStores::Katalog_Pozycjonowanie, false, nullptr};
const TFileKind Rotary{tRotaryDane, tRotary, "dt11", &TMainStores::Katalog_Rotary, false, nullptr};
const TFileKind Predkosc{tPredDane, tPred, "dt3", &TMainStores::Katalog_Predkosc, false, nullptr};
const TFileKind Prostoliniowosc{tProstDane, tProst, "dt4", &TMainStores::Katalog_Prostoliniowosc, false, nullptr};
const TFileKind MapaPlaskosci{tMapPlaskDane, tMapPlask, "dt5", &TMainStores::Katalog_Mapa_Plaskosci, false, nullptr};
const TFileKind Rownoleglosc{tRownoleglDane, tRownolegl, "dt8", &TMainStores::Katalog_Mapa_Plaskosci, false, nullptr};
const TFileKind Prostopadlosc{tProstopadDane, tProstopad, "dt6", &TMainStores::Katalog_Mapa_Plaskosci, false, nullptr};
const TFileKind FFT{tFFTDane, tFFT, "dt7", &TMainStores::Katalog_FFT, false, nullptr};
// The index names three axis files beside it: a free name is one where none
// of the four exists.
const TFileKind MPS{tMPSDane, tMPS, "dt9", &TMainStores::Katalog_MPS, false, nullptr, &MpsFreeIndexName};
const TFileKind Dynamic{tDynamicDane, tDynamic, "dt10", &TMainStores::Katalog_Dynamic, false, nullptr};
const TFileKind DP{tDPDane, tDP, "dt12", &TMainStores::Katalog_DP, true, nullptr};
const TFileKind DC{tDCDane, tDC, "dt13", &TMainStores::Katalog_DC, true, nullptr};
const TFileKind DP3D{tDP3DDane, tDP3D, "dt14", &TMainStores::Katalog_DP3D, true, "dt4"};
} // namespace FileKinds

namespace ExportKinds {
const TExportKind Pozycjonowanie{tPozDane, tPozDane, tPoz, &TMainStores::Katalog_Pozycjonowanie};
const TExportKind Predkosc{tPredDane, tPredDane, tPred, &TMainStores::Katalog_Predkosc};
const TExportKind Prostoliniowosc{tProstDane, tProstDane, tProst, &TMainStores::Katalog_Prostoliniowosc};
const TExportKind MapaPlaskosci{tMapPlaskDane, tMapPlaskDane, tMapPlask, &TMainStores::Katalog_Mapa_Plaskosci};
const TExportKind Rownoleglosc{tRownoleglDane, tMapPlaskDane, tMapPlask, &TMainStores::Katalog_Mapa_Plaskosci};
const TExportKind Prostopadlosc{tProstopadDane, tMapPlaskDane, tMapPlask, &TMainStores::Katalog_Mapa_Plaskosci};
// The FFT export never opens in the FFT folder: only where the last file was
// saved, else where the dialog itself starts.
const TExportKind FFT{tFFTDane, tFFTDane, tFFT, nullptr};
const TExportKind Dynamic{tDynamicDane, tDynamicDane, tDynamic, &TMainStores::Katalog_Dynamic};
const TExportKind DP{tDPDane, tDPDane, tDP, &TMainStores::Katalog_DP};
const TExportKind DC{tDCDane, tDCDane, tDC, &TMainStores::Katalog_DC};
const TExportKind DP3D{tDP3DDane, tDP3DDane, tDP3D, &TMainStores::Katalog_DP3D};
} // namespace ExportKinds

const TFileKind& PositioningFileKind()
{
    return Is_Rotary_Pomiar.load() ? FileKinds::Rotary : FileKinds::Pozycjonowanie;
}

const TFileKind& FlatnessMapFileKind()
{
    switch (typ_pomiaru_rownoleglosc) {
    case _rownoleglosc:
        return FileKinds::Rownoleglosc;
    case _prostopadlosc:
        return FileKinds::Prostopadlosc;
    default:
        return FileKinds::MapaPlaskosci;
    }
}

const TExportKind& FlatnessMapExportKind()
{
    switch (typ_pomiaru_rownoleglosc) {
    case _rownoleglosc:
        return ExportKinds::Rownoleglosc;
    case _prostopadlosc:
        return ExportKinds::Prostopadlosc;
    default:
        return ExportKinds::MapaPlaskosci;
    }
}

// ---------------------------------------------------------------- dialogs

QStringList QtFilters(const QString& delphiFilter)
{
    QString tekst = delphiFilter;
    while (tekst.startsWith(u'|'))
        tekst.remove(0, 1);
    QStringList out;
    if (tekst.isEmpty())
        return out;
    const QStringList czesci = tekst.split(u'|');
    for (qsizetype i = 0; i < czesci.size(); i += 2) {
        QString opis = czesci.at(i);
        if (const qsizetype nawias = opis.indexOf(u'('); nawias >= 0)
            opis = opis.left(nawias);
        opis = opis.trimmed();
        QStringList wzorce;
        const QString wzorzec = i + 1 < czesci.size() ? czesci.at(i + 1) : QStringLiteral("*");
        for (QString w : wzorzec.split(u';', Qt::SkipEmptyParts)) {
            w = w.trimmed();
            // "*.*" means every file, also those without a dot.
            if (!w.isEmpty())
                wzorce << (w == QLatin1String("*.*") ? QStringLiteral("*") : w);
        }
        if (wzorce.isEmpty())
            wzorce << QStringLiteral("*");
        if (opis.isEmpty() && i + 1 >= czesci.size() && wzorzec == QLatin1String("*"))
            continue;  // a trailing "|" adds nothing
        out << (opis.isEmpty() ? wzorce.join(u' ')
                               : opis + QLatin1String(" (") + wzorce.join(u' ') + u')');
    }
    return out;
}

QString CompanionPath(const QString& path, const QString& zRozszerzenia,
                            const QString& rozszerzenie)
{
    // Only the suffix changes: a folder named like the extension stays.
    const QString stary = u'.' + zRozszerzenia;
    const QString nowy = u'.' + rozszerzenie;
    const QString nazwa = path.mid(path.lastIndexOf(u'/') + 1);
    if (nazwa.size() > stary.size() && nazwa.endsWith(stary, Qt::CaseInsensitive))
        return path.left(path.size() - stary.size()) + nowy;
    return path + nowy;
}

QString SaveThroughDialogs(IFileDialogs* dialogs, QWidget* parent, const TFileRequest& z)
{
    if (dialogs)
        return dialogs->Save(z);
    TQtFileDialogs qt(parent);
    return qt.Save(z);
}

QString TQtFileDialogs::AskOpenPath(const TFileRequest& z)
{
    return showDialog(z, false);
}

QString TQtFileDialogs::Save(const TFileRequest& z)
{
    return showDialog(z, true);
}

QString TQtFileDialogs::showDialog(const TFileRequest& z, bool zapis)
{
    if (zapis) {
        // The program's one save dialog: FileExtension is the default for
        // a name typed without one while the selected filter names none.
        TSaveDialogRequest s;
        s.title = z.DialogTitle;
        s.folder = z.StartFolder;
        s.filters = z.FilterList;
        s.name = z.Nazwa;
        s.defaultExtension = z.FileExtension;
        s.confirmOverwrite = z.ConfirmOverwrite;
        return AskSavePath(m_parent, s);
    }
    return AskOpenFile(m_parent, z.DialogTitle, z.StartFolder, z.FilterList, z.Nazwa);
}

bool PageOpensFileKind(const TPage& page, const QString& path)
{
    const TFileKind* r = page.FileKind();
    if (!r)
        return true;
    return FileOfAcceptedKind(path, {MeasurementFileKindOfExtension(QString::fromLatin1(r->FileExtension))});
}

// ---------------------------------------------------------------- dispatch

TFileDispatch::TFileDispatch(TMainForm& form) : m_form(form) {}

TFileDispatch::~TFileDispatch() = default;

void TFileDispatch::setDialogs(IFileDialogs* dialogi)
{
    m_dialogs = dialogi;
}

void TFileDispatch::setMachineData(std::function<void(TDane_Maszyna&)> dialog)
{
    if (!dialog) {
        m_machineData = nullptr;
        return;
    }
    m_machineData = [dialog = std::move(dialog)](TDane_Maszyna& d) {
        dialog(d);
        return true;
    };
}

void TFileDispatch::setMachineDataAnswer(std::function<bool(TDane_Maszyna&)> dialog)
{
    m_machineData = std::move(dialog);
}

IFileDialogs& TFileDispatch::dialogi()
{
    if (m_dialogs)
        return *m_dialogs;
    if (!m_qtDialogs)
        m_qtDialogs = std::make_unique<TQtFileDialogs>(&m_form);
    return *m_qtDialogs;
}

bool TFileDispatch::machineData()
{
    const TDane_Maszyna przed = m_form.Dane_Maszyna;
    const bool zastosowane =
        m_machineData ? m_machineData(m_form.Dane_Maszyna) : DaneMaszynaApplied(m_form.Dane_Maszyna, &m_form);
    m_form.MachineDataEdited(przed);
    return zastosowane;
}

QString TFileDispatch::proposedName(QString (*nazwa)()) const
{
    return JoinFileNameParts({nazwa ? nazwa() : QString(), MachineFileNamePart(m_form.Dane_Maszyna)});
}

QString TFileDispatch::saveFolder(QString TMainStores::*katalog) const
{
    if (!SaveDialog.FileName.isEmpty())
        return QFileInfo(SaveDialog.FileName).path();
    return KindFolder(m_form, katalog);
}

QString TFileDispatch::MeasurementFolder() const
{
    if (!OpenDialog.FileName.isEmpty())
        return QFileInfo(OpenDialog.FileName).path();
    const TPage* page = m_form.activePage();
    const TFileKind* r = page ? page->FileKind() : nullptr;
    return saveFolder(r ? r->StartFolder : nullptr);
}

bool TFileDispatch::readDataFile(TPage& page, const QString& path, bool dodaj)
{
    // The page names the file it reads (the window caption); a file that
    // fails leaves the name of the measurement still on screen.
    BeginFileRead();
    // A file of another page's kind is never handed to this page's reader:
    // it would read other quantities as its own.
    if (!PageOpensFileKind(page, path)) {
        bladOdczytu();
        return false;
    }
    const QString poprzedni = OpenDialog.FileName;
    OpenDialog.FileName = path;
    bool ok = false;
    try {
        ok = page.OdczytDanych(path, dodaj);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "reading a data file", e);
        RefuseFileRead(path, e);
        bladOdczytu();
    } catch (...) {
        logCaught(zylAppFiles(), "reading a data file");
        bladOdczytu();
    }
    if (!ok) {
        OpenDialog.FileName = poprzedni;
        if (TPage* naEkranie = m_form.activePage())
            naEkranie->ShowFileName();
    }
    return ok;
}

bool TFileDispatch::OtworzMenuItemClick(QObject* sender)
{
    return otworz(sender && sender->objectName() == QLatin1String("PozycjonowanieRaportPrzegladanieDodajButton"));
}

bool TFileDispatch::OtworzDodajac()
{
    return otworz(true);
}

bool TFileDispatch::otworz(bool dodaj)
{
    TPage* page = m_form.activePage();
    // The data on screen are the page's own: its saved-check decides.
    if (!page || !page->SavedCheck())
        return false;
    const TFileKind* r = page->FileKind();
    if (!r)
        return false;
    try {
        const QString tytul = r->DialogTitle ? r->DialogTitle() : QString();
        const QString rozszerzenie = QString::fromLatin1(r->FileExtension);
        TFileRequest z;
        z.DialogTitle = tytulDialogu(tytul);
        z.FilterList = QtFilters(filtrRodzaju(tytul, rozszerzenie) + (r->WithoutAllFiles ? QString() : tekstFileAll()));
        if (OpenDialog.FileName.isEmpty()) {
            OpenDialog.InitialDir = KindFolder(m_form, r->StartFolder);
            z.StartFolder = OpenDialog.InitialDir;
        } else {
            const QFileInfo fi(OpenDialog.FileName);
            z.StartFolder = fi.path();
            z.Nazwa = fi.fileName();
        }
        const QString path = dialogi().AskOpenPath(z);
        if (path.isEmpty())
            return false;
        OpenDialog.InitialDir = QFileInfo(path).path();
        return readDataFile(*page, path, dodaj);
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "opening a data file", e);
        bladOdczytu();
        return false;
    } catch (...) {
        logCaught(zylAppFiles(), "opening a data file");
        bladOdczytu();
        return false;
    }
}

bool TFileDispatch::ZapiszMenuItemClick(QObject* sender)
{
    TSaveReason route;
    TPage* page = m_form.activePage();
    if (!page)
        return false;
    const TFileKind* r = page->FileKind();
    if (!r)
        return false;
    // Save as and the saved-checks always confirm the machine data; Save
    // asks for them only when the machine has no name yet.
    const bool zapisz = sender && sender == m_form.menuItem(QStringLiteral("ZapiszMenuItem"));
    try {
        const QString tytul = r->DialogTitle ? r->DialogTitle() : QString();
        const QString rozszerzenie = QString::fromLatin1(r->FileExtension);
        TFileRequest z;
        z.DialogTitle = tytulDialogu(tytul);
        z.StartFolder = saveFolder(r->StartFolder);
        SaveDialog.InitialDir = z.StartFolder;
        z.FilterList = QtFilters(filtrRodzaju(tytul, rozszerzenie) + (r->WithoutAllFiles ? QString() : tekstFileAll()));
        // Cancel there keeps the machine data as they were and the save goes
        // on: only the save dialog's own Cancel ends it.
        if (!zapisz || m_form.Dane_Maszyna.Nazwa.isEmpty())
            machineData();
        z.Nazwa = proposedName(r->Nazwa);
        z.FileExtension = rozszerzenie;
        // Nothing is ever overwritten, so the dialog has nothing to confirm.
        z.ConfirmOverwrite = false;

        const QString wybrana = dialogi().Save(z);
        if (wybrana.isEmpty())
            return false;
        const QString path = r->FreeName ? r->FreeName(wybrana) : TUtils::GetIncrementedFileName(wybrana);
        if (path.isEmpty()) {
            // Every numbered name is taken: writing would replace a file.
            bladZapisu();
            return false;
        }
        // The page shows the name of its file (the window caption) while it
        // saves: it is the file just written from here on, unless the write
        // fails. A failed save leaves the next dialog where the last good one
        // was: the folder refused may be one no dialog should open in.
        const QString poprzedni = OpenDialog.FileName;
        const QString poprzedniZapis = SaveDialog.FileName;
        SaveDialog.FileName = path;
        OpenDialog.FileName = path;
        bool zapisany = false;
        {
            const auto przywroc = qScopeGuard([&] {
                if (!zapisany) {
                    OpenDialog.FileName = poprzedni;
                    SaveDialog.FileName = poprzedniZapis;
                }
            });
            zapisany = page->SaveDataFile(path);
        }
        if (!zapisany) {
            // The write may have moved to another page, which drew the new name.
            if (TPage* naEkranie = m_form.activePage())
                naEkranie->ShowFileName();
            return false;
        }
        bool ok = true;
        if (r->CompanionExtension) {
            const QString towarzyszacy = TUtils::GetIncrementedFileName(CompanionPath(
                path, rozszerzenie, QString::fromLatin1(r->CompanionExtension)));
            if (towarzyszacy.isEmpty()) {
                bladZapisu();
                ok = false;
            } else {
                ok = page->CompanionSave(towarzyszacy);
            }
        }
        // Open next starts at the file just written.
        return ok;
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "saving a data file", e);
        bladZapisu();
        return false;
    } catch (...) {
        logCaught(zylAppFiles(), "saving a data file");
        bladZapisu();
        return false;
    }
}

bool TFileDispatch::EksportMenuItemClick(QObject* sender)
{
    TSaveReason route;
    Q_UNUSED(sender);
    TPage* page = m_form.activePage();
    if (!page)
        return false;
    const TExportKind* e = page->ExportKind();
    if (!e)
        return false;
    try {
        TFileRequest z;
        z.DialogTitle = tytulDialogu(e->DialogTitle ? e->DialogTitle() : QString()) + QLatin1String(" - ")
                  + WyswietlString(QStringLiteral("InfoEksp"), QStringLiteral("Export"));
        const QString filtr = e->Filter ? e->Filter() : QString();
        z.FilterList = QtFilters(filtrRodzaju(filtr, QStringLiteral("txt")) + tekstFileAll());
        z.StartFolder = saveFolder(e->StartFolder);
        SaveDialog.InitialDir = z.StartFolder;
        if (m_form.Dane_Maszyna.Nazwa.isEmpty() && pytanieDaneMaszyny())
            machineData();
        z.Nazwa = proposedName(e->Nazwa);
        z.FileExtension = QStringLiteral("txt");
        // The export is written under the chosen name as it is.
        z.ConfirmOverwrite = true;

        const QString path = dialogi().Save(z);
        if (path.isEmpty())
            return false;
        const QString poprzedniZapis = SaveDialog.FileName;
        SaveDialog.FileName = path;
        // The export keeps the code page its readers expect; what the code
        // page has no place for is said, never lost unseen.
        TCodePageLosses lost;
        const bool ok = page->ExportData(path);
        if (!ok)
            SaveDialog.FileName = poprzedniZapis;
        if (ok && !lost.isEmpty()) {
            const QStringList znaki = lost.each();
            qCWarning(zylAppFiles).noquote() << "export" << path << "has \"?\" for" << znaki.join(u' ');
            ShowWarning(FormatText(L("InfoZnakiPozaStronaKodowa",
                                     "The file was written in the Windows-1250 code page, which has no place for "
                                     "these characters; they stand as \"?\" in the file: %s"),
                                   {znaki.join(u' ')}));
        }
        return ok;
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "exporting data", e);
        bladZapisu();
        return false;
    } catch (...) {
        logCaught(zylAppFiles(), "exporting data");
        bladZapisu();
        return false;
    }
}

void TFileDispatch::PodgladWydrukuMenuItemClick(QObject* sender)
{
    Q_UNUSED(sender);
    TPage* page = m_form.activePage();
    if (!page || !page->HasPrint())
        return;
    TBlokadaPozycji blokada(m_form.menuItem(QStringLiteral("PodgladWydrukuMenuItem")));
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    try {
        page->PrintPreview();
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "the print preview", e);
        bladWydruku();
    } catch (...) {
        logCaught(zylAppFiles(), "the print preview");
        bladWydruku();
    }
}

void TFileDispatch::DrukujMenuItemClick(QObject* sender)
{
    Q_UNUSED(sender);
    if (m_form.Dane_Maszyna.Nazwa.isEmpty() && pytanieDaneMaszyny())
        machineData();
    TPage* page = m_form.activePage();
    if (!page || !page->HasPrint())
        return;
    TBlokadaPozycji blokada(m_form.menuItem(QStringLiteral("DrukujMenuItem")));
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    try {
        page->PrintPage();
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "printing", e);
        bladWydruku();
    } catch (...) {
        logCaught(zylAppFiles(), "printing");
        bladWydruku();
    }
}

bool TFileDispatch::PlikOtworz(QAction* item)
{
    return item ? PlikOtworz(item->statusTip()) : false;
}

bool TFileDispatch::PlikOtworz(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A recent file moved or deleted since: named, before the page's
    // saved-check asks about data that would stay anyway.
    if (!QFileInfo(path).isFile()) {
        qCInfo(zylAppFiles).noquote() << "Recent file not found:" << path;
        ShowError(FormatTextV(WyswietlString(QStringLiteral("ErrBrakPlikDane"),
                                             QStringLiteral("The data file %s does not exist.")),
                              QDir::toNativeSeparators(path)));
        return false;
    }
    TPage* page = m_form.activePage();
    if (!page)
        return false;
    // A file of another kind (a list kept from before) is refused before
    // the saved-check asks about data that stay anyway.
    BeginFileRead();
    if (!PageOpensFileKind(*page, path)) {
        bladOdczytu();
        return false;
    }
    if (!page->SavedCheck())
        return false;
    return readDataFile(*page, path, false);
}

void TFileDispatch::WykresRaport(QWidget* przycisk, bool drukuj,
                                 const std::function<bool(bool, const QString&)>& raport)
{
    if (!raport)
        return;
    QPointer<QWidget> p(przycisk);
    if (p)
        p->setEnabled(false);
    // This printing holds the reason of its own failure, and no other.
    TSaveReason route;
    bool ok = false;
    bool wyjatek = false;
    try {
        ok = raport(drukuj, WyswietlString(QStringLiteral("InfoWykMPS"), QStringLiteral("MPS chart")));
    } catch (const std::exception& e) {
        logCaught(zylAppFiles(), "a chart report", e);
        wyjatek = true;
    } catch (...) {
        logCaught(zylAppFiles(), "a chart report");
        wyjatek = true;
    }
    if (p)
        p->setEnabled(true);
    // A preview that shows nothing says nothing; a print that fails does.
    if (wyjatek || (!ok && drukuj))
        bladWydruku();
}

} // namespace zyl
