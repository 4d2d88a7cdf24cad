/*
 * Checks how the old machine list, machines.dat, is read, written and converted into a
 * TMachineList, and how LoadMachineLists chooses between it and the newer limit file. Packer
 * builds the old file byte by byte, independently of the code under test, so a layout mistake
 * can't cancel itself out. Its limits come from oldValue, and oldIndex turns an old field name
 * into a position, which lets the conversion test trace each checked value to its place in the
 * file. The fixture points the data folder and the working folder at separate temporary folders,
 * and the start-up tests depend on the files left there by their earlier steps.
 */
#include "core/oldmachines.h"

#include "core/lestream.h"
#include "core/machinelimits.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <gtest/gtest.h>

#include <vector>

using namespace zyl;
using OldRow = DaneMaszynaBase_Unit::TMachineParams;

namespace {

// The 78 limits of one old row in file order, by the old field names.
const char* const kOldNames[78] = {
    "Ntba_dok_p", "Ntba_dok_t", "Ntba_dok_d", "Ntba_pow_p", "Ntba_pow_t", "Ntba_pow_d",
    "Ntba_lzs", "Ntba_lzm",
    "Iso_dok_p", "Iso_dok_t", "Iso_dok_d", "Iso_pow_p", "Iso_pow_t", "Iso_pow_d", "Iso_lzs",
    "Iso_lzm",
    "Vdi_dok_p", "Vdi_dok_t", "Vdi_pa", "Vdi_p", "Vdi_pow_p", "Vdi_pow_t", "Vdi_ps", "Vdi_psu",
    "Vdi_lzs", "Vdi_lzm",
    "Bsi_pow_p", "Bsi_pow_t", "Bsi_pow_d", "Bsi_d", "Bsi_ru", "Bsi_ru2", "Bsi_rb", "Bsi_lzs",
    "Bsi_lzm",
    "Pn_mar", "Pn_rpmax", "Pn_nmax",
    "JIS_Aca", "JIS_ACR", "JIS_Rep", "JIS_LM",
    "Iso_blad_poz_p", "Iso_blad_poz_t", "Iso_blad_poz_sr",
    "JIS2_dok_p", "JIS2_dok_t", "JIS2_dok_d", "JIS2_pow_p", "JIS2_pow_t", "JIS2_pow_d",
    "JIS2_lzs", "JIS2_lzm", "JIS2_blad_poz_p", "JIS2_blad_poz_t", "JIS2_blad_poz_sr",
    "ASME_dok_p", "ASME_dok_t", "ASME_dok_d", "ASME_pow_p", "ASME_pow_t", "ASME_pow_d",
    "ASME_lzs", "ASME_lzm", "ASME_blad_poz_p", "ASME_blad_poz_t", "ASME_blad_poz_sr",
    "GB_dok_p", "GB_dok_t", "GB_dok_d", "GB_pow_p", "GB_pow_t", "GB_pow_d", "GB_lzs", "GB_lzm",
    "GB_blad_poz_p", "GB_blad_poz_t", "GB_blad_poz_sr",
};

// Linear search through kOldNames. An unknown name records a failure without stopping the test,
// and the 0 returned then is just a usable index, the same as for the first field.
int oldIndex(const QByteArray& name)
{
    for (int i = 0; i < 78; ++i)
        if (name == kOldNames[i])
            return i;
    ADD_FAILURE() << "no old field " << name.constData();
    return 0;
}

// A distinct value for limit i of row k.
double oldValue(int k, int i)
{
    // Rows are 1000 apart and have 78 limits, so no two values coincide: row 1, limit 22 is
    // 2022.25. The quarter is exact in a double, which allows comparison with == after a round
    // trip through the file.
    return 1000.0 * (k + 1) + i + 0.25;
}

// Bytes of "machines.dat", packed by hand from the layout.
struct Packer {
    QByteArray bytes;

