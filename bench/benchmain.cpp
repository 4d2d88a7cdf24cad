// The benchmarks' main. The library's CSV reporter takes its columns from the
// first benchmark and aborts when a later one brings another counter, so a
// filter over benchmarks of different counters could not print CSV. This
// reporter keeps every row until the end and writes the union of the
// counters, an empty cell where a run has none.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string csvField(const std::string& s)
{
    std::string r = "\"";
    for (char c : s) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + '"';
}

class TUnionCsvReporter final : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override
    {
        PrintBasicContext(&GetErrorStream(), context);
        return true;
    }

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            Row row;
            row.name = run.benchmark_name();
            row.error = run.error_occurred;
            row.errorMessage = run.error_message;
            row.label = run.report_label;
            if (!run.error_occurred) {
                row.iterations = std::to_string(run.report_big_o || run.report_rms ? 0 : run.iterations);
                row.realTime = number(run.GetAdjustedRealTime());
                row.cpuTime = number(run.GetAdjustedCPUTime());
                row.timeUnit = run.report_big_o ? std::string() : benchmark::GetTimeUnitString(run.time_unit);
            }
            for (const auto& [name, counter] : run.counters) {
                if (name == "bytes_per_second")
                    row.bytesPerSecond = number(counter.value);
                else if (name == "items_per_second")
                    row.itemsPerSecond = number(counter.value);
                else {
                    row.counters[name] = number(counter.value);
                    m_counterNames.insert(name);
                }
            }
            m_rows.push_back(std::move(row));
        }
    }

    void Finalize() override
    {
        std::ostream& out = GetOutputStream();
        out << "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,"
               "label,error_occurred,error_message";
        for (const std::string& n : m_counterNames)
            out << ',' << csvField(n);
        out << '\n';
        for (const Row& r : m_rows) {
            out << csvField(r.name) << ',' << r.iterations << ',' << r.realTime << ',' << r.cpuTime << ','
                << r.timeUnit << ',' << r.bytesPerSecond << ',' << r.itemsPerSecond << ','
                << (r.label.empty() ? std::string() : csvField(r.label)) << ','
                << (r.error ? "true" : "") << ',' << (r.error ? csvField(r.errorMessage) : std::string());
            for (const std::string& n : m_counterNames) {
                out << ',';
                if (auto it = r.counters.find(n); it != r.counters.end())
                    out << it->second;
            }
            out << '\n';
        }
        out.flush();
    }

private:
    struct Row {
        std::string name, iterations, realTime, cpuTime, timeUnit, bytesPerSecond, itemsPerSecond, label;
        bool error = false;
        std::string errorMessage;
        std::map<std::string, std::string> counters;
    };

    static std::string number(double v)
    {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }

    std::vector<Row> m_rows;
    std::set<std::string> m_counterNames;
};

// The value of "--name=value" among the arguments, or empty.
std::string_view flag(int argc, char** argv, std::string_view name)
{
    std::string_view found;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a.size() > name.size() + 3 && a.substr(0, 2) == "--" && a.substr(2, name.size()) == name
            && a[2 + name.size()] == '=')
            found = a.substr(3 + name.size());
    }
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before Initialize, which takes the library's own flags out.
    const bool csvOnScreen = flag(argc, argv, "benchmark_format") == "csv";
    const bool csvToFile = flag(argc, argv, "benchmark_out_format") == "csv"
                           && !flag(argc, argv, "benchmark_out").empty();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TUnionCsvReporter screen;
    TUnionCsvReporter file;
    benchmark::RunSpecifiedBenchmarks(csvOnScreen ? &screen : nullptr, csvToFile ? &file : nullptr);
    benchmark::Shutdown();
    return 0;
}
