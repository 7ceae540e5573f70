#pragma once

#include "sax/QELISAXSteppedReader.h"
#include "stream/RecordFeed.h"

#include <cstdint>
#include <optional>

// A document parsed in steps on the caller's thread, a step each time the comparison needs
// more of its records, so that two documents are parsed in alternation as the walk reaches
// them.
class SteppedFeed final : public RecordFeed
{
public:
    // Handler calls per step while records are wanted, and once they are not.
    static constexpr std::uint32_t kStepCallbacks = 2048;
    static constexpr std::uint32_t kDrainCallbacks = 1u << 16;

    SteppedFeed(int number, const qelxml::Document& document, const Relaxations& relaxations);
    // Abandons a parse still under way.
    ~SteppedFeed() override;

    bool Start(const QELIXMLSAX2Factory_var& factory) override;
    bool Next(RecordBatch& batch) override;
    void StopRecording() noexcept override;
    void Abandon() noexcept override;
    std::optional<qelxml::Failure> Finish() override;

private:
    bool Take(SAXEventList& batch) override;
    bool Abandoned() const noexcept override { return _Abandoned; }
    // Parses one step on, then hands over what the recorder holds while records are wanted.
    void StepOn(std::uint32_t callbacks);

    QELISAXSteppedReader_var _Stepped;
    // Records made and not yet taken by the comparison.
    RecordBatch _Ready;
    bool _Wanted = true;
    bool _Abandoned = false;
    bool _Finished = false;
    std::optional<qelxml::Failure> _Failure;
};