    // Written little-endian whatever the host's byte order, as is f64, so the packed file is the
    // same on all machines.
    void i32(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    void f64(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        bytes.append(b, 8);
    }
    void text(const QString& s)
    {
        // The length prefix counts bytes, not characters: Tokarka has 7 characters and gets 14.
        // The characters follow as UTF-16, low byte first, with no terminator.
        i32(qint32(s.size() * 2));
        for (QChar c : s) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
    }
    // A row has no length or marker of its own, so a wrong text length shifts everything after it.
    // The number of rows is not written here; the caller appends it with i32 after the last row.
    void row(int k, const QString& name, const QString& notes)
    {
        text(name);
        text(notes);
        for (int i = 0; i < 78; ++i)
            f64(oldValue(k, i));
    }
    // Opening for writing truncates, so a second call on the same path replaces the earlier file.
    // A failed ASSERT leaves this function but not the calling test.
    void write(const QString& path) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
};

class OldMachinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(work.isValid());
        SetMachineDataFolder(data.path());
        // A stray machines.dat in the test's working folder must not count.
        previousCwd = QDir::currentPath();
        QDir::setCurrent(work.path());
    }
    void TearDown() override
    {
        // The data folder and working folder are process-wide, so they are reset for later tests.
        // This happens before the fixture's temporary folders are destroyed, so the process is no
        // longer standing in one of them when it is removed.
        SetMachineDataFolder(QString());
        QDir::setCurrent(previousCwd);
    }

    QString oldPath() const { return data.filePath("machines.dat"); }

    QTemporaryDir data;
    // Kept apart from the data folder so that a test can tell which of the two a file was read
    // from.
    QTemporaryDir work;
    QString previousCwd;
};

// Three named rows, an empty one, then a named one.
Packer fiveRows()
{
    Packer p;
    p.row(0, QStringLiteral("Frezarka Ł1"), QStringLiteral("hala 2\r\nstanowisko 4"));
    p.row(1, QStringLiteral("Tokarka"), QString());
    p.row(2, QStringLiteral("Wiertarka"), QStringLiteral("x"));
    p.row(3, QString(), QStringLiteral("ignored"));
    p.row(4, QStringLiteral("after the gap"), QString());
    // The count comes last in the file and includes the empty row; reading goes by this number,
    // not by the names.
    p.i32(5);
    return p;
}

} // namespace

TEST_F(OldMachinesTest, ReadsEveryFieldInFileOrder)
{
    fiveRows().write(oldPath());
    TDaneMaszynaDataModule dm;
    ASSERT_TRUE(dm.ReadFromFile());
    EXPECT_EQ(dm.MachineDB[0].Machine_name, QStringLiteral("Frezarka Ł1"));
    EXPECT_EQ(dm.MachineDB[0].Notes, QStringLiteral("hala 2\r\nstanowisko 4"));
    EXPECT_EQ(dm.MachineDB[3].Machine_name, QString());
    EXPECT_EQ(dm.MachineDB[3].Notes, QStringLiteral("ignored"));
    EXPECT_EQ(dm.MachineDB[4].Machine_name, QStringLiteral("after the gap"));
    // Limit(i) has to follow the file order for all 78 positions in all five rows. ASSERT stops at
    // the first mismatch, since one shifted field would make the ones after it fail too.
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 78; ++i)
            ASSERT_EQ(dm.MachineDB[std::size_t(k)].Limit(i), oldValue(k, i)) << k << " " << kOldNames[i];
    // A few named fields against their place in the file.
    EXPECT_EQ(dm.MachineDB[1].Vdi_ps, oldValue(1, oldIndex("Vdi_ps")));
    EXPECT_EQ(dm.MachineDB[1].Iso_blad_poz_sr, oldValue(1, oldIndex("Iso_blad_poz_sr")));
    EXPECT_EQ(dm.MachineDB[1].GB_blad_poz_sr, oldValue(1, 77));
    // Rows past the stored count stay empty with zero limits.
    EXPECT_EQ(dm.MachineDB[5].Machine_name, QString());
    EXPECT_EQ(dm.MachineDB[5].Limit(0), 0.0);
}

