#include "platform/filedialog/savefilename.h"

#include <gtest/gtest.h>

using namespace zyl;

TEST(SaveFileName, ANameWithoutExtensionTakesTheSelectedTypesOne)
{
    struct Case {
        const char* filter;
        const char* defaultExtension;
        const char* typed;
        const char* saved;
    };
    const Case cases[] = {
        // The type names one extension: it wins over the default.
        {"G-code programs (*.nc)", "txt", "/d/prog", "/d/prog.nc"},
        {"*.nc", "txt", "/d/prog", "/d/prog.nc"},
        {"EEPROM File (*.dat2D)", "dat2D", "/d/x", "/d/x.dat2D"},
        {"Programs (Fanuc) (*.nc)", "txt", "/d/prog", "/d/prog.nc"},
        // Several: the default when it is one of them, else the first.
        {"*.txt;*.csv", "dat", "/d/a", "/d/a.txt"},
        {"*.txt;*.csv", "csv", "/d/a", "/d/a.csv"},
        {"Text (*.txt *.csv)", "CSV", "/d/a", "/d/a.CSV"},
        // Every file: the default, or nothing without one.
        {"All files (*.*)", "txt", "/d/prog", "/d/prog.txt"},
        {"All files (*)", "txt", "/d/prog", "/d/prog.txt"},
        {"All files (*.*)", "", "/d/prog", "/d/prog"},
        {"", "txt", "/d/prog", "/d/prog.txt"},
        // A pattern that is no one extension counts as every file.
        {"Text (*.t?t)", "txt", "/d/prog", "/d/prog.txt"},
        // A name typed with an extension keeps it, whatever the type.
        {"*.nc", "txt", "/d/prog.mpf", "/d/prog.mpf"},
        {"All files (*.*)", "txt", "/d/prog.nc", "/d/prog.nc"},
        {"*.nc", "txt", "/d/prog.NC", "/d/prog.NC"},
        // Dots in folder names are no extension of the file.
        {"*.nc", "txt", "/d/v1.2/prog", "/d/v1.2/prog.nc"},
        {"All files (*)", "txt", "/home/op.x/prog", "/home/op.x/prog.txt"},
        {"*.nc", "txt", "/d/v1.2/prog.h", "/d/v1.2/prog.h"},
        // A leading dot alone is a hidden name, not an extension.
        {"*.nc", "txt", "/d/.prog", "/d/.prog.nc"},
        {"*.nc", "txt", "prog", "prog.nc"},
        // Nothing chosen stays nothing.
        {"*.nc", "txt", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " | " + c.defaultExtension + " | " + c.typed);
        EXPECT_EQ(SavePathWithExtension(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter),
                                        QString::fromUtf8(c.defaultExtension))
                      .toStdString(),
                  c.saved);
    }
}

TEST(SaveFileName, FilterExtensionsListsWhatAFilterNames)
{
    struct Case {
        const char* filter;
        QStringList extensions;
    };
    const Case cases[] = {
        {"G-code programs (*.nc)", {"nc"}},
        {"Text (*.txt *.csv)", {"txt", "csv"}},
        {"*.txt;*.csv", {"txt", "csv"}},
        {"*.txt; *.csv;*.txt", {"txt", "csv"}},
        {"All files (*.*)", {}},
        {"All files (*)", {}},
        {"Archives (*.tar.gz *.zip)", {"zip"}},
        {"Data (data*.bin)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(FilterExtensions(QString::fromUtf8(c.filter)), c.extensions);
    }
}
