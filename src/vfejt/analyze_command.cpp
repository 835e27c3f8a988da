#include "vfejt/analyze_command.hpp"

#include <unistd.h>

#include "vfejt/analysis.hpp"
#include "vfejt/analysis_report.hpp"
#include "vfejt/bar_chart.hpp"
#include "vfejt/input_files.hpp"

namespace vfejt {

namespace {

constexpr int PlainColumns = 80;
constexpr std::size_t Batch = 1 << 14;

// Letters are gathered in batches: each count then runs over many at a time.
class AnalyzeSink final : public TextSink {
public:
    explicit AnalyzeSink(LetterGatherer& gatherer) : gatherer_(gatherer) { batch_.reserve(Batch); }

    void take(Utf8Letters& text, std::span<const std::uint8_t> bytes) override {
        feedText(
            text, bytes,
            [this](std::uint8_t letter) {
                batch_.push_back(static_cast<std::uint8_t>(letter - 'A'));
                if (batch_.size() == Batch) {
                    passOn();
                }
            },
            [] {});
    }
    void endFile(bool) override { passOn(); }
    bool stopped() const override { return false; }

private:
    void passOn() {
        gatherer_.add(batch_);
        batch_.clear();
    }

    LetterGatherer& gatherer_;
    std::vector<std::uint8_t> batch_;
};

}  // namespace

int analyze(const CommandLine& line, const vigenere::SubstitutionTable& table, Output& out,
            Output& errors) {
    LetterGatherer gatherer(line.maxLength);
    AnalyzeSink sink(gatherer);
    int status = readInputs(line.files, sink, errors);
    Analysis analysis = analysisOf(gatherer, table);
    if (line.json) {
        putJsonReport(out, analysis);
    } else {
        std::optional<int> columns = terminalColumns(out.fd);
        putTextReport(out, analysis, columns.value_or(PlainColumns), columns.has_value());
    }
    return finishOutput(out, errors, status);
}

}  // namespace vfejt