TEST_F(OldMachinesTest, ConvertsUsedRowsIntoTheLinearGroup)
{
    fiveRows().write(oldPath());
    TDaneMaszynaDataModule dm;
    ASSERT_TRUE(dm.ReadFromFile());
    TMachineList list;
    // The conversion appends, so an entry already in the list must survive and stay first.
    list.Add()->FName = "kept";
    // Reading keeps all five rows, but conversion ends at row 3, whose name is empty. The named
    // row 4 behind it is therefore not converted, and the result counts the added machines, not
    // the list's length.
    EXPECT_EQ(ConvertDBMachineToMachineList(dm, list), 3);  // stops at the empty name
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetMachineNameList(),
              (QStringList{"kept", QStringLiteral("Frezarka Ł1"), "Tokarka", "Wiertarka"}));

    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Index 0 is the entry added beforehand, so old row k sits at k + 1.
        const TMachine& m = *list.Machine(k + 1);
        EXPECT_EQ(m.FNotes, dm.MachineDB[std::size_t(k)].Notes);
        const TMachineParams& g = m.FPositioningParameters;
        auto old = [k](const QByteArray& name) { return oldValue(k, oldIndex(name)); };

        // ISO-like sets: eight common fields, then the positional deviations.
        struct IsoCase {
            const TISOParams* set;
            const char* prefix;
            bool positional;
        };
        // Both ISO editions are filled from the same Iso_ fields, as the old list had a single ISO
        // set. The prefix is joined with the field endings below, so JIS2_ and dok_p look up
        // JIS2_dok_p.
        for (const IsoCase& c : {IsoCase{&g.FNTBA, "Ntba_", false}, {&g.FISO1997, "Iso_", true},
                                 {&g.FISO2014, "Iso_", true}, {&g.FJIS1999, "JIS2_", true},
                                 {&g.FASME, "ASME_", true}, {&g.FGB, "GB_", true}}) {
            SCOPED_TRACE(c.set->StandardName.toStdString());
            const QByteArray p(c.prefix);
            EXPECT_EQ(c.set->AccuracyForward, old(p + "dok_p"));
            EXPECT_EQ(c.set->AccuracyReverse, old(p + "dok_t"));
            EXPECT_EQ(c.set->AccuracyBidirectional, old(p + "dok_d"));
            EXPECT_EQ(c.set->RepeatabilityForward, old(p + "pow_p"));
            EXPECT_EQ(c.set->RepeatabilityReverse, old(p + "pow_t"));
            EXPECT_EQ(c.set->RepeatabilityBidirectional, old(p + "pow_d"));
            EXPECT_EQ(c.set->ReverseMean, old(p + "lzs"));
            EXPECT_EQ(c.set->ReverseMax, old(p + "lzm"));
            // There are no Ntba_blad_poz names in the table, so the lookup is made only for
            // positional sets; otherwise oldIndex would record a failure. The NTBA set must have 0
            // here.
            EXPECT_EQ(c.set->PositioningErrorForward, c.positional ? old(p + "blad_poz_p") : 0.0);
            EXPECT_EQ(c.set->PositioningErrorReverse, c.positional ? old(p + "blad_poz_t") : 0.0);
            EXPECT_EQ(c.set->PositioningErrorBidirectional,
                      c.positional ? old(p + "blad_poz_sr") : 0.0);
            EXPECT_EQ(c.set->PositioningErrorBidirectionalMean, 0.0);
        }

        const TVDIParams& v = g.FVDI;
        EXPECT_EQ(v.Vdi_dok_p, old("Vdi_dok_p"));
        EXPECT_EQ(v.Vdi_dok_t, old("Vdi_dok_t"));
        EXPECT_EQ(v.Vdi_pa, old("Vdi_pa"));
        EXPECT_EQ(v.Vdi_p, old("Vdi_p"));
        EXPECT_EQ(v.Vdi_pow_p, old("Vdi_pow_p"));
        EXPECT_EQ(v.Vdi_pow_t, old("Vdi_pow_t"));
        // The single old Vdi_ps value goes into the mean; the maximum has no source in the old
        // list and stays 0.
        EXPECT_EQ(v.Vdi_psMean, old("Vdi_ps"));
        EXPECT_EQ(v.Vdi_psMax, 0.0);
        EXPECT_EQ(v.Vdi_psu, old("Vdi_psu"));
        EXPECT_EQ(v.Vdi_lzs, old("Vdi_lzs"));
        EXPECT_EQ(v.Vdi_lzm, old("Vdi_lzm"));

        const TBSIParams& b = g.FBSI;
        EXPECT_EQ(b.Bsi_pow_p, old("Bsi_pow_p"));
        EXPECT_EQ(b.Bsi_pow_t, old("Bsi_pow_t"));
        EXPECT_EQ(b.Bsi_pow_d, old("Bsi_pow_d"));
        EXPECT_EQ(b.Bsi_d, old("Bsi_d"));
        EXPECT_EQ(b.Bsi_ru, old("Bsi_ru"));
        EXPECT_EQ(b.Bsi_ru2, old("Bsi_ru2"));
        EXPECT_EQ(b.Bsi_rb, old("Bsi_rb"));
        EXPECT_EQ(b.Bsi_lzs, old("Bsi_lzs"));
        EXPECT_EQ(b.Bsi_lzm, old("Bsi_lzm"));
        EXPECT_EQ(g.FPN.Pn_mar, old("Pn_mar"));
        EXPECT_EQ(g.FPN.Pn_rpmax, old("Pn_rpmax"));
        EXPECT_EQ(g.FPN.Pn_nmax, old("Pn_nmax"));
        EXPECT_EQ(g.FJIS.JIS_Aca, old("JIS_Aca"));
        EXPECT_EQ(g.FJIS.JIS_ACR, old("JIS_ACR"));
        EXPECT_EQ(g.FJIS.JIS_Rep, old("JIS_Rep"));
        EXPECT_EQ(g.FJIS.JIS_LM, old("JIS_LM"));

        // Sets and groups the old list never had.
        for (const TISOParams* s : {&g.FKestrova}) {
            EXPECT_EQ(s->AccuracyForward, 0.0);
            EXPECT_EQ(s->ReverseMax, 0.0);
            EXPECT_EQ(s->PositioningErrorBidirectional, 0.0);
        }
        EXPECT_EQ(g.FVDI2617.Vdi_dok_p, 0.0);
        EXPECT_EQ(g.FVDI2617.Vdi_lzm, 0.0);
        // Old rows carry linear positioning limits only, so the other two groups must stay at
        // zero. One field is sampled from each of several sets.
        for (const TMachineParams* other : {&m.FDPParameters, &m.FAngularPositioningParameters}) {
            EXPECT_EQ(other->FISO2014.AccuracyForward, 0.0);
            EXPECT_EQ(other->FNTBA.ReverseMax, 0.0);
            EXPECT_EQ(other->FVDI.Vdi_psMean, 0.0);
            EXPECT_EQ(other->FBSI.Bsi_lzm, 0.0);
            EXPECT_EQ(other->FPN.Pn_nmax, 0.0);
            EXPECT_EQ(other->FJIS.JIS_LM, 0.0);
        }
    }
}

