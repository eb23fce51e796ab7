#include "tabs/VhJobRecords.h"

#include "core/VhMeasurementEngine.h"

#include <memory>

bool startRecordingJob (VhMeasurementEngine& engine, std::function<void (VhJobRecords& records)> job,
                        std::function<void (VhJobRecords&& records)> done)
{
    // The set is shared by the two halves only: the job writes it, then the completion takes it.
    auto records = std::make_shared<VhJobRecords>();
    return engine.start ([records, job = std::move (job)] { job (*records); },
                         [records, done = std::move (done)] { done (std::move (*records)); });
}
