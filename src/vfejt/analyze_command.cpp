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
    explicit AnalyzeSink(LetterGatherer& gatherer) : gatherer_(gatherer), batch_(Batch) {}

    void take(Utf8Letters& text, std::span<const std::uint8_t> bytes) override {
        // In locals: stores of bytes could otherwise be stores to any member.
        std::uint8_t* batch = batch_.data();
        std::size_t used = used_;
        feedText(
            text, bytes,
            [&](std::uint8_t letter) {
                // Written whatever the character; kept only for a letter.
                batch[used] = static_cast<std::uint8_t>(letter - 'A');
                used += letter != 0 ? 1 : 0;
                if (used == Batch) {
                    gatherer_.add(std::span(batch, used));
                    used = 0;
                }
            },
            [] {});
        used_ = used;
    }
    void endFile(bool) override {
        gatherer_.add(std::span(batch_.data(), used_));
        used_ = 0;
    }
    bool stopped() const override { return false; }

private:
    LetterGatherer& gatherer_;
    std::vector<std::uint8_t> batch_;
    std::size_t used_ = 0;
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