TEST_F(OldMachinesTest, OddAndShortFiles)
{
    struct Case {
        const char* what;
        Packer file;
        QStringList names;  // rows read, up to the first empty one
    };
    std::vector<Case> cases;
    {
        Packer p;
        p.i32(0);
        cases.push_back({"count only", p, {}});
    }
    {
        Packer p;
        p.row(0, "A", "");
        p.row(1, "B", "");
        // The count decides, not the bytes present: row B is complete in the file but must not be
        // read.
        p.i32(1);  // fewer than present
        cases.push_back({"count below rows", p, {"A"}});
    }
    {
        Packer p;
        p.row(0, "A", "");
        // A negative count is taken as no rows, not as an error.
        p.i32(-7);
        cases.push_back({"negative count", p, {}});
    }
    {
        Packer p;
        p.row(0, "A", "");
        p.row(1, "B", "");
        // Cuts 320 bytes, leaving row 1 with limits 0 to 37. The count of 3 is added afterwards,
        // so it is still the last four bytes, and it promises a third row that has no data at all.
        p.bytes.chop(8 * 40);  // row 1 lacks its last 40 limits
        p.i32(3);
        cases.push_back({"shorter than its count", p, {"A", "B"}});
    }
    {
        Packer p;
        // These four bytes are read as the length of the first name. Following it would run far
        // past the end of the file, so the read must stop short and leave no named row.
        p.i32(1000000);  // a name length far past the end
        p.i32(1);
        cases.push_back({"lying name length", p, {}});
    }
    {
        Packer p;
        p.i32(5);  // odd byte count: two characters, five bytes used
        // The explicit size is needed because the text contains zero bytes. The fifth byte belongs
        // to no whole character, yet it has to be consumed, or the notes and limits after it would
        // be read one byte off.
        p.bytes.append("X\0Y\0Z", 5);
        p.text("n");
        for (int i = 0; i < 78; ++i)
            p.f64(i);
        p.i32(1);
        cases.push_back({"odd name length", p, {"XY"}});
    }
    {
        Packer p;
        // One row more than the table holds. The first 100 must be kept and the last dropped,
        // without an error.
        for (int k = 0; k < 101; ++k)
            p.row(k, QString::number(k), "");
        p.i32(101);
        QStringList names;
        for (int k = 0; k < 100; ++k)
            names << QString::number(k);
        cases.push_back({"more than 100 machines", p, names});
    }

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.file.write(oldPath());
        TDaneMaszynaDataModule dm;
        ASSERT_TRUE(dm.ReadFromFile());
        TMachineList list;
        EXPECT_EQ(ConvertDBMachineToMachineList(dm, list), c.names.size());
        EXPECT_EQ(list.GetMachineNameList(), c.names);
        if (QByteArray(c.what) == "shorter than its count") {
            // What the file held stays; the missing limits stay 0.
            EXPECT_EQ(dm.MachineDB[1].Limit(37), oldValue(1, 37));
            EXPECT_EQ(dm.MachineDB[1].Limit(38), 0.0);
            EXPECT_EQ(dm.MachineDB[1].Limit(77), 0.0);
        }
        if (QByteArray(c.what) == "odd name length") {
            EXPECT_EQ(dm.MachineDB[0].Notes, "n");
            // The last limit arriving intact shows that the odd byte did not shift the rest of the
            // row.
            EXPECT_EQ(dm.MachineDB[0].Limit(77), 77.0);
        }
    }
}

