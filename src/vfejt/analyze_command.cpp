#include "vfejt/analyze_command.hpp"

#include <unistd.h>

#include "vfejt/analysis.hpp"
#include "vfejt/analysis_report.hpp"
#include "vfejt/bar_chart.hpp"
#include "vfejt/input_files.hpp"

namespace vfejt {

namespace {

constexpr int PlainColumns = 80;
// Letters are gathered a block at a time: each count then runs over many.
class AnalyzeSink final : public TextSink {
public:
    explicit AnalyzeSink(LetterGatherer& gatherer) : gatherer_(gatherer) {}

    void take(Utf8Letters& text, std::span<const std::uint8_t> bytes) override {
        // A character gives one letter at most: the batch holds the block's.
        if (batch_.size() < bytes.size()) {
            batch_.resize(bytes.size());
        }
        // In locals: stores of bytes could otherwise be stores to any member.
        std::uint8_t* batch = batch_.data();
        std::size_t used = 0;
        feedCharacters(
            text, bytes,
            [&](std::uint8_t letter) {
                // Written whatever the character; kept only for a letter.
                batch[used] = static_cast<std::uint8_t>(letter - 'A');
                used += letter != 0 ? 1u : 0u;
            },
            [] {});
        gatherer_.add(std::span(batch, used));
    }
    void endFile(bool) override {}
    bool stopped() const override { return false; }

private:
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
