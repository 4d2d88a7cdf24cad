#pragma once
// The seven controller dialects of a measurement path: each writes the
// header, one move with its dwell, and the footer in its controller's
// language, and numbers the blocks where the controller wants numbers.
//
// The dwell is T x 1000 ms for Fanuc and Mazak Matrix 2, T x 100 hundredths
// for Fagor, T seconds for Sinumerik, Heidenhain and Mefi; OSAI sets it once
// in the header ("DWT = T") and writes a bare G04 after each move.

#include "measure/paths/pathgenerator.h"

namespace zyl {

// The dialects whose data line is the bare axis words (the off-axis ones
// after a blank) and whose comment stands in parentheses.
class TPlainMoveCNCPathGenerator : public TBaseCNCPathGenerator {
protected:
    void AddLine(const TPathComment& comment, double value) override;
    void AddLine2D(const TPathComment& comment, double value1, double value2) override;
};

class TFanucCNCPathGenerator : public TPlainMoveCNCPathGenerator {
protected:
    void PreProcessing() override {}
    void CreateHeader() override;
    void CreateFooter() override;
    void PostProcessing() override {}
    QString DwellCommand() const override;
};

class TSinumerikCNCPathGenerator : public TBaseCNCPathGenerator {
protected:
    void PreProcessing() override {}
    void CreateHeader() override;
    void CreateFooter() override;
    // Block numbers N5, N10, ... on the header (but its first line),
    // running on through the data; the footer is not numbered. The data
    // lines get theirs as they are written.
    void PostProcessing() override;
    void AddLine(const TPathComment& comment, double value) override;
    void AddLine2D(const TPathComment& comment, double value1, double value2) override;
    QString DwellCommand() const override;

private:
    // A line started with the block number the next data line takes.
    TPathLine blockLine() const;
};

class THeidenhainCNCPathGenerator : public TBaseCNCPathGenerator {
protected:
    void PreProcessing() override {}
    void CreateHeader() override;
    // "END PGM" names the program "BEGIN PGM" opened.
    void CreateFooter() override;
    void PostProcessing() override {}
    void AddLine(const TPathComment& comment, double value) override;
    void AddLine2D(const TPathComment& comment, double value1, double value2) override;
    QString DwellCommand() const override;
};

class TOSAICNCPathGenerator : public TPlainMoveCNCPathGenerator {
protected:
    void PreProcessing() override {}
    void CreateHeader() override;
    void CreateFooter() override;
    void PostProcessing() override {}
    QString DwellCommand() const override;
};

class TMefiCNCPathGenerator : public TBaseCNCPathGenerator {
protected:
    void PreProcessing() override {}
    // Without the off-axis base point.
    void CreateHeader() override;
    void CreateFooter() override;
    // "N " before every data line (header and footer carry theirs): the
    // data lines are written with it.
    void PostProcessing() override;
    void AddLine(const TPathComment& comment, double value) override;
    void AddLine2D(const TPathComment& comment, double value1, double value2) override;
    QString DwellCommand() const override;

private:
    QString m_dwell;  // "N " + the dwell command
};

class TMazakMatrix2CNCPathGenerator : public TBaseCNCPathGenerator {
protected:
    void PreProcessing() override {}
    // No off-axis texts at all.
    void CreateHeader() override;
    void CreateFooter() override;
    void PostProcessing() override {}
    void AddLine(const TPathComment& comment, double value) override;
    void AddLine2D(const TPathComment& comment, double value1, double value2) override;
    QString DwellCommand() const override;
};

class TFagorCNCPathGenerator : public TPlainMoveCNCPathGenerator {
public:
    // The name padded on the left with "0" to six characters; a longer name
    // stays as it is.
    static QString fillNameToMaxSize(const QString& name);

protected:
    void PreProcessing() override {}
    void CreateHeader() override;
    void CreateFooter() override;
    void PostProcessing() override {}
    QString DwellCommand() const override;
};

} // namespace zyl