TEST_F(OldMachinesTest, MissingAndUnreadableFiles)
{
    TDaneMaszynaDataModule dm;
    EXPECT_FALSE(dm.ReadFromFile());  // the normal case on a new install
    EXPECT_EQ(dm.MachineDB[0].Machine_name, QString());
    // Opening directly treats a missing file as an error, while ReadFromFile reports it by
    // returning false.
    EXPECT_THROW(dm.OpenFile(0), StreamError);

    QFile tiny(oldPath());
    ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
    // Two bytes can't hold the four-byte count, so a file that exists but is too short throws
    // instead of passing for an empty list.
    tiny.write("ab");
    tiny.close();
    EXPECT_THROW(dm.ReadFromFile(), StreamError);
}

TEST_F(OldMachinesTest, WorkingFolderIsTheFallback)
{
    Packer p;
    p.row(0, "from cwd", "");
    p.i32(1);
    p.write(QDir(work.path()).filePath("machines.dat"));

    TDaneMaszynaDataModule dm;
    ASSERT_TRUE(dm.ReadFromFile());
    EXPECT_EQ(dm.MachineDB[0].Machine_name, "from cwd");

    // The data folder's file comes first.
    Packer q;
    // The working folder's file is still there, so both candidates exist and the name tells which
    // one was read.
    q.row(0, "from data", "");
    q.i32(1);
    q.write(oldPath());
    TDaneMaszynaDataModule dm2;
    ASSERT_TRUE(dm2.ReadFromFile());
    EXPECT_EQ(dm2.MachineDB[0].Machine_name, "from data");
}

TEST_F(OldMachinesTest, WriteThenReadGivesTheRowsBack)
{
    TDaneMaszynaDataModule dm;
    for (int k = 0; k < 3; ++k) {
        dm.MachineDB[std::size_t(k)].Machine_name = QString("M%1").arg(k);
        dm.MachineDB[std::size_t(k)].Notes = "n";
        for (int i = 0; i < 78; ++i)
            dm.MachineDB[std::size_t(k)].Limit(i) = oldValue(k, i);
    }
    // Writing stops at the first empty name, as conversion does, so this row must not reach the
    // file.
    dm.MachineDB[4].Machine_name = "after the gap: not written";
    // Also cuts off row 2: M2 keeps its name but now lies behind the gap.
    dm.ClearRow(1);  // clears row 1: only row 0 is written
    EXPECT_EQ(dm.MachineDB[1].Limit(10), 0.0);
    ASSERT_TRUE(dm.WriteToFile());

    QFile f(oldPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + bytes.size() - 4), 1);
    // Length and text of the name M0 (4 + 4), length and text of the notes n (4 + 2), 78 limits of
    // 8 bytes and the count (4): 642 bytes, which leaves no room for a second row.
    EXPECT_EQ(bytes.size(), 4 + 4 + 4 + 2 + 78 * 8 + 4);

    TDaneMaszynaDataModule back;
    ASSERT_TRUE(back.ReadFromFile());
    EXPECT_EQ(back.MachineDB[0].Machine_name, "M0");
    EXPECT_EQ(back.MachineDB[0].Limit(77), oldValue(0, 77));
    EXPECT_EQ(back.MachineDB[1].Machine_name, QString());
}

TEST_F(OldMachinesTest, StartUpOfTheMachineLists)
{
    // 1. A new install: no old list, no limit file. Nothing converted, no
    //    error, nothing written.
    {
        // The numbered steps share the fixture's folders and build on each other's files, so their
        // order matters. Each block uses a fresh list to stand for a new program start.
        TMachineList list;
        const TMachineListsStart r = LoadMachineLists(list);
        EXPECT_FALSE(r.LimitFileFound);
        EXPECT_FALSE(r.OldListFound);
        EXPECT_FALSE(r.OldListError());
        EXPECT_EQ(r.Converted, 0);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(TMachineList::FileExists());
    }
    // 2. A first start with an old list: converted, not saved; every start
    //    converts again until the list is saved.
    fiveRows().write(oldPath());
    // The second pass would find a limit file if the first had saved one; converting 3 machines
    // again shows that loading writes nothing.
    for (int start = 0; start < 2; ++start) {
        TMachineList list;
        const TMachineListsStart r = LoadMachineLists(list);
        EXPECT_TRUE(r.OldListFound);
        EXPECT_EQ(r.Converted, 3);
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(list.Machine(2)->FPositioningParameters.FISO2014.AccuracyForward,
                  list.Machine(2)->FPositioningParameters.FISO1997.AccuracyForward);
        EXPECT_FALSE(TMachineList::FileExists());
    }
    // 3. Once the limit file exists it alone is used.
    {
        // The old list from step 2 is still in place, so a Converted of 0 shows that it is passed
        // over, not that it is absent.
        TMachineList saved;
        saved.Add()->FName = "only";
        ASSERT_TRUE(saved.SaveToFile());
        TMachineList list;
        const TMachineListsStart r = LoadMachineLists(list);
        EXPECT_TRUE(r.LimitFileFound);
        EXPECT_EQ(r.Converted, 0);
        EXPECT_EQ(list.GetMachineNameList(), QStringList{"only"});
    }
    // 4. A broken old list does not keep the limit file from loading.
    {
        QFile tiny(oldPath());
        ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
        tiny.write("ab");
        tiny.close();
        TMachineList list;
        LoadMachineLists(list);
        EXPECT_EQ(list.GetMachineNameList(), QStringList{"only"});
    }
    // 5. A broken old list and no limit file: reported, empty list.
    {
        // Removing the limit file makes the start fall back to the old list, which is still the
        // two-byte file from step 4.
        ASSERT_TRUE(QFile::remove(TMachineList::PrepareFilePath()));
        TMachineList list;
        const TMachineListsStart r = LoadMachineLists(list);
        EXPECT_TRUE(r.OldListError());
        EXPECT_EQ(list.Count(), 0);
    }
}

// A limit file that is there but cannot be read is moved aside unchanged and
// named with its reason; as no limit file is there then, the old list is
// converted as on a first start. The machine choice is not sound. An old
// list that cannot be read is named with its reason and stays where it is.
TEST_F(OldMachinesTest, AnUnreadableLimitFileIsKeptAside)
{
    const QString limits = TMachineList::PrepareFilePath();
    // Arbitrary text without a valid ending, which is what the reason checked below complains
    // about. The same bytes are compared later to show that moving the file did not alter it.
    const QByteArray damaged("not a container at all");
    {
        QFile f(limits);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    fiveRows().write(oldPath());

    TMachineList list;
    const TMachineListsStart r = LoadMachineLists(list);
    EXPECT_TRUE(r.LimitFileFound);
    ASSERT_TRUE(r.LimitFile.failed());
    EXPECT_EQ(r.LimitFile.path, limits);
    EXPECT_TRUE(r.LimitFile.reason.contains("does not end as a tolerance-limit file does")) << r.LimitFile.reason.toStdString();
    EXPECT_EQ(r.LimitFile.keptAs, data.filePath("machinesErrorLimits-unreadable.dat"));
    // Three machines were converted, yet the start still doesn't count as sound, because the
    // user's own limits were not loaded.
    EXPECT_FALSE(r.Sound());
    QFile kept(r.LimitFile.keptAs);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_FALSE(QFileInfo::exists(limits));
    EXPECT_EQ(r.Converted, 3);
    EXPECT_EQ(list.Count(), 3);
    // The list saved later is a new file beside the kept one.
    ASSERT_TRUE(list.SaveToFile());
    // The first readAll left the position at the end, so without the seek this would read nothing.
    kept.seek(0);
    EXPECT_EQ(kept.readAll(), damaged);

    // The old list cannot be read: named, not moved, nothing converted.
    ASSERT_TRUE(QFile::remove(limits));
    {
        // The block closes the file, so its two bytes are on disk before the lists are loaded.
        QFile tiny(oldPath());
        ASSERT_TRUE(tiny.open(QIODevice::WriteOnly));
        tiny.write("ab");
    }
    TMachineList second;
    const TMachineListsStart o = LoadMachineLists(second);
    // A limit file that is absent is not a failure; failed() is for one that is there but can't be
    // read.
    EXPECT_FALSE(o.LimitFile.failed());
    ASSERT_TRUE(o.OldList.failed());
    EXPECT_EQ(o.OldList.path, oldPath());
    EXPECT_TRUE(o.OldList.reason.contains("too short")) << o.OldList.reason.toStdString();
    EXPECT_TRUE(o.OldList.keptAs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(oldPath()));
    EXPECT_FALSE(o.Sound());
    EXPECT_EQ(second.Count(), 0);
}
